#pragma once

#include "domain/enums/agenda_enums.h"

#include <QString>
#include <array>

namespace velto {

// The statuses in the order the editor offers them.
inline constexpr std::array appointmentStatusOrder{
    AppointmentStatus::booked, AppointmentStatus::confirmed, AppointmentStatus::inProgress,
    AppointmentStatus::noShow, AppointmentStatus::charged,   AppointmentStatus::cancelled,
};

// What the calendar, its preview and the editor call a status: "Apartada", "No se presentó".
QString appointmentStatusLabel(AppointmentStatus status);
// The customer's answer to the confirmation request: "Sin avisar", "WhatsApp enviado".
QString clientConfirmLabel(ClientConfirmStatus status);

} // namespace velto
