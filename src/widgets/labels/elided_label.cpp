#include "widgets/labels/elided_label.h"

#include <QTextLayout>

namespace velto {

ElidedLabel::ElidedLabel(QWidget* parent, int maxLines)
    : QLabel(parent)
    , maxLines(maxLines) {}

void ElidedLabel::setFullText(const QString& text) {
    full = text;
    setToolTip(text);
    fit();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {40, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::fit() {
    const int room = contentsRect().width();
    if (maxLines <= 1) {
        setText(fontMetrics().elidedText(full, Qt::ElideRight, room));
        return;
    }
    QTextLayout layout(full, font());
    QStringList lines;
    layout.beginLayout();
    for (int line = 0; line < maxLines; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(room);
        const bool last = line == maxLines - 1;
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
