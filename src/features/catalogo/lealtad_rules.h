#pragma once

#include "domain/models/customers/customer.h"

#include <QString>
#include <vector>

namespace velto {

// The customers with the most points, highest first (equal points keep the given order): of the first
// 12, those with points and, while fewer than 5 have any, those with none up to 5 in all.
std::vector<Customer> loyaltyTopCustomers(const std::vector<Customer>& customers);

// The phone, else the e-mail, else "—".
QString loyaltyContactLine(const Customer& customer);

// The pesos per point as typed: a whole number, 10 when the text does not read as one.
qint64 typedPesosPerPoint(const QString& text);

// The switch's subtitle: how many pesos earn a point while the programme is on, "Apagado" otherwise.
QString loyaltyProgrammeLine(bool enabled, const QString& pesosText);

} // namespace velto
