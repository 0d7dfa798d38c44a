/*
 * Draws the follow-up inbox as a list of cards and turns clicks and keys on them into signals. A
 * card's buttons are painted, not widgets: inboxButtonsOf works out their places, the delegate
 * draws them there, and actionRect uses the same function to find what a click hit. Drawing and
 * clicking therefore agree only while both go through it with the same row rectangle and font.
 * showRows fills the model and sets the height of the list, which does not scroll by itself.
 */
#include "features/seguimientos/follow_up_inbox_view.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace velto {

namespace {

constexpr int inboxCardGap = 8;
constexpr int inboxCardPadding = 14;
constexpr int inboxChannelSide = 36;
constexpr int inboxButtonHeight = 34;
constexpr int inboxButtonGap = 8;
constexpr int inboxButtonIcon = 18;

const QString inboxWhatsAppLabel = QStringLiteral("Abrir WhatsApp");
const QString inboxDoneLabel = QStringLiteral("Marcar realizado");

QFont inboxBold(QFont font) {
    font.setBold(true);
    return font;
}

struct InboxCardButtons {
    std::optional<QRect> whatsApp;
    QRect done;
    bool iconsOnly = false;
};

// An icon button is 34 + 6 = 40 wide. A labelled one is the width of its bold text plus 18 for the
// icon and 30 for the space around both; paintButton spends 34 before the text and 8 after it,
// which leaves 6 to spare. The text must be measured in bold because it is drawn in bold.
int inboxButtonWidth(const QFont& font, const QString& label, bool iconsOnly) {
    if (iconsOnly)
        return inboxButtonHeight + 6;
    return QFontMetrics(inboxBold(font)).horizontalAdvance(label) + inboxButtonIcon + 3 * 10;
}

// The gap is part of the row: each card gives up 4 pixels above and 4 below, so neighbours stand 8
// apart.
QRect inboxCardRect(const QRect& row) {
    return row.adjusted(0, inboxCardGap / 2, 0, -inboxCardGap / 2);
}

// Places the buttons from the right edge inwards. QRect::right() is the last pixel inside, hence
// the + 1: in a card whose right() is 399, a 40 wide "done" covers 346 to 385 and leaves 14 pixels
// free. The WhatsApp button then covers 298 to 337, with 8 pixels between them. It has no
// rectangle when the row does not offer it.
InboxCardButtons inboxButtonsOf(const QRect& row, bool offersWhatsApp, const QFont& font) {
    const QRect card = inboxCardRect(row);
    InboxCardButtons buttons;
    buttons.iconsOnly = card.width() < FollowUpInboxView::iconsOnlyBelow;
    const int top = card.center().y() - inboxButtonHeight / 2 + 1;
    const int doneWidth = inboxButtonWidth(font, inboxDoneLabel, buttons.iconsOnly);
    buttons.done = QRect(card.right() - inboxCardPadding - doneWidth + 1, top, doneWidth, inboxButtonHeight);
    if (offersWhatsApp) {
        const int width = inboxButtonWidth(font, inboxWhatsAppLabel, buttons.iconsOnly);
        buttons.whatsApp = QRect(buttons.done.left() - inboxButtonGap - width, top, width, inboxButtonHeight);
    }
    return buttons;
}

class InboxCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const VeltoTheme& theme = VeltoTheme::of(option.widget);
        // The cast is unchecked, so this delegate works only on a view set directly on a
        // FollowUpInboxModel; a proxy model in between would break it.
        const auto& model = static_cast<const FollowUpInboxModel&>(*index.model());
        const InboxRow& row = model.row(index.row());
        const QRect card = inboxCardRect(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
        const bool focused = option.state.testFlag(QStyle::State_HasFocus);
        painter->setPen(QPen(focused ? theme.focusBorder : theme.line, focused ? 2 : 1));
        painter->setBrush(hovered ? theme.chip : theme.card);
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

        const QRect circle(card.left() + inboxCardPadding, card.center().y() - inboxChannelSide / 2,
                           inboxChannelSide, inboxChannelSide);
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.colors.primaryContainer);
        painter->drawEllipse(circle);
        materialIcon(index.data(FollowUpInboxModel::channelIconRole).toString(),
                     theme.colors.onPrimaryContainer)
            .paint(painter, circle.adjusted(8, 8, -8, -8));

