/*
 * Answers the question of what to restock by trying several replies in a fixed order and returning
 * the first that applies. A shop that prepares products is first offered a production reply.
 * Otherwise the store's replenishment suggestions are sorted in one pass into items to buy,
 * reasons to transfer and items already covered by incoming stock. Items to buy become a
 * structured recommendation that needs approval, while the other outcomes are plain text. The
 * store is read through a const reference throughout.
 */
#include "core/clock.h"
#include "core/count_text.h"
#include "core/ids.h"
#include "data/assistant/local/local_answers.h"
#include "data/assistant/local/restock_candidates.h"
#include "data/store/velto_store.h"
#include "domain/purchases/purchase_plan_builder.h"

namespace velto {

namespace {

constexpr qsizetype suggestionLimit = 20;
constexpr std::size_t recommendedLimit = 12;

PurchaseRecommendationItem recommendedItem(const ReplenishmentSuggestion& suggestion,
                                           const PurchasePlanLine& line) {
    // The suggestion's supplier and unit cost win when set, and the plan line fills the gaps. A
    // missing cost reported by either source marks the item, while name, image, stock and quantity
    // come from the line alone.
    return PurchaseRecommendationItem{
        .itemId = line.itemId,
        .name = line.name,
        .imageUrl = line.imageUrl,
        .stockActual = line.stockActual,
        .suggestedQty = line.suggestedQty,
        .supplierId = suggestion.supplierId ? suggestion.supplierId : line.supplierId,
        .supplierName = suggestion.supplierName ? suggestion.supplierName : line.supplierName,
        .unitCost = suggestion.unitCost ? suggestion.unitCost : line.unitCost,
        .currency = suggestion.currency,
        .needsCost = line.needsCost || suggestion.needsCost,
        .supplierOptions = line.supplierOptions,
    };
}

// Lots with no quantity left are ignored, so an emptied lot near its date does not add the expiry
// sentence to the subtitle.
bool anyLotExpiringSoon(const VeltoStore& store) {
    return std::ranges::any_of(store.expiringLots(14), [](const StockLot& lot) { return lot.qty > 0; });
}

BrainReply purchaseRecommendation(const VeltoStore& store,
                                  const std::vector<const ReplenishmentSuggestion*>& buy) {
    const auto supplierById = [&store](const QString& id) { return store.supplierById(id); };
    BrainPurchaseRecommendation recommendation;
    recommendation.id = newUuid();
    recommendation.createdAt = now();
    QStringList reasons;
    qsizetype costCount = 0;
    // The limit applies to positions in buy, not to items added, so an entry skipped below uses up
    // a place and the list can end shorter than twelve.
    for (std::size_t i = 0; i < buy.size() && i < recommendedLimit; ++i) {
        const ReplenishmentSuggestion& suggestion = *buy[i];
        const CatalogItem* item = store.itemById(suggestion.itemId);
        if (!item)
            continue;
        // The quantity the purchases screens suggest: whole packs, else rounded up to what can be bought.
        const double qty =
            suggestion.packFactor > 1 && suggestion.packs > 0 ? suggestion.packs : suggestion.roundedBaseQty;
        // The quantity passed here may be counted in packs or in base units. With packFactor 12
        // and packs 2, qty is 2; with packFactor 1, or with packs 0, it is roundedBaseQty.
        const PurchasePlanLine line =
            PurchasePlanBuilder::lineFromItem(*item, supplierById, suggestion.stock, qty);
        recommendation.items.push_back(recommendedItem(suggestion, line));
        if (line.needsCost)
            ++costCount;
        // Only the first three listed items give their reasons, which keeps the subtitle short
        // when the recommendation is long.
        if (reasons.size() < 3)
            reasons.append(suggestion.reason);
    }
    // Counted after the loop, from what was really added, so the title agrees with the list even
    // when candidates had no catalogue item.
    const qsizetype count = qsizetype(recommendation.items.size());
    recommendation.title =
        QStringLiteral("Te recomiendo reponer ") + countText(count, u"artículo", u"artículos");
    QStringList sentences{
        QStringLiteral("Basado en mínimos/objetivo por artículo, existencias canónicas y órdenes "
                       "abiertas.")};
    sentences.append(reasons);
    if (anyLotExpiringSoon(store))
        sentences.append(QStringLiteral("Ajusté cantidades por lotes próximos a caducar."));
    recommendation.subtitle =
        sentences.join(QLatin1Char(' ')) + QStringLiteral(" Revisa y confirma antes de crear la orden.");
    if (costCount > 0)
        recommendation.costHint = countText(costCount, u"artículo necesita", u"artículos necesitan") +
                                  QStringLiteral(" costo de compra para calcular mejor la recomendación.");
    // Copied out first because recommendation is moved into the reply below, and the plain text
    // must not depend on a moved-from object.
    const QString title = recommendation.title;
    return BrainReply{
        .text = title, .requiresApproval = true, .purchaseRecommendation = std::move(recommendation)};
}

} // namespace

BrainReply restockAnswer(const VeltoStore& store) {
    // Only the production path reads the candidates: a walk of the catalogue a shop that buys all it
    // sells is spared.
    if (store.settings().preparesProducts) {
        // An empty optional means there is no production reply to give, and control falls through
        // to the purchase suggestions.
        if (std::optional<BrainReply> production = productionRestockReply(store, readRestockInputs(store)))
            return std::move(*production);
    }

    const std::vector<ReplenishmentSuggestion> suggestions =
        store.buildReplenishmentSuggestions(suggestionLimit);
    // Holds pointers into suggestions, so that vector must stay alive and unchanged until
    // purchaseRecommendation returns.
    std::vector<const ReplenishmentSuggestion*> buy;
    QStringList transferReasons;
    qsizetype covered = 0;
    // A transfer past the third matches no branch and is dropped, since the last test requires the
    // action none. For covered, stock 4 plus incoming 10 against a target of 12 counts, because 14
    // >= 12; with incoming 0 the item is not counted, however high its stock.
    for (const ReplenishmentSuggestion& suggestion : suggestions) {
        if (suggestion.action == ReplenishmentAction::buy && suggestion.suggestedBaseQty > 0)
            buy.push_back(&suggestion);
        else if (suggestion.action == ReplenishmentAction::transfer && transferReasons.size() < 3)
            transferReasons.append(suggestion.reason);
        else if (suggestion.action == ReplenishmentAction::none && suggestion.incoming > 0 &&
                 suggestion.stock + suggestion.incoming >= suggestion.target)
            ++covered;
    }
    // One item to buy is enough to hide the transfer and covered messages; they are reached only
    // when buy is empty.
    if (!buy.empty())
        return purchaseRecommendation(store, buy);
    if (!transferReasons.isEmpty())
        return BrainReply{.text =
                              QStringLiteral("Hay existencias en otras bodegas. Conviene trasladar antes de "
                                             "comprar. ") +
                              transferReasons.join(QLatin1Char(' ')),
                          .detailRoute = QStringLiteral("compras")};
    if (covered >= 1)
        return BrainReply{.text = QStringLiteral("No hay nada urgente por pedir: ") +
                                  countText(covered, u"artículo ya tiene", u"artículos ya tienen") +
                                  QStringLiteral(" mercancía en camino en órdenes abiertas."),
                          .detailRoute = QStringLiteral("compras")};
    return BrainReply{.text = QStringLiteral(
                          "Por ahora tus existencias se ven bien. No hay artículos urgentes para reponer.")};
}

} // namespace velto
