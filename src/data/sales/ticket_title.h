#pragma once

#include "domain/models/sales/sale.h"

#include <QString>

namespace velto {

// The heading of a printed or shared ticket: a void shows first, then whether it is a return.
QString ticketTitle(const Sale& sale);

// A ticket's title where tickets are listed, by its plain number: "Ticket #4", "Devolución #4",
// "Ticket #4 · anulado".
QString ticketListTitle(const Sale& sale);
// Its peso total where tickets are listed; a return's with a leading "-", as it gives money back.
QString ticketListAmount(const Sale& sale);

} // namespace velto
