/*
 * Words the replenishment note for an article from the levels as typed in the editor. Alerts
 * switched off end it at once, a missing minimum falls back to the default of the business, and
 * otherwise the target and the purchase pack are added when they apply.
 */
#include "features/catalogo/editor/reabasto_summary.h"

#include "domain/units/unit_labels.h"
#include "features/catalogo/editor/editor_routines.h"

namespace velto {

namespace {

// Zero and negative levels count as not set, like an empty field.
std::optional<double> positive(const QString& text) {
    const std::optional<double> value = editorOptionalNumber(text);
    return value && *value > 0 ? value : std::nullopt;
}

// The first offer marked preferred, else the first one.
const ItemSupplierPrice* referenceOffer(const std::vector<ItemSupplierPrice>& offers) {
    const auto preferred = std::ranges::find_if(offers, &ItemSupplierPrice::preferred);
    if (preferred != offers.end())
        return &*preferred;
    // The pointer leads into the vector, so it holds only while the offers stay unchanged.
    return offers.empty() ? nullptr : &offers.front();
}

} // namespace

double defaultMinimumFor(BusinessKind kind) {
    return kind == BusinessKind::pharmacy ? 8 : 5;
}

QString replenishmentSummary(const ArticuloEditorState& state, BusinessKind business,
                             const UnitLabels& labels) {
    if (!state.alertsEnabled)
        return QStringLiteral("Alertas de reabasto desactivadas para este artículo.");
    const auto inBase = [&](double qty) { return labels.quantityText(qtyLabel(qty), state.inventoryUnit); };
    const std::optional<double> minimum = positive(state.minStock);
    // Without a minimum the target and the pack are not mentioned, even if they are filled in.
    if (!minimum)
        return QStringLiteral("Sin mínimo propio: se usará el mínimo predeterminado del negocio (%1).")
            .arg(inBase(defaultMinimumFor(business)));
    QString text = QStringLiteral("Al llegar a %1 o menos, VELTO alertará.").arg(inBase(*minimum));
    if (const std::optional<double> target = positive(state.targetStock))
        text += QStringLiteral(" Objetivo: %1.").arg(inBase(*target));
    const ItemSupplierPrice* offer = referenceOffer(state.supplierPrices);
    // A pack of 12 is named; a purchase unit worth 1 base unit or less adds nothing.
    if (offer && offer->purchaseUnit && offer->purchaseUnitToBase && *offer->purchaseUnitToBase > 1)
        text +=
            QStringLiteral(" Presentación: %1 de %2.")
                .arg(labels.labelOf(*offer->purchaseUnit).toLower(), qtyLabel(*offer->purchaseUnitToBase));
    return text;
}

} // namespace velto
