#pragma once

#include "domain/models/customers/pipeline_stage.h"

#include <QFrame>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velto {

class OpportunityCard;

// One stage's column on the board: its name and number of cards over the cards, which scroll; an empty
// column invites a drop. It lights up while a card it would take is dragged over it.
class BoardColumn : public QFrame {
    Q_OBJECT

public:
    static constexpr int columnWidth = 290;

    explicit BoardColumn(const OpportunityStageDefinition& stage, QWidget* parent = nullptr);

    const OpportunityStageDefinition& stage() const { return shown; }
    // Takes out every card, to be filled again.
    void clearCards();
    // The column takes the card, which goes last.
    void addCard(OpportunityCard* card);
    // Shows the number of cards, or the invitation when there is none; called once the cards are in.
    void finish();
    QString countText() const;
    bool showsEmptyHint() const;
    // Whether a card whose stage is `stageKey` may be dropped here: only one from another stage.
    bool accepts(const QString& stageKey) const { return stageKey != shown.id; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OpportunityStageDefinition shown;
    QLabel* count;
    QLabel* emptyHint;
    QScrollArea* scroll;
    QWidget* cards;
    QVBoxLayout* cardColumn;
    int cardCount = 0;
    bool highlighted = false;
};

} // namespace velto
