#pragma once

#include "core/date_time.h"
#include "core/newest_first.h"
#include "domain/models/cash/cash_cut.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/customers/appointment.h"
#include "domain/models/customers/customer.h"
#include "domain/models/customers/customer_follow_up.h"
#include "domain/models/customers/opportunity_activity.h"
#include "domain/models/customers/sales_opportunity.h"
#include "domain/models/purchasing/purchase_order.h"
#include "domain/models/sales/quote.h"
#include "domain/models/sales/sale.h"
#include "domain/models/stock/stock_lot.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace velto {

// What the insight engine reads: views of the caller's lists, valid while the caller keeps them, and
// the readers it needs of the stock and the costs. The engine walks each list in the order given.
struct PerviaSnapshot {
    DateTime now;
    std::vector<const CatalogItem*> items;
    // The article of `items` with that id, or none; unset, the engine looks through `items`, which
    // reads every article's id.
    std::function<const CatalogItem*(const QString& id)> itemById;
    // In the article's inventory unit; infinite for an article not limited by stock.
    std::function<double(const CatalogItem&)> availableStock = [](const CatalogItem&) { return 0.0; };
    // The purchase cost in pesos, or none.
    std::function<std::optional<double>(const CatalogItem&)> preferredCost = [](const CatalogItem&) {
        return std::optional<double>();
    };
    // The article's lots to warn about.
    std::function<std::vector<StockLot>(const CatalogItem&)> expiryAlerts = [](const CatalogItem&) {
        return std::vector<StockLot>();
    };
    // Newest first.
    NewestFirstView<Sale> sales;
    std::span<const PurchaseOrder> purchaseOrders;
    std::span<const Quote> quotes;
    std::span<const Customer> customers;
    std::span<const SalesOpportunity> opportunities;
    std::span<const CustomerFollowUp> followUps;
    // The activities of one opportunity.
    std::function<std::vector<const OpportunityActivity*>(const QString& opportunityId)> activitiesFor =
        [](const QString&) { return std::vector<const OpportunityActivity*>(); };
    std::span<const Appointment> appointments;
    std::span<const CashCut> cashCuts;
    // A cash shift is open for the signed-in user on this device.
    bool hasOpenSession = false;
    double lowStockThreshold = 5;
    // A text that changes whenever the content of a list the rules read changes (the caller's
    // revisions): counts and times alone miss a price set or a follow-up done. When set, it stands in
    // the fingerprint for the hashes of the sales and of the stock.
    QString contentStamp;
};

} // namespace velto
