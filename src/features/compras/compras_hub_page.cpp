/*
 * Builds the whole purchases section in the constructor: a title row over a SwitchedPages that
 * takes the remaining height. The three pages are parented to that switch and work on the one
 * store passed in, so the section holds no data of its own.
 */
#include "features/compras/compras_hub_page.h"

#include "features/compras/compras_page.h"
#include "features/compras/proveedores_page.h"
#include "features/compras/purchase_orders_page.h"
#include "widgets/switched_pages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

ComprasHubPage::ComprasHubPage(VeltoStore& store, ComprasOpeners openers, QWidget* parent)
    : QWidget(parent)
    , pages(new SwitchedPages(QStringLiteral("comprasTabs"), this)) {
    setObjectName(QStringLiteral("comprasHub"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Compras"), this);
    title->setObjectName(QStringLiteral("comprasTitle"));
    title->setProperty("veltoRole", QStringLiteral("pageTitle"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(24, 20, 24, 8);
    titleRow->addWidget(title);
    column->addLayout(titleRow);
    pages->setSwitchMargins(QMargins(16, 0, 16, 4));
    // The openers are moved into the orders page, the only page that takes them, so the parameter
    // must not be read after this line.
    pages->addPage(new PurchaseOrdersPage(store, std::move(openers), true, pages), QStringLiteral("Órdenes"));
    pages->addPage(new ComprasPage(store, true, pages), QStringLiteral("Entradas"));
    pages->addPage(new ProveedoresPage(store, true, pages), QStringLiteral("Proveedores"));
    column->addWidget(pages, 1);
}

} // namespace velto
