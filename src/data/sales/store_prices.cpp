/*
 * Works out what an article costs a customer, in which currency and from which source.
 * resolvePrice starts from the base price and lets a fixed price, a price list or a percentage
 * change it, with the help of the lookups over current.lists. catalogPrice calls it and converts
 * the result to the currency asked for.
 */
#include "core/rounding.h"
#include "data/sales/ticket_pesos.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// A later rule for the same article replaces an earlier one.
const CustomerProductPriceRule* ruleFor(const Customer& customer, const QString& itemId) {
    const auto& rules = customer.productPriceRules;
    // The search runs from the back, so the last matching rule is found first.
    const auto found = std::find_if(rules.rbegin(), rules.rend(), [&](const CustomerProductPriceRule& rule) {
        return rule.itemId == itemId;
    });
    return found == rules.rend() ? nullptr : &*found;
}

bool hasKind(const CustomerProductPriceRule* rule, CustomerPriceRuleKind kind) {
    return rule && rule->kind == kind;
}

} // namespace

// A fixed price ends the search at once. Otherwise the price list is applied first and a
// percentage rule then lowers whatever price that left. The result keeps its own currency, which
// may differ from the requested one.
ResolvedPrice VeltoStore::resolvePrice(const CatalogItem& item, const Customer* customer,
                                       std::optional<MoneyCurrency> currency) const {
    const ResolvedPrice base = ResolvedPrice::base(item);
    if (!customer)
        return base;
    const MoneyCurrency requested = currency.value_or(current.ticket.ticketCurrency);
    const CustomerProductPriceRule* rule = ruleFor(*customer, item.id);

    // A fixed price is kept in its own currency; the totals convert it.
    if (hasKind(rule, CustomerPriceRuleKind::fixedPrice) && rule->fixedPrice && rule->fixedCurrency)
        return {roundMoney(*rule->fixedPrice), *rule->fixedCurrency,
                QStringLiteral("Precio especial · ") + customer->name, base.listedPrice, base.listedCurrency};

    ResolvedPrice working = base;
    // A price list rule takes the place of the customer's default list, while any other rule
    // leaves the default in force.
    const std::optional<QString> listId =
        hasKind(rule, CustomerPriceRuleKind::priceList) ? rule->priceListId : customer->defaultPriceListId;
    // Whether the list is active does not matter: customers pointing at it keep its prices.
    if (const auto list = priceListById(listId)) {
        // Only an entry in the requested currency counts. Without one the base price stays, in its
        // own currency.
        if (const auto entry = priceEntry(list->id, item.id, requested)) {
            working.price = entry->price;
            working.currency = requested;
            working.source = list->name + QStringLiteral(" · ") + currencyCode(requested);
        }
    }

    if (hasKind(rule, CustomerPriceRuleKind::discountPercent) && rule->discountPercent) {
        const double percent = std::clamp(*rule->discountPercent, 0.0, 100.0);
        // The percentage comes off the list price when there is one: a base of 100, a list price
        // of 80 and 25 percent give 60. The clamp keeps the result between zero and the
        // undiscounted price.
        working.price = roundMoney(working.price * (1 - percent / 100));
        working.source = QString::number(percent, 'f', 0) + QStringLiteral("% especial · ") + customer->name;
    }
    return working;
}

double VeltoStore::catalogPrice(const CatalogItem& item, MoneyCurrency target,
                                const Customer* customer) const {
    // No currency is passed, so price lists are searched in the ticket's currency and not in
    // target; the conversion below covers the difference.
    const ResolvedPrice resolved = resolvePrice(item, customer);
    if (resolved.currency == target)
        return resolved.price;
    // Quotes convert at the business's own rate, whatever book the open ticket uses.
    const double rate = current.rates.usdRate;
    // The rate is checked before it is used as a divisor. At a rate of 20, 5 dollars become 100
    // pesos and 100 pesos become 5 dollars.
    requireUsdRate(rate);
    return target == MoneyCurrency::mxn ? roundMoney(resolved.price * rate)
                                        : roundMoney(resolved.price / rate);
}

std::optional<PriceList> VeltoStore::priceListById(const std::optional<QString>& listId) const {
    if (!listId)
        return std::nullopt;
    const auto& lists = current.lists.priceLists;
    const auto found =
        std::find_if(lists.begin(), lists.end(), [&](const PriceList& list) { return list.id == *listId; });
    return found == lists.end() ? std::nullopt : std::optional(*found);
}

std::optional<PriceListEntry> VeltoStore::priceEntry(const QString& listId, const QString& itemId,
                                                     MoneyCurrency currency) const {
    const auto& entries = current.lists.priceListEntries;
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const PriceListEntry& entry) {
        return entry.priceListId == listId && entry.itemId == itemId && priceEntryCurrency(entry) == currency;
    });
    return found == entries.end() ? std::nullopt : std::optional(*found);
}

// An entry's own currency wins, then that of its list; an entry whose list cannot be found counts
// as pesos.
MoneyCurrency VeltoStore::priceEntryCurrency(const PriceListEntry& entry) const {
    if (entry.currency)
        return *entry.currency;
    const auto list = priceListById(entry.priceListId);
    return list ? list->currency : MoneyCurrency::mxn;
}

std::vector<PriceListEntry> VeltoStore::entriesForPriceList(const QString& listId) const {
    std::vector<PriceListEntry> entries;
    std::ranges::copy_if(current.lists.priceListEntries, std::back_inserter(entries),
                         [&](const PriceListEntry& entry) { return entry.priceListId == listId; });
    return entries;
}

} // namespace velto
