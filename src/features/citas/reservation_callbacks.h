#pragma once

#include "core/date_time.h"
#include "domain/models/customers/appointment.h"

#include <QString>
#include <functional>
#include <optional>

namespace velto {

// What the calendar hands to its page: booking at a start with staff and place preset, editing an
// appointment, asking its customer for a confirmation by WhatsApp.
struct ReservationCallbacks {
    std::function<void(const DateTime& start, const std::optional<QString>& staffId,
                       const std::optional<QString>& placeId)>
        create;
    std::function<void(const Appointment& appointment)> edit;
    std::function<void(const Appointment& appointment)> whatsApp;
};

} // namespace velto
