#include "features/compras/compras_hub_page.h"

#include "features/compras/compras_page.h"
#include "features/compras/proveedores_page.h"
#include "features/compras/purchase_orders_page.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velto {

ComprasHubPage::ComprasHubPage(VeltoStore& store, ComprasOpeners openers, QWidget* parent)
    : QWidget(parent)
    , pages(new QTabWidget(this)) {
    setObjectName(QStringLiteral("comprasHub"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Compras"), this);
    title->setObjectName(QStringLiteral("comprasTitle"));
    title->setProperty("veltoRole", QStringLiteral("pageTitle"));
    title->setContentsMargins(24, 20, 24, 8);
    column->addWidget(title);
    pages->setObjectName(QStringLiteral("comprasTabs"));
    pages->setDocumentMode(true);
    pages->addTab(new PurchaseOrdersPage(store, std::move(openers), true, pages), QStringLiteral("Órdenes"));
    pages->addTab(new ComprasPage(store, true, pages), QStringLiteral("Entradas"));
    pages->addTab(new ProveedoresPage(store, true, pages), QStringLiteral("Proveedores"));
    column->addWidget(pages, 1);
}

} // namespace velto
