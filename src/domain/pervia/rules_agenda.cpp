/*
 * Finds the appointments that need attention soon. One pass over the snapshot skips those that are
 * closed or already started and puts the rest in two lists, upcoming and unconfirmed, which may
 * share appointments. Each list then becomes at most one insight, through the same helper. The
 * lists hold pointers into the snapshot's appointments, so they must not outlive it.
 */
#include "core/count_text.h"
#include "core/format.h"
#include "domain/pervia/pervia_rules.h"
#include "domain/pervia/pervia_text.h"
#include "domain/pervia/pervia_windows.h"

#include <algorithm>

namespace velto::pervia {

namespace {

constexpr qint64 upcomingHours = 72;
constexpr qint64 unconfirmedHours = 168;

bool isClosed(const Appointment& appointment) {
    return appointment.status == AppointmentStatus::cancelled ||
           appointment.status == AppointmentStatus::charged ||
           appointment.status == AppointmentStatus::noShow;
}

// None and sent are the two states treated as still waiting for the client's answer.
bool awaitsClient(const Appointment& appointment) {
    return appointment.clientConfirm == ClientConfirmStatus::none ||
           appointment.clientConfirm == ClientConfirmStatus::sent;
}

std::optional<VeltoInsight> appointmentRule(const PerviaSnapshot& snapshot, const InsightHead& head,
                                            const std::vector<const Appointment*>& matches, QStringView one,
                                            QStringView other) {
    // No match gives no insight, which fired() then leaves out.
    if (matches.empty())
        return std::nullopt;
    // The body shows only the first five times, while the data carries the id of each match.
    QStringList times;
    quarnel::List ids;
    for (const Appointment* appointment : matches) {
        times.append(formatDateTime(appointment->startAt));
        ids.append(appointment->id);
    }
    return makeInsight(
        snapshot, head, countText(ids.size(), one, other), firstJoined(times, QStringLiteral("; ")),
        quarnel::Map{{QStringLiteral("count"), ids.size()}, {QStringLiteral("appointmentIds"), ids}});
}

} // namespace

std::vector<VeltoInsight> agendaInsights(const PerviaSnapshot& snapshot) {
    const TimeWindows windows(snapshot.now);
    // Both limits count from midnight, not from now: at 18:00 on an ordinary day, the 72-hour
    // limit lies 54 hours ahead.
    const DateTime upcomingEnd = TimeWindows::hoursAfter(windows.startOfToday, upcomingHours);
    const DateTime unconfirmedEnd = TimeWindows::hoursAfter(windows.startOfToday, unconfirmedHours);
    std::vector<const Appointment*> unconfirmed;
    std::vector<const Appointment*> upcoming;
    for (const Appointment& appointment : snapshot.appointments) {
        // An appointment that starts exactly now is still kept.
        if (isClosed(appointment) || appointment.startAt < snapshot.now)
            continue;
        // Both limits are inclusive, unlike the half-open windows of TimeWindows::within.
        if (appointment.startAt <= upcomingEnd)
            upcoming.push_back(&appointment);
        // Not an else: an unconfirmed appointment for tomorrow belongs in both lists.
        if (awaitsClient(appointment) && appointment.startAt <= unconfirmedEnd)
            unconfirmed.push_back(&appointment);
    }
    // Sorting by start puts the soonest appointments among the five the body shows. Those with
    // equal starts keep the snapshot's order, and only the pointers move.
    std::ranges::stable_sort(upcoming, {}, [](const Appointment* a) { return a->startAt; });
    // The array order is the order in which the findings are emitted.
    const std::optional<VeltoInsight> rules[] = {
        appointmentRule(
            snapshot,
            {"agenda.unconfirmed", InsightCategory::agenda, InsightSeverity::warn, "Abrir agenda", "citas"},
            unconfirmed, u"reserva sin confirmación del cliente", u"reservas sin confirmación del cliente"),
        appointmentRule(
            snapshot,
            {"agenda.upcoming", InsightCategory::agenda, InsightSeverity::info, "Ver agenda", "citas"},
            upcoming, u"cita en las próximas 72 h", u"citas en las próximas 72 h"),
    };
    return fired(rules);
}

} // namespace velto::pervia
