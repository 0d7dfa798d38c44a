#pragma once

#include "core/record_ids.h"
#include "data/store/velto_store.h"

#include <optional>

namespace velto {

// The appointment as the store holds it now: a copy taken before a wait may have been changed or
// removed by a sync meanwhile. None once it is gone.
inline std::optional<Appointment> storedAppointment(const VeltoStore& store, const QString& id) {
    const Appointment* stored = firstWithId(store.lists().appointments, std::optional(id));
    return stored ? std::optional(*stored) : std::nullopt;
}

} // namespace velto
