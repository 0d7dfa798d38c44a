/*
 * Binds each database store to a typed member, so the rest of the program passes a member around
 * instead of spelling the store's name. The default initializers build every reference from the
 * same string-keyed factory, so a default-constructed StoreRefs is ready to use. The string is
 * what identifies the store: the reload code files revisions, list keys and touched keys under
 * store.name(). Changing a string therefore points the member at another store, while renaming a
 * member does not.
 */
#pragma once

#include "quarnel/api/store_ref.h"

namespace velto {

// The references of the 42 stores of the application's database, in their fixed order.
struct StoreRefs {
    // Besides feeding the item list, a change of order in this store makes reloadLists bump
    // itemPlaces and ask for a new stock index.
    quarnel::StoreRef items = quarnel::stringMapStoreFactory.store(QStringLiteral("items"));
    quarnel::StoreRef customers = quarnel::stringMapStoreFactory.store(QStringLiteral("customers"));
    quarnel::StoreRef appointments = quarnel::stringMapStoreFactory.store(QStringLiteral("appointments"));
    // The ticket counter is raised from the records read here, so it follows the highest ticket
    // number met.
    quarnel::StoreRef sales = quarnel::stringMapStoreFactory.store(QStringLiteral("sales"));
    quarnel::StoreRef purchases = quarnel::stringMapStoreFactory.store(QStringLiteral("purchases"));
    quarnel::StoreRef purchaseOrders =
        quarnel::stringMapStoreFactory.store(QStringLiteral("purchase_orders"));
    quarnel::StoreRef purchasePlans = quarnel::stringMapStoreFactory.store(QStringLiteral("purchase_plans"));
    // Read by record key and not as a list: a reload fetches the payment methods and the
    // opportunity stages under keys made from the business id.
    quarnel::StoreRef settings = quarnel::stringMapStoreFactory.store(QStringLiteral("settings"));
    // Not among the stores a reload watches, so a write here alone refreshes no list; the same
    // holds for customer_outbox.
    quarnel::StoreRef outbox = quarnel::stringMapStoreFactory.store(QStringLiteral("outbox"));
    quarnel::StoreRef customerOutbox =
        quarnel::stringMapStoreFactory.store(QStringLiteral("customer_outbox"));
    quarnel::StoreRef customerConflictAudit =
        quarnel::stringMapStoreFactory.store(QStringLiteral("customer_conflict_audit"));
    // Read by the full reload and by the sign-in reload, both in the same order by name.
    quarnel::StoreRef users = quarnel::stringMapStoreFactory.store(QStringLiteral("users"));
    quarnel::StoreRef quotes = quarnel::stringMapStoreFactory.store(QStringLiteral("quotes"));
    quarnel::StoreRef staff = quarnel::stringMapStoreFactory.store(QStringLiteral("staff"));
    quarnel::StoreRef places = quarnel::stringMapStoreFactory.store(QStringLiteral("places"));
    quarnel::StoreRef cashCuts = quarnel::stringMapStoreFactory.store(QStringLiteral("cash_cuts"));
    quarnel::StoreRef cashMoves = quarnel::stringMapStoreFactory.store(QStringLiteral("cash_moves"));
    quarnel::StoreRef cashSessions = quarnel::stringMapStoreFactory.store(QStringLiteral("cash_sessions"));
    quarnel::StoreRef stockLots = quarnel::stringMapStoreFactory.store(QStringLiteral("stock_lots"));
    quarnel::StoreRef stockSerials = quarnel::stringMapStoreFactory.store(QStringLiteral("stock_serials"));
    quarnel::StoreRef promos = quarnel::stringMapStoreFactory.store(QStringLiteral("promos"));
    quarnel::StoreRef invoices = quarnel::stringMapStoreFactory.store(QStringLiteral("invoices"));
    quarnel::StoreRef suppliers = quarnel::stringMapStoreFactory.store(QStringLiteral("suppliers"));
    quarnel::StoreRef heldCarts = quarnel::stringMapStoreFactory.store(QStringLiteral("held_carts"));
    quarnel::StoreRef priceLists = quarnel::stringMapStoreFactory.store(QStringLiteral("price_lists"));
    // Its list stays in key order, unlike those sorted by a field of the record.
    quarnel::StoreRef priceListEntries =
        quarnel::stringMapStoreFactory.store(QStringLiteral("price_list_entries"));
    quarnel::StoreRef salesOpportunities =
        quarnel::stringMapStoreFactory.store(QStringLiteral("sales_opportunities"));
    quarnel::StoreRef customerFollowUps =
        quarnel::stringMapStoreFactory.store(QStringLiteral("customer_follow_ups"));
    quarnel::StoreRef opportunityActivities =
        quarnel::stringMapStoreFactory.store(QStringLiteral("opportunity_activities"));
    quarnel::StoreRef brainProposals =
        quarnel::stringMapStoreFactory.store(QStringLiteral("brain_proposals"));
    quarnel::StoreRef brainMessages = quarnel::stringMapStoreFactory.store(QStringLiteral("brain_messages"));
    quarnel::StoreRef localSalesOrders =
        quarnel::stringMapStoreFactory.store(QStringLiteral("local_sales_orders"));
    quarnel::StoreRef warehouses = quarnel::stringMapStoreFactory.store(QStringLiteral("warehouses"));
    quarnel::StoreRef warehouseLocations =
        quarnel::stringMapStoreFactory.store(QStringLiteral("warehouse_locations"));
    // Left out of the reloaded stores, while the balances in stock_balances are read into a list.
    quarnel::StoreRef stockMovements =
        quarnel::stringMapStoreFactory.store(QStringLiteral("stock_movements"));
    quarnel::StoreRef stockBalances = quarnel::stringMapStoreFactory.store(QStringLiteral("stock_balances"));
    quarnel::StoreRef recipes = quarnel::stringMapStoreFactory.store(QStringLiteral("recipes"));
    quarnel::StoreRef productionBatches =
        quarnel::stringMapStoreFactory.store(QStringLiteral("production_batches"));
    // Filled with the system default units when a reload that has to read it finds it empty.
    quarnel::StoreRef businessUnits = quarnel::stringMapStoreFactory.store(QStringLiteral("business_units"));
    quarnel::StoreRef inventoryConflicts =
        quarnel::stringMapStoreFactory.store(QStringLiteral("inventory_conflicts"));
    quarnel::StoreRef inventoryConflictAudit =
        quarnel::stringMapStoreFactory.store(QStringLiteral("inventory_conflict_audit"));
    quarnel::StoreRef stockAlertStates =
        quarnel::stringMapStoreFactory.store(QStringLiteral("stock_alert_states"));
};

} // namespace velto
