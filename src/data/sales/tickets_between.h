#pragma once

#include "core/newest_first.h"
#include "domain/models/sales/sale.h"

#include <optional>
#include <span>

namespace velto {

// Every ticket with from <= createdAt < to (no end: to the newest), voided ones and returns included,
// oldest first: found in a list kept in the order of its creation times without walking the rest of the
// history. Valid while the list does not change.
std::span<const Sale> ticketsBetween(const NewestFirst<Sale>& sales, const DateTime& from,
                                     const std::optional<DateTime>& to = std::nullopt);

} // namespace velto
