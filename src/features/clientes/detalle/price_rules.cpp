/*
 * Holds the rules behind a customer's price exceptions, apart from any widget. A draft is checked
 * and turned into a rule, the rule replaces the customer's earlier one for that article, and the
 * label describes a stored rule. The two lookups supply the articles and price lists to choose
 * from.
 */
#include "features/clientes/detalle/price_rules.h"

#include "core/decimal_text.h"
#include "core/errors.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

CustomerProductPriceRule priceRuleOf(const PriceRuleDraft& draft) {
    if (!draft.itemId)
        throw StateError(QStringLiteral("Elige un producto o servicio de la lista."));
    CustomerProductPriceRule rule;
    rule.itemId = *draft.itemId;
    rule.kind = draft.kind;
    if (draft.kind == CustomerPriceRuleKind::priceList) {
        if (!draft.priceListId)
            throw StateError(QStringLiteral("Elige la lista de precios de la excepción."));
        rule.priceListId = draft.priceListId;
        return rule;
    }
    // A decimal comma is accepted: "12,5" is read as "12.5".
    const std::optional<double> amount = parseDecimalText(QString(draft.amountText).replace(u',', u'.'));
    if (draft.kind == CustomerPriceRuleKind::discountPercent) {
        if (!amount)
            throw StateError(QStringLiteral("Escribe el porcentaje de descuento con números."));
        rule.discountPercent = amount;
        return rule;
    }
    // Zero passes, so an article can be given away at a fixed price of 0.
    if (!amount || *amount < 0)
        throw StateError(QStringLiteral("Escribe el precio fijo con números, de 0 o más."));
    rule.fixedPrice = amount;
    rule.fixedCurrency = draft.currency;
    return rule;
}

void putPriceRule(Customer& customer, CustomerProductPriceRule rule) {
    // Erasing before appending keeps at most one rule per article, and also clears duplicates
    // already stored.
    std::erase_if(customer.productPriceRules,
                  [&rule](const CustomerProductPriceRule& kept) { return kept.itemId == rule.itemId; });
    customer.productPriceRules.push_back(std::move(rule));
}

QString priceRuleLabel(const VeltoStore& store, const CustomerProductPriceRule& rule) {
    switch (rule.kind) {
    case CustomerPriceRuleKind::discountPercent:
        // Shown as a whole number, halves rounded away from zero: 12.5 reads "13% de descuento".
        // The stored percentage is untouched.
        return QString::number(static_cast<qint64>(std::round(rule.discountPercent.value_or(0)))) +
               QStringLiteral("% de descuento");
    case CustomerPriceRuleKind::fixedPrice:
        return QStringLiteral("Precio fijo ") +
               moneyOf(rule.fixedCurrency.value_or(MoneyCurrency::mxn), rule.fixedPrice.value_or(0));
    case CustomerPriceRuleKind::priceList:
        break;
    }
    // The list is looked up when the label is made, so a renamed list shows its current name and
    // one that is not found reads "No disponible".
    const std::optional<PriceList> list = store.priceListById(rule.priceListId);
    return QStringLiteral("Lista: ") + (list ? list->name : QStringLiteral("No disponible"));
}

std::vector<CatalogItem> priceRuleSuggestions(const VeltoStore& store, const QString& text) {
    const QString needle = text.trimmed().toLower();
    std::vector<CatalogItem> found;
    // Every string contains the empty one, so without this check blank input would offer the first
    // articles of the catalog.
    if (needle.isEmpty())
        return found;
    for (CatalogItem& item : store.catalogItems()) {
        if (!item.name.toLower().contains(needle) && !item.sku.toLower().contains(needle))
            continue;
        found.push_back(std::move(item));
        if (std::ssize(found) == priceRuleSuggestionLimit)
            break;
    }
    return found;
}

std::vector<PriceList> activePriceListsByName(const VeltoStore& store) {
    std::vector<PriceList> lists;
    std::ranges::copy_if(store.lists().priceLists, std::back_inserter(lists), &PriceList::active);
    // The comparison is by character code, so capitals sort before lowercase letters; lists with
    // equal names keep the store's order.
    std::ranges::stable_sort(lists, [](const PriceList& a, const PriceList& b) { return a.name < b.name; });
    return lists;
}

} // namespace velto
