/*
 * Gives the agenda's two status enums their Spanish wording, one switch each. The functions keep
 * no state and depend on nothing but the value passed.
 */
#include "features/agenda/appointment_labels.h"

namespace velto {

QString appointmentStatusLabel(AppointmentStatus status) {
    switch (status) {
    case AppointmentStatus::booked:
        return QStringLiteral("Apartada");
    case AppointmentStatus::confirmed:
        return QStringLiteral("Confirmada");
    case AppointmentStatus::inProgress:
        return QStringLiteral("En curso");
    case AppointmentStatus::noShow:
        return QStringLiteral("No se presentó");
    case AppointmentStatus::charged:
        return QStringLiteral("Cobrada");
    case AppointmentStatus::cancelled:
        return QStringLiteral("Cancelada");
    }
    // Reached only by a value that no case names, which then shows as an empty text. There is no
    // default label, so a compiler that checks enum switches can report a missing case.
    return {};
}

QString clientConfirmLabel(ClientConfirmStatus status) {
    switch (status) {
    case ClientConfirmStatus::none:
        return QStringLiteral("Sin avisar");
    case ClientConfirmStatus::sent:
        return QStringLiteral("WhatsApp enviado");
    case ClientConfirmStatus::confirmed:
        return QStringLiteral("Cliente confirmó");
    case ClientConfirmStatus::declined:
        return QStringLiteral("Cliente no pudo");
    }
    // Same fallback as for the appointment status.
    return {};
}

} // namespace velto
