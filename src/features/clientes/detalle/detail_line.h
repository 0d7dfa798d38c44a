#pragma once

#include "widgets/buttons/choosable_card.h"

class QLabel;
class QVBoxLayout;

namespace velto {

// One line of the customer's summary: a bold title over a muted subtitle, and an optional action at its
// end. A choosable line takes the focus, and a click, Enter or Space chooses it.
class DetailLine : public ChoosableCard {
    Q_OBJECT

public:
    DetailLine(const QString& title, const QString& subtitle, bool choosable, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    // The line takes the icon and shows it before its texts.
    void addLeading(QWidget* icon);
    // The line takes the action and shows it at its end.
    void addTrailing(QWidget* action);

private:
    QLabel* titleLabel;
    QLabel* subtitleLabel;
};

// Takes every line out of the column: hidden at once, deleted once the event that replaced them (perhaps
// a click on one of them) is over.
void dropLines(QVBoxLayout& column);

} // namespace velto
