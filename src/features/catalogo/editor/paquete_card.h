#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Contenido del paquete": the bundle's components with the search and quantity that add one.
QWidget* paqueteCard(EditorContext& context, QWidget* parent);
// "Agregar": adds the picked component's quantity, to its entry when it has one; nothing for no component
// or a quantity not above 0.
void addBundlePart(EditorContext& context);

} // namespace velto
