/*
 * Measures and paints wrapped text without a widget or document. Both entry points run the same
 * layout, so for equal text, font and width the painted lines fill exactly the measured size.
 */
#include "features/brain/chat_text_layout.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace velto {

namespace {

// Lays the text out in `layout` and answers its size.
QSizeF layOut(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal top = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition({0, top});
        // Each line starts where the previous one ended, so the final top is the total height.
        top += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, top};
}

// QTextLayout handles one paragraph and does not break at "\n"; a line separator does force a new
// line.
QString withLineSeparators(const QString& text) {
    return QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

QSize ChatTextLayout::measure(const QString& text, const QFont& font, int width) {
    QTextLayout layout(withLineSeparators(text), font);
    const QSizeF size = layOut(layout, std::max(width, 1));
    // Rounded up so no fraction is cut off: 120.2 wide becomes 121.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void ChatTextLayout::draw(QPainter& painter, const QString& text, const QFont& font, int width,
                          QPoint topLeft, const QColor& color) {
    QTextLayout layout(withLineSeparators(text), font);
    layOut(layout, std::max(width, 1));
    painter.save();
    painter.setPen(color);
    layout.draw(&painter, topLeft);
    painter.restore();
}

} // namespace velto
