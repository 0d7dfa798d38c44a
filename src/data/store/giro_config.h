#pragma once

#include "domain/enums/agenda_enums.h"
#include "domain/enums/business_kind.h"

#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace velto {

// The names of the three staff members of the demo roster: the owner, the cashier and the stylist.
const std::array<QString, 3>& demoStaffNames();

// The words the screens use for one kind of business, and its home shortcuts.
struct GiroConfig {
    QString staffSingular;
    QString staffPlural;
    QString placeSingular;
    QString placePlural;
    std::vector<PlaceKind> placeKinds;
    bool usesAppointments = false;
    QString agendaLabel;
    QString goodsNoun;
    QString serviceNoun;
    bool sellsGoods = true;
    bool sellsServices = false;
    QString searchHint;
    // Role title of each demo staff member, by name (the names of demoStaffNames, in order).
    std::vector<std::pair<QString, QString>> demoStaffRoles;
    QString customerSingular;
    QString customerPlural;
    QStringList homeChips; // five; the home page shows the first four

    // The vocabulary of a kind.
    static const GiroConfig& of(BusinessKind kind);
    // The role title of a demo staff member of this kind, or nothing for any other name.
    std::optional<QString> demoRoleOf(const QString& staffName) const;
};

} // namespace velto