        const InboxCardButtons buttons = inboxButtonsOf(option.rect, row.offersWhatsApp, option.font);
        const int textLeft = circle.right() + 12;
        // The text ends 12 pixels before the leftmost button present, so a title gets more room on
        // a card without WhatsApp. On a very narrow card the width stops at 0 instead of going
        // negative.
        const int textRight = (buttons.whatsApp ? buttons.whatsApp->left() : buttons.done.left()) - 12;
        const QRect text(textLeft, card.top() + inboxCardPadding, std::max(0, textRight - textLeft),
                         card.height() - 2 * inboxCardPadding);
        painter->setFont(inboxBold(option.font));
        painter->setPen(theme.colors.onSurface);
        const QFontMetrics titleMetrics = painter->fontMetrics();
        // Title and detail share one rectangle, one aligned to its top and the other to its
        // bottom; they stay apart only while the card is tall enough for two lines.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                          titleMetrics.elidedText(row.followUp.title, Qt::ElideRight, text.width()));
        painter->setFont(option.font);
        const bool overdue = index.data(FollowUpInboxModel::overdueRole).toBool();
        painter->setPen(overdue ? theme.colors.error : theme.colors.onSurfaceVariant);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignBottom,
            painter->fontMetrics().elidedText(index.data(FollowUpInboxModel::detailRole).toString(),
                                              Qt::ElideRight, text.width()));

        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        // The option tells only that the mouse is over the row. To find the button under it, the
        // cursor is brought into the viewport's coordinates, the ones the row rectangles use;
        // without a view it becomes a point outside the viewport.
        const QPoint cursor =
            view != nullptr ? view->viewport()->mapFromGlobal(QCursor::pos()) : QPoint(-1, -1);
        if (buttons.whatsApp)
            paintButton(*painter, theme, *buttons.whatsApp, QStringLiteral("chat"), inboxWhatsAppLabel,
                        buttons.iconsOnly, hovered && buttons.whatsApp->contains(cursor), option.font);
        paintButton(*painter, theme, buttons.done, QStringLiteral("check"), inboxDoneLabel, buttons.iconsOnly,
                    hovered && buttons.done.contains(cursor), option.font);
        painter->restore();
    }

    // The same height for every row, which the uniform item sizes and the total height in showRows
    // rely on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), FollowUpInboxView::cardHeight};
    }

private:
    static void paintButton(QPainter& painter, const VeltoTheme& theme, const QRect& area,
                            const QString& icon, const QString& label, bool iconsOnly, bool hovered,
                            const QFont& font) {
        painter.setPen(QPen(theme.colors.outline, 1));
        // The fill is set on every call, since the painter still carries the brush of the card or
        // of the previous button.
        painter.setBrush(hovered ? theme.chipSelected : Qt::transparent);
        painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), inboxButtonHeight / 2.0,
                                inboxButtonHeight / 2.0);
        const QColor tone = theme.colors.primary;
        if (iconsOnly) {
            const QRect iconArea(area.center().x() - inboxButtonIcon / 2 + 1,
                                 area.center().y() - inboxButtonIcon / 2 + 1, inboxButtonIcon,
                                 inboxButtonIcon);
            materialIcon(icon, tone).paint(&painter, iconArea);
            return;
        }
        const QRect iconArea(area.left() + 10, area.center().y() - inboxButtonIcon / 2 + 1, inboxButtonIcon,
                             inboxButtonIcon);
        materialIcon(icon, tone).paint(&painter, iconArea);
        painter.setFont(inboxBold(font));
        painter.setPen(tone);
        // The label starts at 34: 10 of margin, 18 of icon and 6 of space.
        painter.drawText(area.adjusted(inboxButtonIcon + 16, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         label);
    }
};

} // namespace

FollowUpInboxView::FollowUpInboxView(QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("followUpInbox"));
    setModel(&cards);
    // A view does not take ownership of its delegate, so the delegate is made a child of the view
    // to be deleted with it.
    setItemDelegate(new InboxCardDelegate(this));
    // Lets the list measure one row and use that size for the rest.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, move events would arrive only while a mouse button is held down.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Takes no room until showRows brings the first cards.
    setFixedHeight(0);
}

// The count is read before the rows are moved into the model. No rows gives a height of 0, so an
// empty inbox leaves no blank space.
void FollowUpInboxView::showRows(std::vector<InboxRow> rows, const DateTime& now) {
    const int count = int(rows.size());
    cards.setRows(std::move(rows), now);
    // The page scrolls; the list is as tall as its cards.
    setFixedHeight(count * cardHeight);
}

// Gives the button's rectangle in viewport coordinates, or nothing when the row does not exist or
// does not offer that action. Label widths depend on the font, so font() has to be the one the
// cards are painted with.
std::optional<QRect> FollowUpInboxView::actionRect(int row, InboxAction action) const {
    const QModelIndex index = cards.index(row);
    if (!index.isValid())
        return std::nullopt;
    const InboxCardButtons buttons = inboxButtonsOf(visualRect(index), cards.row(row).offersWhatsApp, font());
    return action == InboxAction::done ? std::optional(buttons.done) : buttons.whatsApp;
}

void FollowUpInboxView::mouseReleaseEvent(QMouseEvent* event) {
    // The row found includes the gap around its card, so a click in that strip counts for the row
    // as well.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const int row = index.row();
    const QPoint at = event->position().toPoint();
    // A copy: the signal's receiver may save and so replace the rows.
    const CustomerFollowUp followUp = cards.row(row).followUp;
    // The index is valid here and "done" is on every card, so its rectangle can be read without a
    // check; the WhatsApp one may be absent. A click outside both buttons chooses the customer.
    if (actionRect(row, InboxAction::done)->contains(at))
        emit doneChosen(followUp);
    else if (const std::optional<QRect> whatsApp = actionRect(row, InboxAction::whatsApp);
             whatsApp && whatsApp->contains(at))
        emit whatsAppChosen(followUp);
    else
        chooseCustomer(row);
}

void FollowUpInboxView::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter do what a click beside the buttons does. Without a current
    // card the key goes on to the list's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        chooseCustomer(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void FollowUpInboxView::chooseCustomer(int row) {
    const InboxRow& chosen = cards.row(row);
    // A deleted customer's card does nothing on a tap.
    if (chosen.customerExists)
        emit customerChosen(chosen.followUp.customerId);
}

} // namespace velto
