#include "widgets/labels/elided_label.h"

#include <QTextLayout>

namespace velto {

QString fitLines(const QString& text, const QFont& font, int width, int maxLines) {
    // The layout breaks a line only at the Unicode line separator.
    QString laid = text;
    laid.replace(u'\n', QChar::LineSeparator);
    const QFontMetrics metrics(font);
    QTextLayout layout(laid, font);
    QStringList lines;
    layout.beginLayout();
    for (int line = 0; line < std::max(maxLines, 1); ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(width);
        if (line < maxLines - 1) {
            lines << laid.mid(textLine.textStart(), textLine.textLength()).trimmed();
            continue;
        }
        // The last line takes the rest of the text, its breaks as spaces, cut to fit.
        const QString rest = laid.mid(textLine.textStart()).replace(QChar::LineSeparator, u' ').trimmed();
        lines << metrics.elidedText(rest, Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines.join(u'\n');
}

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
    setText(fitLines(full, font(), contentsRect().width(), maxLines));
}

} // namespace velto
