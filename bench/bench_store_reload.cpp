// The store's reload on a large business: 100,000 articles and 1,000,000 stock movements. Compares a
// reload after a one-record write with a full read of every store, and times a fresh process from its
// start to the store being ready. Run it in a Release build.
#include "core/local_zone.h"
#include "data/store/velto_store.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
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
constexpr int batchSize = 20'000;
constexpr auto readyChildFlag = "--start-store-and-report";

QString text(const char* prefix, qint64 n) {
    return QString::fromLatin1(prefix) + QString::number(n).rightJustified(7, u'0');
}

void fill(quarnel::Database& db) {
    const auto items = quarnel::stringMapStoreFactory.store(QStringLiteral("items"));
    const auto movements = quarnel::stringMapStoreFactory.store(QStringLiteral("stock_movements"));
    for (int start = 0; start < itemCount; start += batchSize) {
        db.transaction([&](quarnel::Transaction& txn) {
            for (int n = start; n < start + batchSize; ++n) {
                CatalogItem item(text("art-", n), text("SKU-", n), text("Artículo ", n), ItemKind::product,
                                 10.0 + n % 500, BusinessKind::retail);
                item.category = QStringLiteral("Ferretería");
                items.record(item.id).put(txn, item.toMap());
            }
        });
    }
    for (int start = 0; start < movementCount; start += batchSize) {
        db.transaction([&](quarnel::Transaction& txn) {
            for (int n = start; n < start + batchSize; ++n) {
                StockMovement movement;
                movement.id = text("mv-", n);
                movement.createdAt = DateTime::local(2024, 1 + n % 12, 1 + n % 28, n % 24, n % 60);
                movement.type = n % 3 == 0 ? StockMovementType::receipt : StockMovementType::sale;
                movement.itemId = text("art-", n % itemCount);
                movement.itemName = text("Artículo ", n % itemCount);
                movement.qty = n % 3 == 0 ? 12.0 : -1.0;
                movement.warehouseId = QStringLiteral("wh_main");
                movement.locationId = QStringLiteral("loc_main");
                movements.record(movement.id).put(txn, movement.toMap());
            }
        });
    }
}

// The database of the run, written once.
struct Business {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("velto.db"));
    std::shared_ptr<quarnel::Database> db;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(path);
        fill(*db);
    }

    StoreOptions options() const { return bench::offlineStoreOptions(db); }
};

Business& business() {
    static Business shared;
    return shared;
}

void putCustomer(quarnel::Database& db, qint64 n) {
    Customer customer;
    customer.id = text("cli-", n);
    customer.name = text("Cliente ", n);
    quarnel::stringMapStoreFactory.store(QStringLiteral("customers"))
        .record(customer.id)
        .put(db, customer.toMap());
}

void BM_ReloadAfterOneWrite(benchmark::State& state) {
    Business& data = business();
    test::RecordingPlatform platform;
    VeltoStore store(platform, data.options());
    QCoro::waitFor(store.init());
    qint64 n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putCustomer(*data.db, ++n);
        state.ResumeTiming();
        store.reload();
    }
    state.counters["movements"] = double(store.lists().stockMovements.size());
}

// What every reload cost before it knew which stores changed: every store read and sorted again.
void BM_FullReread(benchmark::State& state) {
    Business& data = business();
    test::RecordingPlatform platform;
    for (auto _ : state) {
        std::optional<VeltoStore> store;
        store.emplace(platform, data.options());
        QCoro::waitFor(store->init());
        benchmark::DoNotOptimize(store->lists().stockMovements.data());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

// A new process opens the database and starts the store; the time runs from launching the process to
// its report that the store is ready. Runs last: it lets go of the file for the child.
void BM_ProcessStartToStoreReady(benchmark::State& state) {
    Business& data = business();
    data.db->close();
    for (auto _ : state) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(readyChildFlag), data.path});
        if (!child.waitForReadyRead(120'000))
            throw std::runtime_error("the store did not start");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        child.waitForFinished(120'000);
    }
}

int startStoreAndReport(const QString& path) {
    test::RecordingPlatform platform;
    VeltoStore store(platform,
                     {.openDatabase = [path] { return quarnel::databaseFactoryIo().openDatabase(path); },
                      .cloudOrigin = {},
                      .assistant = nullptr,
                      .seedDemoData = false});
    QCoro::waitFor(store.init());
    std::printf("ready %zu\n", store.lists().stockMovements.size());
    std::fflush(stdout);
    return 0;
}

} // namespace

BENCHMARK(BM_ReloadAfterOneWrite)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_FullReread)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProcessStartToStoreReady)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // As the application does at start-up.
    pinLocalTimeZone();
    if (argc == 3 && std::strcmp(argv[1], readyChildFlag) == 0)
        return startStoreAndReport(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
