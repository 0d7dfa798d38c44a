// One keystroke in the register's search in a business of 10,000 articles: the filter over the
// catalogue, the grid's model brought up to date and the visible tiles painted. The target is under
// 16 ms, one frame. The grid's first paint, with the page's first read of the store, is measured
// apart. Run it in a Release build.
#include "data/store/velto_store.h"
#include "features/caja/caja_page.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "screen_bench_main.h"
#include "stock_business.h"
#include "support/recording_platform.h"

#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int itemCount = 10'000;

// The store with a cashier at the till, as the sign-in leaves it.
class SignedInStore : public VeltoStore {
public:
    using VeltoStore::VeltoStore;
    void signInCashier() {
        setCurrentUser(AppUser(QStringLiteral("u-cashier"), QStringLiteral("Beto"), QStringLiteral("beto"),
                               UserRole::cashier, false));
    }
};

// The business of the run, written once, with a store started over it.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<SignedInStore> store;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillStockBusiness(*db, itemCount, 0);
        store = std::make_unique<SignedInStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        store->signInCashier();
    }
};

// Made by the first benchmark; its widgets go before the application object does.
std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

std::unique_ptr<CajaPage> shownPage(VeltoStore& store) {
    auto page = std::make_unique<CajaPage>(store, false);
    page->resize(1400, 900);
    page->show();
    return page;
}

// A page made and shown, then its grid painted for the first time.
void BM_CajaFirstPaint(benchmark::State& state) {
    Business& data = business();
    for (auto _ : state) {
        const std::unique_ptr<CajaPage> page = shownPage(*data.store);
        benchmark::DoNotOptimize(page->findChild<QListView*>(QStringLiteral("cajaGrid"))->grab());
    }
}

// The search grows by one letter, or loses it again: every article is matched, the grid is reset and
// the tiles in view are painted.
void BM_CajaSearchKeystroke(benchmark::State& state) {
    Business& data = business();
    const std::unique_ptr<CajaPage> page = shownPage(*data.store);
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("cajaSearch"));
    auto* grid = page->findChild<QListView*>(QStringLiteral("cajaGrid"));
    benchmark::DoNotOptimize(grid->grab());
    const std::array<QString, 2> texts{QStringLiteral("sku-000"), QStringLiteral("sku-0009")};
    std::size_t turn = 0;
    for (auto _ : state) {
        search->setText(texts[turn++ % texts.size()]);
        benchmark::DoNotOptimize(grid->grab());
    }
    state.counters["articles"] = double(data.store->lists().items.size());
    state.counters["shown"] = double(grid->model()->rowCount());
}

} // namespace

BENCHMARK(BM_CajaFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CajaSearchKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
