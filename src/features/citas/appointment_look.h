#pragma once

#include "domain/models/customers/appointment.h"

#include <QColor>
#include <QString>

namespace velto {

class VeltoStore;

// The colour of an appointment's block: grey for cancelled, missed or declined ones, blue once in
// progress or charged, green when confirmed, orange while it waits for a confirmation.
QColor appointmentStatusColor(const Appointment& appointment);
// Time span and customer, service, staff and place, the confirmation and the count of extras.
QString appointmentSummary(const VeltoStore& store, const Appointment& appointment);
// A month cell's text: start time, "✦ " when it has extras, the customer or "Reserva".
QString compactAppointmentText(const VeltoStore& store, const Appointment& appointment);
// The colour of the staff member's bar at the block's left edge.
QColor staffBarColor(const VeltoStore& store, const Appointment& appointment);
// Only booked, confirmed and in-progress appointments move by dragging or take quick actions.
bool isOpenAppointment(const Appointment& appointment);

} // namespace velto
