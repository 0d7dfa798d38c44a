#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace velto::test {

// Whether the label shows its text whole: every line of it as wide as the label at most, all of them as
// tall as the label, and the label within the width of each widget it lies in, up to its window.
inline bool showsItsTextWhole(const QLabel& label) {
    const QRect room = label.contentsRect();
    const QFontMetrics metrics(label.font());
    const QStringList lines = label.text().split(u'\n');
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > room.width())
            return false;
    }
    if (lines.size() * metrics.height() > room.height())
        return false;
    for (const QWidget* outer = label.parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        const QRect placed(label.mapTo(outer, QPoint(0, 0)), label.size());
        if (placed.left() < 0 || placed.right() > outer->width() - 1)
            return false;
        if (outer->isWindow())
            break;
    }
    return true;
}

} // namespace velto::test
