#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/price_list.h"
#include "domain/models/customers/customer.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// An exception as the form holds it while it is typed.
struct PriceRuleDraft {
    std::optional<QString> itemId;
    CustomerPriceRuleKind kind = CustomerPriceRuleKind::priceList;
    std::optional<QString> priceListId;
    MoneyCurrency currency = MoneyCurrency::mxn;
    QString amountText;
};

inline constexpr qsizetype priceRuleSuggestionLimit = 50;

// The rule the draft makes, with only its kind's fields. Refused, saying what is missing, while it lacks
// the article, the list or a readable amount, and for a fixed price below 0, which the till would sell
// below nothing.
CustomerProductPriceRule priceRuleOf(const PriceRuleDraft& draft);
// The customer's exceptions without any other for the rule's article, the rule last.
void putPriceRule(Customer& customer, CustomerProductPriceRule rule);
// "13% de descuento", "Precio fijo US$150.00", "Lista: Mayoreo" or "Lista: No disponible".
QString priceRuleLabel(const VeltoStore& store, const CustomerProductPriceRule& rule);
// The first active articles of the business whose name or SKU holds the typed text, in any case.
std::vector<CatalogItem> priceRuleSuggestions(const VeltoStore& store, const QString& text);
// The active price lists, by name.
std::vector<PriceList> activePriceListsByName(const VeltoStore& store);

} // namespace velto
