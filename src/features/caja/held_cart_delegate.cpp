/*
 * Draws the rows of the held carts list and turns mouse releases on them into partClicked signals.
 * Painting, the tooltip and the click test take their rectangles from partRect, so the icon and
 * the button answer where they are drawn. The row contents come from the HeldCartsModel given at
 * construction, looked up by row number and not through data(). The view therefore has to show
 * that same model directly, without a proxy that reorders its rows, and the model has to outlive
 * the delegate.
 */
#include "features/caja/held_cart_delegate.h"

#include "features/caja/held_carts_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/list_rows.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace velto {

namespace {

constexpr int heldCartMargin = 12;
constexpr int badgeSize = 32;
constexpr int discardSize = 36;
constexpr int openWidth = 104;
constexpr int openHeight = 38;
constexpr int minimumHeight = 64;

// Centres the badge vertically. A row 64 high starting at 0 has its centre at 31, so the badge
// starts at 15.
QRect badgeRect(const QRect& row) {
    return {row.left() + heldCartMargin, row.center().y() - badgeSize / 2, badgeSize, badgeSize};
}

} // namespace

HeldCartDelegate::HeldCartDelegate(const HeldCartsModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , carts(model) {}

// Lays the parts out from the right edge inwards, the discard icon being placed from the open
// button. In a row 480 wide starting at 0, right() is 479, so the button starts at 363 and the
// icon at 319.
QRect HeldCartDelegate::partRect(const QRect& row, Part part) {
    const QRect open(row.right() - heldCartMargin - openWidth, row.center().y() - openHeight / 2, openWidth,
                     openHeight);
    if (part == Part::open)
        return open;
    return {open.left() - 8 - discardSize, row.center().y() - discardSize / 2, discardSize, discardSize};
}

void HeldCartDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const HeldCartRow& row = carts.rowAt(index.row());
    const QRect box = option.rect;
    // The view uses one painter for its rows, so font, pen and brush must be put back before
    // returning.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintRowTint(*painter, option);
    // The separator lies between rows, so the last one gets none.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), theme.line);

    QFont bold = option.font;
    bold.setWeight(QFont::Bold);
    const QRect badge = badgeRect(box);
    if (row.kioskOrder) {
        painter->drawPixmap(
            badge, materialIcon(QStringLiteral("touch_app"), theme.colors.primary).pixmap(badgeSize));
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.colors.primaryContainer);
        painter->drawEllipse(badge);
        painter->setFont(bold);
        painter->setPen(theme.colors.onPrimaryContainer);
        painter->drawText(badge, Qt::AlignCenter, QString::number(row.position));
    }

    const int textLeft = badge.right() + heldCartMargin;
    // The texts get what is left between badge and discard icon. In the 480 wide row they start at
    // 55 and are 256 wide, which ends them 8 before the icon.
    paintRowTexts(*painter, option, textLeft, partRect(box, Part::discard).left() - 8 - textLeft, row.title,
                  row.subtitle);

    const QRect discard = partRect(box, Part::discard);
    // The 36 pixel box less 7 on each side leaves 22, the size asked of the icon.
    painter->drawPixmap(
        discard.adjusted(7, 7, -7, -7),
        materialIcon(QStringLiteral("delete_outline"), theme.colors.onSurfaceVariant).pixmap(22));
    const QRect open = partRect(box, Part::open);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.filledButton);
    painter->drawRoundedRect(open, open.height() / 2.0, open.height() / 2.0);
    painter->setFont(bold);
    painter->setPen(Qt::white);
    painter->drawText(open, Qt::AlignCenter, row.action);
    painter->restore();
}

QSize HeldCartDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The least a row needs: the list widens its rows to its own width. Asking for the view's width
    // instead would fix the rows at the width the view had when first laid out, and a click would be
    // tested against parts placed further right than they are drawn.
    const int leastWidth = 2 * heldCartMargin + badgeSize + heldCartMargin + 8 + discardSize + 8 + openWidth;
    // Large fonts make the row grow: a font height of 20 gives 24 + 44 = 68, while 16 gives 60 and
    // is raised to 64.
    return {leastWidth, std::max(minimumHeight, 2 * heldCartMargin + 2 * (option.fontMetrics.height() + 2))};
}

bool HeldCartDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && partRect(option.rect, Part::discard).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Descartar"), view);
        return true;
    }
    // Away from the discard icon its tooltip must not linger.
    QToolTip::hideText();
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool HeldCartDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const std::optional<Part> part =
        releasedOnPart(*event, option.rect, {Part::discard, Part::open}, &partRect);
    // A release on neither part emits nothing and is reported as not handled.
    if (part)
        emit partClicked(index.row(), *part);
    return part.has_value();
}

} // namespace velto
