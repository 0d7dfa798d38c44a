#pragma once

#include "domain/enums/money_currency.h"
#include "domain/enums/stock_enums.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/replenishment_policy.h"

#include <optional>

namespace velto {

// What a suggestion asks for. No rule here produces `transfer`; the store and the assistant test for it.
enum class ReplenishmentAction { none, buy, produce, transfer };

// What to do about one article's stock, with the figures and the Spanish reason behind it.
struct ReplenishmentSuggestion {
    QString itemId{};
    QString itemName{};
    double stock = 0;
    double incoming = 0;
    double target = 0;
    // The quantity missing, in the inventory unit; 0 for none.
    double suggestedBaseQty = 0;
    // To buy: rounded up to whole packs; to produce: the quantity to prepare; 0 for none.
    double roundedBaseQty = 0;
    double packs = 0;
    // Inventory units per pack.
    double packFactor = 1;
    QString purchaseUnit{};
    ReplenishmentAction action = ReplenishmentAction::none;
    // What the recent sales and the soon-expiring stock changed in the need, in the inventory unit:
    // the sales expected over `horizonDays`, added, and what was taken off for expiring lots.
    double expectedSales = 0;
    double expiringTaken = 0;
    double horizonDays = 0;
    QString reason{};
    StockAlertLevel level = StockAlertLevel::normal;
    std::optional<QString> supplierId{};
    std::optional<QString> supplierName{};
    // Per purchase unit, in `currency`.
    std::optional<double> unitCost{};
    MoneyCurrency currency = MoneyCurrency::mxn;
    bool needsCost = false;

    // Something is to be bought: only then does a missing supplier or cost matter.
    bool suggestsPurchase() const { return action == ReplenishmentAction::buy && roundedBaseQty > 0; }
};

// The optional inputs of a suggestion: recent sales, soon-expiring stock, and what can be prepared.
struct ReplenishmentOutlook {
    double soldPerDay = 0;
    double expiringSoonBase = 0;
    std::optional<double> productionCapacity = std::nullopt;
    bool prefersProduce = false;
};

// The quantity missing and the parts of it that come from the outlook.
struct ReplenishmentNeed {
    double quantity = 0;
    double expectedSales = 0;
    double expiringTaken = 0;
    double horizonDays = 0;
};

// Turns an article's stock and its replenishment settings into an alert level and a suggestion, whose
// reason names the units by the given labels.
class ReplenishmentEngine {
public:
    ReplenishmentEngine() = delete;

    static StockAlertLevel alertLevel(const EffectiveReplenishment& settings, double stock);

    // The quantity missing to reach the target over the horizon's demand, in the inventory unit, less
    // half of what expires soon: what a suggestion asks for before rounding to packs.
    static double need(const EffectiveReplenishment& settings, double stock, double incoming,
                       const ReplenishmentOutlook& outlook);
    static ReplenishmentNeed needOf(const EffectiveReplenishment& settings, double stock, double incoming,
                                    const ReplenishmentOutlook& outlook);

    static ReplenishmentSuggestion
    suggest(const CatalogItem& item, const std::optional<ItemSupplierPrice>& supplierPrice,
            const EffectiveReplenishment& settings, const std::optional<QString>& supplierName, double stock,
            double incoming, const ReplenishmentOutlook& outlook = {}, const UnitLabels& labels = {});
};

// A base quantity rounded up to whole purchase packs, then to the multiple and the minimum (both
// counted in packs), back in base units rounded to six decimals.
double roundUpToPurchasePacks(std::optional<double> minPacks, std::optional<double> multiple, double baseQty,
                              double packFactor);

} // namespace velto
