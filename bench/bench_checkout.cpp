// Checkout of a five-line ticket on a business of 100,000 articles and 1,000,000 stock movements,
// from the charge to the store reloaded and its listeners told. The time per sale leaves out the
// file syncs, counted apart as "fsync_ms". Run it in a Release build.
#include "core/local_zone.h"
#include "data/store/velto_store.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/io/posix_file_system.h"
#include "stock_business.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;
constexpr int movementCount = 1'000'000;
constexpr int linesPerTicket = 5;

using Clock = std::chrono::steady_clock;

// The time spent in syncs, added up.
struct SyncTime {
    Clock::duration total{};
};

class TimedFile final : public quarnel::File {
public:
    TimedFile(std::unique_ptr<quarnel::File> file, SyncTime& time)
        : file(std::move(file))
        , time(time) {}

    qint64 size() const override { return file->size(); }
    qint64 read(qint64 offset, char* data, qint64 size) override { return file->read(offset, data, size); }
    void write(qint64 offset, std::span<const QByteArrayView> pieces) override {
        file->write(offset, pieces);
    }
    void truncate(qint64 size) override { file->truncate(size); }
    void allocate(qint64 size) override { file->allocate(size); }
    void sync() override {
        const auto start = Clock::now();
        file->sync();
        time.total += Clock::now() - start;
    }

private:
    std::unique_ptr<quarnel::File> file;
    SyncTime& time;
};

// The local file system, timing every sync of a file or a folder.
class TimedSyncFileSystem final : public quarnel::FileSystem {
public:
    SyncTime time;

    bool isFile(const QString& path) const override { return local->isFile(path); }
    QString canonicalPath(const QString& path) const override { return local->canonicalPath(path); }
    void makeFolders(const QString& folder) override { local->makeFolders(folder); }
    std::unique_ptr<quarnel::File> open(const QString& path, quarnel::FileAccess access) override {
        return std::make_unique<TimedFile>(local->open(path, access), time);
    }
    void rename(const QString& from, const QString& to) override { local->rename(from, to); }
    bool remove(const QString& path) override { return local->remove(path); }
    void syncFolder(const QString& folder) override {
        const auto start = Clock::now();
        local->syncFolder(folder);
        time.total += Clock::now() - start;
    }
    std::unique_ptr<quarnel::File> lock(const QString& path) override { return local->lock(path); }
    QDateTime now() const override { return local->now(); }

private:
    std::shared_ptr<quarnel::FileSystem> local = quarnel::posixFileSystem();
};

// The till: a cashier signs in as the sign-in screen would.
class Till : public VeltoStore {
public:
    using VeltoStore::VeltoStore;

    void signInCashier() {
        setCurrentUser(AppUser(QStringLiteral("u-cajero"), QStringLiteral("Caja 1"), QStringLiteral("caja1"),
                               UserRole::cashier, false));
    }
};

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<TimedSyncFileSystem> files = std::make_shared<TimedSyncFileSystem>();
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<Till> store;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")),
                                                       {.fileSystem = files});
        bench::fillStockBusiness(*db, itemCount, movementCount);
        store = std::make_unique<Till>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        store->signInCashier();
    }
};

// Articles that keep plain balances: neither lot nor bundle ones.
QString balanceArticle(qint64 n) {
    const qint64 spread = 1 + (n * 7) % (itemCount - 2);
    return bench::stockItemId(spread % 10 == 0 || spread % 50 == 49 ? spread + 1 : spread);
}

void BM_CheckoutFiveLines(benchmark::State& state) {
    static Business business;
    Till& store = *business.store;
    qint64 next = 0;
    qint64 notified = 0;
    QObject::connect(&store, &VeltoStore::changed, [&notified] { ++notified; });
    Clock::duration syncs{};
    for (auto _ : state) {
        double total = 0;
        for (int line = 0; line < linesPerTicket; ++line) {
            store.addToCart(*store.itemById(balanceArticle(next++)));
        }
        total = store.cartTotal();
        SalePayment cash;
        cash.amount = total;

        const auto syncedBefore = business.files->time.total;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(store.checkout(PaymentMethod::cash, {cash}));
        const auto elapsed = Clock::now() - start;
        const auto synced = business.files->time.total - syncedBefore;
        syncs += synced;
        state.SetIterationTime(std::chrono::duration<double>(elapsed - synced).count());
    }
    state.counters["fsync_ms"] = benchmark::Counter(std::chrono::duration<double, std::milli>(syncs).count(),
                                                    benchmark::Counter::kAvgIterations);
    state.counters["notified"] = double(notified);
    state.counters["movements"] = double(store.lists().stockMovements.size());
}

} // namespace

BENCHMARK(BM_CheckoutFiveLines)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
