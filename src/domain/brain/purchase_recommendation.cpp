/*
 * Carries a suggested purchase between its stored map and a purchase plan. A recommendation reads
 * and writes its items through their own map functions, and toPlan turns each item into a plan
 * line in the same order. The plan's identifiers are derived from the recommendation's id, so
 * converting it again yields the same ones.
 */
#include "domain/brain/purchase_recommendation.h"

#include "core/clock.h"
#include "domain/brain/brain_map_forms.h"
#include "domain/support/map_reader.h"

namespace velto {

namespace {

// Keeps a missing cost apart from a cost of 0, which a lenient read with a default would blur.
std::optional<double> numberOrNone(const Value& stored) {
    return stored.isNumber() ? std::optional<double>(stored.toDouble()) : std::nullopt;
}

} // namespace

// The fallbacks repeat the defaults of the struct's fields: a map without quantities reads as 0 in
// stock and 1 suggested. Keep both places in step.
PurchaseRecommendationItem PurchaseRecommendationItem::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .itemId = in.lenientText(u"itemId"),
        .name = in.lenientText(u"name", QStringLiteral("Artículo")),
        .imageUrl = textOrNone(in.raw(u"imageUrl")),
        .stockActual = in.lenientNumber(u"stockActual", 0),
        .suggestedQty = in.lenientNumber(u"suggestedQty", 1),
        .supplierId = textOrNone(in.raw(u"supplierId")),
        .supplierName = textOrNone(in.raw(u"supplierName")),
        .unitCost = numberOrNone(in.raw(u"unitCost")),
        .currency = readCurrency(in.raw(u"currency")),
        .needsCost = in.flag(u"needsCost"),
        .supplierOptions = mapElementsOf<PurchaseSupplierOption>(in.raw(u"supplierOptions")),
    };
}

Map PurchaseRecommendationItem::toMap() const {
    return MapWriter()
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("imageUrl"), imageUrl)
        .add(QStringLiteral("stockActual"), stockActual)
        .add(QStringLiteral("suggestedQty"), suggestedQty)
        .add(QStringLiteral("supplierId"), supplierId)
        .add(QStringLiteral("supplierName"), supplierName)
        .add(QStringLiteral("unitCost"), unitCost)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("needsCost"), needsCost)
        .add(QStringLiteral("supplierOptions"), mapsOf(supplierOptions))
        .take();
}

// The suggestion fills both suggestedQty and qty, so the ordered amount starts equal to it as a
// separate field. The line id comes from the article: item "a7" gives "pl_a7", and two items with
// one itemId would share a line id.
PurchasePlanLine PurchaseRecommendationItem::toPlanLine() const {
    return {
        .id = QStringLiteral("pl_") + itemId,
        .itemId = itemId,
        .name = name,
        .imageUrl = imageUrl,
        .stockActual = stockActual,
        .suggestedQty = suggestedQty,
        .qty = suggestedQty,
        .supplierId = supplierId,
        .supplierName = supplierName,
        .unitCost = unitCost,
        .currency = currency,
        .supplierOptions = supplierOptions,
        .needsCost = needsCost,
    };
}

// The creation time stays empty when it cannot be read; toPlan supplies the current time later.
BrainPurchaseRecommendation BrainPurchaseRecommendation::fromMap(const Map& map) {
    const MapReader in(map);
    return {
        .id = in.lenientText(u"id"),
        .title = in.lenientText(u"title", QStringLiteral("Te recomiendo revisar compras")),
        .subtitle = in.lenientText(u"subtitle"),
        .items = mapElementsOf<PurchaseRecommendationItem>(in.raw(u"items")),
        .costHint = textOrNone(in.raw(u"costHint")),
        .createdAt = in.lenientDateTime(u"createdAt"),
    };
}

Map BrainPurchaseRecommendation::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("subtitle"), subtitle)
        .add(QStringLiteral("items"), mapsOf(items))
        .add(QStringLiteral("costHint"), costHint)
        .add(QStringLiteral("createdAt"), localIsoOrNull(createdAt))
        .take();
}

PurchasePlan BrainPurchaseRecommendation::toPlan() const {
    std::vector<PurchasePlanLine> lines;
    lines.reserve(items.size());
    for (const PurchaseRecommendationItem& item : items)
        lines.push_back(item.toPlanLine());
    // The lines are moved into the plan, so the local vector must not be read after this.
    PurchasePlan plan(QStringLiteral("plan_") + id, createdAt.value_or(now()), std::move(lines),
                      QStringLiteral("velto_brain"));
    plan.recommendationId = id;
    // For id "r1" the plan is "plan_r1" and this key is "rec_r1"; both stay the same however often
    // the plan is built.
    plan.idempotencyKey = QStringLiteral("rec_") + id;
    return plan;
}

} // namespace velto
