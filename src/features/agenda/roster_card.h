#pragma once

#include "widgets/buttons/choosable_card.h"

class QLabel;

namespace velto {

// One staff member or place as a card: its badge, the name in bold over a muted detail line. An
// openable card takes the focus, and a click, Enter or Space chooses it; any other card ignores them.
class RosterCard : public ChoosableCard {
    Q_OBJECT

public:
    // The card takes the badge.
    RosterCard(QWidget* badge, const QString& name, const QString& detail, bool openable,
               QWidget* parent = nullptr);

    QString name() const;
    QString detail() const;
    bool isOpenable() const { return isChoosable(); }

private:
    QLabel* nameLabel;
    QLabel* detailLabel;
};

} // namespace velto
