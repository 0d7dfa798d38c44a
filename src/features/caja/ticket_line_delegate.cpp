/*
 * Paints a ticket line, with its text on the left and minus, quantity and plus on the right, and
 * reports releases on those three parts as partClicked. Painting and hit testing share partRect,
 * so what is drawn is also what reacts. Row contents come from the model held by reference, looked
 * up by the index's row; that model must outlive the delegate, and the view's rows must match its
 * rows.
 */
#include "features/caja/ticket_line_delegate.h"

#include "features/caja/ticket_lines_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/list_rows.h"

#include <QPainter>

namespace velto {

namespace {

constexpr int buttonSize = 32;
constexpr int qtyWidth = 48;
constexpr int lineMargin = 8;

} // namespace

TicketLineDelegate::TicketLineDelegate(const TicketLinesModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , lines(model) {}

// Works leftwards from the right edge with no gaps between parts. For a line at 0,0 of 400 by 60,
// right() is 399, so plus starts at x 359, quantity at 311 and minus at 279; center().y() is 29,
// which puts their top at 13.
QRect TicketLineDelegate::partRect(const QRect& line, Part part) {
    const int top = line.center().y() - buttonSize / 2;
    const int plusLeft = line.right() - lineMargin - buttonSize;
    switch (part) {
    case Part::plus:
        return {plusLeft, top, buttonSize, buttonSize};
    case Part::qty:
        return {plusLeft - qtyWidth, top, qtyWidth, buttonSize};
    case Part::minus:
        break;
    }
    return {plusLeft - qtyWidth - buttonSize, top, buttonSize, buttonSize};
}

void TicketLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const TicketLineRow& row = lines.rowAt(index.row());
    const QRect box = option.rect;
    // The painter is shared with the other cells, so the font, pen and hints set here are undone
    // by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintRowTint(*painter, option);

    const int textRight = partRect(box, Part::minus).left() - lineMargin;
    const QFontMetrics metrics(option.font);
    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    int top = box.top() + lineMargin;
    // Each call draws below the one before by moving top, so call order is screen order. The
    // height comes from the regular font even for bold text, to keep in step with sizeHint. Text
    // too long for the area ends in an ellipsis.
    const auto line = [&](const QString& text, const QFont& font, const QColor& color) {
        painter->setFont(font);
        painter->setPen(color);
        const QRect area(box.left() + lineMargin, top, textRight - box.left() - lineMargin,
                         metrics.height() + 2);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
        top += area.height();
    };
    line(row.name, bold, theme.colors.onSurface);
    line(row.price, row.specialPrice ? bold : option.font, theme.colors.onSurfaceVariant);
    if (row.equivalent)
        line(*row.equivalent, option.font, theme.colors.onSurfaceVariant);

    const auto button = [&](Part part, const QString& icon, bool enabled) {
        const QRect area = partRect(box, part);
        const QColor tone = enabled ? theme.colors.primary : withOpacity(theme.colors.onSurface, 0.3);
        // Taking 6 pixels off each side of the 32 pixel button leaves 20, the size of the pixmap,
        // so the icon is drawn unscaled.
        painter->drawPixmap(area.adjusted(6, 6, -6, -6), materialIcon(icon, tone).pixmap(20, 20));
    };
    button(Part::minus, QStringLiteral("remove_circle_outline"), true);
    button(Part::plus, QStringLiteral("add_circle_outline"), !row.serial);
    painter->setFont(bold);
    painter->setPen(theme.colors.onSurface);
    painter->drawText(partRect(box, Part::qty), Qt::AlignCenter, row.qty);
    painter->restore();
}

QSize TicketLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Must count the same lines that paint draws. With a font height of 16, two lines need 16 + 2
    // * 18 = 52 pixels and three need 70.
    const int textLines = lines.rowAt(index.row()).equivalent ? 3 : 2;
    return {option.rect.width(), 2 * lineMargin + textLines * (option.fontMetrics.height() + 2)};
}

bool TicketLineDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Presses, moves and the like keep the default handling; only a release can pick a part.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const std::optional<Part> part =
        releasedOnPart(*event, option.rect, {Part::minus, Part::qty, Part::plus}, &partRect);
    // Carries just the row and the part; what the click changes is up to the receiver.
    if (part)
        emit partClicked(index.row(), *part);
    // True marks the release as handled; one that hits no part returns false.
    return part.has_value();
}

} // namespace velto
