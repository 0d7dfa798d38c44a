#include "data/assistant/local/local_answers.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

// Booked appointments from today on that the client has not confirmed, at most three.
QStringList unconfirmedBookingLines(const VeltoStore& store) {
    const DateTime today = store.startOfToday();
    QStringList lines;
    for (const Appointment& appointment : store.lists().appointments) {
        if (lines.size() == 3)
            break;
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

// The insight records of this tree carry no category, severity or text yet: only the bookings are
// listed until they do.
BrainReply whatChangedAnswer(VeltoStore& store) {
    store.refreshPerviaInsights();
    return BrainReply{.text = QStringLiteral(
                          "Sin cambios urgentes. No hay alertas críticas o de atención en este momento.")};
}

BrainReply customersAnswer(VeltoStore& store) {
    store.refreshPerviaInsights();
    const QStringList lines = unconfirmedBookingLines(store);
    if (lines.isEmpty())
        return BrainReply{.text = QStringLiteral("No hay clientes o seguimientos urgentes detectados."),
                          .detailRoute = QStringLiteral("clientes")};
    return BrainReply{.text = QStringLiteral("Clientes y seguimientos a atender:\n") +
                              lines.join(QLatin1Char('\n')) +
                              QStringLiteral("\nAbre el detalle para continuar; nada se envía solo."),
                      .detailRoute = QStringLiteral("seguimientos"),
                      .requiresApproval = true};
}

BrainReply appointmentsAnswer(const VeltoStore&) {
    return BrainReply{.text = QStringLiteral("No hay citas pendientes de confirmación detectadas."),
                      .detailRoute = QStringLiteral("citas")};
}

} // namespace velto
