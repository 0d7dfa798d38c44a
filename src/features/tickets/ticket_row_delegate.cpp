/*
 * Paints a ticket row directly from the model's texts and tells the view how tall it is. Painting
 * works inwards from both ends: the icon sits at the left, the amount is measured and set at the
 * right, and the title and subtitle get the width left between them. Colours are read from the
 * theme on each paint, so none are stored here.
 */
#include "features/tickets/ticket_row_delegate.h"

#include "features/tickets/tickets_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/list_rows.h"

#include <QPainter>

namespace velto {

namespace {

constexpr int rowSideMargin = 16;
constexpr int verticalMargin = 10;
constexpr int rowIconSize = 24;
constexpr int gap = 14;

// The theme has no orange of its own; returns take the one the other warning rows use.
QColor returnTone(const VeltoTheme& theme) {
    return theme.isDark() ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xEF, 0x6C, 0x00);
}

struct KindLook {
    QString icon;
    QColor tone;
};

KindLook lookOf(TicketRow::Kind kind, const VeltoTheme& theme) {
    switch (kind) {
    case TicketRow::Kind::voided:
        return {QStringLiteral("block"), theme.colors.error};
    case TicketRow::Kind::returned:
        return {QStringLiteral("assignment_return"), returnTone(theme)};
    case TicketRow::Kind::sale:
        // The ordinary sale leaves the switch for the return below, which also gives the function
        // a result after the switch.
        break;
    }
    return {QStringLiteral("receipt_long"), theme.colors.onSurfaceVariant};
}

QFont boldOf(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

TicketRowDelegate::TicketRowDelegate(const TicketsModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , tickets(model) {}

void TicketRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const TicketRow row = tickets.rowAt(index.row());
    const KindLook look = lookOf(row.kind, theme);
    const QRect box = option.rect;
    painter->save();
    // The tint comes first so that the icon and texts are drawn over it.
    paintRowTint(*painter, option, QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);

    const QRect iconBox(box.left() + rowSideMargin, box.center().y() - rowIconSize / 2, rowIconSize,
                        rowIconSize);
    materialIcon(look.icon, look.tone).paint(painter, iconBox);

    const QFont bold = boldOf(option.font);
    const QFontMetrics boldMetrics(bold);
    // Measured in the same bold font it is drawn with; the regular font's width could cut the
    // amount short.
    const int amountWidth = boldMetrics.horizontalAdvance(row.amount);
    const QRect amountBox(box.right() - rowSideMargin - amountWidth, box.top(), amountWidth, box.height());
    painter->setFont(bold);
    painter->setPen(theme.colors.onSurface);
    painter->drawText(amountBox, Qt::AlignRight | Qt::AlignVCenter, row.amount);

    // QRect::right() is the last pixel inside the box, hence the 1. In a row starting at 0 the
    // icon covers 16 to 39, so the text starts at 39 + 1 + 14 = 54. A row too narrow for
    // everything gives the texts a width of 0 instead of a negative one.
    const int textLeft = iconBox.right() + 1 + gap;
    paintRowTexts(*painter, option, textLeft, std::max(0, amountBox.left() - gap - textLeft), row.title,
                  row.subtitle);

    // bottom() is the row's last pixel line, so the divider stays inside the row's own area.
    painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), theme.line);
    painter->restore();
}

QSize TicketRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Two margins, two text lines with 2 px extra each, and the divider: a font 16 px high gives
    // 20 + 36 + 1 = 57. The height must not depend on the row's content, because the list is set
    // to uniform item sizes.
    return {option.rect.width(), 2 * verticalMargin + 2 * (option.fontMetrics.height() + 2) + 1};
}

} // namespace velto
