/*
 * Builds the inventory insights from a snapshot of the business. One walk over the catalogue in
 * findingsOf sorts articles into lists, and each rule function then turns its list into an
 * optional insight, giving none when the list is empty; the draft order rule reads the purchase
 * orders itself. The lists hold bare pointers to the snapshot's articles, so the snapshot must
 * outlive them. Texts name a few examples, while the attached data map covers every match for use
 * by code.
 */
#include "core/count_text.h"
#include "core/format.h"
#include "domain/pervia/id_lookup.h"
#include "domain/pervia/pervia_rules.h"
#include "domain/pervia/pervia_text.h"
#include "domain/pervia/pervia_windows.h"

#include <algorithm>
#include <ranges>

namespace velto::pervia {

namespace {

// The stock figure travels with the article, so the rules sort and print the same value that was
// compared with the threshold.
struct LowItem {
    const CatalogItem* item;
    double available;
};

// `sold` is net of returns and above zero for every entry that lowWithSalesOf creates.
struct LowWithSales {
    const CatalogItem* item;
    double available;
    double sold;
};

// The lot is held by value, so a match does not depend on the list it was taken from.
struct ExpiryMatch {
    const CatalogItem* item;
    StockLot lot;
};

// Dated lots first, earliest first; undated ones last, equal among themselves.
bool expiresEarlier(const ExpiryMatch& a, const ExpiryMatch& b) {
    // This branch also guards the dereferences below. Dated against undated gives true, the
    // reverse gives false, and two undated lots give false both ways, which is the strict weak
    // ordering a sort requires.
    if (!a.lot.expiresAt || !b.lot.expiresAt)
        return a.lot.expiresAt.has_value() && !b.lot.expiresAt.has_value();
    return *a.lot.expiresAt < *b.lot.expiresAt;
}

// Gates the cost, stock and expiry checks of findingsOf, but not the price check, which runs
// before it.
bool isTrackedProduct(const CatalogItem& item) {
    return item.kind == ItemKind::product && item.stockMode != StockMode::none;
}

// Any status other than received or cancelled counts as open, so an article on a mere draft is
// already seen as being on order.
IdSet openOrderItemIds(std::span<const PurchaseOrder> orders) {
    IdSet ids;
    for (const PurchaseOrder& order : orders) {
        if (order.status == PurchaseOrderStatus::received || order.status == PurchaseOrderStatus::cancelled)
            continue;
        for (const PurchaseLine& line : order.lines)
            ids.insert(line.itemId);
    }
    return ids;
}

// Sums each article's quantity from `since` onwards, with no upper limit. A sale of 5 and a return
// of 2 leave 3, and an article with more returned than sold ends up negative.
IdMap<double> soldInThirtyDays(const NewestFirstView<Sale>& sales, const DateTime& since) {
    IdMap<double> sold;
    for (const Sale& sale : sales) {
        // Old sales are skipped rather than ending the loop, so the sums do not depend on the
        // order of the sales.
        if (sale.voided || sale.createdAt < since)
            continue;
        for (const SaleLine& line : sale.lines)
            sold[line.itemId] += sale.isReturn ? -line.qty : line.qty;
    }
    return sold;
}

// The names a body shows: the first five.
QStringList firstNamesOf(const std::vector<const CatalogItem*>& items) {
    QStringList names;
    // take(5) simply yields fewer when the list is shorter, so no size check is needed.
    for (const CatalogItem* item : items | std::views::take(5))
        names.append(item->name);
    return names;
}

// The passes over the catalogue that the rules share.
struct InventoryFindings {
    // Tracked articles at or below the threshold, in catalogue order; both lowWithoutSupplier and
    // lowWithSales are drawn from these.
    std::vector<LowItem> low;
    std::vector<const CatalogItem*> lowWithoutSupplier;
    std::vector<const CatalogItem*> withoutCost;
    // Can include services and articles without stock control, unlike the other lists.
    std::vector<const CatalogItem*> withoutPrice;
    std::vector<ExpiryMatch> expiring;
    std::vector<LowWithSales> lowWithSales;
};

// The low articles sold in the last 30 days, in catalogue order: the sales are read only when an
// article is low.
std::vector<LowWithSales> lowWithSalesOf(const PerviaSnapshot& snapshot, const TimeWindows& windows,
                                         const std::vector<LowItem>& low) {
    std::vector<LowWithSales> matches;
    if (low.empty())
        return matches;
    // Counted back from the start of today, so the window spans the 30 days before today plus
    // today itself.
    const IdMap<double> sold =
        soldInThirtyDays(snapshot.sales, windows.startOfToday.addMicroseconds(-30 * dayMicros));
    for (const LowItem& entry : low) {
        const auto soldEntry = sold.find(entry.item->id);
        const double soldQty = soldEntry == sold.end() ? 0.0 : soldEntry->second;
        // An article that sold 3 and had 3 returned nets to 0 and is left out, as is one with no
        // sales at all.
        if (soldQty > 0)
            matches.push_back({entry.item, entry.available, soldQty});
    }
    return matches;
}

// Entries are appended in catalogue order, which later serves as the tie-break in the stable
// sorts. Inactive articles reach none of the lists.
InventoryFindings findingsOf(const PerviaSnapshot& snapshot, const TimeWindows& windows) {
    InventoryFindings found;
    // Most articles of a large catalogue can lack a cost: the list is sized once.
    found.withoutCost.reserve(snapshot.items.size());
    for (const CatalogItem* item : snapshot.items) {
        if (!item->active)
            continue;
        // Tested before the tracked-product check, because a service needs a selling price too.
        if (item->price <= 0)
            found.withoutPrice.push_back(item);
        if (!isTrackedProduct(*item))
            continue;
        const std::optional<double> cost = snapshot.preferredCost(*item);
        // A missing cost and a cost of zero or less are treated alike.
        if (!cost || *cost <= 0)
            found.withoutCost.push_back(item);
        const double available = snapshot.availableStock(*item);
        // The threshold itself counts as low: with a threshold of 5, an article with 5 left is
        // listed and one with 5.5 is not.
        if (available <= snapshot.lowStockThreshold) {
            found.low.push_back({item, available});
            if (item->supplierPrices.empty())
                found.lowWithoutSupplier.push_back(item);
        }
        // One article can add several entries, so the expiry rule counts lots, not articles.
        for (StockLot& lot : snapshot.expiryAlerts(*item))
            found.expiring.push_back({item, std::move(lot)});
    }
    // Has to follow the loop, since it needs the complete low list, and has to happen here, before
    // inventoryInsights moves that list away.
    found.lowWithSales = lowWithSalesOf(snapshot, windows, found.low);
    return found;
}

// Takes the list by value so it can reorder it freely. `threshold` is the already formatted text,
// while the data map gets the raw number from the snapshot.
std::optional<VeltoInsight> lowStock(const PerviaSnapshot& snapshot, std::vector<LowItem> low,
                                     const QString& threshold) {
    if (low.empty())
        return std::nullopt;
    // Lowest stock first, so the examples name the most urgent articles; ties stay in catalogue
    // order.
    std::ranges::stable_sort(low, {}, &LowItem::available);
    // One article at zero or below makes the whole insight critical: stocks of 3 and 1 give a
    // warning, 3 and 0 a critical one.
    const bool anyOut = std::ranges::any_of(low, [](const LowItem& entry) { return entry.available <= 0; });
    QStringList examples;
    quarnel::List items;
    for (const LowItem& entry : low) {
        // Only the text stops at five; the append below still runs for every article, so the data
        // matches the count.
        if (examples.size() < 5)
            examples.append(entry.item->name + QStringLiteral(" (") + quantity(entry.available) +
                            QStringLiteral(" · SKU ") + entry.item->sku + u')');
        items.append(quarnel::Map{{QStringLiteral("id"), entry.item->id},
                                  {QStringLiteral("sku"), entry.item->sku},
                                  {QStringLiteral("name"), entry.item->name},
                                  {QStringLiteral("qty"), entry.available}});
    }
    return makeInsight(snapshot,
                       {"inv.lowstock", InsightCategory::inventory,
                        anyOut ? InsightSeverity::critical : InsightSeverity::warn,
                        "Revisar catálogo o crear borrador de compra", "compras"},
                       countText(qsizetype(low.size()), u"artículo", u"artículos") +
                           QStringLiteral(" bajo el mínimo (") + threshold + u')',
                       QStringLiteral("Existencia ≤ ") + threshold + QStringLiteral(". Ejemplos: ") +
                           firstJoined(examples, QStringLiteral("; ")) + u'.',
                       quarnel::Map{{QStringLiteral("threshold"), snapshot.lowStockThreshold},
                                    {QStringLiteral("count"), qsizetype(low.size())},
                                    {QStringLiteral("items"), items}});
}

// The three rules that list article names and ids.
std::optional<VeltoInsight> itemListRule(const PerviaSnapshot& snapshot, const InsightHead& head,
                                         const std::vector<const CatalogItem*>& items, QStringView one,
                                         QStringView other, const QString& bodyHead) {
    if (items.empty())
        return std::nullopt;
    // The count and the ids cover the whole list, although the body shows no more than five names.
    return makeInsight(snapshot, head, countText(qsizetype(items.size()), one, other),
                       bodyHead + firstNamesOf(items).join(QStringLiteral(", ")) + u'.',
                       quarnel::Map{{QStringLiteral("count"), qsizetype(items.size())},
                                    {QStringLiteral("itemIds"), idsOf(items)}});
}

// The severity is critical whether a lot has already expired or is only about to.
std::optional<VeltoInsight> expiry(const PerviaSnapshot& snapshot, std::vector<ExpiryMatch> matches) {
    if (matches.empty())
        return std::nullopt;
    // Must come before the loop, because the first five lots met become the examples. Lots with
    // the same date keep the order in which they were found.
    std::ranges::stable_sort(matches, expiresEarlier);
    QStringList examples;
    quarnel::List lots;
    for (const ExpiryMatch& match : matches) {
        QString text = match.item->name + QStringLiteral(" lote ") + match.lot.code;
        // An undated lot shows no date in the text and gets an empty value under `expiresAt` in
        // the data, so readers of the map must expect both forms.
        if (match.lot.expiresAt)
            text += QStringLiteral(" · ") + formatDateTime(*match.lot.expiresAt);
        if (examples.size() < 5)
            examples.append(text);
        lots.append(quarnel::Map{
            {QStringLiteral("itemId"), match.item->id},
            {QStringLiteral("lotId"), match.lot.id},
            {QStringLiteral("code"), match.lot.code},
            {QStringLiteral("expiresAt"),
             match.lot.expiresAt ? quarnel::Value(match.lot.expiresAt->toIsoString()) : quarnel::Value()},
            {QStringLiteral("qty"), match.lot.qty}});
    }
    return makeInsight(
        snapshot,
        {"inv.expiry", InsightCategory::inventory, InsightSeverity::critical, "Revisar lotes en catálogo",
         "catalogo"},
        countText(qsizetype(matches.size()), u"lote por caducar o vencido", u"lotes por caducar o vencidos"),
        firstJoined(examples, QStringLiteral("; ")),
        quarnel::Map{{QStringLiteral("count"), qsizetype(matches.size())}, {QStringLiteral("lots"), lots}});
}

// Works straight from the purchase orders, in their own order, and needs nothing from
// InventoryFindings.
std::optional<VeltoInsight> draftOrders(const PerviaSnapshot& snapshot) {
    QStringList suppliers;
    quarnel::List ids;
    for (const PurchaseOrder& order : snapshot.purchaseOrders) {
        if (order.status != PurchaseOrderStatus::draft)
            continue;
        // One name is added per draft, so a supplier with two drafts is added twice.
        suppliers.append(order.supplierName);
        ids.append(order.id);
    }
    if (ids.isEmpty())
        return std::nullopt;
    return makeInsight(
        snapshot,
        {"inv.po_draft", InsightCategory::inventory, InsightSeverity::info,
         "Abrir Compras y revisar borradores", "compras"},
        countText(ids.size(), u"orden de compra en borrador", u"órdenes de compra en borrador"),
        QStringLiteral("Folios/refs: ") + firstJoined(suppliers, QStringLiteral(", ")) +
            QStringLiteral(". No modifican existencias hasta recibir."),
        quarnel::Map{{QStringLiteral("count"), ids.size()}, {QStringLiteral("orderIds"), ids}});
}

// `windows` only supplies the week start for the data map; the 30-day limit was already applied
// when the matches were collected.
std::optional<VeltoInsight> lowWithSales(const PerviaSnapshot& snapshot, const TimeWindows& windows,
                                         std::vector<LowWithSales> matches) {
    if (matches.empty())
        return std::nullopt;
    // Best sellers first, so the examples show what is most pressing to restock; equal quantities
    // keep catalogue order.
    std::ranges::stable_sort(matches, std::ranges::greater{}, &LowWithSales::sold);
    const IdSet onOrder = openOrderItemIds(snapshot.purchaseOrders);
    QStringList examples;
    qsizetype overlap = 0;
    for (const LowWithSales& match : matches) {
        if (examples.size() < 5)
            examples.append(match.item->name + QStringLiteral(": ") + quantity(match.available) +
                            QStringLiteral(" disp., vendió ") + quantity(match.sold));
        // Articles already on an open order are counted but not dropped: three matches with one of
        // them on a draft give a count of 3 and an overlap of 1.
        if (onOrder.contains(match.item->id))
            ++overlap;
    }
    return makeInsight(snapshot,
                       {"inv.low_with_sales", InsightCategory::inventory, InsightSeverity::critical,
                        "Priorizar reposición de lo que sí se vende", "compras"},
                       QString::number(matches.size()) +
                           QStringLiteral(" con poco stock y ventas en 30 días"),
                       firstJoined(examples, QStringLiteral("; ")),
                       quarnel::Map{{QStringLiteral("count"), qsizetype(matches.size())},
                                    {QStringLiteral("weekStart"), windows.startOfWeek.toIsoString()},
                                    {QStringLiteral("openOrderOverlap"), overlap}});
}

} // namespace

std::vector<VeltoInsight> inventoryInsights(const PerviaSnapshot& snapshot) {
    const TimeWindows windows(snapshot.now);
    // Not const, because three of its lists are moved into the rules below.
    InventoryFindings found = findingsOf(snapshot, windows);
    const QString threshold = quantity(snapshot.lowStockThreshold);
    // A braced list is evaluated from left to right, so this order is also the order of the rules
    // passed on. Each moved list is used by one rule alone; a rule added here must not read
    // `found.low`, `found.expiring` or `found.lowWithSales` after their move.
    const std::optional<VeltoInsight> rules[] = {
        lowStock(snapshot, std::move(found.low), threshold),
        itemListRule(snapshot,
                     {"inv.no_supplier", InsightCategory::inventory, InsightSeverity::warn,
                      "Asignar proveedor preferido en el artículo", "catalogo"},
                     found.lowWithoutSupplier, u"con stock bajo y sin proveedor",
                     u"con stock bajo y sin proveedor", QStringLiteral("No se puede armar OC: ")),
        itemListRule(snapshot,
                     {"inv.no_cost", InsightCategory::inventory, InsightSeverity::info,
                      "Capturar costo en proveedores del artículo", "catalogo"},
                     found.withoutCost, u"producto sin costo de compra", u"productos sin costo de compra",
                     QStringLiteral("Sin costo no hay margen confiable: ")),
        itemListRule(snapshot,
                     {"inv.no_price", InsightCategory::inventory, InsightSeverity::warn,
                      "Definir precio en catálogo", "catalogo"},
                     found.withoutPrice, u"artículo sin precio de venta", u"artículos sin precio de venta",
                     QStringLiteral("Precio ≤ 0: ")),
        expiry(snapshot, std::move(found.expiring)),
        draftOrders(snapshot),
        lowWithSales(snapshot, windows, std::move(found.lowWithSales)),
    };
    return fired(rules);
}

} // namespace velto::pervia
