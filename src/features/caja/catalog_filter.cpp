/*
 * Decides which articles the register shows and which kind chips it offers, in functions that keep
 * no state. The vocabulary's two flags, for goods and for services, steer both: a kind the
 * business does not sell gets no chip and none of its articles pass.
 */
#include "features/caja/catalog_filter.h"

namespace velto {

namespace {

// Whatever is not a service counts as goods, so a new item kind would land there as well.
bool isService(const CatalogItem& item) {
    return item.kind == ItemKind::service;
}

bool soldByKind(const CatalogItem& item, const GiroConfig& vocab) {
    return isService(item) ? vocab.sellsServices : vocab.sellsGoods;
}

bool passes(const CatalogItem& item, KindFilter filter) {
    switch (filter) {
    case KindFilter::all:
        return true;
    case KindFilter::product:
        return !isService(item);
    case KindFilter::service:
        return isService(item);
    }
    return false;
}

} // namespace

std::vector<KindChip> kindChips(const GiroConfig& vocab, KindFilter current) {
    std::vector<KindChip> chips;
    if (vocab.sellsGoods && vocab.sellsServices)
        chips.push_back({QStringLiteral("Todo"), KindFilter::all, current == KindFilter::all});
    if (vocab.sellsGoods)
        chips.push_back({vocab.goodsNoun + QLatin1Char('s'), KindFilter::product,
                         current == KindFilter::product || !vocab.sellsServices});
    if (vocab.sellsServices)
        chips.push_back(
            {vocab.serviceNoun, KindFilter::service, current == KindFilter::service || !vocab.sellsGoods});
    return chips;
}

bool articleShown(const CatalogItem& item, BusinessKind business, const GiroConfig& vocab,
                  const QString& search, KindFilter filter) {
    if (item.giro != business || !item.active)
        return false;
    // The search is matched as it stands, inner and outer spaces included; an empty one matches
    // everything.
    const bool found = search.isEmpty() || item.name.contains(search, Qt::CaseInsensitive) ||
                       item.sku.contains(search, Qt::CaseInsensitive);
    return item.sellable && soldByKind(item, vocab) && found && passes(item, filter);
}

// The results are indexes into this very list and lose their meaning once it is reordered or
// shortened.
std::vector<std::size_t> visiblePositions(const std::vector<CatalogItem>& items, BusinessKind business,
                                          const GiroConfig& vocab, const QString& search, KindFilter filter) {
    std::vector<std::size_t> shown;
    for (std::size_t position = 0; position < items.size(); ++position) {
        if (articleShown(items[position], business, vocab, search, filter))
            shown.push_back(position);
    }
    return shown;
}

} // namespace velto
