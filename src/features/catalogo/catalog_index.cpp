#include "features/catalogo/catalog_index.h"

#include "data/store/velto_store.h"

namespace velto {

namespace {

bool catalogFilterKeeps(const VeltoStore& store, const CatalogItem& item, CatalogFilter filter) {
    switch (filter) {
    case CatalogFilter::all:
        return true;
    case CatalogFilter::products:
        return item.kind == ItemKind::product;
    case CatalogFilter::lots:
        return item.stockMode == StockMode::lot;
    case CatalogFilter::serials:
        return item.stockMode == StockMode::serial;
    case CatalogFilter::expiryAlerts:
        return !store.expiryAlertsFor(item).empty();
    case CatalogFilter::inactive:
        return !item.active;
    }
    return false;
}

} // namespace

void CatalogIndex::rebuild(const VeltoStore& store) {
    const StoreLists& lists = store.lists();
    const BusinessKind kind = store.settings().businessKind;
    QHash<QString, QString> supplierNames;
    for (const Supplier& supplier : lists.suppliers)
        supplierNames.insert(supplier.id, supplier.name.toLower());

    entries.clear();
    totals = CatalogCounts{};
    for (const CatalogItem& item : lists.items) {
        if (item.giro != kind)
            continue;
        Entry entry{.item = &item, .name = item.name.toLower(), .sku = item.sku.toLower(), .suppliers = {}};
        for (const ItemSupplierPrice& price : item.supplierPrices) {
            if (const auto name = supplierNames.constFind(price.supplierId); name != supplierNames.cend())
                entry.suppliers.append(*name);
        }
        entries.push_back(std::move(entry));
        ++totals.articles;
        totals.products += item.kind == ItemKind::product ? 1 : 0;
        totals.lots += item.stockMode == StockMode::lot ? 1 : 0;
        totals.serials += item.stockMode == StockMode::serial ? 1 : 0;
    }
    totals.expiryAlerts = store.expiryAlertCount();
    totals.priceLists = qint64(lists.priceLists.size());
    priceEntries.clear();
    for (const PriceListEntry& entry : lists.priceListEntries)
        ++priceEntries[entry.itemId];
}

std::vector<const CatalogItem*> CatalogIndex::matching(const VeltoStore& store, const QString& query,
                                                       CatalogFilter filter) const {
    const QString needle = query.trimmed().toLower();
    std::vector<const CatalogItem*> found;
    found.reserve(entries.size());
    for (const Entry& entry : entries) {
        const bool matches = needle.isEmpty() || entry.name.contains(needle) || entry.sku.contains(needle) ||
                             std::ranges::any_of(entry.suppliers, [&needle](const QString& supplier) {
                                 return supplier.contains(needle);
                             });
        if (matches && catalogFilterKeeps(store, *entry.item, filter))
            found.push_back(entry.item);
    }
    return found;
}

} // namespace velto
