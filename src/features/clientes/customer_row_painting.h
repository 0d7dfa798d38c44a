#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

namespace velto {

struct VeltoTheme;

// Pieces both customer delegates draw with: the width of the trailing "Editar" column, the bold
// one-line name, the contact text in at most two lines and the pencil icon.
inline constexpr int editColumnWidth = 48;

void paintCustomerName(QPainter& painter, const QRect& area, const QString& name, const VeltoTheme& theme,
                       int alignment = Qt::AlignVCenter);
void paintCustomerContact(QPainter& painter, const QRect& area, const QString& contact, const QColor& color,
                          int alignment = Qt::AlignVCenter);
void paintEditPencil(QPainter& painter, const QRect& column, const VeltoTheme& theme);

} // namespace velto
