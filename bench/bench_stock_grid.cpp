// The stock column of the catalogue grid: the stock of every active article of a business with 10,000
// articles (normal-mode ones with one or two balances, lot-mode ones with lots, a few bundles) and
// 1,000,000 stock movements, once the store has started. Run it in a Release build.
#include "core/local_zone.h"
#include "data/velto_store.h"
#include "quarnel/api/database_factory.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int itemCount = 10'000;
constexpr int movementCount = 1'000'000;
constexpr int batchSize = 20'000;
// Every tenth article keeps lots, every fiftieth is a bundle; the rest keep balances.
constexpr int lotEvery = 10;
constexpr int bundleEvery = 50;

QString text(const char* prefix, qint64 n) {
    return QString::fromLatin1(prefix) + QString::number(n).rightJustified(7, u'0');
}

QString itemId(qint64 n) {
    return text("art-", n);
}

class Writer {
public:
    explicit Writer(quarnel::Transaction& txn)
        : txn(txn) {}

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

    void balance(const QString& id, const QString& warehouseId, const QString& locationId, double qty) {
        const QString key = StockBalance::keyFor(id, warehouseId, locationId);
        put("stock_balances", key,
            StockBalance{
                .id = key, .itemId = id, .warehouseId = warehouseId, .locationId = locationId, .qty = qty}
                .toMap());
    }

    void lot(const QString& id, int n, int k) {
        const StockLot lot{.id = text("lot-", n * 3 + k),
                           .itemId = id,
                           .code = text("L-", n * 3 + k),
                           .qty = 4.0 + k,
                           .expiresAt = DateTime::local(2030, 1 + k, 1 + n % 28),
                           .warehouseId = QStringLiteral("wh_main"),
                           .locationId = QStringLiteral("loc_main")};
        put("stock_lots", lot.id, lot.toMap());
    }

    void article(int n) {
        const bool bundle = n % bundleEvery == bundleEvery - 1;
        CatalogItem item(itemId(n), text("SKU-", n), text("Artículo ", n),
                         bundle ? ItemKind::bundle : ItemKind::product, 10.0 + n % 500, BusinessKind::retail);
        if (bundle) {
            item.bundleParts = {BundlePart{.itemId = itemId(n - 1), .qty = 2},
                                BundlePart{.itemId = itemId(n - 2), .qty = 1}};
        } else if (n % lotEvery == 0) {
            item.stockMode = StockMode::lot;
            item.perishable = n % (2 * lotEvery) == 0;
            for (int k = 0; k < 3; ++k)
                lot(item.id, n, k);
        } else {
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
        movement.type = n % 3 == 0 ? StockMovementType::receipt : StockMovementType::sale;
        movement.itemId = itemId(n % itemCount);
        movement.itemName = text("Artículo ", n % itemCount);
        movement.qty = n % 3 == 0 ? 12.0 : -1.0;
        movement.warehouseId = QStringLiteral("wh_main");
        movement.locationId = QStringLiteral("loc_main");
        put("stock_movements", movement.id, movement.toMap());
    }

private:
    quarnel::Transaction& txn;
};

void fill(quarnel::Database& db) {
    db.transaction([](quarnel::Transaction& txn) {
        Writer writer(txn);
        writer.place(QStringLiteral("wh_main"), QStringLiteral("Bodega principal"),
                     QStringLiteral("loc_main"), true);
        writer.place(QStringLiteral("wh_north"), QStringLiteral("Bodega norte"), QStringLiteral("loc_north"),
                     false);
        for (int n = 0; n < itemCount; ++n)
            writer.article(n);
    });
    for (int start = 0; start < movementCount; start += batchSize) {
        db.transaction([start](quarnel::Transaction& txn) {
            Writer writer(txn);
            for (int n = start; n < start + batchSize; ++n)
                writer.movement(n);
        });
    }
}

// The business of the run, written once, and a store started over it.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::vector<CatalogItem> grid;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        fill(*db);
        auto opened = db;
        store =
            std::make_unique<VeltoStore>(platform, StoreOptions{.openDatabase = [opened] { return opened; },
                                                                .cloudOrigin = {},
                                                                .assistant = nullptr});
        QCoro::waitFor(store->init());
        grid = store->catalogItems();
    }
};

Business& business() {
    static Business shared;
    return shared;
}

template <double (VeltoStore::*stockOf)(const CatalogItem&) const> void gridStock(benchmark::State& state) {
    Business& data = business();
    double total = 0;
    for (auto _ : state) {
        for (const CatalogItem& item : data.grid)
            total += (data.store.get()->*stockOf)(item);
        benchmark::DoNotOptimize(total);
    }
    state.counters["articles"] = double(data.grid.size());
    state.counters["movements"] = double(data.store->lists().stockMovements.size());
}

// The whole grid per iteration; the target is under 1 ms.
void BM_GridAvailableStock(benchmark::State& state) {
    gridStock<&VeltoStore::availableStock>(state);
}

// The same grid at the point-of-sale place, as the till shows it.
void BM_GridPosAvailableStock(benchmark::State& state) {
    gridStock<&VeltoStore::posAvailableStock>(state);
}

} // namespace

BENCHMARK(BM_GridAvailableStock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridPosAvailableStock)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // As the application does at start-up.
    pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
