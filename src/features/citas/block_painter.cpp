/*
 * Draws one appointment block: a rounded shape tinted with the status colour, a bar in the staff
 * colour along the left edge, and as many lines of the label as fit. The text is first cut to the
 * inner area and then drawn line by line. The painter's state is saved and restored around the
 * work, so the caller's font, pen, clip and opacity survive.
 */
#include "features/citas/block_painter.h"

#include "theme/velto_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace velto {

namespace {

constexpr double blockRadius = 6;
constexpr double staffBarWidth = 4;
constexpr double textMarginX = 5;
constexpr double textMarginY = 2;
constexpr int blockFontPixels = 12;

// The lines that fit the height, at most `maxLines`, the last one cut with an ellipsis when more
// text follows or it is too wide.
QStringList fittedLines(const QString& text, const QFontMetricsF& metrics, double width, double height,
                        int maxLines) {
    // One line is allowed even when the height is too small for it. A height of 50 with a line
    // spacing of 15 fits 3 lines, which a `maxLines` of 2 lowers to 2.
    const int fitting = std::max(1, static_cast<int>(height / metrics.lineSpacing()));
    const int allowed = std::min(maxLines, fitting);
    QStringList lines = text.split(u'\n');
    const bool cut = lines.size() > allowed;
    if (cut)
        lines = lines.mid(0, allowed);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        // The added mark shows that lines were dropped even when the last one kept is short;
        // elidedText then shortens whatever is too wide.
        lines[i] = metrics.elidedText(last && cut ? lines[i] + QStringLiteral(" …") : lines[i],
                                      Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

void paintAppointmentBlock(QPainter& painter, const QRectF& rect, const BlockLook& look) {
    painter.save();
    if (look.faded)
        painter.setOpacity(0.3);
    QPainterPath shape;
    shape.addRoundedRect(rect, blockRadius, blockRadius);
    // The fills below are plain rectangles; this clip is what rounds their corners, and it also
    // holds back text that would run out of the block.
    painter.setClipPath(shape);
    painter.fillRect(rect, withOpacity(look.status, 0.2));
    painter.fillRect(QRectF(rect.left(), rect.top(), staffBarWidth, rect.height()), look.staffBar);

    QFont font = painter.font();
    font.setPixelSize(blockFontPixels);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(look.text);
    const QFontMetricsF metrics(font);
    const QRectF textArea =
        rect.adjusted(staffBarWidth + textMarginX, textMarginY, -textMarginX, -textMarginY);
    const QStringList lines = fittedLines(look.label, metrics, textArea.width(),
                                          std::max(textArea.height(), metrics.lineSpacing()), look.maxLines);
    // drawText takes the baseline at this point, so the first line starts one ascent below the top
    // of the area.
    double y = textArea.top() + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(QPointF(textArea.left(), y), line);
        y += metrics.lineSpacing();
    }
    painter.restore();
}

} // namespace velto
