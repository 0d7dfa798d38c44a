/*
 * Saves appointments, tracks their confirmation and puts them on the open ticket to be charged. A
 * save compares with the stored record, checks for clashes, refreshes the names and only then
 * writes. Charging fills the ticket from the linked opportunity when that has lines, otherwise
 * from the appointment's own service and extras. An appointment can also join a ticket that
 * already charges its opportunity.
 */
#include "core/clock.h"
#include "core/record_ids.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

// These must be the keys Appointment::toMap writes; a key missing from both maps would never count
// as a move.
const QStringList movingKeys{QStringLiteral("startAt"), QStringLiteral("staffId"), QStringLiteral("placeId"),
                             QStringLiteral("durationMinutes")};

// A booking moves when its start, staff member, place or duration differs from the stored one.
bool movedFrom(const quarnel::Map& stored, const quarnel::Map& saved) {
    return std::ranges::any_of(movingKeys,
                               [&](const QString& key) { return stored.value(key) != saved.value(key); });
}

// Appointments in other statuses are saved without a clash check.
bool blocksTheAgenda(AppointmentStatus status) {
    return status == AppointmentStatus::booked || status == AppointmentStatus::confirmed ||
           status == AppointmentStatus::inProgress;
}

} // namespace

void VeltoStore::saveAppointment(Appointment& appointment) {
    if (appointment.durationMinutes.value_or(Appointment::defaultDurationMinutes) <= 0)
        throw StateError(QStringLiteral("La duración debe ser mayor a cero"));
    // Read before the save below overwrites it. A new appointment has no stored record and keeps
    // its confirmation as given.
    const auto stored = stores.appointments.record(appointment.id).get(db());
    if (stored && movedFrom(*stored, appointment.toMap())) {
        // The customer's answer was for the old booking, so a move clears it. A confirmed
        // appointment moved from 10:00 to 11:00 becomes booked again, while one in progress keeps
        // its status.
        appointment.clientConfirm = ClientConfirmStatus::none;
        appointment.whatsappSentAt.reset();
        if (appointment.status == AppointmentStatus::confirmed)
            appointment.status = AppointmentStatus::booked;
    }
    if (blocksTheAgenda(appointment.status)) {
        if (const auto clash = appointmentConflict(appointment))
            throw StateError(*clash);
    }
    // The names are copied into the appointment so that staffLabel and placeLabel have a text to
    // show when the record is not found. Without a match now, the earlier name stays.
    if (const StaffMember* member = staffById(appointment.staffId))
        appointment.staffName = member->name;
    if (const ServicePlace* place = placeById(appointment.placeId))
        appointment.room = place->name;
    services().appointments.save(appointment);
    reload();
}

std::optional<QString> VeltoStore::appointmentConflict(const Appointment& appointment) const {
    const GiroConfig& words = vocab();
    return AppointmentService::conflict(
        appointment, current.lists.appointments,
        [this](const Appointment& other) { return placeLabel(other); }, words.placeSingular,
        [this](const Appointment& other) { return staffLabel(other); }, words.staffSingular);
}

std::vector<DateTime> VeltoStore::availableAppointmentStarts(const Appointment& appointment,
                                                             QDate day) const {
    // The day ends at the next local midnight, not 24 hours after the first, because a day on
    // which the clocks change is shorter or longer.
    const QDate next = day.addDays(1);
    return AppointmentService::availableStarts(appointment, current.lists.appointments,
                                               DateTime::local(day.year(), day.month(), day.day()),
                                               DateTime::local(next.year(), next.month(), next.day()));
}

void VeltoStore::markWhatsAppSent(Appointment& appointment) {
    appointment.clientConfirm = ClientConfirmStatus::sent;
    appointment.whatsappSentAt = now();
    services().appointments.save(appointment);
    reload();
}

// Sets both the customer's answer and the status, since a move resets the two together.
void VeltoStore::markClientConfirmed(Appointment& appointment) {
    appointment.clientConfirm = ClientConfirmStatus::confirmed;
    appointment.status = AppointmentStatus::confirmed;
    services().appointments.save(appointment);
    reload();
}

void VeltoStore::chargeAppointment(const Appointment& appointment) {
    fillTicketWholly([&] { loadAppointmentIntoTicket(appointment); });
    // Reached only when the filling did not throw.
    emit changed();
}

const SalesOpportunity* VeltoStore::opportunityChargedWith(const Appointment& appointment) const {
    const SalesOpportunity* opportunity = firstWithId(current.lists.opportunities, appointment.opportunityId);
    // An opportunity without lines counts as none, so the appointment is then charged by its own
    // service.
    return opportunity != nullptr && !opportunity->lines.empty() ? opportunity : nullptr;
}

void VeltoStore::addAppointmentToTicket(const Appointment& appointment) {
    OpenTicket& ticket = current.ticket;
    // Adding the same appointment again does nothing, so its extras are not charged twice.
    if (ticket.ticketAppointment && ticket.ticketAppointment->id == appointment.id)
        return;
    if (ticket.ticketAppointment)
        throw StateError(QStringLiteral("El ticket abierto ya cobra otra cita"));
    const SalesOpportunity* opportunity = opportunityChargedWith(appointment);
    // A ticket without an opportunity is refused here as well. The null test must come first, as
    // the second part reads the opportunity.
    if (opportunity == nullptr || idOf(ticket.ticketOpportunity) != std::optional(opportunity->id))
        throw StateError(QStringLiteral("El ticket abierto no cobra la oportunidad de la cita"));
    // A copy, because the pointer leads into the loaded list and would dangle if that list were
    // replaced during the filling.
    const SalesOpportunity charged = *opportunity;
    fillTicketWholly([&] {
        ticket.ticketAppointment = appointment;
        addExtrasBeyondOpportunity(appointment, charged);
    });
    emit changed();
}

// Skips extras the opportunity already charges: with lines A and B and extras B and C, only C is
// added. An extra no longer found in the catalog is passed over.
void VeltoStore::addExtrasBeyondOpportunity(const Appointment& appointment,
                                            const SalesOpportunity& opportunity) {
    for (const QString& extraId : appointment.extraServiceIds) {
        if (std::ranges::find(opportunity.lines, extraId, &QuoteLine::itemId) != opportunity.lines.end())
            continue;
        if (const CatalogItem* extra = itemById(extraId))
            addToCart(*extra);
    }
}

void VeltoStore::loadAppointmentIntoTicket(const Appointment& appointment) {
    // The opportunity's lines stand in for the appointment's service here, so that service is not
    // added separately.
    if (const SalesOpportunity* linked = opportunityChargedWith(appointment)) {
        const SalesOpportunity opportunity = *linked;
        chargeOpportunity(opportunity);
        current.ticket.ticketAppointment = appointment;
        addExtrasBeyondOpportunity(appointment, opportunity);
        return;
    }
    emptyTicketFor(appointment.customerId);
    current.ticket.ticketAppointment = appointment;
    // The ticket's currency, book and points stay as the cashier left them.
    if (const CatalogItem* service = itemById(appointment.serviceItemId))
        addToCart(*service);
    for (const QString& extraId : appointment.extraServiceIds) {
        // The service was added just above, so listing it among the extras as well must not charge
        // it again.
        if (extraId == appointment.serviceItemId)
            continue;
        if (const CatalogItem* extra = itemById(extraId))
            addToCart(*extra);
    }
    current.section = VeltoSection::caja;
}

} // namespace velto
