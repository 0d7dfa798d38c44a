/*
 * Builds the supplier search of the offer form: a text field, a line naming the picked supplier
 * and a list of suggestions under them. Typing stores the text in the editor state and refills the
 * list; picking a row stores the supplier and puts its name in the field. Editing that name drops
 * the pick, so the state does not keep a supplier the field no longer names. These handlers update
 * the widgets in place, while a supplier created through the button comes in by a rebuild.
 */
#include "features/catalogo/editor/supplier_search.h"

#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/supplier_offer_form.h"
#include "theme/material_icons.h"
#include "widgets/labels/text_labels.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// Further suggestions are reached by scrolling inside the list.
constexpr int supplierListRows = 6;

QString pickedText(const std::optional<Supplier>& supplier) {
    return supplier ? QStringLiteral("Seleccionado: ") + supplier->name : QString();
}

// "Nuevo": the supplier saved in the supplier editor becomes the form's supplier. That editor is a page
// over this one, so the item editor counts as open while it exists, shown or not.
QCoro::Task<> createSupplierInline(QPointer<QWidget> page, EditorContext* context) {
    // Copied so that the function lives in the coroutine while it waits, whatever happens to the
    // context.
    const SupplierCreator create = context->createSupplier;
    const std::optional<Supplier> created = co_await create(*page);
    // The page is checked before the context is used again. Leaving the supplier editor without
    // saving changes nothing.
    if (page == nullptr || !created)
        co_return;
    ArticuloEditorState& state = context->state;
    state.supplier = created;
    state.supplierSearch = created->name;
    state.supplierRefusal.reset();
    context->rebuild();
}

void fillSuggestions(const VeltoStore& store, QListWidget& list, const QString& typed) {
    list.clear();
    for (const Supplier& supplier : supplierSuggestions(store, typed)) {
        auto* row = new QListWidgetItem(supplier.name, &list);
        // The id goes with the row, so a pick does not depend on names being unique.
        row->setData(Qt::UserRole, supplier.id);
    }
    // As tall as its rows, up to a few of them.
    const int shownRows = std::min(list.count(), supplierListRows);
    // The list has uniform rows, so the first one stands for the others. Six rows of 20 pixels
    // with a frame of 1 give 122. An empty list has no row to measure and is only hidden.
    if (shownRows > 0)
        list.setFixedHeight(shownRows * list.sizeHintForRow(0) + 2 * list.frameWidth());
    list.setVisible(shownRows > 0);
}

} // namespace

QWidget* supplierSearch(EditorContext& context, bool anySupplier, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("supplierSearchBox"));
    auto* field = new QLineEdit(state.supplierSearch, box);
    field->setObjectName(QStringLiteral("supplierSearch"));
    field->setPlaceholderText(anySupplier ? QStringLiteral("Escribe y elige de la lista")
                                          : QStringLiteral("Primero crea un proveedor"));
    field->addAction(materialIcon(QStringLiteral("search"), QColor(128, 128, 128)),
                     QLineEdit::LeadingPosition);
    // Focus given to the box as a whole lands in the text field.
    box->setFocusProxy(field);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(10);
    searchRow->addWidget(fieldBox(QStringLiteral("Buscar proveedor"), field, box), 1, Qt::AlignBottom);
    if (context.createSupplier) {
        auto* create = new QPushButton(materialIcon(QStringLiteral("person_add"), QColor(128, 128, 128)),
                                       QStringLiteral("Nuevo"), box);
        create->setObjectName(QStringLiteral("supplierCreate"));
        create->setAutoDefault(false);
        QObject::connect(create, &QPushButton::clicked, box,
                         [&context] { createSupplierInline(context.page, &context); });
        searchRow->addWidget(create, 0, Qt::AlignBottom);
    }

    QLabel* picked = mutedNote(pickedText(state.supplier), box);
    picked->setObjectName(QStringLiteral("supplierPicked"));
    picked->setVisible(state.supplier.has_value());
    auto* list = new QListWidget(box);
    list->setObjectName(QStringLiteral("supplierSuggestions"));
    list->setUniformItemSizes(true);
    list->hide();

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(searchRow);
    column->addWidget(picked);
    column->addWidget(list);

    const VeltoStore& store = context.store;
    // The refill reads the field when it runs, so it lists suggestions for the current text and
    // not for the one at construction.
    downIntoSuggestions(*field, *list,
                        [&store, field, list] { fillSuggestions(store, *list, field->text()); });
    // textEdited reports the user's typing but not setText, so filling the field from a picked row
    // does not come back here and reopen the list.
    QObject::connect(field, &QLineEdit::textEdited, list,
                     [&state, &store, list, picked](const QString& text) {
                         state.supplierSearch = text;
                         // Spaces around the name keep the pick; another difference drops it, even
                         // one of case.
                         if (state.supplier && text.trimmed() != state.supplier->name) {
                             state.supplier.reset();
                             picked->hide();
                         }
                         fillSuggestions(store, *list, text);
                     });
    QObject::connect(list, &QListWidget::itemActivated, field,
                     [&state, &store, field, list, picked](QListWidgetItem* row) {
                         // The row carries just the id and the name, so the full supplier is
                         // fetched from the store.
                         state.supplier = store.supplierById(row->data(Qt::UserRole).toString());
                         state.supplierSearch = row->text();
                         field->setText(state.supplierSearch);
                         picked->setText(pickedText(state.supplier));
                         picked->setVisible(state.supplier.has_value());
                         list->hide();
                         field->setFocus();
                     });
    // A single click picks as well, by being passed on as an activation.
    QObject::connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
    // The suggestions close once the focus leaves the field and them.
    QObject::connect(qApp, &QApplication::focusChanged, list, [field, list](QWidget*, QWidget* now) {
        // A null widget means that nothing in the application has the focus, for instance after
        // switching to another window; the list then stays open.
        if (now != nullptr && now != field && now != list)
            list->hide();
    });
    return box;
}

} // namespace velto
