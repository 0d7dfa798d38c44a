/*
 * Builds the Spanish reply to a question about stock, together with the figures behind it. The
 * number of matching articles picks the path: none, several, one that keeps no stock, or one whose
 * quantity is reported. Only the last path asks the sources for quantities and replenishment
 * settings, either for one warehouse or for the total. Text and structured fields are filled from
 * the same values, so they agree.
 */
#include "domain/brain/stock_answer_builder.h"

#include "core/clock.h"
#include "core/count_text.h"
#include "domain/brain/stock_query_matcher.h"
#include "domain/inventory/replenishment_engine.h"
#include "domain/units/quantity_format.h"
#include "domain/units/recipe_units.h"
#include "domain/units/unit_conversion.h"
#include "domain/units/unit_labels.h"

#include <algorithm>

namespace velto {

namespace {

QString withUnit(double qty, const QString& unitCode) {
    return formatQtyWithUnit(qty, unitCode, UnitLabels());
}

// " disponible" after one unit, " disponibles" after any other quantity.
QString availableAfter(double qty) {
    // The ending is chosen from the formatted quantity, not from the raw double.
    return forQuantity(formatQtyPlain(qty), u" disponible", u" disponibles");
}

QString levelWord(StockAlertLevel level) {
    switch (level) {
    case StockAlertLevel::normal:
        return QStringLiteral("suficiente");
    case StockAlertLevel::low:
        return QStringLiteral("bajo");
    case StockAlertLevel::critical:
        return QStringLiteral("crítico");
    case StockAlertLevel::out:
        return QStringLiteral("agotado");
    case StockAlertLevel::excess:
        return QStringLiteral("exceso");
    }
    // A level outside the cases above gives an empty word.
    return {};
}

// The pack the article is bought in; a pack of one base unit when it has none.
struct Pack {
    QString unit;
    double toBase = 1;

