/*
 * Lists the suppliers that match the search field and lets an administrator open or add one in the
 * supplier editor. The rows hold display texts and an id, no Supplier, so opening one looks it up
 * in the store again. Typing, store changes and the end of the constructor all lead to refresh,
 * which rebuilds the rows and sets what the signed-in user may do.
 */
#include "features/compras/proveedores_page.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/compras/compras_row_delegate.h"
#include "features/compras/proveedor_editor_page.h"
#include "features/compras/supplier_list.h"
#include "theme/material_icons.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/floating_cover.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int proveedoresMargin = 16;

} // namespace

ProveedoresPage::ProveedoresPage(VeltoStore& store, bool embedded, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , embedded(embedded)
    , search(new QLineEdit(this))
    , list(new ComprasListView(QStringLiteral("supplierList"), this))
    , rows(new QStandardItemModel(this))
    , empty(new QLabel(this)) {
    setObjectName(QStringLiteral("proveedoresPage"));
    setWindowTitle(QStringLiteral("Proveedores"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(proveedoresMargin, proveedoresMargin, proveedoresMargin, 0);
    column->setSpacing(12);
    search->setObjectName(QStringLiteral("supplierSearch"));
    search->setPlaceholderText(QStringLiteral("Buscar proveedor por nombre, teléfono o RFC"));
    search->setAccessibleName(search->placeholderText());
    search->setClearButtonEnabled(true);
    search->addAction(materialIcon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText)),
                      QLineEdit::LeadingPosition);
    column->addWidget(search);
    list->setModel(rows);
    keepEndClearOfFloats(*list);
    column->addWidget(list, 1);
    empty->setObjectName(QStringLiteral("supplierEmpty"));
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    column->addWidget(empty, 1);

    add = new FloatingButton(QStringLiteral("add_business"), QStringLiteral("Nuevo proveedor"), this);
    add->setObjectName(QStringLiteral("supplierAdd"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });

    // Shared by mouse and keyboard. The administrator check is made at the moment of opening,
    // because non-administrators see the same rows; a supplier the store no longer finds opens
    // nothing.
    const auto open = [this](const QModelIndex& index) {
        if (!isSignedInAdmin(this->store) || !index.isValid())
            return;
        if (const std::optional<Supplier> found =
                this->store.supplierById(index.data(comprasIdRole).toString()))
            edit(found);
    };
    connect(list, &QListView::clicked, this, open);
    connect(list, &QListView::activated, this, open);
    connect(search, &QLineEdit::textChanged, this, &ProveedoresPage::refresh);
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Has to come after `add` is created: the pointer has no initial value and refresh uses it.
    refresh();
}

void ProveedoresPage::refresh() {
    const bool admin = isSignedInAdmin(store);
    add->setVisible(admin);
    list->setCursor(admin ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Rows are rebuilt from scratch rather than compared, so the selection does not survive a
    // refresh.
    rows->clear();
    for (const Supplier& supplier : suppliersMatching(store.lists().suppliers, search->text())) {
        auto* row = new QStandardItem(supplier.name);
        row->setData(supplierSubtitle(supplier), comprasSubtitleRole);
        row->setData(QStringLiteral("storefront"), comprasIconRole);
        row->setData(supplier.id, comprasIdRole);
        row->setToolTip(supplier.name);
        rows->appendRow(row);
    }
    const bool none = rows->rowCount() == 0;
    // Tells an empty store from a search without matches; a search of spaces counts as blank.
    empty->setText(search->text().trimmed().isEmpty() ? QStringLiteral("Sin proveedores. Agrega el primero.")
                                                      : QStringLiteral("No hay proveedores que coincidan."));
    // The label and the list swap places: both have stretch 1, and one of them is visible at a
    // time.
    empty->setVisible(none);
    list->setVisible(!none);
}

// Takes the supplier by value, as a coroutine's reference parameter could dangle after a
// suspension. QCoro tasks start at once, so the click handlers can drop the returned task and the
// editor still opens.
QCoro::Task<> ProveedoresPage::edit(std::optional<Supplier> existing) {
    // The store's reload after a save refreshes the list.
    co_await showSupplierEditor(*this, store, std::move(existing));
}

} // namespace velto
