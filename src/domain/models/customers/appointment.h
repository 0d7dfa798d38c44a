#pragma once

#include "core/date_time.h"
#include "domain/enums/agenda_enums.h"
#include "quarnel/api/value.h"

#include <QStringList>
#include <optional>

namespace velto {

// A service booked for a customer at a time, with a member of staff and at a place.
class Appointment {
public:
    QString id;
    std::optional<QString> opportunityId; // its lines are charged with the appointment
    QStringList extraServiceIds;
    DateTime startAt;
    QString serviceItemId;
    AppointmentStatus status = AppointmentStatus::booked;
    std::optional<QString> customerId;
    std::optional<QString> staffId;
    std::optional<QString> placeId;
    // Older appointments name their staff member and place only as text.
    std::optional<QString> staffName;
    std::optional<QString> saleId;
    std::optional<QString> room;
    std::optional<QString> notes;
    std::optional<qint64> durationMinutes; // none counts as 30
    std::optional<QString> visitAddress;
    ClientConfirmStatus clientConfirm = ClientConfirmStatus::none;
    std::optional<DateTime> whatsappSentAt;

    static constexpr int defaultDurationMinutes = 30;

    DateTime endAt() const;
    // The same appointment at another start time.
    Appointment copyWith(const DateTime& newStartAt) const;

    static Appointment fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
