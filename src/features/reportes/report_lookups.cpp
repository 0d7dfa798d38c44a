/*
 * Resolves the ids in records to the texts a report prints, and holds the shared rules for dates
 * and absent values. ReportLookups fills its hashes on demand: categories and minute texts one key
 * at a time, customers and places by one pass over the store's lists. Nothing empties those
 * hashes, so an instance answers with the store as it was when first asked and has to be made anew
 * after a change. It keeps a reference to the store, which must outlive it.
 */
#include "features/reportes/report_lookups.h"

#include "core/format.h"
#include "data/store/velto_store.h"

#include <cmath>

namespace velto {

ReportLookups::ReportLookups(const VeltoStore& store)
    : store(store) {}

QString ReportLookups::categoryOf(const QString& itemId) {
    const auto known = categories.constFind(itemId);
    if (known != categories.cend())
        return *known;
    const CatalogItem* item = store.itemById(itemId);
    const QString trimmed = item && item->category ? item->category->trimmed() : QString();
    // The fallback text is cached as well, so an article that is gone is searched for only once.
    const QString text = trimmed.isEmpty() ? QStringLiteral("Sin categoría") : trimmed;
    categories.insert(itemId, text);
    return text;
}

void ReportLookups::readCustomers() {
    if (customersRead)
        return;
    // A flag is used instead of testing the hash for emptiness, so a store without customers is
    // not read again on each call.
    customersRead = true;
    const std::vector<Customer>& customers = store.lists().customers;
    customerNames.reserve(qsizetype(customers.size()));
    for (const Customer& customer : customers) {
        // QHash::insert would replace an earlier value, so this test is what makes the first
        // record win when an id is repeated.
        if (!customerNames.contains(customer.id))
            customerNames.insert(customer.id, customer.name);
    }
}

QString ReportLookups::customerNameOf(const std::optional<QString>& customerId) {
    readCustomers();
    if (customerId) {
        const auto found = customerNames.constFind(*customerId);
        if (found != customerNames.cend())
            return *found;
    }
    return QStringLiteral("Mostrador");
}

void ReportLookups::readPlaces() {
    if (placesRead)
        return;
    placesRead = true;
    for (const Warehouse& warehouse : store.lists().warehouses) {
        if (!warehouseNames.contains(warehouse.id))
            warehouseNames.insert(warehouse.id, warehouse.name);
    }
    for (const WarehouseLocation& location : store.lists().warehouseLocations) {
        if (!locationLabels.contains(location.id))
            locationLabels.insert(location.id, location.pathLabel());
    }
}

std::optional<QString> ReportLookups::warehouseNameOf(const QString& warehouseId) {
    readPlaces();
    const auto found = warehouseNames.constFind(warehouseId);
    return found == warehouseNames.cend() ? std::nullopt : std::optional<QString>(*found);
}

std::optional<QString> ReportLookups::locationLabelOf(const QString& locationId) {
    readPlaces();
    const auto found = locationLabels.constFind(locationId);
    return found == locationLabels.cend() ? std::nullopt : std::optional<QString>(*found);
}

QString ReportLookups::dateTimeText(const DateTime& moment) {
    // The text reads the moment's own fields, so a UTC moment and a local one of the same instant differ.
    constexpr qint64 microsPerMinute = 60'000'000;
    // Integer division rounds toward zero, so moments before the epoch need one minute less: -1
    // microsecond divides to 0 with a negative remainder and lands in minute -1. Without it, the
    // minutes on both sides of the epoch would share a text.
    const qint64 minute = moment.microsecondsSinceEpoch() / microsPerMinute -
                          (moment.microsecondsSinceEpoch() % microsPerMinute < 0 ? 1 : 0);
    // The lowest bit tells UTC from local: minute 5 gives key 11 for a UTC moment and 10 for a
    // local one.
    const qint64 key = minute * 2 + (moment.isUtc() ? 1 : 0);
    const auto known = minuteTexts.constFind(key);
    if (known != minuteTexts.cend())
        return *known;
    const QString text = formatDateTime(moment);
    minuteTexts.insert(key, text);
    return text;
}

// The floor also holds before the epoch: 1500 microseconds give 1, and -1500 give -2.
double reportDateNumber(const DateTime& moment) {
    return std::floor(double(moment.microsecondsSinceEpoch()) / 1000.0);
}

QString orDash(const std::optional<QString>& text) {
    return text ? *text : reportDash();
}

QString reportDash() {
    return QStringLiteral("—");
}

} // namespace velto
