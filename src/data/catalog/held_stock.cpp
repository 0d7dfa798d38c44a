/*
 * Gathers what one article holds in each warehouse and words it as one text for each place that
 * holds something. An entry for each listed warehouse is laid out first, then the article's
 * balances and its lots or unsold serials are added to the entry of their warehouse, and entries
 * left with nothing are dropped at the end. Balance and tracked quantity stay apart until the text
 * is written, because the two can disagree.
 */
#include "data/catalog/held_stock.h"

#include "core/count_text.h"
#include "core/rounding.h"
#include "domain/units/quantity_format.h"

#include <algorithm>

namespace velto {

namespace {

struct HeldAt {
    QString warehouseId;
    double balance = 0;
    double tracked = 0;
    // The lot codes or serial numbers that hold the tracked quantity.
    QStringList codes{};
};

// Appends an empty entry for an id not met before, so stock in an unlisted warehouse still gets
// its text. The append may move the vector's storage, so a reference from an earlier call must not
// be used after the next one.
HeldAt& heldAt(std::vector<HeldAt>& held, const QString& warehouseId) {
    const auto found = std::ranges::find(held, warehouseId, &HeldAt::warehouseId);
    return found != held.end() ? *found : held.emplace_back(HeldAt{.warehouseId = warehouseId});
}

QString heldWarehouseName(const std::vector<Warehouse>& warehouses, const QString& warehouseId) {
    if (warehouseId.isEmpty())
        return QStringLiteral("Sin bodega asignada");
    // An id that matches no listed warehouse is shown as it stands.
    const auto found = std::ranges::find(warehouses, warehouseId, &Warehouse::id);
    return found != warehouses.end() ? found->name : warehouseId;
}

// The quantity to bring to zero there: what the lots or serials hold when they hold more than the
// balance, since writing them off is what takes both down.
QString heldText(const std::vector<Warehouse>& warehouses, const HeldAt& at, StockMode mode) {
    // A balance of 5 with lots of 8 gives 8, and with lots of 3 gives 5. With nothing tracked, a
    // negative balance stays negative.
    const double qty = at.tracked > 0 ? std::max(at.balance, at.tracked) : at.balance;
    QString text = heldWarehouseName(warehouses, at.warehouseId) + QStringLiteral(": ") + formatQtyPlain(qty);
    if (at.codes.isEmpty())
        return text;
    const QString noun = mode == StockMode::lot ? forCount(at.codes.size(), u"lote", u"lotes")
                                                : forCount(at.codes.size(), u"serie", u"series");
    return text + QStringLiteral(" (%1 %2)").arg(noun, at.codes.join(QStringLiteral(", ")));
}

} // namespace

QStringList heldStockTexts(const StoreLists& lists, const CatalogItem& item) {
    std::vector<HeldAt> held;
    // These entries fix the order of the texts: the warehouse list's own, with unlisted or empty
    // ids after it as they turn up.
    for (const Warehouse& warehouse : lists.warehouses)
        held.push_back(HeldAt{.warehouseId = warehouse.id});
    bool balanced = false;
    for (const StockBalance& balance : lists.stockBalances) {
        if (balance.itemId != item.id)
            continue;
        // Set by a row of any quantity, even zero: once the article has a balance row, the stock
        // figure kept on the article itself is not counted.
        balanced = true;
        heldAt(held, balance.warehouseId).balance += balance.qty;
    }
    if (!balanced && item.stockMode == StockMode::normal && item.stock > 0)
        heldAt(held, QString()).balance = item.stock;
    if (item.stockMode == StockMode::lot) {
        for (const StockLot& lot : lists.stockLots) {
            // The negated test also skips a quantity that is not a number.
            if (lot.itemId != item.id || !(lot.qty > 0))
                continue;
            HeldAt& at = heldAt(held, lot.warehouseId.value_or(QString()));
            at.tracked += lot.qty;
            at.codes.append(lot.code);
        }
    }
    if (item.stockMode == StockMode::serial) {
        for (const StockSerial& serial : lists.stockSerials) {
            if (serial.itemId != item.id || serial.sold)
                continue;
            HeldAt& at = heldAt(held, serial.warehouseId.value_or(QString()));
            at.tracked += 1;
            at.codes.append(serial.serial);
        }
    }
    QStringList texts;
    for (const HeldAt& at : held) {
        // Rounding keeps the tiny rest that sums of doubles can leave, as 0.1 + 0.2 - 0.3 does,
        // from counting as stock.
        if (roundMoney(at.balance) != 0 || at.tracked > 0)
            texts.append(heldText(lists.warehouses, at, item.stockMode));
    }
    return texts;
}

} // namespace velto
