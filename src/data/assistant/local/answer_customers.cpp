/*
 * Builds three answers from the store's open insights: what changed, which customers need
 * attention, and the agenda. Each passes openInsights a test for the insights it wants, turns
 * those it gets into bullet lines and may name a screen to open; with no lines, a fixed text says
 * nothing is pending. The customers answer also reads unconfirmed bookings straight from the
 * appointments.
 */
#include "data/assistant/local/local_answers.h"
#include "data/assistant/local/open_insights.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

bool isPressing(const VeltoInsight& insight) {
    return insight.severity == InsightSeverity::critical || insight.severity == InsightSeverity::warn;
}

// Customer and agenda insights worth a call: the pressing ones, and the birthdays and follow-ups.
bool concernsCustomers(const VeltoInsight& insight) {
    if (insight.category != InsightCategory::crm && insight.category != InsightCategory::agenda)
        return false;
    // Birthdays and follow-ups are known only by these fragments of the id, so renaming such ids
    // would drop the less severe ones from the answer.
    return isPressing(insight) || insight.id.contains(u"birthday") || insight.id.contains(u"follow");
}

// Booked appointments from today on that the client has not confirmed, at most three.
QStringList unconfirmedBookingLines(const VeltoStore& store) {
    const DateTime today = store.startOfToday();
    QStringList lines;
    // Appointments are taken in their stored order, so the three lines are the first matches in
    // that order, which need not be the earliest dates.
    for (const Appointment& appointment : store.lists().appointments) {
        if (lines.size() == 3)
            break;
        // The limit is the start of today, not the present moment, so an unconfirmed booking from
        // earlier today is still listed.
        if (appointment.status != AppointmentStatus::booked ||
            appointment.clientConfirm == ClientConfirmStatus::confirmed || appointment.startAt < today)
            continue;
        const CatalogItem* service = store.itemById(appointment.serviceItemId);
        lines.append(QStringLiteral("· Reserva sin confirmar: ") +
                     (service ? service->name : QStringLiteral("Cita")));
    }
    return lines;
}

} // namespace

BrainReply whatChangedAnswer(VeltoStore& store) {
    const std::vector<const VeltoInsight*> pressing = openInsights(store, isPressing, 6);
    if (pressing.empty())
        return BrainReply{
            .text = QStringLiteral(
                "Sin cambios urgentes. No hay alertas críticas o de atención en este momento.")};
    QStringList lines;
    for (const VeltoInsight* insight : pressing)
        lines.append(QStringLiteral("· ") + insight->title);
    // The detail route comes from the first insight alone; an empty route is turned into none.
    return BrainReply{
        .text = QStringLiteral("Esto cambió y conviene revisar:\n") + lines.join(QLatin1Char('\n')),
        .detailRoute = pressing.front()->route.isEmpty() ? std::nullopt
                                                         : std::optional<QString>(pressing.front()->route)};
}

BrainReply customersAnswer(VeltoStore& store) {
    QStringList lines;
    for (const VeltoInsight* insight : openInsights(store, concernsCustomers, 6))
        lines.append(QStringLiteral("· ") + insight->title + QStringLiteral(": ") + insight->body);
    lines.append(unconfirmedBookingLines(store));
    // Tested only after both sources are in, so an unconfirmed booking alone is enough to give a
    // list.
    if (lines.isEmpty())
        return BrainReply{.text = QStringLiteral("No hay clientes o seguimientos urgentes detectados."),
                          .detailRoute = QStringLiteral("clientes")};
    return BrainReply{.text = QStringLiteral("Clientes y seguimientos a atender:\n") +
                              lines.join(QLatin1Char('\n')) +
                              QStringLiteral("\nAbre el detalle para continuar; nada se envía solo."),
                      .detailRoute = QStringLiteral("seguimientos"),
                      .requiresApproval = true};
}

// Takes agenda insights of any severity and shows their bodies, not their titles. Unlike
// customersAnswer it does not look at the appointments themselves, so a booking appears only
// through an insight about it.
BrainReply appointmentsAnswer(const VeltoStore& store) {
    const auto agenda = openInsights(
        store, [](const VeltoInsight& insight) { return insight.category == InsightCategory::agenda; }, 5);
    if (agenda.empty())
        return BrainReply{.text = QStringLiteral("No hay citas pendientes de confirmación detectadas."),
                          .detailRoute = QStringLiteral("citas")};
    QStringList lines;
    for (const VeltoInsight* insight : agenda)
        lines.append(QStringLiteral("· ") + insight->body);
    return BrainReply{.text = QStringLiteral("Agenda:\n") + lines.join(QLatin1Char('\n')),
                      .detailRoute = QStringLiteral("citas"),
                      .requiresApproval = true};
}

} // namespace velto
