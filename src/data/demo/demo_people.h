#pragma once

#include "domain/enums/agenda_enums.h"
#include "domain/models/customers/customer.h"
#include "domain/models/customers/staff_member.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto::demo {

// A demonstration customer, known by any of its aliases; the first is the name it is created with.
struct DemoCustomer {
    QStringList aliases;
    QString phone;
    bool prospect;
    QString notes;

    QString name() const { return aliases.first(); }
};

// The salon customer of the demo appointment, the salon prospect of the sample quote and a grocery
// customer, in that order.
const std::vector<DemoCustomer>& customers();
const DemoCustomer& appointmentCustomer();
const DemoCustomer& quoteCustomer();
// The first customer, in list order, named with one of the aliases in any letter case.
std::optional<Customer> findCustomer(const std::vector<Customer>& customers, const DemoCustomer& demo);

// A member of the demonstration roster; the stylist also answers to an older name.
struct DemoStaff {
    QString name;
    std::optional<QString> formerName;
    QString title;
    qint64 color;
};

// The owner and the cashier, named as the demo users, then the stylist.
const std::vector<DemoStaff>& staff();
const DemoStaff& stylist();
// The first member named as the demo member in any letter case, else the first under its former name.
std::optional<StaffMember> findStaff(const std::vector<StaffMember>& members, const DemoStaff& demo);

struct DemoPlace {
    QString name;
    PlaceKind kind;
};

// The consulting rooms, stations, tables and bays of the agenda.
const std::vector<DemoPlace>& places();

// Whether two names are the same in any letter case.
bool sameName(const QString& a, const QString& b);

} // namespace velto::demo
