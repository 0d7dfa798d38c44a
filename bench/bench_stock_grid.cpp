// The stock column of the catalogue grid: the stock of every active article of a business with 10,000
// articles (normal-mode ones with one or two balances, lot-mode ones with lots, a few bundles) and
// 1,000,000 stock movements, once the store has started. Run it in a Release build.
#include "core/local_zone.h"
#include "data/store/velto_store.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_business.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int itemCount = 10'000;
constexpr int movementCount = 1'000'000;

// The business of the run, written once, and a store started over it.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::vector<CatalogItem> grid;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillStockBusiness(*db, itemCount, movementCount);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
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
    state.counters["items"] = double(data.store->lists().items.size());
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
