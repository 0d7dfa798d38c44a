#pragma once

#include "data/store/velto_store.h"

#include <algorithm>
#include <optional>

namespace velto {

// The appointment as the store holds it now: a copy taken before a wait may have been changed or
// removed by a sync meanwhile. None once it is gone.
inline std::optional<Appointment> storedAppointment(const VeltoStore& store, const QString& id) {
    const std::vector<Appointment>& stored = store.lists().appointments;
    const auto found = std::ranges::find(stored, id, &Appointment::id);
    return found != stored.end() ? std::optional(*found) : std::nullopt;
}

} // namespace velto
