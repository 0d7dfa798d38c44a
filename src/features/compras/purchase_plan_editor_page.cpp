#include "features/compras/purchase_plan_editor_page.h"

#include "core/clock.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "domain/purchases/purchase_plan_builder.h"
#include "features/compras/compras_form.h"
#include "features/compras/plan_line_card.h"
#include "features/compras/plan_rules.h"
#include "features/compras/proveedor_editor_page.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/settlement.h"
#include "widgets/still_shown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace velto {

namespace {

constexpr int planSuggestionLimit = 40;
constexpr int planItemIdRole = Qt::UserRole + 1;

QLabel* planHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("planHeading"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    heading->setContentsMargins(0, 8, 0, 0);
    return heading;
}

// Where the keyboard was inside the list, to put it back after a rebuild.
struct PlanFocus {
    QString card;
    QString field;
    // What the field held as typed ("12,5"), not as a rebuilt card would write it ("12.50").
    QString text;
    int cursor = 0;
};

std::optional<PlanFocus> focusInside(const QWidget& area) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !area.isAncestorOf(focused))
        return std::nullopt;
    for (QWidget* up = focused; up != nullptr && up != &area; up = up->parentWidget()) {
        if (auto* card = qobject_cast<PlanLineCard*>(up)) {
            const auto* edit = qobject_cast<QLineEdit*>(focused);
            return PlanFocus{card->objectName(), focused->objectName(), edit ? edit->text() : QString(),
                             edit ? edit->cursorPosition() : 0};
        }
    }
    return std::nullopt;
}

} // namespace

PurchasePlanEditorPage::PurchasePlanEditorPage(VeltoStore& store, const PurchasePlan& plan, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , working(PurchasePlan::fromMap(plan.toMap(), now()))
    , suggestions(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("purchasePlanEditor"));
    autosave.setSingleShot(true);
    autosave.setInterval(autosaveDelayMs);
    connect(&autosave, &QTimer::timeout, this, &PurchasePlanEditorPage::persistDraft);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("planHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 8);
    headerColumn->setSpacing(6);
    counts = new QLabel(header);
    counts->setObjectName(QStringLiteral("planCounts"));
    counts->setStyleSheet(QStringLiteral("font-weight: 700;"));
    headerColumn->addWidget(counts);
    totals = new QLabel(header);
    totals->setObjectName(QStringLiteral("planTotals"));
    headerColumn->addWidget(totals);
    note = new QLabel(header);
    note->setObjectName(QStringLiteral("planNote"));
    note->setWordWrap(true);
    headerColumn->addWidget(note);
    search = new QLineEdit(header);
    search->setObjectName(QStringLiteral("planArticleSearch"));
    search->setPlaceholderText(QStringLiteral("Nombre o código"));
    search->addAction(materialIcon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText)),
                      QLineEdit::LeadingPosition);
    auto* completer = new QCompleter(suggestions, search);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    completer->popup()->setObjectName(QStringLiteral("planArticleSuggestions"));
    search->setCompleter(completer);
    searchBox = captionedField(QStringLiteral("Agregar artículo"), search, header);
    headerColumn->addWidget(searchBox);
    connect(search, &QLineEdit::textEdited, this, &PurchasePlanEditorPage::suggestArticles);
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                if (const CatalogItem* item = this->store.itemById(index.data(planItemIdRole).toString()))
                    addProduct(*item);
            });
    connect(search, &QLineEdit::returnPressed, this, &PurchasePlanEditorPage::takeHighlightedSuggestion);
    page->addWidget(header);

    listContent = new QWidget;
    listColumn = new QVBoxLayout(listContent);
    listColumn->setContentsMargins(16, 8, 16, 16);
    listColumn->setSpacing(10);
    auto* scrolling = new QWidget(this);
    scrollPageOver(*scrolling, listContent);
    page->addWidget(scrolling, 1);

    barConfirm = new QPushButton(this);
    barConfirm->setObjectName(QStringLiteral("planConfirmBar"));
    barConfirm->setProperty("veltoRole", QStringLiteral("filled"));
    barConfirm->setAutoDefault(false);
    connect(barConfirm, &QPushButton::clicked, this, &PurchasePlanEditorPage::confirm);
    savingMark = new QLabel(QStringLiteral("Guardando…"), this);
    savingMark->setObjectName(QStringLiteral("planSaving"));
    savingMark->setProperty("veltoRole", QStringLiteral("muted"));
    savingMark->hide();

    bottomBar = new QWidget(this);
    auto* bottom = new QHBoxLayout(bottomBar);
    bottom->setContentsMargins(16, 8, 16, 16);
    bottomConfirm = new QPushButton(materialIcon(QStringLiteral("check"), Qt::white), QString(), bottomBar);
    bottomConfirm->setObjectName(QStringLiteral("planConfirmBottom"));
    bottomConfirm->setProperty("veltoRole", QStringLiteral("filled"));
    bottomConfirm->setAutoDefault(false);
    bottomConfirm->setMinimumHeight(44);
    bottom->addWidget(bottomConfirm);
    connect(bottomConfirm, &QPushButton::clicked, this, &PurchasePlanEditorPage::confirm);
    page->addWidget(bottomBar);

    // An autosave's own reload must not throw away what is being typed: the rebuild keeps the focus.
    connect(&store, &VeltoStore::changed, this, [this] {
        articleKeys.reset();
        rebuild();
    });
    rebuild();
}

