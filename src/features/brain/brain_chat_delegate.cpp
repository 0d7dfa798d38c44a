/*
 * Lays out, paints and hit-tests the rows of the chat list. layoutOf is the one source of
 * geometry: sizeHint, paint, updateEditorGeometry and editorEvent all ask it, so what is drawn,
 * what can be clicked and where a card sits agree. Bubbles, labels and links are painted, while
 * cards are real widgets placed as item editors. A card's height starts as an estimate;
 * setCardHeight replaces it and has the row measured again.
 */
#include "features/brain/brain_chat_delegate.h"

#include "features/brain/brain_chat_model.h"
#include "features/brain/chat_text_layout.h"
#include "theme/velto_theme.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velto {

namespace {

constexpr int rowMarginX = 16;
constexpr int rowMarginY = 6;
constexpr int bubblePadX = 14;
constexpr int bubblePadY = 10;
constexpr int bubbleRadius = 16;
constexpr int labelGap = 4;
constexpr int detailGap = 4;
constexpr int detailHeight = 32;
constexpr int detailPadX = 12;
constexpr int cardGap = 8;
// What a card is taken to need before it is first made.
constexpr int proposalCardEstimate = 220;
constexpr int recommendationCardEstimate = 300;

const QColor brandBlue = QColor::fromRgba(0xFF168BFFu);

QString veltoLabel() {
    return QStringLiteral("Velto");
}

QString detailText() {
    return QStringLiteral("Ver detalle");
}

// A font set in pixels reports a point size of -1, so each unit is scaled on its own: 20 pixels
// become 17. The lower bound of 1 keeps the pixel size valid.
QFont labelFont(const QFont& font) {
    QFont small = font;
    if (font.pointSizeF() > 0)
        small.setPointSizeF(font.pointSizeF() * 0.85);
    else
        small.setPixelSize(std::max(1, font.pixelSize() * 85 / 100));
    small.setWeight(QFont::Bold);
    return small;
}

QFont detailFont(const QFont& font) {
    QFont bold = font;
    bold.setWeight(QFont::DemiBold);
    return bold;
}

bool hasBubble(const ChatRow& row) {
    return row.kind == ChatRowKind::question || row.kind == ChatRowKind::reply ||
           row.kind == ChatRowKind::staleReply;
}

// Used until a height has been reported for the card's current width.
int cardEstimate(const ChatRow& row) {
    return row.recommendation ? recommendationCardEstimate : proposalCardEstimate;
}

} // namespace

// The view becomes the delegate's parent, so it also owns it; the model is only referenced and has
// to outlive the delegate's use.
BrainChatDelegate::BrainChatDelegate(const BrainChatModel& model, QAbstractItemView& view)
    : QStyledItemDelegate(&view)
    , chat(model)
    , view(view) {}

int BrainChatDelegate::rowWidth() const {
    return view.viewport()->width();
}

// Judged by the whole window rather than the viewport, against the same threshold as the adaptive
// sheets.
bool BrainChatDelegate::wideWindow() const {
    return view.window()->width() >= AdaptiveSheet::dialogFrom;
}

