/*
 * Answers questions about appointments, staff and places from the lists in memory, changing
 * nothing. The list methods return copies, while staffById and placeById return pointers into the
 * current lists, which must not be kept across a reload.
 */
#include "core/record_ids.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

std::vector<Appointment> VeltoStore::appointmentsOn(QDate day) const {
    std::vector<Appointment> found;
    std::ranges::copy_if(
        current.lists.appointments, std::back_inserter(found),
        [&](const Appointment& appointment) { return appointment.startAt.toLocal().date() == day; });
    return found;
}

std::vector<Appointment> VeltoStore::appointmentsForCustomer(const QString& customerId) const {
    std::vector<Appointment> found;
    std::ranges::copy_if(
        current.lists.appointments, std::back_inserter(found),
        [&](const Appointment& appointment) { return appointment.customerId == customerId; });
    // Latest start first; appointments with equal starts keep their order in the list.
    std::ranges::stable_sort(found, std::ranges::greater{}, &Appointment::startAt);
    return found;
}

std::vector<StaffMember> VeltoStore::activeStaff() const {
    std::vector<StaffMember> found;
    std::ranges::copy_if(current.lists.staff, std::back_inserter(found), &StaffMember::active);
    return found;
}

// A place also needs a kind the current vocabulary offers. One left out here is still found by
// placeById, so its bookings keep their label.
std::vector<ServicePlace> VeltoStore::activePlaces() const {
    const std::vector<PlaceKind>& offered = vocab().placeKinds;
    std::vector<ServicePlace> found;
    std::ranges::copy_if(current.lists.places, std::back_inserter(found), [&](const ServicePlace& place) {
        return place.active && std::ranges::find(offered, place.kind) != offered.end();
    });
    return found;
}

const StaffMember* VeltoStore::staffById(const std::optional<QString>& staffId) const {
    return firstWithId(current.lists.staff, staffId);
}

const ServicePlace* VeltoStore::placeById(const std::optional<QString>& placeId) const {
    return firstWithId(current.lists.places, placeId);
}

// The linked record's present name wins over the name stored in the appointment, so a rename shows
// in old bookings too.
QString VeltoStore::staffLabel(const Appointment& appointment) const {
    if (const StaffMember* member = staffById(appointment.staffId))
        return member->name;
    return appointment.staffName.value_or(QStringLiteral("Sin asignar"));
}

QString VeltoStore::placeLabel(const Appointment& appointment) const {
    if (const ServicePlace* place = placeById(appointment.placeId))
        return place->name;
    // The last resort uses the vocabulary's own word: a placeSingular of "Sala" gives "Sin sala".
    return appointment.room.value_or(QStringLiteral("Sin ") + vocab().placeSingular.toLower());
}

} // namespace velto
