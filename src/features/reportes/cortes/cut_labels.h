#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace velto {

// A label of the cut sheet at a pixel size and weight (400 regular, 600 semi-bold, 800 extra bold).
QLabel* cutLabel(const QString& text, int pixelSize, int weight, QWidget* parent);
// Gives the label a style role ("muted", "error", or "" for none) and draws it again in that role.
void setLabelRole(QLabel& label, const QString& role);

} // namespace velto
