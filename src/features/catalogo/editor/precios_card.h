#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Venta y listas de precios": the base price with its currency and a price per price list in the currency
// shown.
QWidget* preciosCard(EditorContext& context, QWidget* parent);

} // namespace velto
