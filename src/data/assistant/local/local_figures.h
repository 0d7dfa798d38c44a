#pragma once

#include "core/date_time.h"

#include <QHash>
#include <QString>
#include <optional>

namespace velto {

class VeltoStore;
struct CatalogItem;

// The change of `current` against `base` followed by `against` ("+12% vs ayer"), or, when the base has no
// sales to compare with, `withoutBase`.
QString changeAgainst(double current, double base, QStringView against, QStringView withoutBase);

// Monday 00:00 of the current week.
DateTime startOfWeek(const VeltoStore& store);

// Item id -> quantity sold on tickets neither voided nor returns since that moment.
QHash<QString, double> soldSince(const VeltoStore& store, const DateTime& since);

// Revenue minus cost of the tickets in [from, to), in pesos; none when a line's cost is unknown or
// nothing was sold.
std::optional<double> marginBetween(const VeltoStore& store, const DateTime& from, const DateTime& to);

// A price in pesos: a dollar price at the business's own rate, to the cent.
double pesoPrice(const VeltoStore& store, double price, bool dollars);

// The first active article of the business kind whose SKU equals the text, ignoring case.
const CatalogItem* itemBySku(const VeltoStore& store, const QString& sku);

} // namespace velto
