// The insights on a large business: 100,000 articles, 100,000 tickets and 10,000 customers. Times a
// reload after one sale's write, which leaves the insights to their first read, that read after it,
// and apart from them the snapshot's fingerprint and the engine alone over the same lists. Run it in
// a Release build.
#include "core/local_zone.h"
#include "domain/pervia/pervia_engine.h"
#include "home_business.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_business.h"
#include "stock_till.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;
constexpr int saleCount = 100'000;
constexpr int customerCount = 10'000;
constexpr int movementCount = 100'000;

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db =
        quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
    test::RecordingPlatform platform;
    std::optional<VeltoStore> store;

    Business() {
        bench::fillStockBusiness(*db, itemCount, movementCount);
        bench::fillSalesAndCustomers(*db, QDate::currentDate(), saleCount, customerCount);
        store.emplace(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
    }
};

Business& business() {
    static Business instance;
    return instance;
}

// One sale's write, then the reload, and with `readInsights` the first read of the insights after it,
// as the orb's recount does. A fixed number of sales, so the business stays the size it is said to be.
void reloadAfterEachSale(benchmark::State& state, bool readInsights) {
    Business& shop = business();
    static qint64 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::writeSaleWithMovement(*shop.db, ++n, itemCount);
        state.ResumeTiming();
        shop.store->reload();
        if (readInsights)
            benchmark::DoNotOptimize(shop.store->perviaInsights().size());
    }
    state.counters["sales"] = double(shop.store->lists().sales.size());
    state.counters["insights"] = double(shop.store->perviaInsights().size());
}

void BM_ReloadAfterOneSale(benchmark::State& state) {
    reloadAfterEachSale(state, false);
}

void BM_InsightsAfterOneSale(benchmark::State& state) {
    reloadAfterEachSale(state, true);
}

void BM_SnapshotAndFingerprint(benchmark::State& state) {
    Business& shop = business();
    for (auto _ : state) {
        const PerviaSnapshot snapshot = shop.store->perviaSnapshot();
        benchmark::DoNotOptimize(PerviaEngine::fingerprint(snapshot));
    }
}

void BM_Engine(benchmark::State& state) {
    Business& shop = business();
    const PerviaSnapshot snapshot = shop.store->perviaSnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(PerviaEngine().analyze(snapshot));
}

} // namespace

BENCHMARK(BM_ReloadAfterOneSale)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_InsightsAfterOneSale)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SnapshotAndFingerprint)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
