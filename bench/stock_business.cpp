/*
 * Fills a database with a repeatable stock business: two warehouses, articles with their lots and
 * balances, and a history of movements. fillStockBusiness writes the places and articles in one
 * transaction and the movements in batches after it, each through a Writer bound to the
 * transaction at hand. The kind of an article and its stock follow from its number alone.
 * Movements are history only: writing them leaves the balances as they are.
 */
#include "stock_business.h"

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/stock/stock_balance.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_movement.h"
#include "domain/models/stock/warehouse.h"
#include "quarnel/api/store_ref.h"

using namespace velto;

namespace bench {

namespace {

constexpr int batchSize = 20'000;
// Every tenth article keeps lots, every fiftieth is a bundle; the rest keep balances.
constexpr int lotEvery = 10;
constexpr int bundleEvery = 50;

// Pads to seven digits, so 42 with "art-" gives "art-0000042" and ids sort as their numbers do.
QString text(const char* prefix, qint64 n) {
    return QString::fromUtf8(prefix) + QString::number(n).rightJustified(7, u'0');
}

} // namespace

// Also used by the sales of home_business.cpp, whose lines refer to articles 0 to 999; changing
// the format here changes both.
QString stockItemId(qint64 n) {
    return text("art-", n);
}

namespace {

// Holds the transaction by reference, so it must not outlive the callback that received it.
class Writer {
public:
    Writer(quarnel::Transaction& txn, int itemCount)
        : txn(txn)
        , itemCount(itemCount) {}

    void put(const char* storeName, const QString& key, const quarnel::Map& map) {
        quarnel::stringMapStoreFactory.store(QString::fromLatin1(storeName)).record(key).put(txn, map);
    }

    void place(const QString& warehouseId, const QString& name, const QString& locationId, bool isDefault) {
        put("warehouses", warehouseId,
            Warehouse{.id = warehouseId, .name = name, .isDefault = isDefault}.toMap());
        WarehouseLocation location;
        location.id = locationId;
        location.warehouseId = warehouseId;
        location.name = QStringLiteral("General");
        location.isDefault = true;
        put("warehouse_locations", locationId, location.toMap());
    }

    // The key is built from article, warehouse and location, so a second call for the same three
    // writes to the same record instead of adding one.
    void balance(const QString& id, const QString& warehouseId, const QString& locationId, double qty) {
        const QString key = StockBalance::keyFor(id, warehouseId, locationId);
        put("stock_balances", key,
            StockBalance{
                .id = key, .itemId = id, .warehouseId = warehouseId, .locationId = locationId, .qty = qty}
                .toMap());
    }

    // Writes the k-th lot of the n-th article: its quantity.
    double lot(const QString& id, int n, int k) {
        // Three numbers are set aside per article, so lot ids never collide: article 10 owns lots
        // 30, 31 and 32, and article 11 would start at 33. They expire in January, February and
        // March 2030, and the day stays within 28 to be valid in February.
        const StockLot lot{.id = text("lot-", n * 3 + k),
                           .itemId = id,
                           .code = text("L-", n * 3 + k),
                           .qty = 4.0 + k,
                           .expiresAt = DateTime::local(2030, 1 + k, 1 + n % 28),
                           .warehouseId = QStringLiteral("wh_main"),
                           .locationId = QStringLiteral("loc_main")};
        put("stock_lots", lot.id, lot.toMap());
        return lot.qty;
    }

    void article(int n) {
        // Bundles are the last of each fifty, 49, 99 and so on. The two articles before one
        // therefore always exist and are plain products: bundle 49 takes two of 48 and one of 47.
        // A bundle's number is never a multiple of ten either, so it cannot also be a lot article.
        const bool bundle = n % bundleEvery == bundleEvery - 1;
        CatalogItem item(stockItemId(n), text("SKU-", n), text("Artículo ", n),
                         bundle ? ItemKind::bundle : ItemKind::product, 10.0 + n % 500, BusinessKind::retail);
        if (bundle) {
            item.bundleParts = {BundlePart{.itemId = stockItemId(n - 1), .qty = 2},
                                BundlePart{.itemId = stockItemId(n - 2), .qty = 1}};
        } else if (n % lotEvery == 0) {
            item.stockMode = StockMode::lot;
            // Every second lot article: 0, 20, 40 and so on.
            item.perishable = n % (2 * lotEvery) == 0;
            // The place's balance holds what its lots hold, as the program keeps it: a sale lowers both.
            double lotsHeld = 0;
            // The lots hold 4, 5 and 6, so the balance written below is 15.
            for (int k = 0; k < 3; ++k)
                lotsHeld += lot(item.id, n, k);
            balance(item.id, QStringLiteral("wh_main"), QStringLiteral("loc_main"), lotsHeld);
        } else {
            // From 20 to 26 in the main warehouse; even-numbered articles also keep 3 in the north
            // one. Bundles reach neither branch and get no balance of their own.
            balance(item.id, QStringLiteral("wh_main"), QStringLiteral("loc_main"), 20.0 + n % 7);
            if (n % 2 == 0)
                balance(item.id, QStringLiteral("wh_north"), QStringLiteral("loc_north"), 3.0);
        }
        put("items", item.id, item.toMap());
    }

    void movement(int n) {
        StockMovement movement;
        movement.id = text("mv-", n);
        movement.createdAt = DateTime::local(2024, 1 + n % 12, 1 + n % 28, n % 24, n % 60);
        // One receipt of 12 for every two sales of one piece. The quantity below tests the same
        // condition, so its sign always agrees with the type.
        movement.type = n % 3 == 0 ? StockMovementType::receipt : StockMovementType::sale;
        // Wraps around the articles so that each movement names one that was written; itemCount
        // must not be 0 here.
        movement.itemId = stockItemId(n % itemCount);
        movement.itemName = text("Artículo ", n % itemCount);
        movement.qty = n % 3 == 0 ? 12.0 : -1.0;
        movement.warehouseId = QStringLiteral("wh_main");
        movement.locationId = QStringLiteral("loc_main");
        put("stock_movements", movement.id, movement.toMap());
    }

private:
    quarnel::Transaction& txn;
    int itemCount;
};

} // namespace

void fillStockBusiness(quarnel::Database& db, int itemCount, int movementCount) {
    db.transaction([itemCount](quarnel::Transaction& txn) {
        Writer writer(txn, itemCount);
        writer.place(QStringLiteral("wh_main"), QStringLiteral("Bodega principal"),
                     QStringLiteral("loc_main"), true);
        writer.place(QStringLiteral("wh_north"), QStringLiteral("Bodega norte"), QStringLiteral("loc_north"),
                     false);
        for (int n = 0; n < itemCount; ++n)
            writer.article(n);
    });
    for (int start = 0; start < movementCount; start += batchSize) {
        db.transaction([start, itemCount](quarnel::Transaction& txn) {
            Writer writer(txn, itemCount);
            for (int n = start; n < start + batchSize; ++n)
                writer.movement(n);
        });
    }
}

} // namespace bench
