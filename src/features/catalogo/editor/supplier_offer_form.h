#pragma once

#include "domain/units/unit_conversion.h"
#include "features/catalogo/editor/articulo_editor_state.h"

#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

inline constexpr int supplierSuggestionLimit = 50;

// The unit label the editor shows for a code, with the business's own units.
QString editorUnitLabel(const VeltoStore& store, const QString& code);

// How the purchase unit of the offer form converts into the inventory unit, with the factor typed when
// it is a positive number.
ResolvedUnitFactor supplierConversion(const ArticuloEditorState& state);
// Picks the purchase unit ("" for the inventory unit) and fills the factor when the units convert by
// themselves, or clears it when they never do.
void chooseSupplierUnit(ArticuloEditorState& state, const QString& unit);

// The active suppliers, by name, whose name holds the typed text in any case; all of them for an empty
// text; at most the limit.
std::vector<Supplier> supplierSuggestions(const VeltoStore& store, const QString& typed);
// The supplier picked in the form, else the active one whose name is the typed text in any case.
std::optional<Supplier> resolvedSupplier(const ArticuloEditorState& state, const VeltoStore& store);

// Adds the form's offer at the end, in place of any earlier one of the same supplier, and empties the
// form; or leaves everything as it is and answers why not.
std::optional<QString> addSupplierOffer(ArticuloEditorState& state, const VeltoStore& store);

// One line: price per purchase unit, its conversion and base cost, a conflict mark and the SKU.
QString supplierOfferSubtitle(const ItemSupplierPrice& offer, const QString& inventoryUnit,
                              const VeltoStore& store);

} // namespace velto
