#pragma once

#include "core/date_time.h"

#include <QString>
#include <optional>

namespace velto {

// A page of stock movements, newest first: of one article and/or one warehouse, created in
// [from, until), after skipping `offset` of them, at most `limit`.
struct MovementQuery {
    std::optional<QString> itemId;
    std::optional<QString> warehouseId;
    std::optional<DateTime> from;
    std::optional<DateTime> until;
    int offset = 0;
    int limit = 50;
};

} // namespace velto
