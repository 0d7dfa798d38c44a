/*
 * Paints each customer as a rounded card and tells a click on its pencil from a click elsewhere.
 * The delegate derives its positions from the item's rectangle, and its static pencil area serves
 * both the painting and the click test, so the two cannot drift apart. The view notes where the
 * mouse was released before the base class emits its click, because that signal carries an item
 * but no position.
 */
#include "features/clientes/customer_card_view.h"

#include "features/clientes/customer_list_model.h"
#include "features/clientes/customer_row_painting.h"
#include "theme/velto_theme.h"
#include "widgets/floating_cover.h"
#include "widgets/round_avatar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {

constexpr int cardHeight = 76;
constexpr int cardGap = 8;
constexpr int cardSideMargin = 24;
constexpr int avatarSize = 40;
constexpr int cardPadding = 14;

// Half the gap goes above and half below, so neighbouring cards stand 8 px apart: an item 84 px
// high gives a card of 76.
QRect cardArea(const QRect& item) {
    return item.adjusted(cardSideMargin, cardGap / 2, -cardSideMargin, -cardGap / 2);
}

} // namespace

QRect CustomerCardDelegate::pencilArea(const QRect& item) {
    const QRect card = cardArea(item);
    return {card.right() - editColumnWidth - cardPadding / 2, card.top(), editColumnWidth, card.height()};
}

void CustomerCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const QRect card = cardArea(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Half a pixel inward, a thin outline runs through pixel centres and stays sharp with
    // antialiasing on.
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter->fillPath(outline, option.state & QStyle::State_MouseOver
                                   ? withOpacity(theme.colors.primary, 0.08)
                                   : QColor(theme.card));
    painter->setPen(theme.line);
    painter->drawPath(outline);

    // The centre of an even height falls on the upper of the two middle rows, hence the + 1: for a
    // card from y 4 to 79 the centre is 41 and the avatar takes 22 to 61, with 18 px free above
    // and below.
    const QRect avatarArea(card.left() + cardPadding, card.center().y() - avatarSize / 2 + 1, avatarSize,
                           avatarSize);
    RoundAvatar::paint(*painter, avatarArea, theme, index.data(CustomerListModel::initialRole).toString());

    // The name and the contact lines stand as one block in the middle of the card.
    const QString contact = index.data(CustomerListModel::contactRole).toString();
    const int lineHeight = option.fontMetrics.height();
    const int nameHeight = lineHeight + 2;
    // An empty contact still takes one line, and more than two count as two. With a font height of
    // 16 px, two contact lines give 18 + 32 = 50.
    const int blockHeight = nameHeight + lineHeight * std::min<int>(2, int(contact.count(u'\n')) + 1);
    const int textLeft = avatarArea.right() + 1 + cardPadding;
    const QRect texts(textLeft, card.center().y() - blockHeight / 2,
                      pencilArea(option.rect).left() - textLeft, blockHeight);
    paintCustomerName(*painter, texts.adjusted(0, 0, 0, nameHeight - blockHeight),
                      index.data(CustomerListModel::nameRole).toString(), theme, Qt::AlignTop);
    paintCustomerContact(*painter, texts.adjusted(0, nameHeight, 0, 0), contact,
                         theme.colors.onSurfaceVariant, Qt::AlignTop);
    paintEditPencil(*painter, pencilArea(option.rect), theme);
    painter->restore();
}

QSize CustomerCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), cardHeight + cardGap};
}

CustomerCardView::CustomerCardView(QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("customerCards"));
    setItemDelegate(new CustomerCardDelegate(this));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (CustomerCardDelegate::pencilArea(visualRect(index)).contains(releasedAt))
            emit editRequested(index);
        else
            emit openRequested(index);
    });
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Holds because sizeHint gives every item the same height; a height that depended on the
    // customer would need this off.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    keepEndClearOfFloats(*this);
}

} // namespace velto

namespace velto {

void CustomerCardView::mouseReleaseEvent(QMouseEvent* event) {
    // Must come before the base call, which emits clicked. This point and visualRect are both in
    // viewport coordinates.
    releasedAt = event->position().toPoint();
    QListView::mouseReleaseEvent(event);
}

} // namespace velto
