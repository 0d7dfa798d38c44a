/*
 * Keeps the complete text apart from the text QLabel displays, and recomputes the displayed one
 * when the text is set or the label is resized.
 */
#include "features/caja/two_line_label.h"

#include <QTextLayout>

namespace velto {

namespace {

constexpr int shownLines = 2;

} // namespace

void TwoLineLabel::setFullText(const QString& text) {
    full = text;
    setToolTip(text);
    fit();
}

QSize TwoLineLabel::minimumSizeHint() const {
    // A fixed 40 in place of the text's own width lets a layout squeeze the label.
    return {40, QLabel::minimumSizeHint().height()};
}

void TwoLineLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void TwoLineLabel::fit() {
    const int room = contentsRect().width();
    QTextLayout layout(full, font());
    QStringList lines;
    layout.beginLayout();
    for (int line = 0; line < shownLines; ++line) {
        // Text that fits on one line yields no valid second line, so it is shown whole, without an
        // ellipsis.
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(room);
        const bool last = line == shownLines - 1;
        // The last line takes the rest of the text, cut to fit.
        const QString part =
            (last ? full.mid(textLine.textStart()) : full.mid(textLine.textStart(), textLine.textLength()))
                .trimmed();
        lines << (last ? fontMetrics().elidedText(part, Qt::ElideRight, room) : part);
    }
    layout.endLayout();
    setText(lines.join(u'\n'));
}

} // namespace velto
