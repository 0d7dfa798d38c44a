/*
 * Shows the chat as a list in which cards are real widgets, made only for rows in or near the
 * visible part. followView is the centre: geometry updates, scrolling and changed rows all lead to
 * it, and it drops distant cards, measures the kept ones and makes the lacking ones. Measured
 * heights go to the delegate, which can lay rows out again and so come back here; the following
 * flag stops that loop. While keptAtEnd is set, each geometry update moves the view back to the
 * bottom.
 */
#include "features/brain/brain_chat_view.h"

#include "features/brain/brain_chat_delegate.h"
#include "features/brain/brain_chat_model.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>

namespace velto {

namespace {

// Rows beyond each edge of the view whose cards are made too, so that a short scroll finds them ready.
constexpr int rowsAround = 2;

} // namespace

BrainChatView::BrainChatView(BrainChatModel& model, CardMaker makeCard, QWidget* parent)
    : QListView(parent)
    , chat(model)
    , makeCard(std::move(makeCard))
    , delegate(new BrainChatDelegate(model, *this)) {
    setObjectName(QStringLiteral("brainMessages"));
    setAccessibleName(QStringLiteral("Conversación"));
    setModel(&chat);
    setItemDelegate(delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // A click inside a card makes its row current; following it would jump a tall row to its top.
    setAutoScroll(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    connect(delegate, &BrainChatDelegate::detailClicked, this, &BrainChatView::openDetailOf);
    connect(&chat, &QAbstractItemModel::dataChanged, this, &BrainChatView::dropChangedCards);
    // Qt emits actionTriggered for actions on the bar, not for setValue, so the view's own pinning
    // does not end the stay at the bottom.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { keptAtEnd = false; });
}

void BrainChatView::scrollToEnd() {
    // Set before scrolling, because cards made on arrival can still change heights;
    // updateGeometries then moves to the new bottom.
    keptAtEnd = true;
    scrollToBottom();
}

void BrainChatView::wheelEvent(QWheelEvent* event) {
    // Scrolling back down by hand does not set the flag again; that takes another scrollToEnd.
    keptAtEnd = false;
    QListView::wheelEvent(event);
}

std::vector<int> BrainChatView::rowsWithCards() const {
    std::vector<int> rows;
    // The order is that in which cards were made, so after scrolling up a lower row number can
    // follow a higher one.
    for (const QPersistentModelIndex& index : carded) {
        if (index.isValid() && indexWidget(index) != nullptr)
            rows.push_back(index.row());
    }
    return rows;
}

void BrainChatView::updateGeometries() {
    QListView::updateGeometries();
    if (keptAtEnd) {
        // The base class has just set the new range. setValue runs scrollContentsBy at once, and
        // pinning tells it that this move is not the user's.
        pinning = true;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        pinning = false;
    }
    followView();
}

void BrainChatView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (!pinning && verticalScrollBar()->value() < verticalScrollBar()->maximum())
        keptAtEnd = false;
    followView();
}

void BrainChatView::followView() {
    if (following || chat.rowCount() == 0)
        return;
    // Each path from here must reach the reset at the end, or no card would be made or dropped
    // again.
    following = true;
    const int count = chat.rowCount();
    const QModelIndex top = indexAt(QPoint(1, 0));
    const QModelIndex bottom = indexAt(QPoint(1, std::max(viewport()->height() - 1, 0)));
    // With rows 5 to 9 of 20 in view this gives 3 to 11. When the rows end above the lower edge,
    // bottom is invalid and the last row is taken.
    const int first = std::max((top.isValid() ? top.row() : 0) - rowsAround, 0);
    const int last = std::min((bottom.isValid() ? bottom.row() : count - 1) + rowsAround, count - 1);

    // Also clears entries whose row was removed or whose card dropChangedCards took away;
    // otherwise a row given a new card below would be listed twice.
    std::erase_if(carded, [&](const QPersistentModelIndex& index) {
        if (!index.isValid() || indexWidget(index) == nullptr)
            return true;
        if (index.row() >= first && index.row() <= last)
            return false;
        dropCard(index);
        return true;
    });
    // The rows were laid out at another width since their cards were measured.
    for (const QPersistentModelIndex& index : std::vector(carded))
        measureCard(index, *indexWidget(index));
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = chat.index(row);
        if (!chat.rowAt(row).hasCard() || indexWidget(index) != nullptr)
            continue;
        QWidget* card = makeCard(chat.rowAt(row));
        // Nothing is recorded for a null card, so the row is tried again at the next call.
        if (card == nullptr)
            continue;
        card->installEventFilter(this);
        setIndexWidget(index, card);
        carded.emplace_back(index);
        measureCard(index, *card);
    }
    following = false;
}

void BrainChatView::dropCard(const QModelIndex& index) {
    QWidget* card = indexWidget(index);
    setIndexWidget(index, nullptr);
    // Deletion waits for the event loop, so a card whose own click led to this change is not
    // destroyed while its handler runs.
    if (card != nullptr)
        card->deleteLater();
}

void BrainChatView::measureCard(const QModelIndex& index, QWidget& card) {
    const int width =
        delegate->layoutOf(chat.rowAt(index.row()), QRect(0, 0, delegate->rowWidth(), 0), font())
            .card.width();
    // Polishing applies the style and font first, as the sizes read next depend on them.
    card.ensurePolished();
    const int height = card.hasHeightForWidth() ? card.heightForWidth(width) : card.sizeHint().height();
    // The minimum wins over a smaller height: 140 for the width with a minimum of 160 records 160.
    delegate->setCardHeight(index, width, std::max(height, card.minimumSizeHint().height()));
}

// The entries in carded stay behind here; followView prunes them and makes new cards for the rows
// in range.
void BrainChatView::dropChangedCards(const QModelIndex& first, const QModelIndex& last) {
    for (int row = first.row(); row <= last.row(); ++row) {
        const QModelIndex index = chat.index(row);
        if (indexWidget(index) != nullptr)
            dropCard(index);
    }
    followView();
}

bool BrainChatView::eventFilter(QObject* watched, QEvent* event) {
    // A card gets this event when its contents need a new layout, so its row's height follows. The
    // event still goes on to the base class.
    if (event->type() == QEvent::LayoutRequest) {
        for (const QPersistentModelIndex& index : carded) {
            if (index.isValid() && indexWidget(index) == watched)
                measureCard(index, *indexWidget(index));
        }
    }
    return QListView::eventFilter(watched, event);
}

void BrainChatView::keyPressEvent(QKeyEvent* event) {
    keptAtEnd = false;
    const QModelIndex current = currentIndex();
    if (current.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        openDetailOf(current.row());
        return;
    }
    // Selection is off, so copying takes the current row.
    if (current.isValid() && event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(chat.rowAt(current.row()).shownText);
        return;
    }
    QListView::keyPressEvent(event);
    // Auto-scroll is off, so a move by keyboard has to bring the new row into view itself.
    if (currentIndex().isValid() && currentIndex() != current)
        scrollTo(currentIndex());
}

void BrainChatView::openDetailOf(int row) {
    if (row < 0 || row >= chat.rowCount())
        return;
    // Held by value, so the text stays valid if a receiver of the signal refreshes the model.
    const QString route = chat.rowAt(row).detailRoute;
    if (!route.isEmpty())
        emit detailRequested(route);
}

} // namespace velto
