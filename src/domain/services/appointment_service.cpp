/*
 * Finds clashes on the agenda and free start times, and passes appointments to the repository.
 * conflict holds the overlap rule, and availableStarts applies it to a copy of the appointment at
 * each step of a time window. Both work only on the list the caller passes and read nothing from
 * the repository.
 */
#include "domain/services/appointment_service.h"

#include "core/errors.h"

namespace velto {

namespace {

constexpr qint64 slotMinutes = 30;

qint64 lengthMinutes(const Appointment& appointment) {
    return appointment.durationMinutes.value_or(Appointment::defaultDurationMinutes);
}

// Any other status, such as charged, leaves the time free for new appointments.
bool blocksTheAgenda(AppointmentStatus status) {
    return status == AppointmentStatus::booked || status == AppointmentStatus::confirmed ||
           status == AppointmentStatus::inProgress;
}

// Two absent ids do not match, so appointments without a staff member or place never clash over
// it.
bool sameTaken(const std::optional<QString>& a, const std::optional<QString>& b) {
    return a && b && *a == *b;
}

// "Sillón 2" already says what it is; "Ana" is named as "Estilista Ana".
QString namedWithNoun(const QString& noun, const QString& label) {
    // The noun must be followed by a space or end the label: with the noun "Sala", "sala 2" stays
    // as it is but "Salada" becomes "Sala Salada". The size test comes first so that `at` stays
    // within the text.
    const bool saysItself = label.startsWith(noun, Qt::CaseInsensitive) &&
                            (label.size() == noun.size() || label.at(noun.size()).isSpace());
    return saysItself ? label : noun + QLatin1Char(' ') + label;
}

} // namespace

AppointmentService::AppointmentService(std::unique_ptr<AppointmentRepository> appointmentRepository)
    : repository(std::move(appointmentRepository)) {}

void AppointmentService::save(const Appointment& appointment) {
    repository->save(appointment);
}

std::optional<QString> AppointmentService::conflict(const Appointment& appointment,
                                                    const std::vector<Appointment>& appointments,
                                                    const Label& placeLabel, const QString& placeNoun,
                                                    const Label& staffLabel, const QString& staffNoun) {
    const DateTime end = appointment.startAt.addSeconds(lengthMinutes(appointment) * 60);
    for (const Appointment& other : appointments) {
        // Skipping the same id keeps an edited appointment from clashing with its own entry in the
        // list.
        if (other.id == appointment.id || !blocksTheAgenda(other.status))
            continue;
        // Half-open intervals: back-to-back appointments do not overlap.
        const DateTime otherEnd = other.startAt.addSeconds(lengthMinutes(other) * 60);
        if (!(other.startAt < end) || !(appointment.startAt < otherEnd))
            continue;
        // Staff goes before place only within one appointment; between appointments the list order
        // decides, so an earlier place clash is reported ahead of a later staff clash.
        if (sameTaken(appointment.staffId, other.staffId))
            return namedWithNoun(staffNoun, staffLabel(other)) + QStringLiteral(" ya tiene cita a esa hora");
        if (sameTaken(appointment.placeId, other.placeId))
            return namedWithNoun(placeNoun, placeLabel(other)) +
                   QStringLiteral(" ya está ocupado a esa hora");
    }
    return std::nullopt;
}

std::vector<DateTime> AppointmentService::availableStarts(const Appointment& appointment,
                                                          const std::vector<Appointment>& appointments,
                                                          const DateTime& from, const DateTime& to) {
    const qint64 minutes = lengthMinutes(appointment);
    if (minutes <= 0)
        throw ArgumentError(QStringLiteral("Duración y paso deben ser positivos"));
    // Only the presence of a message matters here, so the labels can be empty.
    const Label noLabel = [](const Appointment&) { return QString(); };
    std::vector<DateTime> starts;
    // The step stays 30 minutes whatever the length: 60 minutes between 9:00 and 11:00 tries 9:00,
    // 9:30 and 10:00, since 10:30 would end too late.
    for (DateTime start = from; !(to < start.addSeconds(minutes * 60));
         start = start.addSeconds(slotMinutes * 60)) {
        const Appointment candidate = appointment.copyWith(start);
        if (!conflict(candidate, appointments, noLabel, QStringLiteral("Espacio"), noLabel,
                      QStringLiteral("Persona")))
            starts.push_back(start);
    }
    return starts;
}

// The earlier status is not checked, and once charged the appointment no longer blocks the agenda.
void AppointmentService::markCharged(Appointment& appointment, const QString& saleId) {
    appointment.status = AppointmentStatus::charged;
    appointment.saleId = saleId;
}

} // namespace velto
