/*
 * Draws and measures the rows of the purchases lists from the data roles of their items. paint()
 * works inward from both ends: the icon moves the left edge of the texts, the trailing text moves
 * their right edge, and title and subtitle are elided to the width between. sizeHint() relies on
 * the same line height as the painting, so a change to one has to be carried over to the other.
 */
#include "features/compras/compras_row_delegate.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/list_rows.h"

#include <QPainter>

namespace velto {

namespace {

constexpr int comprasRowMargin = 16;
constexpr int comprasRowIcon = 24;
constexpr int comprasRowGap = 14;
constexpr int comprasRowHeight = 60;

int comprasLineHeight(const QStyleOptionViewItem& option) {
    return option.fontMetrics.height() + 2;
}

// The bold title over the subtitle's lines, the block centred on the row.
void paintComprasTexts(QPainter& painter, const QStyleOptionViewItem& option, int left, int width,
                       const QString& title, const QString& subtitle) {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const QStringList lines = subtitle.isEmpty() ? QStringList() : subtitle.split(u'\n');
    const int lineHeight = comprasLineHeight(option);
    // The block counts the title and each subtitle line. With a line height of 20 and two subtitle
    // lines it is 60 high, so it starts 30 above the row's centre.
    int top = option.rect.center().y() - lineHeight * static_cast<int>(1 + lines.size()) / 2;
    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    painter.setPen(theme.colors.onSurface);
    painter.drawText(QRect(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(title, Qt::ElideRight, width));
    painter.setFont(option.font);
    painter.setPen(theme.colors.onSurfaceVariant);
    for (const QString& line : lines) {
        top += lineHeight;
        painter.drawText(QRect(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         option.fontMetrics.elidedText(line, Qt::ElideRight, width));
    }
}

} // namespace

void ComprasRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const QRect box = option.rect;
    // The view draws its rows with the same painter, so the font and pen set here must not leak
    // into the next row.
    painter->save();
    paintRowTint(*painter, option, QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);

    int textLeft = box.left() + comprasRowMargin;
    if (const QString icon = index.data(comprasIconRole).toString(); !icon.isEmpty()) {
        const QRect iconBox(textLeft, box.center().y() - comprasRowIcon / 2, comprasRowIcon, comprasRowIcon);
        materialIcon(icon, theme.colors.onSurfaceVariant).paint(painter, iconBox);
        // QRect::right() is the last pixel inside the box, hence the + 1: in a row starting at 0
        // the icon covers 16 to 39 and the texts begin at 54.
        textLeft = iconBox.right() + 1 + comprasRowGap;
    }
    int textRight = box.right() - comprasRowMargin;
    if (const QString trailing = index.data(comprasTrailingRole).toString(); !trailing.isEmpty()) {
        QFont bold = option.font;
        bold.setWeight(QFont::Bold);
        // Measured in the bold font it is drawn with. The trailing text keeps its full width; the
        // title and subtitle are the ones that give way.
        const int width = QFontMetrics(bold).horizontalAdvance(trailing);
        const QRect trailingBox(textRight - width, box.top(), width, box.height());
        painter->setFont(bold);
        painter->setPen(theme.colors.onSurface);
        painter->drawText(trailingBox, Qt::AlignRight | Qt::AlignVCenter, trailing);
        textRight = trailingBox.left() - comprasRowGap;
    }
    // In a very narrow list the trailing text can reach past the left edge of the texts, so the
    // width is held at 0 instead of going negative.
    paintComprasTexts(*painter, option, textLeft, std::max(0, textRight - textLeft),
                      index.data(Qt::DisplayRole).toString(), index.data(comprasSubtitleRole).toString());
    painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), theme.line);
    painter->restore();
}

ComprasListView::ComprasListView(const QString& name, QWidget* parent)
    : QListView(parent) {
    setObjectName(name);
    setItemDelegate(new ComprasRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Reports mouse moves with no button pressed, so the hover tint can follow the pointer.
    setMouseTracking(true);
    // The rows follow the list's width as it changes, so the totals at their right end never run off
    // sideways behind a scroll bar that would also hide the last row.
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize ComprasRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // One line for the title and one more than the subtitle has line breaks. With a line height of
    // 20, a one-line subtitle gives 2 * 20 + 20 = 60, the minimum, and a three-line one gives 4 *
    // 20 + 20 = 100.
    const int lines = 1 + static_cast<int>(index.data(comprasSubtitleRole).toString().count(u'\n')) + 1;
    // No width of its own: a row spans the list as wide as it is now, not as it was when first measured.
    return {0, std::max(comprasRowHeight, lines * comprasLineHeight(option) + 20)};
}

} // namespace velto
