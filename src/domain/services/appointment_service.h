#pragma once

#include "domain/repositories/repositories.h"

#include <functional>
#include <memory>
#include <vector>

namespace velto {

// Saves appointments and finds clashes and free start times on the agenda.
class AppointmentService {
public:
    using Label = std::function<QString(const Appointment&)>;

    explicit AppointmentService(std::unique_ptr<AppointmentRepository> repository);

    void save(const Appointment& appointment);
    // The message of the first active appointment that overlaps this one and shares its staff member
    // (checked first) or its place; nothing when there is none.
    static std::optional<QString> conflict(const Appointment& appointment,
                                           const std::vector<Appointment>& appointments,
                                           const Label& placeLabel, const QString& placeNoun,
                                           const Label& staffLabel, const QString& staffNoun);
    // The starts every 30 minutes from `from` whose appointment ends by `to` and clashes with nothing.
    static std::vector<DateTime> availableStarts(const Appointment& appointment,
                                                 const std::vector<Appointment>& appointments,
                                                 const DateTime& from, const DateTime& to);
    // Marks the appointment charged by the sale; the sale's own change writes it.
    static void markCharged(Appointment& appointment, const QString& saleId);

private:
    std::unique_ptr<AppointmentRepository> repository;
};

} // namespace velto
