#pragma once

#include <QString>

namespace velto {

class Customer;
class Sale;

// "Cliente" with the phone, the RFC and the notes that are there, joined by " · ".
QString customerInfoLine(const Customer& customer);
// A bought quantity: whole numbers without decimals ("3"), others as typed ("2.5").
QString boughtQuantityText(double qty);
// "#" and the folio, two blanks and the total in the ticket's currency.
QString ticketLineTitle(const Sale& sale);

} // namespace velto
