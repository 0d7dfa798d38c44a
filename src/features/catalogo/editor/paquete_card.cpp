/*
 * Builds the editor section that lists a bundle's parts and lets the user search for, quantify and
 * add another one. The widgets hold no data of their own: typing and picking write to the shared
 * editor state, and adding or removing a part changes that state and then asks the context to
 * rebuild. A pick leaves an item id in the state, and addBundlePart later turns that id and the
 * typed quantity into a part.
 */
#include "features/catalogo/editor/paquete_card.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/catalogo/editor/component_search.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "theme/material_icons.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_form_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int quantityWidth = 130;
constexpr int suggestionsHeight = 260;

QWidget* partRow(EditorContext& context, int index, QWidget* parent) {
    const BundlePart& part = context.state.parts[std::size_t(index)];
    // The lookup gives null for an item the store no longer has. The row is still shown under a
    // fallback title, so the part can be seen and removed.
    const CatalogItem* item = context.store.itemById(part.itemId);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("bundlePart") + QString::number(index));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(item ? item->name : QStringLiteral("Artículo eliminado"), row);
    title->setObjectName(QStringLiteral("bundlePartTitle") + QString::number(index));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(title);
    QLabel* quantity = mutedNote(QStringLiteral("Cantidad ") + quantityText(part.qty), row);
    quantity->setObjectName(QStringLiteral("bundlePartQty") + QString::number(index));
    texts->addWidget(quantity);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addLayout(texts, 1);
    auto* remove = new IconButton(QStringLiteral("delete_outline"), QStringLiteral("Quitar componente"), row);
    remove->setObjectName(QStringLiteral("bundlePartRemove") + QString::number(index));
    // The handler keeps the position and not the part, so it holds only until the list changes.
    // With parts A, B and C, removing index 0 moves B to 0 while B's button still carries 1; the
    // rebuild right after the erase is what renews the indexes.
    QObject::connect(remove, &IconButton::clicked, row, [&context, index] {
        auto& parts = context.state.parts;
        parts.erase(parts.begin() + index);
        context.rebuild();
    });
    layout->addWidget(remove);
    return row;
}

// The search field over its list of suggestions, refilled on every keystroke and shown while it has any.
QWidget* componentSearch(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* field = new QLineEdit(state.partSearch, box);
    field->setObjectName(QStringLiteral("bundleSearch"));
    field->setPlaceholderText(QStringLiteral("Nombre o SKU"));
    auto* list = new QListWidget(box);
    list->setObjectName(QStringLiteral("bundleSuggestions"));
    list->setMaximumHeight(suggestionsHeight);
    list->setUniformItemSizes(true);
    list->hide();
    downIntoSuggestions(*field, *list);
    // Focus given to the box lands in the text field, so callers can treat the whole search as one
    // input.
    box->setFocusProxy(field);
    column->addWidget(field);
    column->addWidget(list);
    // textEdited fires for typing only, not for setText. Writing the picked name into the field
    // further down therefore does not refill and reopen the list.
    QObject::connect(field, &QLineEdit::textEdited, list, [&context, list](const QString& text) {
        context.state.partSearch = text;
        list->clear();
        for (const ComponentSuggestion& suggestion :
             context.componentIndex().suggestions(text, context.state.id)) {
            auto* row = new QListWidgetItem(suggestion.text, list);
            // The item id travels with the row, because the visible text is all the row would
            // otherwise carry and the pick needs the id.
            row->setData(Qt::UserRole, suggestion.itemId);
        }
        list->setVisible(list->count() > 0);
    });
    QObject::connect(list, &QListWidget::itemActivated, field,
                     [&context, field, list](QListWidgetItem* picked) {
                         context.state.partItemId = picked->data(Qt::UserRole).toString();
                         context.state.partSearch = picked->text();
                         field->setText(context.state.partSearch);
                         list->hide();
                         field->setFocus();
                     });
    // Activation may need a double click or Enter depending on the platform style, so a plain
    // click is forwarded to the same signal and picks as well.
    QObject::connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
    return box;
}

} // namespace

void addBundlePart(EditorContext& context) {
    ArticuloEditorState& state = context.state;
    const double qty = editorNumber(state.partQty);
    // Written as a negated comparison so that a NaN is refused together with zero and negative
    // quantities.
    if (!state.partItemId || !(qty > 0))
        return;
    // An item appears once in the list: a part with quantity 2 that gets 3 more becomes a single
    // part with 5, not a second row.
    const auto same = std::ranges::find(state.parts, *state.partItemId, &BundlePart::itemId);
    if (same != state.parts.end())
        same->qty += qty;
    else
        state.parts.push_back(BundlePart{.itemId = *state.partItemId, .qty = qty});
    // The form goes back to its starting values after a successful add. Clearing the picked id
    // means a second press adds nothing until another component is chosen.
    state.partItemId.reset();
    state.partQty = QStringLiteral("1");
    state.partSearch.clear();
}

QWidget* paqueteCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (int index = 0; index < int(state.parts.size()); ++index)
        column->addWidget(partRow(context, index, content));
    column->addWidget(
        fieldBox(QStringLiteral("Buscar producto"), componentSearch(context, content), content));
    auto* form = new ResponsiveFormRow(Qt::AlignBottom, content);
    // The field is bound to the same state member that addBundlePart reads, so the click handler
    // needs no access to the widget.
    QLineEdit* quantity = boundNumber(state.partQty, QStringLiteral("bundleQty"), content);
    QWidget* quantityBox = fieldBox(QStringLiteral("Cantidad"), quantity, content);
    quantityBox->setFixedWidth(quantityWidth);
    form->addField(quantityBox);
    form->addGap(10);
    auto* add =
        new QPushButton(materialIcon(QStringLiteral("add"), Qt::white), QStringLiteral("Agregar"), content);
    add->setObjectName(QStringLiteral("bundleAdd"));
    add->setProperty("veltoRole", QStringLiteral("filled"));
    // Inside a dialog, Enter would otherwise press an auto-default button and add a part while the
    // user is still typing.
    add->setAutoDefault(false);
    QObject::connect(add, &QPushButton::clicked, content, [&context] {
        addBundlePart(context);
        context.rebuild();
    });
    form->addField(add);
    column->addWidget(form);
    return editorSection(QStringLiteral("Contenido del paquete"), QStringLiteral("inventory"), content,
                         parent);
}

} // namespace velto
