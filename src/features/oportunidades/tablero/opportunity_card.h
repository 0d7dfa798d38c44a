#pragma once

#include "domain/models/customers/sales_opportunity.h"
#include "widgets/buttons/choosable_card.h"
#include "widgets/drag/pending_drag.h"

class QLabel;

namespace velto {

class Customer;
class IconGlyph;

// An opportunity on the board: its title, who it is for and what it holds, and a grip. A tap (or Enter)
// chooses it; a press that moves drags the whole card, reported in global coordinates.
class OpportunityCard : public ChoosableCard {
    Q_OBJECT

public:
    OpportunityCard(const SalesOpportunity& opportunity, const Customer* customer, QWidget* parent = nullptr);

    const SalesOpportunity& opportunity() const { return shown; }
    QString titleText() const;
    QString detailText() const;
    IconGlyph& grip() const { return *handle; }

signals:
    // `grabOffset` is where the card was pressed, in its own coordinates.
    void dragStarted(QPoint grabOffset, QPoint globalPointer);
    void dragMoved(QPoint globalPointer);
    void dragDropped(QPoint globalPointer);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SalesOpportunity shown;
    QLabel* title;
    QLabel* detail;
    IconGlyph* handle;
    PendingDrag pending;
    bool dragging = false;
    bool movedAway = false;
};

// The card the pointer carries while an opportunity is dragged: a grip, its title and who it is for.
QWidget* carriedOpportunityCard(const SalesOpportunity& opportunity, const Customer* customer,
                                const QWidget& styleFrom);

} // namespace velto
