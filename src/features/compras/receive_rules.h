#pragma once

#include "core/date_time.h"
#include "domain/models/purchasing/purchase_line.h"

#include <QStringList>
#include <QStringView>

namespace velto {

// The serials of a text: split at runs of line breaks, commas and semicolons, each trimmed, the empty
// ones dropped; order and repeats kept.
QStringList parseSerialsText(QStringView text);

// A typed quantity: a decimal comma or point, blanks around ignored; unreadable text is 0.
double typedQuantity(QStringView text);

// The line's factor to the inventory unit: the stated one when above 0, else 1.
double lineFactor(const PurchaseLine& line);

// How many serials receiving `quantity` of the line takes: the quantity in inventory units, rounded
// half up, as the store counts them.
qint64 serialsWanted(const PurchaseLine& line, double quantity);

// The serials input's hint: "2 de 24 series", "0 de 1 serie", or "Una serie = una unidad" with no quantity.
QString serialsHint(const PurchaseLine& line, double quantity, qsizetype typed);

// The lot expiry button: "Caduca 07/03/2027" once chosen, else whether the article needs one.
QString expiryButtonText(const std::optional<DateTime>& expiry, bool perishable);

// The pending quantity the input starts with: empty when nothing is pending.
QString initialReceiveText(const PurchaseLine& line);

} // namespace velto
