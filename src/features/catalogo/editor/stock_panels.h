#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// The lots of the article and of a new one's initial stock, with the form that adds one.
QWidget* lotsPanel(EditorContext& context, QWidget* parent);
// The serials of the article and of a new one's initial stock, with the field that adds them.
QWidget* serialsPanel(EditorContext& context, QWidget* parent);

} // namespace velto
