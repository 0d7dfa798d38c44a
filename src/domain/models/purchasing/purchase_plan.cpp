/*
 * Groups a purchase plan's lines into one prospective order per supplier and currency, checks
 * whether the plan can be confirmed, and estimates its cost in pesos. Groups are rebuilt from the
 * lines at each call and hold copies, so changing a group leaves the plan untouched. Lines without
 * a supplier stay out of the groups and show up in pendingSupplierLines instead. Reading a plan
 * fills in missing line ids and infers a status when none is usable.
 */
#include "domain/models/purchasing/purchase_plan.h"

#include "domain/support/map_reader.h"

#include <algorithm>

namespace velto {

// Currency is part of the key, so one supplier quoted in pesos and in dollars gets two groups.
QString PurchaseOrderGroup::key() const {
    return supplierId + u'|' + moneyCurrencyNames.name(currency);
}

// A line of 3 at 10 plus a line of 5 without a cost gives 30, so the total can understate the real
// cost.
double PurchaseOrderGroup::total() const {
    double sum = 0;
    for (const PurchasePlanLine& line : lines)
        sum += line.unitCost.value_or(0) * line.qty;
    return sum;
}

// A new plan starts with updatedAt equal to createdAt; fromMap overwrites it afterwards when a
// stored value is readable.
PurchasePlan::PurchasePlan(QString id, const DateTime& createdAt, std::vector<PurchasePlanLine> lines,
                           QString source)
    : id(std::move(id))
    , createdAt(createdAt)
    , updatedAt(createdAt)
    , lines(std::move(lines))
    , source(std::move(source)) {}

std::vector<PurchaseOrderGroup> PurchasePlan::groups() const {
    std::vector<PurchaseOrderGroup> groups;
    for (const PurchasePlanLine& line : lines) {
        if (!line.hasSupplier())
            continue;
        // Both dereferences rely on hasSupplier() having established that the supplier's id and
        // name are present.
        PurchaseOrderGroup opened{.supplierId = *line.supplierId,
                                  .supplierName = *line.supplierName,
                                  .currency = line.currency,
                                  .lines = {line}};
        const auto found = std::find_if(groups.begin(), groups.end(), [&](const PurchaseOrderGroup& group) {
            return group.key() == opened.key();
        });
        if (found != groups.end())
            found->lines.push_back(line);
        else
            groups.push_back(std::move(opened));
    }
    // Stability keeps groups with the same supplier name, such as one supplier's two currencies,
    // in the order they first appear in the plan.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PurchaseOrderGroup& a, const PurchaseOrderGroup& b) {
                         return a.supplierName < b.supplierName;
                     });
    return groups;
}

std::vector<PurchasePlanLine> PurchasePlan::pendingSupplierLines() const {
    std::vector<PurchasePlanLine> pending;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(pending),
                 [](const PurchasePlanLine& line) { return !line.hasSupplier(); });
    return pending;
}

// The explicit empty check is needed because std::all_of returns true for an empty range.
bool PurchasePlan::canConfirm() const {
    if (status != PurchasePlanStatus::draft && status != PurchasePlanStatus::confirming)
        return false;
    return !lines.empty() && std::all_of(lines.begin(), lines.end(), [](const PurchasePlanLine& line) {
        return line.hasSupplier() && line.qty > 0;
    });
}

// Lines without a supplier are left out, since groups() skips them. At a rate of 18, a 100 dollar
// group and a 500 peso group give 1800 + 500 = 2300.
double PurchasePlan::estimatedTotalMxn(double usdRate) const {
    double sum = 0;
    for (const PurchaseOrderGroup& group : groups())
        sum += group.currency == MoneyCurrency::usd ? group.total() * usdRate : group.total();
    return sum;
}

PurchasePlan PurchasePlan::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader in(map);
    const QString id = in.text(u"id");
    const DateTime createdAt = dateTimeOr(in, u"createdAt", readAt);
    // A line stored without an id gets one from the plan and its place, the same at every reading.
    const auto readLine = [&id](const Map& line, qsizetype position) {
        // Positions count from 0, so the first line of plan "p7" falls back to "p7_1".
        return PurchasePlanLine::fromMap(line, QStringLiteral("%1_%2").arg(id).arg(position + 1));
    };
    PurchasePlan plan(id, createdAt, mapElementsOf<PurchasePlanLine>(in.raw(u"lines"), readLine),
                      in.optText(u"source", QStringLiteral("manual")));
    plan.updatedAt = in.lenientDateTime(u"updatedAt").value_or(createdAt);
    plan.recommendationId = in.optTextOrNone(u"recommendationId");
    plan.confirmedAt = optLenientDateTime(in, u"confirmedAt");
    // A plan stored without a known status was confirmed when it carries any confirmation time.
    const PurchasePlanStatus unstated =
        in.hasValue(u"confirmedAt") ? PurchasePlanStatus::confirmed : PurchasePlanStatus::draft;
    plan.status = optEnum(in, u"status", purchasePlanStatusNames, unstated);
    // When the value is not a list, createdOrderIds keeps its empty default.
    if (const List* ids = in.raw(u"createdOrderIds").listIf())
        plan.createdOrderIds = textRenderings(*ids);
    plan.createdByUserId = in.optTextOrNone(u"createdByUserId");
    plan.idempotencyKey = in.optTextOrNone(u"idempotencyKey");
    return plan;
}

Map PurchasePlan::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("updatedAt"), updatedAt)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("source"), source)
        .add(QStringLiteral("recommendationId"), recommendationId)
        .add(QStringLiteral("confirmedAt"), confirmedAt)
        .add(QStringLiteral("status"), purchasePlanStatusNames.name(status))
        .add(QStringLiteral("createdOrderIds"), textList(createdOrderIds))
        .add(QStringLiteral("createdByUserId"), createdByUserId)
        .add(QStringLiteral("idempotencyKey"), idempotencyKey)
        .take();
}

} // namespace velto
