#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Buscar proveedor": the search field over its suggestions and the supplier picked from them, beside
// "Nuevo" when the editor can create a supplier.
QWidget* supplierSearch(EditorContext& context, bool anySupplier, QWidget* parent);

} // namespace velto