// Stacks the row's parts downwards, with top as the next free line, and leaves the rectangles of
// absent parts empty, which paint relies on. QRect::bottom() is the last line inside, hence the +
// 1 after each part. The result depends on the box's left, top and width but not its height, so
// sizeHint can pass a height of 0.
ChatRowLayout BrainChatDelegate::layoutOf(const ChatRow& row, const QRect& box, const QFont& font) const {
    ChatRowLayout layout;
    // At least 1, so that a viewport narrower than its margins still gives a usable wrapping
    // width.
    const int available = std::max(box.width() - 2 * rowMarginX, 1);
    const int left = box.left() + rowMarginX;
    int top = box.top() + rowMarginY;

    if (row.kind == ChatRowKind::hint) {
        const QSize text = ChatTextLayout::measure(row.shownText, font, available);
        // With 8 above and below and the row margins of 6, a hint text 20 high gives a row of 48.
        layout.text = QRect(left, top + 8, available, text.height());
        top = layout.text.bottom() + 1 + 8;
    }
    if (row.kind == ChatRowKind::recommendation) {
        const QFontMetrics metrics(labelFont(font));
        layout.label = QRect(left + 4, top, metrics.horizontalAdvance(veltoLabel()) + 1, metrics.height());
        top = layout.label.bottom() + 1 + labelGap;
    }
    if (hasBubble(row)) {
        // In a narrow window a bubble may take the whole available width: a viewport of 400 leaves
        // 368, and 340 of that for text.
        const int bubbleCap = wideWindow() ? std::min(bubbleMaxWidth, available) : available;
        const int textCap = std::max(bubbleCap - 2 * bubblePadX, 1);
        const QSize text = ChatTextLayout::measure(row.shownText, font, textCap);
        int inner = text.width();
        int innerHeight = text.height();
        const bool labelled = row.kind == ChatRowKind::reply;
        QFontMetrics labelMetrics(labelFont(font));
        if (labelled) {
            // A short reply still has to be wide enough for the label above it.
            inner = std::max(inner, labelMetrics.horizontalAdvance(veltoLabel()));
            innerHeight += labelMetrics.height() + labelGap;
        }
        const int detailWidth =
            QFontMetrics(detailFont(font)).horizontalAdvance(detailText()) + 2 * detailPadX;
        if (!row.detailRoute.isEmpty()) {
            // The link's box starts detailPadX to the left of the text so that its words line up
            // with it. It therefore reaches only detailWidth - detailPadX past the text's left
            // edge, and that is all the bubble must allow for.
            inner = std::max(inner, detailWidth - detailPadX);
            innerHeight += detailGap + detailHeight;
        }
        const int bubbleWidth = std::min(inner + 2 * bubblePadX, bubbleCap);
        // Questions sit at the right edge, the rest at the left. With 368 available, a question
        // 100 wide gets a bubble of 128 starting at 256 and ending at 384, the right margin.
        const int bubbleLeft = row.kind == ChatRowKind::question ? left + available - bubbleWidth : left;
        layout.bubble = QRect(bubbleLeft, top, bubbleWidth, innerHeight + 2 * bubblePadY);
        int inside = top + bubblePadY;
        if (labelled) {
            layout.label =
                QRect(bubbleLeft + bubblePadX, inside, bubbleWidth - 2 * bubblePadX, labelMetrics.height());
            inside = layout.label.bottom() + 1 + labelGap;
        }
        // The rectangle keeps the full wrapping width used for measuring, not the narrower
        // measured one, so that drawing breaks the lines in the same places. It may therefore
        // reach past the bubble.
        layout.text = QRect(bubbleLeft + bubblePadX, inside, textCap, text.height());
        inside = layout.text.bottom() + 1;
        if (!row.detailRoute.isEmpty())
            layout.detail =
                QRect(bubbleLeft + bubblePadX - detailPadX, inside + detailGap, detailWidth, detailHeight);
        top = layout.bubble.bottom() + 1;
    }
    if (row.hasCard()) {
        if (hasBubble(row))
            top += cardGap;
        const int width = wideWindow() ? std::min(cardMaxWidth, available) : available;
        // A height measured at another width does not apply, as the card's content may wrap
        // differently; the estimate stands in until a new one is reported.
        const int height = row.measure.cardWidth == width && row.measure.cardHeight >= 0
                               ? row.measure.cardHeight
                               : cardEstimate(row);
        layout.card = QRect(left, top, width, height);
        top = layout.card.bottom() + 1;
    }
    layout.height = top + rowMarginY - box.top();
    return layout;
}

