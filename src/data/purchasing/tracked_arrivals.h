#pragma once

#include "data/purchasing/order_receipt.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/purchase_line.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_serial.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace velto {

// The lot given for a line, none when there is none.
std::optional<ReceivedLot> lotAt(const QHash<qsizetype, ReceivedLot>& lots, qsizetype line);

// The lots and serials that the lines of one receipt bring to one place, checked as each line is taken:
// a lot-tracked article needs its lot code, and its expiry when perishable; a serial-tracked one a serial
// per unit of its base quantity, none of them blank, repeated in the receipt or already in stock.
// Without them the stock would rise where no lot or serial accounts for it.
class TrackedArrivals {
public:
    // `stocked`: the business's serials, sold or not; ids of none are a place without that part.
    TrackedArrivals(const std::vector<StockSerial>& stocked, std::optional<QString> warehouseId,
                    std::optional<QString> locationId);

    // What the line of the article brings; other stock modes bring nothing.
    void take(const PurchaseLine& line, const CatalogItem& item, const std::optional<ReceivedLot>& lot,
              const QStringList& serials);

    const std::vector<StockLot>& lots() const { return madeLots; }
    const std::vector<StockSerial>& serials() const { return madeSerials; }

private:
    void takeLot(const PurchaseLine& line, const CatalogItem& item, const std::optional<ReceivedLot>& lot);
    void takeSerials(const PurchaseLine& line, const QStringList& texts);

    std::optional<QString> warehouseId;
    std::optional<QString> locationId;
    // In lower case: the unsold serials in stock and those taken in this receipt.
    QSet<QString> unsold;
    QSet<QString> seen;
    std::vector<StockLot> madeLots;
    std::vector<StockSerial> madeSerials;
};

} // namespace velto