PurchasePlanEditorPage::~PurchasePlanEditorPage() {
    // Leaving keeps the last edits: the pending save runs now instead of being dropped. The page
    // being destroyed no longer follows the store.
    disconnect(&store, nullptr, this, nullptr);
    if (!autosave.isActive())
        return;
    autosave.stop();
    if (isReadOnly() || !isSignedInAdmin(store))
        return;
    try {
        store.savePurchasePlan(working);
    } catch (const std::exception&) {
        // A failed autosave stays silent, as while the page is open.
    }
}

bool PurchasePlanEditorPage::isReadOnly() const {
    return working.status != PurchasePlanStatus::draft && working.status != PurchasePlanStatus::confirming;
}

void PurchasePlanEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showConfirming();
}

void PurchasePlanEditorPage::showConfirming() {
    const bool wide = window()->width() >= fullLabelFrom;
    const QString label = confirmLabel(working);
    barConfirm->setText(wide ? label : QStringLiteral("Crear"));
    bottomConfirm->setText(confirming ? QStringLiteral("Creando…") : label);
    const bool enabled = !confirming && working.canConfirm();
    barConfirm->setEnabled(enabled);
    bottomConfirm->setEnabled(enabled);
    barConfirm->setVisible(!isReadOnly());
    bottomBar->setVisible(!isReadOnly());
    savingMark->setVisible(saving);
}

void PurchasePlanEditorPage::rebuild() {
    setWindowTitle(isReadOnly() ? QStringLiteral("Preparación confirmada")
                                : QStringLiteral("Preparar compra"));
    fillHeader();
    const std::optional<PlanFocus> focus = focusInside(*listContent);
    fillList();
    showConfirming();
    if (!focus)
        return;
    if (auto* card = listContent->findChild<QWidget*>(focus->card)) {
        if (auto* field = card->findChild<QWidget*>(focus->field)) {
            field->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(field)) {
                edit->setText(focus->text);
                edit->setCursorPosition(focus->cursor);
            }
        }
    }
}

void PurchasePlanEditorPage::fillHeader() {
    counts->setText(QStringLiteral("%1 artículos · %2 proveedores")
                        .arg(working.lines.size())
                        .arg(working.groups().size()));
    const QString estimated = estimatedTotalsLabel(working, store.state().rates.usdRate);
    totals->setText(estimated);
    totals->setVisible(!estimated.isEmpty());
    const qsizetype pending = static_cast<qsizetype>(working.pendingSupplierLines().size());
    if (isReadOnly()) {
        note->setText(QStringLiteral("Esta preparación ya creó %1 orden(es). Solo consulta.")
                          .arg(working.createdOrderIds.size()));
        note->setStyleSheet(QString());
    } else {
        note->setText(QStringLiteral("Selecciona un proveedor para los artículos pendientes."));
        note->setStyleSheet(QStringLiteral("color: %1;").arg(VeltoTheme::of(this).colors.error.name()));
    }
    note->setVisible(isReadOnly() || pending > 0);
    searchBox->setVisible(!isReadOnly());
}

