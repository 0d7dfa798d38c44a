/*
 * Drives the article editor from one state object that the cards are built from. rebuild throws
 * the cards away and makes new ones for the state's kind and stock mode, then puts back focus,
 * cursor and scroll position; it runs at the start, after a store change, when asked for through
 * the context, and when a save is refused. save checks the state, builds the article and writes
 * it, and a failure goes into state.error, which the next rebuild shows. pushArticuloEditor puts
 * the page on a navigator and connects its title, save action and price-list request.
 */
#include "features/catalogo/editor/articulo_editor_page.h"

#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/catalogo/editor/articulo_save.h"
#include "features/catalogo/editor/fiscal_card.h"
#include "features/catalogo/editor/identidad_card.h"
#include "features/catalogo/editor/inventario_card.h"
#include "features/catalogo/editor/inventory_draft.h"
#include "features/catalogo/editor/paquete_card.h"
#include "features/catalogo/editor/precios_card.h"
#include "features/catalogo/editor/proveedores_card.h"
#include "features/catalogo/editor/reabasto_estado_cards.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/page_navigator.h"
#include "widgets/shown_refresh.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int groupGap = 16;

void emptyGroup(QVBoxLayout& group) {
    while (QLayoutItem* item = group.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Taken out of the tree at once, so that findChild in rebuild meets the new field and
            // not the old one of the same name.
            widget->setParent(nullptr);
            // Deletion waits for the event loop, because the rebuild may have been started by a
            // signal of this very widget.
            widget->deleteLater();
        }
        delete item;
    }
}

QVBoxLayout* groupColumn(QWidget* holder) {
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(groupGap);
    return column;
}

} // namespace

ArticuloEditorPage::ArticuloEditorPage(VeltoStore& store, std::optional<CatalogItem> item,
                                       SupplierCreator createSupplier, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , state(ArticuloEditorState::load(item, newUuid()))
    , context{.page = this,
              .store = store,
              .state = state,
              .rebuild = [this] { rebuild(); },
              .nameChanged = [this] { emit titleChanged(title()); },
              .componentIndex = [this]() -> const ComponentIndex& {
                  // Built at the first request and kept until the store changes; a reference taken
                  // from it must not be held beyond that.
                  if (!components)
                      components.emplace(this->store);
                  return *components;
              },
              .managePriceLists = [this] { emit priceListsRequested(); },
              .createSupplier = std::move(createSupplier)} {
    setObjectName(QStringLiteral("articuloEditorPage"));
    saveButton =
        new QPushButton(materialIcon(QStringLiteral("save"), Qt::white), QStringLiteral("Guardar"), this);
    saveButton->setObjectName(QStringLiteral("editorSave"));
    saveButton->setProperty("veltoRole", QStringLiteral("filled"));
    saveButton->setIconSize(QSize(18, 18));
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &ArticuloEditorPage::save);
    actionRow = new QWidget(this);
    actionRow->setObjectName(QStringLiteral("editorActionRow"));
    auto* actions = new QHBoxLayout(actionRow);
    actions->setContentsMargins(16, 8, 16, 0);
    actions->addStretch(1);
    actions->addWidget(saveButton);

    // Has no parent yet; setWidget below hands it to the scroll area.
    auto* content = new QWidget;
    auto* centred = new QHBoxLayout(content);
    centred->setContentsMargins(16, 16, 16, 24);
    form = new QWidget(content);
    form->setMaximumWidth(widest);
    centred->addWidget(form);
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(groupGap);
    errorCard = new QLabel(form);
    errorCard->setObjectName(QStringLiteral("editorError"));
    errorCard->setWordWrap(true);
    errorCard->setProperty("veltoRole", QStringLiteral("error"));
    errorCard->hide();
    formColumn->addWidget(errorCard);
    auto* left = new QWidget(form);
    auto* right = new QWidget(form);
    leftGroup = groupColumn(left);
    rightGroup = groupColumn(right);
    columns = new QBoxLayout(QBoxLayout::TopToBottom);
    columns->setSpacing(groupGap);
    columns->addWidget(left, 1, Qt::AlignTop);
    columns->addWidget(right, 1, Qt::AlignTop);
    formColumn->addLayout(columns);
    formColumn->addStretch(1);

    scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(actionRow);
    page->addWidget(scroll, 1);

    fillListPrices(state, store);
    // The component index was built from the store's earlier contents, so it is dropped before the
    // cards are made again.
    const auto follow = refreshWhenShown(*this, [this] {
        components.reset();
        rebuild();
    });
    connect(&store, &VeltoStore::changed, this, [this, follow] {
        // An article that has gone from the store is caught here and not in follow; there is
        // nothing left to edit, so the page is dropped and no rebuild is asked for.
        if (state.opened && this->store.itemById(state.id) == nullptr) {
            dropPageOf(*this, QStringLiteral("El artículo que editabas ya no existe."));
            return;
        }
        follow();
    });
    rebuild();
    arrangeColumns();
}

QString ArticuloEditorPage::title() const {
    return state.isNew() ? QStringLiteral("Nuevo artículo") : state.name;
}

void ArticuloEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeColumns();
}

