#pragma once

#include "domain/models/purchasing/supplier.h"

#include <vector>

namespace velto {

// The suppliers whose lower-cased name, phone or RFC contains the trimmed, lower-cased query, in the
// given order; all of them for an empty query.
std::vector<Supplier> suppliersMatching(const std::vector<Supplier>& suppliers, const QString& query);

// The phone, the RFC and "inactivo" for an inactive supplier, those present joined by " · ".
QString supplierSubtitle(const Supplier& supplier);

} // namespace velto