// Takes the height a card needs at a given width. The early return stops an unchanged report from
// setting off another layout. Otherwise the cached row width is set to -1, which no viewport has,
// so the next sizeHint measures afresh.
void BrainChatDelegate::setCardHeight(const QModelIndex& index, int width, int height) {
    const ChatRow& row = chat.rowAt(index.row());
    if (row.measure.cardWidth == width && row.measure.cardHeight == height)
        return;
    row.measure.cardWidth = width;
    row.measure.cardHeight = height;
    row.measure.width = -1;
    emit sizeHintChanged(index);
}

// The height is cached in the row against the viewport's width, so text is not measured on each
// call; a resize changes the width and renews it.
QSize BrainChatDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ChatRow& row = chat.rowAt(index.row());
    const int width = rowWidth();
    if (row.measure.width != width) {
        row.measure.height = layoutOf(row, QRect(0, 0, width, 0), option.font).height;
        row.measure.width = width;
    }
    return {width, row.measure.height};
}

// Draws whichever parts layoutOf filled in. The card's rectangle is left alone, because a widget
// covers it.
void BrainChatDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const ChatRow& row = chat.rowAt(index.row());
    const ChatRowLayout layout = layoutOf(row, option.rect, option.font);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if (row.kind == ChatRowKind::hint)
        ChatTextLayout::draw(*painter, row.shownText, option.font, layout.text.width(), layout.text.topLeft(),
                             theme.colors.onSurfaceVariant);
    if (!layout.bubble.isEmpty()) {
        QPainterPath bubble;
        // Moving the edge in by half a pixel puts the one-pixel outline on whole pixels and keeps
        // it inside the bubble.
        bubble.addRoundedRect(QRectF(layout.bubble).adjusted(0.5, 0.5, -0.5, -0.5), bubbleRadius,
                              bubbleRadius);
        const bool question = row.kind == ChatRowKind::question;
        painter->fillPath(bubble,
                          question ? withOpacity(brandBlue, theme.isDark() ? 0.28 : 0.14) : theme.card);
        painter->setPen(QPen(question ? withOpacity(brandBlue, 0.35) : theme.line, 1));
        painter->drawPath(bubble);
        // The item's state alone is not enough: the ring shows only while the view itself has the
        // keyboard focus.
        const bool focused = option.state.testFlag(QStyle::State_HasFocus) && view.hasFocus();
        if (focused) {
            painter->setPen(QPen(theme.focusBorder, 2));
            painter->drawRoundedRect(QRectF(layout.bubble).adjusted(1, 1, -1, -1), bubbleRadius,
                                     bubbleRadius);
        }
        const QColor ink =
            row.kind == ChatRowKind::staleReply ? theme.colors.onSurfaceVariant : theme.colors.onSurface;
        ChatTextLayout::draw(*painter, row.shownText, option.font, layout.text.width(), layout.text.topLeft(),
                             ink);
    }
    if (!layout.label.isEmpty()) {
        painter->setFont(labelFont(option.font));
        painter->setPen(theme.colors.primary);
        painter->drawText(layout.label, Qt::AlignLeft | Qt::AlignVCenter, veltoLabel());
    }
    if (!layout.detail.isEmpty()) {
        painter->setFont(detailFont(option.font));
        painter->setPen(theme.colors.primary);
        painter->drawText(layout.detail, Qt::AlignCenter, detailText());
    }
    painter->restore();
}

// The editor here is the row's card. It gets just the card's rectangle, so the bubble painted
// above it stays visible.
void BrainChatDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    const ChatRow& row = chat.rowAt(index.row());
    editor->setGeometry(layoutOf(row, option.rect, option.font).card);
}

// Acts when the left button is released over the painted link, which has no widget of its own to
// take the click. Other releases return false as unhandled, and events of other types go to the
// base class.
bool BrainChatDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto& click = static_cast<const QMouseEvent&>(*event);
    const ChatRow& row = chat.rowAt(index.row());
    if (click.button() != Qt::LeftButton || row.detailRoute.isEmpty())
        return false;
    if (!layoutOf(row, option.rect, option.font).detail.contains(click.position().toPoint()))
        return false;
    emit detailClicked(index.row());
    return true;
}

} // namespace velto
