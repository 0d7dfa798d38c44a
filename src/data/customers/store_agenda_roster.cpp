/*
 * Lets an administrator save staff and places, and gives older appointments the ids that match
 * their stored names. Each write is followed by a reload so that the lists in memory follow the
 * store.
 */
#include "data/store/velto_store.h"

namespace velto {

namespace {

// The id of the last record whose name equals the text in any letter case.
template <typename Record>
std::optional<QString> lastNamed(const std::vector<Record>& records, const QString& name) {
    std::optional<QString> id;
    for (const Record& record : records) {
        if (record.name.toLower() == name.toLower())
            id = record.id;
    }
    return id;
}

} // namespace

void VeltoStore::saveStaff(const StaffMember& member) {
    // Checked before the write, so a refused call leaves the stored record as it was.
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede editar el equipo"));
    stores.staff.record(member.id).put(db(), member.toMap());
    reload();
}

void VeltoStore::savePlace(const ServicePlace& place) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede editar los espacios"));
    stores.places.record(place.id).put(db(), place.toMap());
    reload();
}

// An id already set is never replaced. A name without a match stays as it is, so a later run can
// still link it once such a record exists.
void VeltoStore::linkLegacyAppointments() {
    bool wrote = false;
    // The list is replaced only by the reload after the walk.
    for (Appointment appointment : current.lists.appointments) {
        // Shared by both lookups, so an appointment linked to a staff member and a place is saved
        // once.
        bool linked = false;
        if (!appointment.staffId && appointment.staffName) {
            if (const auto id = lastNamed(current.lists.staff, *appointment.staffName)) {
                appointment.staffId = id;
                linked = true;
            }
        }
        if (!appointment.placeId && appointment.room) {
            if (const auto id = lastNamed(current.lists.places, *appointment.room)) {
                appointment.placeId = id;
                linked = true;
            }
        }
        if (linked) {
            services().appointments.save(appointment);
            wrote = true;
        }
    }
    if (wrote)
        reload();
}

} // namespace velto
