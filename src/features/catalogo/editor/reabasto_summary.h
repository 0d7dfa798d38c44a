#pragma once

#include "domain/enums/business_kind.h"
#include "features/catalogo/editor/articulo_editor_state.h"

namespace velto {

class UnitLabels;

// The business's minimum for an article without one of its own: 8 for a pharmacy, 5 for the others.
double defaultMinimumFor(BusinessKind kind);
// The paragraph under "Reabasto y alertas" that says what the typed levels will do.
QString replenishmentSummary(const ArticuloEditorState& state, BusinessKind business,
                             const UnitLabels& labels);

} // namespace velto
