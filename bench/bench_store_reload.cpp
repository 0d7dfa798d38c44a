// The store's reload on a large business: 100,000 articles and 1,000,000 stock movements, opened from
// its file in a fresh process as a till is after a restart. Compares a reload after a sale's write with
// a full read of every store, and times a fresh process from its start to the store being ready. Run
// it in a Release build.
#include "core/local_zone.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_till.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;
constexpr int movementCount = 1'000'000;
constexpr auto measureFlag = "--measure-store-file";
constexpr auto readyChildFlag = "--start-store-and-report";

// The database of the run, opened from its file.
struct Business {
    QString path;
    std::shared_ptr<quarnel::Database> db = quarnel::databaseFactoryIo().openDatabase(path);

    StoreOptions options() const { return bench::offlineStoreOptions(db); }
};

std::optional<Business> business;

void BM_ReloadAfterOneSale(benchmark::State& state) {
    test::RecordingPlatform platform;
    VeltoStore store(platform, business->options());
    QCoro::waitFor(store.init());
    static qint64 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::writeSaleWithMovement(*business->db, ++n, itemCount);
        state.ResumeTiming();
        store.reload();
    }
    state.counters["sales"] = double(store.lists().sales.size());
}

// What every reload cost before it knew which stores changed: every store read and sorted again.
void BM_FullReread(benchmark::State& state) {
    test::RecordingPlatform platform;
    for (auto _ : state) {
        std::optional<VeltoStore> store;
        store.emplace(platform, business->options());
        QCoro::waitFor(store->init());
        benchmark::DoNotOptimize(store->lists().items.data());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

// A new process opens the database and starts the store; the time runs from launching the process to
// its report that the store is ready. Runs last: it lets go of the file for the child.
void BM_ProcessStartToStoreReady(benchmark::State& state) {
    static const bool closed = [] {
        business->db->close();
        return true;
    }();
    benchmark::DoNotOptimize(closed);
    for (auto _ : state) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(readyChildFlag), business->path});
        if (!child.waitForReadyRead(300'000))
            throw std::runtime_error("the store did not start");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        child.waitForFinished(300'000);
    }
}

int startStoreAndReport(const QString& path) {
    test::RecordingPlatform platform;
    VeltoStore store(platform,
                     {.openDatabase = [path] { return quarnel::databaseFactoryIo().openDatabase(path); },
                      .cloudOrigin = {},
                      .seedDemoData = false});
    QCoro::waitFor(store.init());
    std::printf("ready %zu\n", store.lists().items.size());
    std::fflush(stdout);
    return 0;
}

int measure(int argc, char** argv, const QString& path) {
    business.emplace(Business{.path = path});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

BENCHMARK(BM_ReloadAfterOneSale)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_FullReread)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ProcessStartToStoreReady)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // As the application does at start-up.
    pinLocalTimeZone();
    if (argc == 3 && std::strcmp(argv[1], readyChildFlag) == 0)
        return startStoreAndReport(QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && std::strcmp(argv[1], measureFlag) == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        argv[2] = argv[0];
        return measure(argc - 2, argv + 2, path);
    }
    // The business is written here and measured in a fresh process, its records not yet read.
    QTemporaryDir dir;
    const QString path = bench::writeStockFile(dir.path(), itemCount, movementCount);
    QStringList arguments{QString::fromLatin1(measureFlag), path};
    for (int n = 1; n < argc; ++n)
        arguments.append(QString::fromLocal8Bit(argv[n]));
    return bench::runFreshProcess(arguments);
}
