#pragma once

#include "domain/models/sales/sale.h"

#include <QString>

namespace velto {

// The heading of a printed or shared ticket: a void shows first, then whether it is a return.
QString ticketTitle(const Sale& sale);

} // namespace velto
