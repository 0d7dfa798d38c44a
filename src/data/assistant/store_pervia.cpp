/*
 * Gathers what the Pervia rules read into one snapshot and keeps the state the user gives each
 * insight. The snapshot mixes lists, plain values and functions that call back into the store,
 * with one moment, one exchange rate and one business kind for all of them. It holds pointers into
 * the current lists, so it is good only while the store lives and those lists are not replaced.
 * Marking an insight updates the saved states and the cached insights together.
 */
#include "data/store/velto_store.h"
#include "domain/pervia/pervia_snapshot.h"

#include <cmath>
#include <limits>
#include <memory>

namespace velto {

namespace {

// The fallback minimum stock: the rules' low-stock threshold.
double lowStockThresholdFor(BusinessKind kind) {
    return kind == BusinessKind::pharmacy ? 8.0 : 5.0;
}

using ActivityIndex = QHash<QString, std::vector<const OpportunityActivity*>>;

// Groups the activities by opportunity in one pass, so that a rule's lookup need not scan them
// all. The index holds pointers into the given vector, which must outlive it and not be resized.
std::shared_ptr<const ActivityIndex> activityIndexOf(const std::vector<OpportunityActivity>& activities) {
    auto index = std::make_shared<ActivityIndex>();
    for (const OpportunityActivity& activity : activities)
        (*index)[activity.opportunityId].push_back(&activity);
    return index;
}

} // namespace

// The content stamp holds the revisions of every store whose records the rules read, with the rate and
// business kind the snapshot depends on: a price set or a follow-up done changes no count, but it
// moves its store.
PerviaSnapshot VeltoStore::perviaSnapshot() const {
    const StoreLists& lists = current.lists;
    PerviaSnapshot snapshot;
    snapshot.now = now();
    const BusinessKind kind = current.settings.businessKind;
    snapshot.items.reserve(lists.items.size());
    for (const CatalogItem& item : lists.items) {
        if (item.active && item.giro == kind)
            snapshot.items.push_back(&item);
    }
    // The same filter as for the items above: an inactive article, or one of another business
    // kind, is as good as missing.
    snapshot.itemById = [this, kind](const QString& id) -> const CatalogItem* {
        const CatalogItem* item = itemById(id);
        return item && item->active && item->giro == kind ? item : nullptr;
    };
    // The fingerprint and several rules ask for every article's stock: each is worked out once.
    auto known =
        std::make_shared<std::vector<double>>(lists.items.size(), std::numeric_limits<double>::quiet_NaN());
    snapshot.availableStock = [this, known, first = lists.items.data()](const CatalogItem& item) {
        // The position comes from the address: the third article of the list gives 2. An article
        // that lies outside the list has no slot and is worked out on each call.
        const auto position = std::size_t(&item - first);
        if (std::less<>{}(&item, first) || position >= known->size())
            return availableStock(item);
        double& stock = (*known)[position];
        if (std::isnan(stock))
            stock = availableStock(item);
        return stock;
    };
    const double usdRate = current.rates.usdRate;
    snapshot.preferredCost = [usdRate](const CatalogItem& item) -> std::optional<double> {
        const std::optional<ItemSupplierPrice> price = item.preferredSupplierPrice();
        // A price of zero or less counts as no cost at all. A dollar price is converted: 10 at a
        // rate of 900 gives 9000.
        if (!price || price->purchasePrice <= 0)
            return std::nullopt;
        return price->currency == MoneyCurrency::usd ? price->purchasePrice * usdRate : price->purchasePrice;
    };
    // One moment for every article, as the rules read it.
    snapshot.expiryAlerts = [this, at = snapshot.now](const CatalogItem& item) {
        return expiryAlertsFor(item, at);
    };
    snapshot.sales = lists.sales.view();
    snapshot.purchaseOrders = lists.purchaseOrders;
    snapshot.quotes = lists.quotes;
    snapshot.customers = lists.customers;
    snapshot.opportunities = lists.opportunities;
    snapshot.followUps = lists.followUps;
    // The function owns the index, so it lasts as long as the snapshot; an opportunity without
    // activities gives an empty vector.
    snapshot.activitiesFor = [index = activityIndexOf(lists.opportunityActivities)](
                                 const QString& opportunityId) { return index->value(opportunityId); };
    snapshot.appointments = lists.appointments;
    snapshot.cashCuts = lists.cashCuts;
    snapshot.hasOpenSession = currentCashSession().has_value();
    snapshot.lowStockThreshold = lowStockThresholdFor(kind);
    QStringList stamp{businessKindNames.name(kind), QString::number(usdRate)};
    // A store the snapshot starts to read needs its place here too, or its changes would leave the
    // stamp as it was.
    for (const quarnel::StoreRef* store :
         {&stores.items, &stores.sales, &stores.purchaseOrders, &stores.quotes, &stores.customers,
          &stores.salesOpportunities, &stores.customerFollowUps, &stores.opportunityActivities,
          &stores.appointments, &stores.cashCuts, &stores.cashSessions, &stores.stockBalances,
          &stores.stockLots, &stores.stockSerials})
        stamp.append(QString::number(revisions.seenRevision(store->name())));
    snapshot.contentStamp = stamp.join(u',');
    return snapshot;
}

// The state is kept by id and also set on the cached insights, so they need no new run of the
// rules to show it. The signal goes out last, when both already agree.
void VeltoStore::markPerviaInsight(const QString& id, InsightState state) {
    AssistantState& assistant = current.assistant;
    assistant.perviaStates.insert(id, state);
    for (VeltoInsight& insight : perviaCache.insights) {
        if (insight.id == id)
            insight.state = state;
    }
    persistPerviaStates();
    emit changed();
}

void VeltoStore::markPerviaSeen(const QString& id) {
    markPerviaInsight(id, InsightState::visto);
}

void VeltoStore::dismissPerviaInsight(const QString& id) {
    markPerviaInsight(id, InsightState::descartado);
}

qint64 VeltoStore::perviaNewCount() const {
    return std::ranges::count(perviaInsights(), InsightState::nuevo, &VeltoInsight::state);
}

} // namespace velto