void PurchasePlanEditorPage::fillList() {
    while (QLayoutItem* item = listColumn->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            gone->hide();
            gone->deleteLater();
        }
        delete item;
    }
    const bool readOnly = isReadOnly();
    if (working.lines.empty()) {
        auto* empty = new QLabel(QStringLiteral("Agrega artículos para armar tu compra."), listContent);
        empty->setObjectName(QStringLiteral("planEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setProperty("veltoRole", QStringLiteral("muted"));
        empty->setContentsMargins(0, 24, 0, 24);
        listColumn->addWidget(empty);
    }
    const std::vector<Supplier> active = store.activeSuppliers();
    for (const PurchasePlanLine& line : working.lines) {
        const CatalogItem* item = store.itemById(line.itemId);
        const bool unlimited = item != nullptr && std::isinf(store.availableStock(*item));
        auto* card = new PlanLineCard(line, active, readOnly, unlimited, listContent);
        connect(card, &PlanLineCard::removeRequested, this, [this](const QString& id) {
            std::erase_if(working.lines, [&id](const PurchasePlanLine& line) { return line.id == id; });
            edited();
        });
        connect(card, &PlanLineCard::quantityStepped, this, [this](const QString& id, int step) {
            if (PurchasePlanLine* line = lineOf(id)) {
                if (step > 0)
                    line->qty += 1;
                else
                    stepDown(*line);
                edited();
            }
        });
        connect(card, &PlanLineCard::costTyped, this, [this](const QString& id, const QString& text) {
            if (PurchasePlanLine* line = lineOf(id)) {
                typeLineCost(*line, text);
                edited();
            }
        });
        connect(card, &PlanLineCard::currencyChosen, this, [this](const QString& id, MoneyCurrency currency) {
            if (PurchasePlanLine* line = lineOf(id)) {
                line->currency = currency;
                edited();
            }
        });
        connect(card, &PlanLineCard::supplierChosen, this,
                [this](const QString& id, const std::optional<QString>& supplierId) {
                    PurchasePlanLine* line = lineOf(id);
                    if (line != nullptr && chooseLineSupplier(*line, supplierId, store))
                        edited();
                });
        connect(card, &PlanLineCard::createSupplierRequested, this,
                [this](const QString& id) { createSupplierFor(id); });
        listColumn->addWidget(card);
    }

    listColumn->addWidget(
        planHeading(readOnly ? QStringLiteral("Órdenes creadas") : QStringLiteral("Órdenes que se crearán"),
                    listContent));
    const std::vector<PurchaseOrderGroup> groups = working.groups();
    const qsizetype pending = static_cast<qsizetype>(working.pendingSupplierLines().size());
    const QString pendingTitle = QStringLiteral("Pendientes de proveedor (%1)").arg(pending);
    if (groups.empty()) {
        QFrame* info =
            comprasInfoCard(pending > 0 ? pendingTitle : QStringLiteral("Aún no hay grupos de orden"),
                            QStringLiteral("Cuando elijas proveedor, verás aquí cada borrador."), QString(),
                            QStringLiteral("info"), listContent);
        info->setObjectName(QStringLiteral("planNoGroups"));
        listColumn->addWidget(info);
    } else {
        if (pending > 0 && !readOnly) {
            QFrame* warning = comprasInfoCard(
                pendingTitle, QStringLiteral("Selecciona un proveedor para los artículos pendientes."),
                QString(), QStringLiteral("warning_amber"), listContent);
            warning->setObjectName(QStringLiteral("planPendingWarning"));
            listColumn->addWidget(warning);
        }
        for (const PurchaseOrderGroup& group : groups)
            listColumn->addWidget(groupTile(group, listContent));
        if (const QString estimated = estimatedTotalsLabel(working, store.state().rates.usdRate);
            !estimated.isEmpty()) {
            auto* total = new QLabel(estimated, listContent);
            total->setObjectName(QStringLiteral("planGroupsTotal"));
            total->setStyleSheet(QStringLiteral("font-weight: 700;"));
            total->setAlignment(Qt::AlignRight);
            listColumn->addWidget(total);
        }
    }
    listColumn->addStretch(1);
}

QWidget* PurchasePlanEditorPage::groupTile(const PurchaseOrderGroup& group, QWidget* parent) {
    auto* tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("planGroup"));
    tile->setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    const QString code = group.currency == MoneyCurrency::usd ? QStringLiteral("USD") : QStringLiteral("MXN");
    auto* head = new QToolButton(tile);
    head->setObjectName(QStringLiteral("planGroupHead"));
    head->setText(QStringLiteral("%1 · %2 artículos · %3 %4")
                      .arg(group.supplierName)
                      .arg(group.lines.size())
                      .arg(code, planMoney(group.currency, group.total())));
    head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    head->setCheckable(true);
    head->setAutoRaise(true);
    head->setStyleSheet(QStringLiteral("font-weight: 700; text-align: left;"));
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QString key = group.key();
    const bool expanded = expandedGroups.contains(key);
    head->setChecked(expanded);
    head->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    column->addWidget(head);
    auto* rows = new QWidget(tile);
    rows->setObjectName(QStringLiteral("planGroupRows"));
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(24, 0, 0, 4);
    rowColumn->setSpacing(6);
    for (const PurchasePlanLine& line : group.lines) {
        const double cost = line.unitCost.value_or(0);
        QFrame* row = comprasInfoCard(
            line.name, planShortQuantity(line.qty) + QStringLiteral(" × ") + planMoney(line.currency, cost),
            planMoney(line.currency, cost * line.qty), QString(), rows);
        row->setProperty("veltoRole", QVariant());
        rowColumn->addWidget(row);
    }
    rows->setVisible(expanded);
    column->addWidget(rows);
    connect(head, &QToolButton::toggled, this, [this, key, rows, head](bool open) {
        if (open)
            expandedGroups.insert(key);
        else
            expandedGroups.remove(key);
        rows->setVisible(open);
        head->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return tile;
}

PurchasePlanLine* PurchasePlanEditorPage::lineOf(const QString& lineId) {
    const auto found = std::ranges::find(working.lines, lineId, &PurchasePlanLine::id);
    return found != working.lines.end() ? &*found : nullptr;
}

void PurchasePlanEditorPage::edited() {
    // The card that asked may be deleted by the rebuild: it happens once its signal is over.
    QMetaObject::invokeMethod(this, &PurchasePlanEditorPage::rebuild, Qt::QueuedConnection);
    scheduleAutosave();
}

void PurchasePlanEditorPage::scheduleAutosave() {
    if (isReadOnly() || confirming)
        return;
    autosave.start();
}

void PurchasePlanEditorPage::persistDraft() {
    if (isReadOnly() || !isVisible() || !isSignedInAdmin(store))
        return;
    saving = true;
    showConfirming();
    try {
        store.savePurchasePlan(working);
    } catch (const std::exception&) {
        // Silent: the next edit schedules another save.
    }
    saving = false;
    showConfirming();
}

void PurchasePlanEditorPage::suggestArticles(const QString& query) {
    suggestions->clear();
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return;
    const std::vector<CatalogItem>& items = store.lists().items;
    if (!articleKeys) {
        articleKeys.emplace();
        for (size_t index = 0; index < items.size(); ++index) {
            const CatalogItem& item = items[index];
            if (item.active && item.kind == ItemKind::product)
                articleKeys->push_back({item.name.toLower(), item.sku.toLower(), index});
        }
    }
    int found = 0;
    for (const ArticleKey& key : *articleKeys) {
        if (!key.name.contains(wanted) && !key.sku.contains(wanted))
            continue;
        const CatalogItem& item = items[key.index];
        auto* row = new QStandardItem(item.name);
        row->setData(item.id, planItemIdRole);
        suggestions->appendRow(row);
        if (++found == planSuggestionLimit)
            break;
    }
    // Nothing is highlighted while typing, so the text stays as typed; Enter then takes the first.
    if (QCompleter* completer = search->completer(); completer != nullptr && found > 0)
        completer->complete();
}

void PurchasePlanEditorPage::takeHighlightedSuggestion() {
    QCompleter* completer = search->completer();
    if (completer == nullptr || suggestions->rowCount() == 0)
        return;
    QModelIndex chosen = completer->popup()->currentIndex();
    const QString itemId = chosen.isValid() ? chosen.data(planItemIdRole).toString()
                                            : suggestions->index(0, 0).data(planItemIdRole).toString();
    completer->popup()->hide();
    if (const CatalogItem* item = store.itemById(itemId)) {
        search->setText(item->name);
        addProduct(*item);
    }
}

void PurchasePlanEditorPage::addProduct(const CatalogItem& item) {
    if (isReadOnly() ||
        std::ranges::find(working.lines, item.id, &PurchasePlanLine::itemId) != working.lines.end())
        return;
    working.lines.push_back(lineForArticle(store, item));
    edited();
}

QCoro::Task<> PurchasePlanEditorPage::createSupplierFor(QString lineId) {
    if (isReadOnly())
        co_return;
    const QPointer<QWidget> shown(this);
    const std::optional<Supplier> supplier = co_await showSupplierEditor(*this, store);
    if (!supplier || !stillShown(shown))
        co_return;
    PurchasePlanLine* line = lineOf(lineId);
    if (line == nullptr)
        co_return;
    takeNewSupplier(*line, *supplier);
    const QString itemId = line->itemId;
    const QString lineName = line->name;
    edited();

    auto* question = new QLabel(
        QStringLiteral("¿Guardar %1 como proveedor habitual de %2?").arg(supplier->name, lineName));
    question->setWordWrap(true);
    question->setMinimumWidth(320);
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(this, QStringLiteral("Proveedor habitual"), question);
    dialog->setObjectName(QStringLiteral("preferredSupplierQuestion"));
    dialog->addAction(QStringLiteral("No"), dialogCancelled);
    dialog->addAction(QStringLiteral("Sí, guardar"), dialogConfirmed, true);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog != nullptr)
        dialog->deleteLater();
    if (answer != dialogConfirmed || !stillShown(shown))
        co_return;
    const PurchasePlanLine* now = lineOf(lineId);
    try {
        store.setItemPreferredSupplier(itemId, supplier->id, now ? now->unitCost.value_or(0) : 0,
                                       now ? now->currency : MoneyCurrency::mxn);
    } catch (const std::exception&) {
        // The new supplier stays on the line either way.
    }
}

void PurchasePlanEditorPage::confirm() {
    if (confirming || isReadOnly())
        return;
    if (!isSignedInAdmin(store)) {
        showMessage(this, QStringLiteral("Solo el administrador puede crear órdenes de compra."));
        return;
    }
    if (!working.canConfirm()) {
        showMessage(this, QStringLiteral("Selecciona un proveedor para los artículos pendientes."));
        return;
    }
    confirming = true;
    autosave.stop();
    showConfirming();
    const QPointer<QWidget> shown(this);
    std::optional<std::vector<PurchaseOrder>> orders;
    try {
        store.savePurchasePlan(working);
        orders = store.confirmPurchasePlan(working);
    } catch (const std::exception& failure) {
        if (stillShown(shown))
            showMessage(this, failureText(failure));
    }
    if (shown == nullptr)
        return;
    confirming = false;
    if (!orders) {
        rebuild();
        return;
    }
    emit confirmed(*orders);
    if (auto* pushed = qobject_cast<PushedPage*>(parentWidget()))
        pushed->dismiss();
}

QCoro::Task<> openPurchasePlanEditor(QWidget& from, VeltoStore& store, std::optional<PurchasePlan> plan,
                                     bool persistBeforeOpen) {
    if (!isSignedInAdmin(store)) {
        showMessage(&from, QStringLiteral("Solo el administrador puede preparar compras."));
        co_return;
    }
    PurchasePlan opened = plan ? std::move(*plan) : PurchasePlanBuilder::fromItems();
    const bool editable =
        opened.status == PurchasePlanStatus::draft || opened.status == PurchasePlanStatus::confirming;
    if (persistBeforeOpen && editable) {
        try {
            store.savePurchasePlan(opened);
        } catch (const std::exception&) {
            co_return;
        }
    }
    const QPointer<QWidget> caller(&from);
    PageNavigator* navigator = PageNavigator::of(&from);
    if (!stillShown(caller) || navigator == nullptr)
        co_return;
    auto* page = new PurchasePlanEditorPage(store, opened);
    const auto made = std::make_shared<std::optional<std::vector<PurchaseOrder>>>();
    QObject::connect(page, &PurchasePlanEditorPage::confirmed, page,
                     [made](const std::vector<PurchaseOrder>& orders) { *made = orders; });
    const QPointer<PushedPage> pushed = navigator->push(page, page->windowTitle());
    pushed->addBarAction(page->findChild<QLabel*>(QStringLiteral("planSaving")));
    pushed->addBarAction(page->barConfirmButton());
    Settlement closed;
    QObject::connect(pushed, &QObject::destroyed, &closed, &Settlement::settled);
    co_await qCoro(&closed, &Settlement::settled);
    if (!*made || !stillShown(caller))
        co_return;
    const qsizetype count = static_cast<qsizetype>((*made)->size());
    store.setSection(VeltoSection::compras);
    showMessage(caller, createdOrdersMessage(count));
}

} // namespace velto
