/*
 * Turns what is typed in the supplier offer form into offers of the article, and an offer back
 * into a line of text. Conversions go through UnitConversion::resolve, and the source it reports
 * decides whether a factor is filled in, asked for, refused or stored. Choosing a unit prepares
 * the factor text, adding the offer resolves everything once more from the state, and the subtitle
 * resolves again from the stored offer. The functions keep nothing themselves: they work on the
 * editor state and take the store as const.
 */
#include "features/catalogo/editor/supplier_offer_form.h"

#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_routines.h"

#include <QLocale>
#include <algorithm>

namespace velto {

namespace {

// Codes are compared in normalized form, so two spellings that RecipeUnits treats as one unit
// count as the same.
bool sameUnitCode(const QString& a, const QString& b) {
    return RecipeUnits::normalize(a) == RecipeUnits::normalize(b);
}

// The typed factor when it is a positive number.
std::optional<double> typedFactor(const QString& text) {
    // Zero doubles as the fallback for text that gives no number, so empty, zero and negative
    // input all end as no factor.
    const double factor = editorNumber(text, 0);
    return factor > 0 ? std::optional(factor) : std::nullopt;
}

// 12 as "12.0", 0.5 as "0.5": how a factor row is filled with a factor the editor did not type.
QString plainDecimal(double value) {
    // A text with an exponent, such as 1e-05, gets no ending, because 1e-05.0 would not be a
    // number.
    const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')) ? text
                                                                              : text + QStringLiteral(".0");
}

} // namespace

QString editorUnitLabel(const VeltoStore& store, const QString& code) {
    return store.state().unitLabels.labelOf(RecipeUnits::normalize(code));
}

ResolvedUnitFactor supplierConversion(const ArticuloEditorState& state) {
    // An empty unit stands for the inventory unit. It is resolved against itself and the typed
    // factor is left out.
    if (state.supplierUnit.isEmpty())
        return UnitConversion::resolve(state.inventoryUnit, state.inventoryUnit);
    return UnitConversion::resolve(state.inventoryUnit, state.supplierUnit,
                                   typedFactor(state.supplierFactor));
}

void chooseSupplierUnit(ArticuloEditorState& state, const QString& unit) {
    state.supplierUnit = unit;
    // A factor filled in for the previous unit says nothing about this one: kept, picking kilogram after
    // the base unit's 1 would show, and save, 1 kg = 1 g as a conflict.
    if (state.supplierFactorFilled)
        state.supplierFactor.clear();
    state.supplierFactorFilled = false;
    // Resolved only now, because supplierConversion reads the unit and the factor text set above.
    const ResolvedUnitFactor conversion = supplierConversion(state);
    switch (conversion.source) {
    case UnitConversionSource::sameUnit:
    case UnitConversionSource::standard:
        // Commas are taken out so that the field holds a plain number: 1,000 goes in as 1000. The
        // flag set next marks the text as filled in, so the next choice of unit may throw it away.
        state.supplierFactor =
            UnitConversion::formatFactor(conversion.storedFactor.value_or(1)).remove(QLatin1Char(','));
        state.supplierFactorFilled = true;
        break;
    case UnitConversionSource::incompatible:
        state.supplierFactor.clear();
        break;
    // Here the factor is up to the user, so a number typed by hand stays in the field.
    case UnitConversionSource::explicitFactor:
    case UnitConversionSource::missingManual:
        break;
    }
}

std::vector<Supplier> supplierSuggestions(const VeltoStore& store, const QString& typed) {
    const QString text = typed.trimmed().toLower();
    std::vector<Supplier> found;
    for (Supplier& supplier : store.activeSuppliers()) {
        // The limit is tested before a supplier is taken, so the list stops at 50 and keeps the
        // order the store gives.
        if (int(found.size()) >= supplierSuggestionLimit)
            break;
        if (text.isEmpty() || supplier.name.toLower().contains(text))
            found.push_back(std::move(supplier));
    }
    return found;
}

std::optional<Supplier> resolvedSupplier(const ArticuloEditorState& state, const VeltoStore& store) {
    if (state.supplier)
        return state.supplier;
    // The whole name has to match here, unlike in the suggestions: for a supplier Acme, "ACME"
    // with spaces around it is found and "Acm" is not. If names repeat, the first one wins.
    const QString text = state.supplierSearch.trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    for (Supplier& supplier : store.activeSuppliers()) {
        if (supplier.name.toLower() == text)
            return std::move(supplier);
    }
    return std::nullopt;
}

// Each refusal returns before the first write to the state, so a rejected form keeps its contents
// and the offers stay untouched. A new check belongs above the step that adds to unitFactors.
std::optional<QString> addSupplierOffer(ArticuloEditorState& state, const VeltoStore& store) {
    const std::optional<Supplier> supplier = resolvedSupplier(state, store);
    if (!supplier) {
        return store.activeSuppliers().empty()
                   ? QStringLiteral("Crea un proveedor con «Nuevo» y luego agrégalo al artículo.")
                   : QStringLiteral("Elige un proveedor de la lista (o crea uno con «Nuevo»).");
    }
    // A price of 0 is valid, so the fallback for missing input is -1, which is then refused
    // together with negative prices.
    const double price = editorNumber(state.supplierPrice, -1);
    if (price < 0)
        return QStringLiteral("Indica el precio de compra del proveedor (puede ser 0).");

    // For the inventory unit a typed factor is ignored and the offer is stored without a purchase
    // unit.
    const bool baseUnit =
        state.supplierUnit.isEmpty() || sameUnitCode(state.supplierUnit, state.inventoryUnit);
    const QString unit = state.supplierUnit.isEmpty() ? state.inventoryUnit : state.supplierUnit;
    const ResolvedUnitFactor conversion = UnitConversion::resolve(
        state.inventoryUnit, unit, baseUnit ? std::nullopt : typedFactor(state.supplierFactor));
    if (conversion.source == UnitConversionSource::incompatible)
        return conversion.blockedMessage();
    if (conversion.source == UnitConversionSource::missingManual)
        return QStringLiteral("Indica cuántas %1 equivalen a 1 %2 (depende de este artículo/proveedor).")
            .arg(editorUnitLabel(store, state.inventoryUnit), editorUnitLabel(store, state.supplierUnit));
    const std::optional<double> factor =
        conversion.source == UnitConversionSource::sameUnit ? std::nullopt : conversion.storedFactor;

    // A factor that the user gave is also added to the article's own unit factors, for example 12
    // as 12.0. An existing row for the unit is left alone, even when its factor differs.
    if (conversion.source == UnitConversionSource::explicitFactor && factor &&
        std::ranges::none_of(state.unitFactors,
                             [&](const UnitFactorDraft& row) { return sameUnitCode(row.unit, unit); }))
        state.unitFactors.push_back({.unit = RecipeUnits::normalize(unit), .factor = plainDecimal(*factor)});

    auto& offers = state.supplierPrices;
    // A new preferred offer takes the mark from the others, so that two are not preferred at once.
    if (state.supplierPreferred) {
        for (ItemSupplierPrice& offer : offers)
            offer.preferred = false;
    }
    // Must run before offers.empty() is asked below. If the article has a single offer and its
    // supplier is entered again without the mark, the list is empty by then and the new offer
    // becomes preferred.
    std::erase_if(offers, [&](const ItemSupplierPrice& offer) { return offer.supplierId == supplier->id; });
    ItemSupplierPrice added;
    added.supplierId = supplier->id;
    added.purchasePrice = price;
    added.currency = state.supplierCurrency;
    added.preferred = state.supplierPreferred || offers.empty();
    const QString sku = state.supplierSku.trimmed();
    if (!sku.isEmpty())
        added.supplierSku = sku;
    if (!baseUnit)
        added.purchaseUnit = RecipeUnits::normalize(state.supplierUnit);
    added.purchaseUnitToBase = factor;
    offers.push_back(std::move(added));

    // The currency is not reset, so the next offer starts with the same one.
    state.supplier.reset();
    state.supplierSearch.clear();
    state.supplierPrice.clear();
    state.supplierSku.clear();
    state.supplierFactor.clear();
    state.supplierFactorFilled = false;
    state.supplierUnit.clear();
    state.supplierPreferred = false;
    return std::nullopt;
}

QString supplierOfferSubtitle(const ItemSupplierPrice& offer, const QString& inventoryUnit,
                              const VeltoStore& store) {
    const QString price = moneyOf(offer.currency, offer.purchasePrice);
    const QString skuPart = offer.supplierSku && !offer.supplierSku->isEmpty()
                                ? QStringLiteral(" · SKU ") + *offer.supplierSku
                                : QString();
    const QString baseLabel = editorUnitLabel(store, inventoryUnit);
    // Without a purchase unit the price is already per inventory unit, so there is no conversion
    // or base cost to show.
    if (!offer.purchaseUnit || offer.purchaseUnit->isEmpty())
        return price + QStringLiteral(" / ") + baseLabel + skuPart;

    const QString& unit = *offer.purchaseUnit;
    const QString unitLabel = editorUnitLabel(store, unit);
    const ResolvedUnitFactor resolved =
        UnitConversion::resolve(inventoryUnit, unit, offer.purchaseUnitToBase);
    // The price is divided by this factor below, so zero and negative ones are dropped here. A
    // price of 240 for a unit of 12 gives a base cost of 20.
    const std::optional<double> stored =
        resolved.storedFactor && *resolved.storedFactor > 0 ? resolved.storedFactor : std::nullopt;
    QString conversion;
    // Units that convert by themselves use the conversion's own label. A factor particular to the
    // offer is written out as 1 purchase unit = so many inventory units.
    if (resolved.source == UnitConversionSource::sameUnit ||
        resolved.source == UnitConversionSource::standard)
        conversion = resolved.configLabel(store.state().unitLabels);
    else if (stored) {
        const UnitLabels& labels = store.state().unitLabels;
        conversion = labels.quantityText(QStringLiteral("1"), unit) + QStringLiteral(" = ") +
                     labels.quantityText(UnitConversion::formatFactor(*stored), inventoryUnit);
    }
    QString line = price + QStringLiteral(" / ") + unitLabel;
    if (!conversion.isEmpty())
        line += QStringLiteral(" · ") + conversion;
    if (stored)
        line += QStringLiteral(" · Costo base ") + moneyOf(offer.currency, offer.purchasePrice / *stored) +
                QStringLiteral(" / ") + baseLabel.toLower();
    if (resolved.mismatch)
        line += QStringLiteral(" · ⚠ conflicto");
    return line + skuPart;
}

} // namespace velto
