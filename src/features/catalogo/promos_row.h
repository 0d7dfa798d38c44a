#pragma once

#include "domain/models/catalog/promo.h"
#include "widgets/buttons/choosable_card.h"

class QLabel;

namespace velto {

class ElidedLabel;
class ToggleSwitch;

// A promotion in the list: its kind's icon, tinted while it is live, its name over its subtitle and at
// the end, for an administrator, the switch of its active flag, else a mark of whether it is live.
// Only an administrator's row is chosen, which opens the promotion.
class PromoRow : public ChoosableCard {
    Q_OBJECT

public:
    PromoRow(const Promo& promo, const QString& subtitle, bool admin, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    // The switch, for an administrator; nullptr otherwise.
    ToggleSwitch* activeSwitch() const { return toggle; }
    // The mark shown to other users: "check_circle" or "pause_circle"; empty for an administrator.
    QString liveMark() const { return mark; }

signals:
    void activeToggled(bool active);

private:
    QLabel* name;
    ElidedLabel* detail;
    ToggleSwitch* toggle = nullptr;
    QString mark;
};

} // namespace velto
