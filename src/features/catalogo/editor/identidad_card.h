#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Identidad": the kind, SKU, name, category, picture and, for a service, its length.
QWidget* identidadCard(EditorContext& context, QWidget* parent);

} // namespace velto
