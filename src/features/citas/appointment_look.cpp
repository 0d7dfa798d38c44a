#include "features/citas/appointment_look.h"

#include "core/count_text.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/agenda/appointment_labels.h"

namespace velto {

namespace {

// Shared by the summary and the compact text, so extra services carry the same mark in both.
const QString extraMark = QStringLiteral("✦ ");

QString customerNameOr(const VeltoStore& store, const Appointment& appointment, const QString& fallback) {
    if (const Customer* customer = store.customerById(appointment.customerId))
        return customer->name;
    return fallback;
}

} // namespace

// The order of the tests is the rule, and the first match wins. A client's refusal outranks
// progress, so a charged appointment that was declined is grey; progress outranks confirmation, so
// one in progress and confirmed is blue. What matches nothing is orange.
QColor appointmentStatusColor(const Appointment& appointment) {
    const QColor grey(0xFF9E9E9E);
    switch (appointment.status) {
    case AppointmentStatus::cancelled:
    case AppointmentStatus::noShow:
        return grey;
    default:
        break;
    }
    if (appointment.clientConfirm == ClientConfirmStatus::declined)
        return grey;
    if (appointment.status == AppointmentStatus::charged ||
        appointment.status == AppointmentStatus::inProgress)
        return QColor(0xFF2196F3);
    if (appointment.clientConfirm == ClientConfirmStatus::confirmed ||
        appointment.status == AppointmentStatus::confirmed)
        return QColor(0xFF4CAF50);
    return QColor(0xFFFF9800);
}

// Gives four lines: times and customer, service, staff and place, then the client's confirmation.
// A fifth, counting the extra services, is added when there are any.
QString appointmentSummary(const VeltoStore& store, const Appointment& appointment) {
    const CatalogItem* service = store.itemById(appointment.serviceItemId);
    QString text = formatTime(appointment.startAt) + QStringLiteral("–") + formatTime(appointment.endAt()) +
                   QStringLiteral(" · ") + customerNameOr(store, appointment, QStringLiteral("Sin cliente")) +
                   u'\n' + (service != nullptr ? service->name : QStringLiteral("Servicio")) + u'\n' +
                   store.staffLabel(appointment) + QStringLiteral(" · ") + store.placeLabel(appointment) +
                   u'\n' + clientConfirmLabel(appointment.clientConfirm);
    if (!appointment.extraServiceIds.isEmpty())
        text += u'\n' + extraMark +
                countText(appointment.extraServiceIds.size(), u"servicio extra", u"servicios extra");
    return text;
}

QString compactAppointmentText(const VeltoStore& store, const Appointment& appointment) {
    return formatTime(appointment.startAt) + u' ' +
           (appointment.extraServiceIds.isEmpty() ? QString() : extraMark) +
           customerNameOr(store, appointment, QStringLiteral("Reserva"));
}

QColor staffBarColor(const VeltoStore& store, const Appointment& appointment) {
    // fromRgba keeps the alpha stored with the member's colour, unlike the QColor constructor used
    // for the fixed colours, which makes them opaque; a stored value with zero alpha bits would
    // give an invisible bar.
    if (const StaffMember* member = store.staffById(appointment.staffId))
        return QColor::fromRgba(static_cast<QRgb>(member->color));
    return QColor(0xFF00BCD4);
}

// Names the open statuses instead of the closed ones, so a status added later counts as closed
// until it is listed here.
bool isOpenAppointment(const Appointment& appointment) {
    return appointment.status == AppointmentStatus::booked ||
           appointment.status == AppointmentStatus::confirmed ||
           appointment.status == AppointmentStatus::inProgress;
}

} // namespace velto
