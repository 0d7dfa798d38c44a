#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Proveedores y costos": the article's supplier offers with their preferred one, and the form that adds
// an offer with its purchase unit, conversion and base cost.
QWidget* proveedoresCard(EditorContext& context, QWidget* parent);

} // namespace velto
