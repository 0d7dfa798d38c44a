#pragma once

#include <QWidget>

class QVBoxLayout;

namespace velto {

class FloatingButton;
class RosterCard;

// What the staff and the places pages share: a caption in small type over a column of cards, and the
// administrator's floating add button in the bottom right corner, with room left under the last card.
class RosterPage : public QWidget {
    Q_OBJECT

protected:
    RosterPage(const QString& caption, const QString& addIcon, QWidget* parent);

    // Empties the column before it is filled again.
    void clearCards();
    // The card goes last in the column, which takes it; the card of the same name as the one that had
    // the focus before the column was emptied takes the focus back.
    void addCard(RosterCard* card);
    // The button shows only for an administrator; its label is the business kind's noun.
    void showAddButton(bool shown, const QString& label);
    FloatingButton& addButton() const { return *floatingButton; }

private:
    QWidget* cards;
    QVBoxLayout* cardColumn;
    FloatingButton* floatingButton;
    QString focusedCard;
};

} // namespace velto
