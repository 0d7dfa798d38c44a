#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Reabasto y alertas": the article's own alert switch, stock levels, purchase pack and assistant aliases,
// with what they will do.
QWidget* reabastoCard(EditorContext& context, QWidget* parent);
// "Estado": whether the till sells it and whether the kiosk shows its stock.
QWidget* estadoCard(EditorContext& context, QWidget* parent);

} // namespace velto
