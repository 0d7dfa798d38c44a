/*
 * Holds the lookups and the text parsing behind the price list screens, as functions that keep no
 * state. Entries and items are read from the store at each call and filtered here. The filter over
 * listed prices and the item suggestions share one matching rule, so the same text finds an item
 * in both.
 */
#include "features/catalogo/listas_precios_rules.h"

#include "core/decimal_text.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

constexpr qsizetype priceListSuggestionLimit = 50;

// The needle must already be in lower case; only the item's side is lowered here. Both callers
// trim and lower it once, before their loops.
bool itemMatchesPriceFilter(const CatalogItem& item, const QString& needle) {
    return item.name.toLower().contains(needle) || item.sku.toLower().contains(needle);
}

} // namespace

std::vector<PriceListEntry> listedPriceEntries(const VeltoStore& store, const QString& listId,
                                               MoneyCurrency currency, const QString& filter) {
    const QString needle = filter.trimmed().toLower();
    std::vector<PriceListEntry> listed;
    for (const PriceListEntry& entry : store.entriesForPriceList(listId)) {
        if (store.priceEntryCurrency(entry) != currency)
            continue;
        if (!needle.isEmpty()) {
            const CatalogItem* item = store.itemById(entry.itemId);
            if (item == nullptr || !itemMatchesPriceFilter(*item, needle))
                continue;
        }
        listed.push_back(entry);
    }
    return listed;
}

QString priceListCounts(const VeltoStore& store, const QString& listId) {
    const std::vector<PriceListEntry> entries = store.entriesForPriceList(listId);
    const auto inPesos = std::ranges::count_if(entries, [&store](const PriceListEntry& entry) {
        return store.priceEntryCurrency(entry) == MoneyCurrency::mxn;
    });
    // Whatever is not in pesos counts as dollars: 5 entries with 3 in pesos give "3 MXN · 2 USD".
    const auto inDollars = static_cast<qsizetype>(entries.size()) - inPesos;
    return QStringLiteral("%1 MXN · %2 USD").arg(inPesos).arg(inDollars);
}

std::vector<CatalogItem> priceListItemSuggestions(const VeltoStore& store, const QString& text) {
    const QString needle = text.trimmed().toLower();
    std::vector<CatalogItem> found;
    if (needle.isEmpty())
        return found;
    for (CatalogItem& item : store.catalogItems()) {
        if (!itemMatchesPriceFilter(item, needle))
            continue;
        // Moved instead of copied, so item must not be read after this line.
        found.push_back(std::move(item));
        if (std::ssize(found) == priceListSuggestionLimit)
            break;
    }
    return found;
}

std::optional<double> typedListPrice(const QString& text) {
    // "12,5" becomes "12.5" and gives 12.5. Zero passes the check below, so a price of 0 is
    // accepted.
    const std::optional<double> price = parseDecimalText(QString(text).replace(u',', u'.'));
    if (!price || *price < 0)
        return std::nullopt;
    return roundMoney(*price);
}

} // namespace velto
