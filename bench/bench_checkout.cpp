// Checkout of a five-line ticket on a business of 100,000 articles and 1,000,000 stock movements, opened
// from its file in a fresh process, from the charge to the store reloaded and its listeners told. The
// time per sale leaves out the file syncs, counted apart as "fsync_ms". Run it in a Release build.
#include "core/local_zone.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_till.h"
#include "support/recording_platform.h"
#include "timed_sync_file_system.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;
constexpr int movementCount = 1'000'000;
constexpr auto measureFlag = "--measure-store-file";

struct Business {
    std::shared_ptr<bench::TimedSyncFileSystem> files = std::make_shared<bench::TimedSyncFileSystem>();
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<bench::Till> store;

    explicit Business(const QString& path) {
        db = quarnel::databaseFactoryIo().openDatabase(path, {.fileSystem = files});
        store = std::make_unique<bench::Till>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        store->signInCashier();
    }
};

std::optional<Business> business;

void BM_CheckoutFiveLines(benchmark::State& state) {
    bench::Till& store = *business->store;
    static qint64 next = 0;
    qint64 notified = 0;
    const auto connection = QObject::connect(&store, &VeltoStore::changed, [&notified] { ++notified; });
    bench::Clock::duration syncs{};
    for (auto _ : state) {
        const auto syncedBefore = business->files->synced;
        const auto start = bench::Clock::now();
        benchmark::DoNotOptimize(store.checkoutFiveLines(next++, itemCount));
        const auto elapsed = bench::Clock::now() - start;
        const auto synced = business->files->synced - syncedBefore;
        syncs += synced;
        state.SetIterationTime(std::chrono::duration<double>(elapsed - synced).count());
    }
    QObject::disconnect(connection);
    state.counters["fsync_ms"] = benchmark::Counter(std::chrono::duration<double, std::milli>(syncs).count(),
                                                    benchmark::Counter::kAvgIterations);
    state.counters["notified"] = benchmark::Counter(double(notified), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_CheckoutFiveLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pinLocalTimeZone();
    if (argc >= 3 && std::strcmp(argv[1], measureFlag) == 0) {
        business.emplace(QString::fromLocal8Bit(argv[2]));
        argv[2] = argv[0];
        argc -= 2;
        benchmark::Initialize(&argc, argv + 2);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    // The business is written here and measured in a fresh process, its records not yet read.
    QTemporaryDir dir;
    QStringList arguments{QString::fromLatin1(measureFlag),
                          bench::writeStockFile(dir.path(), itemCount, movementCount)};
    for (int n = 1; n < argc; ++n)
        arguments.append(QString::fromLocal8Bit(argv[n]));
    return bench::runFreshProcess(arguments);
}
