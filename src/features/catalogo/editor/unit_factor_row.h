#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// One packaging or presentation of the article: "Desde" with its unit, the factor to the base unit
// (read-only where the conversion is standard), and a delete button.
QWidget* unitFactorRow(EditorContext& context, int index, QWidget* parent);

} // namespace velto
