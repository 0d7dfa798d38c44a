#pragma once

#include "core/newest_first.h"
#include "domain/models/sales/sale.h"

#include <span>

namespace velto {

// Every ticket with from <= createdAt < to, voided ones and returns included, oldest first: found in a
// list kept in the order of its creation times without walking the rest of the history. Valid while the
// list does not change.
std::span<const Sale> ticketsBetween(const NewestFirst<Sale>& sales, const DateTime& from,
                                     const DateTime& to);

} // namespace velto
