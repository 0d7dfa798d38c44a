/*
 * Turns the lots and serials captured for a receipt into stock records, refusing incomplete or
 * repeated ones. A caller builds one TrackedArrivals per receipt, passes each line to take(), and
 * then stores what lots() and serials() hold. Nothing is written to the database here, and the
 * sets of known serials are shared by all lines of the receipt.
 */
#include "data/purchasing/tracked_arrivals.h"

#include "core/count_text.h"
#include "core/ids.h"
#include "quarnel/api/errors.h"

#include <cmath>

namespace velto {

std::optional<ReceivedLot> lotAt(const QHash<qsizetype, ReceivedLot>& lots, qsizetype line) {
    const auto found = lots.constFind(line);
    return found != lots.cend() ? std::optional(*found) : std::nullopt;
}

// In the body the two id names mean the parameters, which have already been moved from; use this->
// there to reach the members.
TrackedArrivals::TrackedArrivals(const std::vector<StockSerial>& stocked, std::optional<QString> warehouseId,
                                 std::optional<QString> locationId)
    : warehouseId(std::move(warehouseId))
    , locationId(std::move(locationId)) {
    for (const StockSerial& serial : stocked) {
        // Sold serials are left out, so a serial that was sold can be received again.
        if (!serial.sold)
            unsold.insert(serial.serial.toLower());
    }
}

// When a line is refused, what earlier lines brought stays in the object, so the caller must
// abandon the whole object and not store it.
void TrackedArrivals::take(const PurchaseLine& line, const CatalogItem& item,
                           const std::optional<ReceivedLot>& lot, const QStringList& serials) {
    if (item.stockMode == StockMode::lot)
        takeLot(line, item, lot);
    else if (item.stockMode == StockMode::serial)
        takeSerials(line, serials);
}

void TrackedArrivals::takeLot(const PurchaseLine& line, const CatalogItem& item,
                              const std::optional<ReceivedLot>& lot) {
    if (!lot || lot->code.trimmed().isEmpty())
        throw StateError(QStringLiteral("Captura el lote de %1.").arg(line.name));
    if (item.perishable && !lot->expiresAt)
        throw StateError(QStringLiteral("Captura la caducidad del lote de %1.").arg(line.name));
    // Each line makes its own lot record, even when two lines carry the same code. The quantity is
    // in inventory units.
    madeLots.push_back({.id = newUuid(),
                        .itemId = item.id,
                        .code = lot->code.trimmed(),
                        .qty = line.baseQty,
                        .expiresAt = lot->expiresAt,
                        .warehouseId = warehouseId,
                        .locationId = locationId});
}

// Serials count in the inventory unit whatever the line was bought in: one per unit of its base quantity.
void TrackedArrivals::takeSerials(const PurchaseLine& line, const QStringList& texts) {
    // Rounded to the nearest whole number, so 23.9999999 asks for 24. Two boxes of 12 need 24
    // serials, not 2.
    const auto wanted = qsizetype(std::llround(line.baseQty));
    if (texts.size() != wanted)
        throw StateError(QStringLiteral("Debes capturar ") + countText(wanted, u"serie", u"series") +
                         QStringLiteral(" para ") + line.name + u'.');
    for (const QString& text : texts) {
        const QString serial = text.trimmed();
        if (serial.isEmpty())
            throw StateError(QStringLiteral("Hay series vacías en %1.").arg(line.name));
        // Only the comparison ignores case: "ab1" and "AB1" clash, but the record keeps the serial
        // as it was typed.
        const QString folded = serial.toLower();
        // The set outlives this call, so a serial repeated on another line of the receipt is
        // caught too.
        if (seen.contains(folded))
            throw StateError(QStringLiteral("Serie duplicada en la recepción: %1").arg(serial));
        if (unsold.contains(folded))
            throw StateError(QStringLiteral("La serie %1 ya existe.").arg(serial));
        seen.insert(folded);
        madeSerials.push_back({.id = newUuid(),
                               .itemId = line.itemId,
                               .serial = serial,
                               .sold = false,
                               .saleId = std::nullopt,
                               .warehouseId = warehouseId,
                               .locationId = locationId});
    }
}

} // namespace velto
