#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

class VeltoStore;
class Appointment;
class Quote;
class SalesOpportunity;

// What a charge started elsewhere puts on the ticket: an appointment, a quote or an opportunity.
struct ChargedRecord {
    enum class Kind { appointment, quote, opportunity };
    Kind kind;
    QString id;
    // How the questions name it, without its article: "cita de Ana Ruiz", "cotización «Boda»".
    QString name;
    // An appointment booked out of an opportunity charges that opportunity's lines: a ticket that
    // charges the opportunity charges the appointment too. Named as `name` is.
    std::optional<QString> opportunityId;
    QString opportunityName;

    static ChargedRecord of(const VeltoStore& store, const Appointment& appointment);
    static ChargedRecord of(const Quote& quote);
    static ChargedRecord of(const SalesOpportunity& opportunity);
};

enum class ChargeWay {
    // Nothing changed: the charge must not run.
    cancelled,
    // The open ticket made way: the charge loads the record now.
    loadAnew,
    // The record's own ticket is the open one, as it was or opened from the held carts: loading it again
    // would charge it twice, so the charge only goes to the till.
    onTicket,
};

// Before a charge fills the open ticket with the record, settles what is on the ticket. A ticket that
// already charges the record (or the opportunity an appointment brings) is kept or replaced; a held
// cart that charges it is opened; other lines
// are held among the held carts as the register's "Suspender" holds them, or replaced. An empty
// ticket makes way without a question. Cancelled also when holding or opening failed (the refusal is
// shown) or `context` went away meanwhile.
QCoro::Task<ChargeWay> makeWayToCharge(QWidget& context, VeltoStore& store, ChargedRecord record);

} // namespace velto
