/*
 * Keeps the running state of a batch while it is planned. Lots and balances are replaced in place
 * when they change again, so a later step finds the latest quantity and the order of first change
 * holds.
 */
#include "data/production/production_plan.h"

#include <algorithm>

namespace velto {

namespace {

// The pointer leads into the vector and holds until a later keep makes it grow.
template <typename Record> const Record* findById(const std::vector<Record>& records, const QString& id) {
    const auto found = std::ranges::find(records, id, &Record::id);
    return found != records.end() ? &*found : nullptr;
}

template <typename Record> void keepById(std::vector<Record>& records, const Record& record) {
    const auto found = std::ranges::find(records, record.id, &Record::id);
    if (found != records.end())
        *found = record;
    else
        records.push_back(record);
}

} // namespace

const StockLot* ProductionPlan::takenLot(const QString& lotId) const {
    return findById(takenLots, lotId);
}

const StockBalance* ProductionPlan::changedBalance(const QString& key) const {
    return findById(balances, key);
}

void ProductionPlan::keepLot(const StockLot& lot) {
    keepById(takenLots, lot);
}

void ProductionPlan::keepBalance(const StockBalance& balance) {
    // The flag is set on a copy: -0.5 is flagged, while -0.00005 passes as rounding.
    StockBalance kept = balance;
    // Flagged as the ledger flags a balance below zero.
    kept.negativeException = balance.qty < -0.0001;
    keepById(balances, kept);
}

void ProductionPlan::touch(const QString& itemId) {
    if (!touchedItems.contains(itemId))
        touchedItems.append(itemId);
}

} // namespace velto
