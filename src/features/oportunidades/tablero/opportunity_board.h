#pragma once

#include "domain/models/customers/pipeline_stage.h"
#include "features/oportunidades/opportunity_editor_page.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QScrollArea;

namespace velto {

class BoardColumn;
class DragCarrier;
class OpportunityCard;
class VeltoStore;

// The store's opportunities as cards in one column per active stage, side by side and scrolling
// sideways. Dragging a card onto another column moves the opportunity to that stage; tapping it opens
// the opportunity's editor, which books through `book`. Follows the store as it changes.
class OpportunityBoard : public QWidget {
    Q_OBJECT

public:
    OpportunityBoard(VeltoStore& store, BookOpportunity book, QWidget* parent = nullptr);
    ~OpportunityBoard() override;

    // The column of that stage, nullptr when it has none.
    BoardColumn* columnOf(const QString& stageId) const;
    // The card of that opportunity, nullptr when none shows.
    OpportunityCard* cardOf(const QString& opportunityId) const;
    QScrollArea& scrollArea() const { return *scroll; }

private:
    void refresh();
    // The columns of the active stages, kept while the stages are the same so the board keeps its place.
    std::vector<BoardColumn*> columnsFor(const std::vector<OpportunityStageDefinition>& stages);
    void open(const SalesOpportunity& opportunity);
    void startDrag(OpportunityCard& card, QPoint grabOffset, QPoint globalPointer);
    void followDrag(QPoint globalPointer);
    void dropDrag(QPoint globalPointer);
    void endDrag();
    // A card held near the board's left or right end brings the columns beyond into view.
    void scrollTowards(QPoint globalPointer);
    BoardColumn* columnAt(QPoint globalPointer) const;

    VeltoStore& store;
    BookOpportunity book;
    QScrollArea* scroll;
    QWidget* columns;
    QHBoxLayout* columnRow;
    std::optional<SalesOpportunity> dragged;
    QPointer<DragCarrier> carrier;
};

} // namespace velto