void ArticuloEditorPage::arrangeColumns() {
    columns->setDirection(width() >= twoColumnsFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ArticuloEditorPage::rebuild() {
    // The field being typed in, to give it back its focus and cursor once it is built again.
    QWidget* focused = QApplication::focusWidget();
    // Only a field inside this page counts; the name is kept rather than the pointer, because the
    // widget itself is about to be replaced.
    const QString focusName = focused != nullptr && isAncestorOf(focused) ? focused->objectName() : QString();
    const auto* focusedLine = qobject_cast<QLineEdit*>(focused);
    // -1 marks a focus that is not in a single-line field, for which no cursor is put back.
    const int cursor = focusedLine != nullptr ? focusedLine->cursorPosition() : -1;
    const int scrolled = scroll->verticalScrollBar()->value();

    setUpdatesEnabled(false);
    fillListPrices(state, store);
    emptyGroup(*leftGroup);
    emptyGroup(*rightGroup);
    const bool product = state.kind == ItemKind::product;
    leftGroup->addWidget(identidadCard(context, nullptr));
    leftGroup->addWidget(inventarioCard(context, nullptr));
    // Restocking shows only for a product that keeps stock, the package card only for a bundle and
    // the suppliers only for a product; a service gets none of the three.
    if (product && state.stockMode != StockMode::none)
        leftGroup->addWidget(reabastoCard(context, nullptr));
    if (state.kind == ItemKind::bundle)
        leftGroup->addWidget(paqueteCard(context, nullptr));
    rightGroup->addWidget(preciosCard(context, nullptr));
    rightGroup->addWidget(fiscalCard(context, nullptr));
    if (product)
        rightGroup->addWidget(proveedoresCard(context, nullptr));
    rightGroup->addWidget(estadoCard(context, nullptr));
    // The error container's tint, in the theme shown now.
    const VeltoTheme& theme = VeltoTheme::of(this);
    errorCard->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 16px; "
                                            "padding: 14px 18px; font-weight: 600;")
                                 .arg(withOpacity(theme.colors.error, 0.14).name(QColor::HexArgb),
                                      withOpacity(theme.colors.error, 0.5).name(QColor::HexArgb)));
    errorCard->setText(state.error.value_or(QString()));
    errorCard->setVisible(state.error.has_value());
    // A refusal of a card far down the form shows above it, where the user would not see it appear.
    const bool newError = state.error.has_value() && state.error != shownError;
    shownError = state.error;
    showSaving(state.saving);
    setUpdatesEnabled(true);

    // Finding the field again relies on the new cards giving it the same object name.
    if (!focusName.isEmpty()) {
        if (auto* again = findChild<QWidget*>(focusName)) {
            again->setFocus();
            if (auto* line = qobject_cast<QLineEdit*>(again); line != nullptr && cursor >= 0)
                line->setCursorPosition(cursor);
        }
    }
    // Queued, because the new cards are laid out later and the scroll bar would now clamp the
    // value to a range that does not fit them yet. If the scroll area is destroyed first, the call
    // is dropped with it.
    QMetaObject::invokeMethod(
        scroll,
        [bar = QPointer(scroll->verticalScrollBar()), scrolled, newError] {
            if (bar)
                bar->setValue(newError ? 0 : scrolled);
        },
        Qt::QueuedConnection);
}

void ArticuloEditorPage::showSaving(bool saving) {
    saveButton->setEnabled(!saving);
}

void ArticuloEditorPage::save() {
    // Stops a second save while the first is still running.
    if (state.saving)
        return;
    std::optional<QString> refusal = saveRefusal(state);
    // The inventory is staged only once the state has passed the first check; either step can give
    // the text of a refusal.
    if (!refusal)
        refusal = stageInitialInventory(state, store);
    if (refusal) {
        state.error = refusal;
        rebuild();
        return;
    }
    state.saving = true;
    state.error.reset();
    showSaving(true);
    try {
        const CatalogItem item = builtItem(state, store);
        store.saveItem(item, saveExtras(state, store, item));
    } catch (const std::exception& failure) {
        // Without this the button would stay disabled and the next save would return at once.
        state.saving = false;
        state.error = failureText(failure);
        rebuild();
        return;
    }
    state.saving = false;
    showSaving(false);
    // Told before the page is finished, while the page and its state are still in place.
    emit saved(state.id);
    finishPageOf(*this);
}

QPointer<PushedPage> pushArticuloEditor(PageNavigator& navigator, VeltoStore& store,
                                        std::optional<CatalogItem> item, SupplierCreator createSupplier,
                                        std::function<void()> managePriceLists) {
    // An article with id 7 gets the key "articulo:7", a new one "articulo:nuevo"; the key is
    // formed before item is moved into the editor.
    const QString key = QStringLiteral("articulo:") + (item ? item->id : QStringLiteral("nuevo"));
    // The function captures by reference, so it must run before this call returns.
    return navigator.pushKeeping(key, [&] {
        auto* editor = new ArticuloEditorPage(store, std::move(item), std::move(createSupplier));
        editor->setWindowTitle(editor->title());
        QObject::connect(editor, &ArticuloEditorPage::titleChanged, editor, &QWidget::setWindowTitle);
        if (managePriceLists)
            QObject::connect(editor, &ArticuloEditorPage::priceListsRequested, editor, managePriceLists);
        QPointer<PushedPage> pushed = navigator.push(editor, editor->title());
        pushed->addBarAction(editor->saveAction());
        // The bar of the pushed page carries the save action, so the editor's own row with the
        // button is hidden.
        editor->findChild<QWidget*>(QStringLiteral("editorActionRow"))->hide();
        return pushed;
    });
}

} // namespace velto
