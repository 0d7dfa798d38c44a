#pragma once

#include "domain/models/sales/sale.h"

#include <QString>

namespace velto {

// The heading of a printed or shared ticket: a void shows first, then whether it is a return.
QString ticketTitle(const Sale& sale);

// A ticket's title where tickets are listed, by its plain number: "Ticket #4", "Devolución #4",
// "Ticket #4 · anulado", "Devolución #4 · anulada".
QString ticketListTitle(const Sale& sale);
// The same by its folio, for lists where a ticket without a number must still be told apart.
QString ticketListTitleByFolio(const Sale& sale);
// Its peso total where tickets are listed; a return's with a leading "-", as it gave money back.
QString ticketListAmount(const Sale& sale);
// The same in the ticket's own currency.
QString ticketListAmountInItsCurrency(const Sale& sale);

} // namespace velto
