/*
 * Draws and measures a history row whose display text holds the subject up to the first line break
 * and the rest after it. The view asks sizeHint for the height and paint fills it, so both must
 * split the text, choose the fonts and subtract the margins in the same way.
 */
#include "features/oportunidades/activity_row_delegate.h"

#include "theme/velto_theme.h"
#include "widgets/labels/elided_label.h"

#include <QPainter>
#include <algorithm>

namespace velto {

namespace {

constexpr int rowPadding = 10;
constexpr int iconSide = 24;
// 12 before the icon, 24 of icon and 12 after it: the text starts at 48.
constexpr int activityTextStart = iconSide + 2 * 12;
// Under the subject, the row shows two lines; the rest is the row's tooltip.
constexpr int underLines = 2;

QFont boldOf(QFont font) {
    font.setBold(true);
    return font;
}

} // namespace

void ActivityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const QString text = index.data(Qt::DisplayRole).toString();
    const qsizetype cut = text.indexOf(u'\n');
    // Without a line break cut is -1, and left(-1) returns the whole text, so all of it becomes
    // the subject.
    const QString subject = text.left(cut);
    const QString under = cut < 0 ? QString() : text.mid(cut + 1);
    const QRect area = option.rect.adjusted(0, rowPadding, 0, -rowPadding);
    painter->save();
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    icon.paint(painter, QRect(area.left() + 12, area.top(), iconSide, iconSide));
    const QRect textArea = area.adjusted(activityTextStart, 0, -12, 0);
    const QFont bold = boldOf(option.font);
    painter->setFont(bold);
    painter->setPen(theme.colors.onSurface);
    const int subjectHeight = painter->fontMetrics().height();
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignTop, fitLines(subject, bold, textArea.width(), 1));
    painter->setFont(option.font);
    painter->setPen(theme.colors.onSurfaceVariant);
    painter->drawText(textArea.adjusted(0, subjectHeight + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      fitLines(under, option.font, textArea.width(), underLines));
    painter->setPen(theme.colors.outlineVariant);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const qsizetype cut = text.indexOf(u'\n');
    // The rectangle may still have no width when the view asks for a size, so at least 300 is
    // assumed. That leaves 300 - 48 - 12 = 240 for the text, the same margins paint takes off.
    const int width = std::max(option.rect.width(), 300) - activityTextStart - 12;
    const QFontMetrics plain(option.font);
    const int subjectHeight = QFontMetrics(boldOf(option.font)).height();
    const int underHeight =
        cut < 0 ? 0
                : plain
                      .boundingRect(QRect(0, 0, width, 10'000), 0,
                                    fitLines(text.mid(cut + 1), option.font, width, underLines))
                      .height();
    // With a subject 18 high and 30 for the lines under it, the height is 20 + 18 + 2 + 30 = 70.
    return {width + activityTextStart + 12, 2 * rowPadding + subjectHeight + 2 + underHeight};
}

} // namespace velto
