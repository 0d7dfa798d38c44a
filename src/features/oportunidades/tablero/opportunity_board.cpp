/*
 * Shows opportunities as cards in stage columns and asks the store to move one when its card is
 * dropped on another column. A refresh ends any running drag, reuses or rebuilds the columns,
 * fills them with new cards and restores the keyboard focus. During a drag the opportunity is kept
 * as a copy in dragged, while pointer moves drive the carrier, the scrolling and the highlight. A
 * drop does not shift the card itself: the store's changed signal leads back to refresh.
 */
#include "features/oportunidades/tablero/opportunity_board.h"

#include "data/store/velto_store.h"
#include "features/oportunidades/tablero/board_column.h"
#include "features/oportunidades/tablero/opportunity_card.h"
#include "widgets/drag/drag_carrier.h"
#include "widgets/guarded_action.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace velto {

namespace {

constexpr int boardEndMargin = 16;
constexpr int boardColumnGap = 12;
constexpr double boardLeftBehindOpacity = 0.35;
constexpr int boardScrollEdge = 48;
constexpr int boardScrollStep = 24;

} // namespace

OpportunityBoard::OpportunityBoard(VeltoStore& store, BookOpportunity book, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , book(std::move(book)) {
    setObjectName(QStringLiteral("opportunityBoard"));
    columns = new QWidget;
    columns->setObjectName(QStringLiteral("boardColumns"));
    columnRow = new QHBoxLayout(columns);
    columnRow->setContentsMargins(boardEndMargin, 0, boardEndMargin, 0);
    columnRow->setSpacing(boardColumnGap);
    // Keeps the columns to the left when they are narrower than the board; new columns are
    // inserted before it.
    columnRow->addStretch(1);
    scroll = scrollPageOver(*this, columns, Qt::Horizontal);
    // The columns take the board's height and scroll their own cards.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

OpportunityBoard::~OpportunityBoard() {
    // A board destroyed in the middle of a drag takes the floating card with it. The QPointer is
    // null once the carrier is gone, and deleting null does nothing.
    delete carrier;
}

void OpportunityBoard::refresh() {
    // The drag must end while its card still exists, since the cards are about to be replaced.
    endDrag();
    // A card moved or rebuilt keeps the keyboard where it was.
    const QWidget* focused = window()->focusWidget();
    const auto* focusedCard = focused != nullptr && columns->isAncestorOf(focused)
                                  ? qobject_cast<const OpportunityCard*>(focused)
                                  : nullptr;
    // The id is noted before the columns are cleared, because the focused card itself does not
    // survive the refill.
    const QString refocus = focusedCard != nullptr ? focusedCard->opportunity().id : QString();
    const std::vector<BoardColumn*> built = columnsFor(store.activeOpportunityStages());
    for (const SalesOpportunity& opportunity : store.lists().opportunities) {
        const QString key = opportunity.stageKey();
        const auto home = std::ranges::find_if(
            built, [&key](const BoardColumn* column) { return column->stage().id == key; });
        // An opportunity whose stage has no column here gets no card.
        if (home == built.end())
            continue;
        auto* card = new OpportunityCard(opportunity, store.customerById(opportunity.customerId));
        (*home)->addCard(card);
        // The lambdas may hold the card's pointer because the card is also the sender: the
        // connections end when it is destroyed.
        connect(card, &ChoosableCard::chosen, this, [this, card] { open(card->opportunity()); });
        connect(card, &OpportunityCard::dragStarted, this,
                [this, card](QPoint grabOffset, QPoint global) { startDrag(*card, grabOffset, global); });
        connect(card, &OpportunityCard::dragMoved, this, &OpportunityBoard::followDrag);
        connect(card, &OpportunityCard::dragDropped, this, &OpportunityBoard::dropDrag);
    }
    for (BoardColumn* column : built)
        column->finish();
    if (OpportunityCard* card = refocus.isEmpty() ? nullptr : cardOf(refocus)) {
        // A child added to a visible parent is shown by the layout only later, so it is shown now
        // to take the focus at once.
        card->show();
        card->setFocus();
    }
}

std::vector<BoardColumn*>
OpportunityBoard::columnsFor(const std::vector<OpportunityStageDefinition>& stages) {
    std::vector<BoardColumn*> shown;
    for (int i = 0; i < columnRow->count(); ++i) {
        if (auto* column = qobject_cast<BoardColumn*>(columnRow->itemAt(i)->widget()))
            shown.push_back(column);
    }
    // The comparison is in order, so reordered stages rebuild the columns just as added or removed
    // ones do. Otherwise the columns stay and lose just their cards.
    if (std::ranges::equal(shown, stages, {}, &BoardColumn::stage)) {
        for (BoardColumn* column : shown)
            column->clearCards();
        return shown;
    }
    // A card is rebuilt from its own drop: the old ones go once their handlers are over.
    for (int i = columnRow->count() - 1; i >= 0; --i) {
        QWidget* column = columnRow->itemAt(i)->widget();
        if (column == nullptr)
            continue;
        // Walking backwards keeps the remaining indexes valid as items are taken out; the stretch
        // has no widget and stays.
        delete columnRow->takeAt(i);
        column->hide();
        // Leaving the parent also hides the old column from the searches among the direct
        // children, which would otherwise find two columns of the same name.
        column->setParent(nullptr);
        column->deleteLater();
    }
    std::vector<BoardColumn*> built;
    for (const OpportunityStageDefinition& stage : stages) {
        auto* column = new BoardColumn(stage, columns);
        columnRow->insertWidget(columnRow->count() - 1, column);
        built.push_back(column);
    }
    return built;
}

BoardColumn* OpportunityBoard::columnOf(const QString& stageId) const {
    return columns->findChild<BoardColumn*>(QStringLiteral("column-") + stageId, Qt::FindDirectChildrenOnly);
}

OpportunityCard* OpportunityBoard::cardOf(const QString& opportunityId) const {
    // Searches at every depth, since the cards lie inside a column's scroll area. The name is the
    // one set in the card's constructor.
    return columns->findChild<OpportunityCard*>(QStringLiteral("opportunity-") + opportunityId);
}

void OpportunityBoard::open(const SalesOpportunity& opportunity) {
    const Customer* customer = store.customerById(opportunity.customerId);
    pushOpportunityEditor(*this, store, opportunity,
                          customer != nullptr ? std::optional(customer->id) : std::nullopt,
                          OpportunityEditorOptions{.quickQuote = false, .book = book});
}

// --- Dragging: a card follows the pointer over the window; the column under it takes the drop.

void OpportunityBoard::startDrag(OpportunityCard& card, QPoint grabOffset, QPoint globalPointer) {
    endDrag();
    // A copy, so that the rest of the drag does not depend on the card staying alive.
    dragged = card.opportunity();
    carrier = new DragCarrier(
        *window(),
        carriedOpportunityCard(card.opportunity(), store.customerById(card.opportunity().customerId), *this),
        grabOffset);
    carrier->follow(globalPointer);
    auto* faded = new QGraphicsOpacityEffect(&card);
    faded->setOpacity(boardLeftBehindOpacity);
    // The card takes ownership of the effect; endDrag removes it by setting a null one.
    card.setGraphicsEffect(faded);
}

BoardColumn* OpportunityBoard::columnAt(QPoint globalPointer) const {
    for (BoardColumn* column : columns->findChildren<BoardColumn*>(Qt::FindDirectChildrenOnly)) {
        // The visible region leaves out what the scroll area clips, so a column scrolled out of
        // sight takes no drop even if its geometry lies under the pointer.
        if (column->isVisible() && column->visibleRegion().contains(column->mapFromGlobal(globalPointer)))
            return column;
    }
    return nullptr;
}

void OpportunityBoard::followDrag(QPoint globalPointer) {
    // Once a refresh has ended the drag, moves still reported by the old card stop here.
    if (!dragged)
        return;
    if (carrier != nullptr)
        carrier->follow(globalPointer);
    // Scrolls before looking for the target, so the column found is the one under the pointer
    // after the shift.
    scrollTowards(globalPointer);
    const BoardColumn* target = columnAt(globalPointer);
    const QString key = dragged->stageKey();
    // Visits all columns, so the one just left goes dark. The card's own column does not light up,
    // as it does not accept its stage.
    for (BoardColumn* column : columns->findChildren<BoardColumn*>(Qt::FindDirectChildrenOnly))
        column->setHighlighted(column == target && column->accepts(key));
}

void OpportunityBoard::scrollTowards(QPoint globalPointer) {
    const int x = mapFromGlobal(globalPointer).x();
    QScrollBar* bar = scroll->horizontalScrollBar();
    // On a board 800 wide, each move with x below 48 or above 752 shifts the bar by 24; the bar
    // itself stops at its ends.
    if (x < boardScrollEdge)
        bar->setValue(bar->value() - boardScrollStep);
    else if (x > width() - boardScrollEdge)
        bar->setValue(bar->value() + boardScrollStep);
}

void OpportunityBoard::dropDrag(QPoint globalPointer) {
    if (!dragged)
        return;
    // Copied because endDrag empties dragged before the move is made.
    const SalesOpportunity moving = *dragged;
    BoardColumn* target = columnAt(globalPointer);
    endDrag();
    // A drop outside the columns or back on the card's own stage changes nothing in the store.
    if (target == nullptr || !target->accepts(moving.stageKey()))
        return;
    const QString stageId = target->stage().id;
    // Both values are captured by reference, so the action has to run before this method returns.
    // The stage id is a copy of its own, independent of a column that a refresh may replace.
    runGuarded(*this, [this, &moving, &stageId] { store.moveOpportunityToStage(moving, stageId); });
}

void OpportunityBoard::endDrag() {
    delete carrier;
    if (dragged) {
        // The card is looked up by id before dragged is emptied; one that is no longer on the
        // board needs no restoring.
        if (OpportunityCard* card = cardOf(dragged->id))
            card->setGraphicsEffect(nullptr);
    }
    dragged.reset();
    for (BoardColumn* column : columns->findChildren<BoardColumn*>(Qt::FindDirectChildrenOnly))
        column->setHighlighted(false);
}

} // namespace velto
