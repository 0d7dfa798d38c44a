#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Inventario": how the article's stock is tracked, its class, base unit and packagings, and for a new
// article its initial stock by quantity, lots or serials.
QWidget* inventarioCard(EditorContext& context, QWidget* parent);

} // namespace velto