    // A factor of exactly 1 adds nothing to the base quantity, so the pack wording is left out.
    bool isPack() const { return toBase > 1; }
};

// The unit comes from the preferred supplier's price, or is the base unit when there is no price
// or it names no purchase unit. The price's own factor and the article's unit factors are both
// offered to the conversion.
Pack packOf(const CatalogItem& item, const QString& baseUnit) {
    const std::optional<ItemSupplierPrice> price = item.preferredSupplierPrice();
    const QString unit =
        price && price->purchaseUnit ? RecipeUnits::normalize(*price->purchaseUnit) : baseUnit;
    const std::optional<double> factor = UnitConversion::factorOrNull(
        baseUnit, unit, price ? price->purchaseUnitToBase : std::nullopt, item.unitFactorsToBase());
    // An unknown, zero or negative factor falls back to the base unit. This keeps toBase above
    // zero, which the divisions by it rely on.
    if (!factor || *factor <= 0)
        return {baseUnit, 1};
    return {unit, *factor};
}

// With 24 base units and a pack of 12, the phrase is 2 in the pack's unit, then " de 12".
QString packPhrase(double qty, const Pack& pack) {
    return withUnit(qty / pack.toBase, pack.unit) + QStringLiteral(" de ") + formatQtyPlain(pack.toBase);
}

// Repeats the text the user asked for and leaves every quantity unset, so an unknown article is
// not mistaken for one with zero stock.
StockQueryAnswer answerWithoutMatch(const StockQueryRequest& request, const DateTime& readAt) {
    StockQueryAnswer answer{.readAt = readAt};
    answer.kind = StockQueryMatchKind::none;
    answer.text = QStringLiteral("No encontré un artículo que coincida con “") + request.itemText +
                  QStringLiteral("”. Prueba por nombre o SKU; no invento existencias.");
    answer.detailRoute = QStringLiteral("almacen");
    return answer;
}

StockQueryAnswer ambiguousAnswer(const std::vector<const CatalogItem*>& candidates, const DateTime& readAt) {
    StockQueryAnswer answer{.readAt = readAt};
    answer.kind = StockQueryMatchKind::ambiguous;
    QStringList listed;
    for (const CatalogItem* candidate : candidates) {
        // The cap applies to the text only. With eight matches, six are listed, but all eight go
        // into candidates.
        if (listed.size() < 6)
            listed.append(QStringLiteral("· ") + candidate->name + QStringLiteral(" (") + candidate->sku +
                          u')');
        answer.candidates.push_back(*candidate);
    }
    answer.text = QStringLiteral("Encontré varios artículos. ¿Cuál te interesa?\n") + listed.join(u'\n');
    answer.detailRoute = QStringLiteral("catalogo");
    return answer;
}

// Fills just the identity of the article; the caller adds the text, the route and any figures.
StockQueryAnswer itemAnswer(const CatalogItem& item, StockQueryMatchKind kind, const DateTime& readAt) {
    StockQueryAnswer answer{.readAt = readAt};
    answer.kind = kind;
    answer.itemId = item.id;
    answer.itemName = item.name;
    answer.sku = item.sku;
    return answer;
}

// The lines of every active warehouse, most stock first; empty warehouses are left out once there
// are more than three.
std::vector<StockQueryWarehouseLine> warehouseLinesOf(const CatalogItem& item,
                                                      const StockQuerySources& sources) {
    // Counted before the loop because the rule on empty warehouses depends on the full number of
    // active ones. With three active, a warehouse at 0 is still listed; with four, it is dropped.
    const auto active =
        std::ranges::count_if(sources.warehouses, [](const Warehouse& w) { return w.active; });
    std::vector<StockQueryWarehouseLine> lines;
    for (const Warehouse& warehouse : sources.warehouses) {
        if (!warehouse.active)
            continue;
        const double qty = sources.availableInWarehouse(item, warehouse.id);
        if (qty <= 0 && active > 3)
            continue;
        lines.push_back({warehouse.id, warehouse.name, qty});
    }
    // A stable sort keeps warehouses with equal stock in the store's order.
    std::ranges::stable_sort(lines, std::ranges::greater(), &StockQueryWarehouseLine::qtyBase);
    return lines;
}

QString allWarehousesText(const CatalogItem& item, double qty, const QString& unitCode, const Pack& pack,
                          const std::vector<StockQueryWarehouseLine>& lines,
                          const StockQuerySources& sources) {
    QString text = item.name + QStringLiteral(": ") + withUnit(qty, unitCode) + availableAfter(qty) +
                   QStringLiteral(" en total");
    if (pack.isPack())
        text += QStringLiteral(" (") + packPhrase(qty, pack) + u')';
    text += u'.';
    // A single line would mostly repeat the total, so the breakdown starts at two.
    if (lines.size() >= 2) {
        QStringList perWarehouse;
        for (const StockQueryWarehouseLine& line : lines)
            perWarehouse.append(line.warehouseName + QStringLiteral(": ") + withUnit(line.qtyBase, unitCode));
        text += u' ' + perWarehouse.join(QStringLiteral(". ")) + u'.';
    }
    // Both values are needed: the quantity without its warehouse name, or the name without the
    // quantity, adds no sentence.
    if (sources.terminalQty && sources.terminalWarehouseName) {
        text += QStringLiteral(" En esta caja (") + *sources.terminalWarehouseName + QStringLiteral("): ") +
                withUnit(*sources.terminalQty, unitCode) + u'.';
    }
    return text;
}

QString oneWarehouseText(const CatalogItem& item, double qty, const QString& unitCode, const Pack& pack,
                         const Warehouse& warehouse) {
    QString text = item.name + QStringLiteral(": ") + withUnit(qty, unitCode) + availableAfter(qty) +
                   QStringLiteral(" en ") + warehouse.name;
    if (pack.isPack())
        text += QStringLiteral(" (") + withUnit(qty, unitCode) + QStringLiteral("; ") +
                packPhrase(qty, pack) + QStringLiteral(").");
    else
        text += u'.';
    return text;
}

// Reports the one matching article, for the given warehouse or across all of them. Without a
// warehouse, the per-warehouse lines are filled as well.
StockQueryAnswer exactAnswer(const CatalogItem& item, const std::optional<Warehouse>& warehouse,
                             const StockQuerySources& sources, const DateTime& readAt) {
    StockQueryAnswer answer = itemAnswer(item, StockQueryMatchKind::exact, readAt);
    answer.detailRoute = QStringLiteral("almacen");
    const QString baseUnit = RecipeUnits::normalize(item.inventoryUnit);
    const Pack pack = packOf(item, baseUnit);
    const std::optional<QString> warehouseId = warehouse ? std::optional(warehouse->id) : std::nullopt;
    const double qty =
        warehouse ? sources.availableInWarehouse(item, warehouse->id) : sources.availableStock(item);
    // The settings are asked for with the same warehouse as the quantity, so a warehouse's stock
    // is judged against its own minimum and the total against the general one.
    const EffectiveReplenishment settings = sources.replenishment(item, warehouseId);
    const StockAlertLevel level = ReplenishmentEngine::alertLevel(settings, qty);
    if (warehouse) {
        answer.text = oneWarehouseText(item, qty, baseUnit, pack, *warehouse);
        answer.warehouseId = warehouse->id;
        answer.warehouseName = warehouse->name;
    } else {
        // The lines must be stored first, since the text on the next line is built from them.
        answer.warehouseLines = warehouseLinesOf(item, sources);
        answer.text = allWarehousesText(item, qty, baseUnit, pack, answer.warehouseLines, sources);
    }
    answer.text += QStringLiteral(" Mínimo: ") + withUnit(settings.minStock, baseUnit) +
                   (settings.usingDefaultMin ? QStringLiteral(" (predeterminado)") : QString()) +
                   QStringLiteral(". Estado: ") + levelWord(level) + u'.';
    answer.qtyBase = qty;
    answer.baseUnit = baseUnit;
    answer.packUnit = pack.unit;
    answer.packToBase = pack.toBase;
    // Set only for a real pack: 30 base units in packs of 12 give 2.5. packUnit and packToBase are
    // filled either way.
    answer.packEquivalent = pack.isPack() ? std::optional(qty / pack.toBase) : std::nullopt;
    answer.level = level;
    answer.minStock = settings.minStock;
    answer.usingDefaultMin = settings.usingDefaultMin;
    return answer;
}

} // namespace

StockQueryAnswer buildStockQueryAnswer(const StockQueryRequest& request, const StockQuerySources& sources) {
    return buildStockQueryAnswer(request, matchCatalogItems(sources.items, request.itemText), sources);
}

// Candidates are dereferenced here, so each pointer must be non-null and stay valid during the
// call. If no warehouse matches the request's text, the answer covers the total.
StockQueryAnswer buildStockQueryAnswer(const StockQueryRequest& request,
                                       const std::vector<const CatalogItem*>& candidates,
                                       const StockQuerySources& sources) {
    // Taken once, before any quantity is read, and passed to whichever answer is built.
    const DateTime readAt = now();
    const std::optional<Warehouse> warehouse = matchWarehouse(request.warehouseText, sources.warehouses);
    if (candidates.empty())
        return answerWithoutMatch(request, readAt);
    if (candidates.size() > 1)
        return ambiguousAnswer(candidates, readAt);
    const CatalogItem& item = *candidates.front();
    // Checked before any stock is read: a service or an article without stock control gets an
    // explanation instead of a misleading zero.
    if (item.kind != ItemKind::product || item.stockMode == StockMode::none) {
        StockQueryAnswer answer = itemAnswer(item, StockQueryMatchKind::notTrackable, readAt);
        answer.text = item.name + QStringLiteral(" no controla existencias (servicio o sin inventario).");
        answer.detailRoute = QStringLiteral("catalogo");
        return answer;
    }
    return exactAnswer(item, warehouse, sources, readAt);
}

} // namespace velto
