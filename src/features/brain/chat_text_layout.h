#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

class QPainter;

namespace velto {

// A message's text broken into lines at a width: at word boundaries, or anywhere in a word longer than
// the line. Line breaks of the text are kept.
class ChatTextLayout {
public:
    // The widest line and the height of all lines.
    static QSize measure(const QString& text, const QFont& font, int width);
    static void draw(QPainter& painter, const QString& text, const QFont& font, int width, QPoint topLeft,
                     const QColor& color);
};

} // namespace velto
