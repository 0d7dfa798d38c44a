#pragma once

#include <QStyle>

class QPainter;
class QStyleOptionViewItem;

namespace velto {

// Tints a list row in any of the `tinted` states: the row the keyboard stands on or the chosen one, unless
// told otherwise.
void paintRowTint(QPainter& painter, const QStyleOptionViewItem& option,
                  QStyle::State tinted = QStyle::State_Selected | QStyle::State_HasFocus);

} // namespace velto
