#include "core/clock.h"
#include "core/ids.h"
#include "data/demo/demo_people.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

// Adds the demo staff members and places that are missing. A member already there, by its name or its
// former name, keeps what the business gave it; it is only linked to the user of its name when it has
// no user yet.
void VeltoStore::ensureAgendaRoster() {
    const DateTime readAt = now();
    const auto members = readStore<StaffMember>(db(), stores.staff, unreadable, readAt);
    const auto places = readStore<ServicePlace>(db(), stores.places, unreadable, readAt);
    const auto users = readStore<AppUser>(db(), stores.users, unreadable, readAt);

    for (const demo::DemoStaff& demoMember : demo::staff()) {
        const auto user = std::ranges::find_if(
            users, [&](const AppUser& candidate) { return demo::sameName(candidate.name, demoMember.name); });
        const std::optional<QString> userId =
            user == users.end() ? std::nullopt : std::optional<QString>(user->id);
        std::optional<StaffMember> member = demo::findStaff(members, demoMember);
        if (!member) {
            member = StaffMember{.id = newUuid(),
                                 .name = demoMember.name,
                                 .userId = userId,
                                 .title = demoMember.title,
                                 .active = true,
                                 .color = demoMember.color};
        } else if (userId && member->userId.value_or(QString()).isEmpty()) {
            member->userId = userId;
        } else {
            continue;
        }
        stores.staff.record(member->id).put(db(), member->toMap());
    }

    for (const demo::DemoPlace& demoPlace : demo::places()) {
        const bool present = std::ranges::any_of(
            places, [&](const ServicePlace& place) { return demo::sameName(place.name, demoPlace.name); });
        if (present)
            continue;
        const ServicePlace place{.id = newUuid(),
                                 .name = demoPlace.name,
                                 .kind = demoPlace.kind,
                                 .active = true,
                                 .address = std::nullopt};
        stores.places.record(place.id).put(db(), place.toMap());
    }
}

} // namespace velto
