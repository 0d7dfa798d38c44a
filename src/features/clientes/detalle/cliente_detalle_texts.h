#pragma once

#include <QString>

namespace velto {

class Customer;
class Sale;

// "Cliente" with the phone, the RFC and the notes that are there, joined by " · ".
QString customerInfoLine(const Customer& customer);
// A bought quantity: whole numbers without decimals ("3"), others as typed ("2.5").
QString boughtQuantityText(double qty);
// The ticket titled by its folio as every list of tickets does, two blanks and its signed total in
// its own currency.
QString ticketLineTitle(const Sale& sale);

} // namespace velto
