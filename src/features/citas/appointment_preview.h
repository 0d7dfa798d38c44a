#pragma once

#include "domain/models/customers/appointment.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

class VeltoStore;

// What the preview of an appointment was closed with.
enum class PreviewChoice { edit, whatsApp, confirm, charge };

// The appointment's time, summary, status, extras and notes, with its quick actions; none when it is
// closed without one.
QCoro::Task<std::optional<PreviewChoice>> askAppointmentPreview(QWidget& context, const VeltoStore& store,
                                                                Appointment appointment);

} // namespace velto
