/*
 * Builds sample suppliers, order lines, orders and catalogue items, and a scene that stores them
 * and opens the purchases screens on them. The sample functions only fill values in memory; a
 * record reaches the application when a put overload writes its map through the fixture and
 * reloads the store. From there a test either pushes a page of its own on the navigator or selects
 * the purchases section and takes the page out of a hub tab. The last accessors read the navigator
 * and the message bar, to check what the user would see.
 */
#pragma once

#include "features/compras/compras_hub_page.h"
#include "features/compras/compras_page.h"
#include "features/compras/purchase_orders_page.h"
#include "support/app_scene.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/switched_pages.h"

#include <QCoreApplication>
#include <QtTest>

namespace velto::test {

inline Supplier sampleSupplier(const QString& id, const QString& name,
                               std::optional<QString> phone = std::nullopt,
                               std::optional<QString> rfc = std::nullopt, bool active = true) {
    Supplier made;
    made.id = id;
    made.name = name;
    made.phone = std::move(phone);
    made.rfc = std::move(rfc);
    made.active = active;
    return made;
}

// The base quantities and base cost repeat the purchase ones, so one purchase unit counts as one
// inventory unit unless the caller changes the line afterwards.
inline PurchaseLine sampleOrderLine(const QString& itemId, const QString& name, double qty, double received,
                                    double unitCost = 10) {
    PurchaseLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.receivedQty = received;
    line.unitCost = unitCost;
    line.baseQty = qty;
    line.receivedBaseQty = received;
    line.unitCostBase = unitCost;
    return line;
}

// The total is summed from the lines, so it agrees with them: 10 units at 10 add 100. Later edits
// to the lines do not update it.
inline PurchaseOrder sampleOrder(const QString& id, const QString& supplierName, const DateTime& createdAt,
                                 PurchaseOrderStatus status = PurchaseOrderStatus::draft,
                                 std::vector<PurchaseLine> lines = {},
                                 MoneyCurrency currency = MoneyCurrency::mxn) {
    PurchaseOrder order;
    order.id = id;
    order.createdAt = createdAt;
    order.updatedAt = createdAt;
    order.supplierName = supplierName;
    // "Abarrotes Norte" gives "sup-aba". Names that share their first three letters get the same
    // supplier id.
    order.supplierId = QStringLiteral("sup-") + supplierName.left(3).toLower();
    order.lines = std::move(lines);
    for (const PurchaseLine& line : order.lines)
        order.total += line.qty * line.unitCost;
    order.status = status;
    order.currency = currency;
    return order;
}

inline CatalogItem sampleArticle(const QString& id, const QString& name, StockMode mode = StockMode::normal,
                                 double stock = 0, bool perishable = false) {
    CatalogItem item(id, QStringLiteral("SKU-") + id, name, ItemKind::product, 25.0, BusinessKind::retail);
    item.stockMode = mode;
    item.stock = stock;
    item.perishable = perishable;
    return item;
}

// The root over a business of `kind` (retail by default) with `role` signed in, for the purchases
// screens.
struct ComprasScene : AppScene {
    explicit ComprasScene(UserRole role = UserRole::admin, QSize window = {1200, 800},
                          BusinessKind kind = BusinessKind::retail)
        : AppScene(role, window, kind) {}

    // The reload has to follow the write, so that the store reads the record just written.
    void put(const Supplier& supplier) {
        fixture.put(QStringLiteral("suppliers"), supplier.id, supplier.toMap());
        store().reload();
    }
    void put(const PurchaseOrder& order) {
        fixture.put(QStringLiteral("purchase_orders"), order.id, order.toMap());
        store().reload();
    }
    void put(const PurchasePlan& plan) {
        fixture.put(QStringLiteral("purchase_plans"), plan.id, plan.toMap());
        store().reload();
    }
    void put(const CatalogItem& item) {
        fixture.put(QStringLiteral("items"), item.id, item.toMap());
        store().reload();
    }
    // Reads the fixture's record rather than the store's lists, so a test can check what was
    // persisted.
    std::optional<quarnel::Map> storedSupplier(const QString& id) const {
        return fixture.get(QStringLiteral("suppliers"), id);
    }

    // Builds the page on the scene's store, with any further arguments after it. The title is read
    // once, at the push.
    template <typename Page, typename... Args> Page& open(Args&&... args) {
        auto* page = new Page(store(), std::forward<Args>(args)...);
        app->navigator().push(page, page->windowTitle());
        QCoreApplication::processEvents();
        return *page;
    }

    // Compras → Órdenes, as the section shows it.
    PurchaseOrdersPage& ordersTab() {
        store().setSection(VeltoSection::compras);
        // The section shows, and the cards its refreshes replaced are gone.
        QTest::qWait(0);
        // Looked up after the section switch, and used without a null check: the hub must exist by
        // now.
        auto* hub = app->findChild<ComprasHubPage*>();
        hub->tabs().setCurrentIndex(0);
        return *qobject_cast<PurchaseOrdersPage*>(hub->tabs().page(0));
    }

    // Compras → Entradas, as the section shows it.
    ComprasPage& entriesTab() {
        store().setSection(VeltoSection::compras);
        // Unlike a plain processEvents here, qWait also delivers deferred deletions.
        QTest::qWait(0);
        auto* hub = app->findChild<ComprasHubPage*>();
        hub->tabs().setCurrentIndex(1);
        return *qobject_cast<ComprasPage*>(hub->tabs().page(1));
    }

    // Null when the navigator has no top entry, so a cast of the result gives null too.
    QWidget* top() const { return app->navigator().top() ? app->navigator().top()->content() : nullptr; }
    int depth() const { return app->navigator().depth(); }
    QString message() const { return app->messages().currentText(); }
};

} // namespace velto::test
