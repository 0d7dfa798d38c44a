// The home page brought up to date after one store change, in a business with 100,000 articles,
// 100,000 sales and 10,000 customers. Together with the overflow menu's build the target is under
// 16 ms, one frame. Run it in a Release build.
#include "data/store/velto_store.h"
#include "features/inicio/inicio_page.h"
#include "home_business.h"
#include "menu/velto_menu_catalog.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "screen_bench_main.h"
#include "stock_business.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;
constexpr int saleCount = 100'000;
constexpr int customerCount = 10'000;

// The store with an administrator at the till, as the sign-in leaves it.
class SignedInStore : public VeltoStore {
public:
    using VeltoStore::VeltoStore;
    void signInAdmin() {
        setCurrentUser(AppUser(QStringLiteral("u-admin"), QStringLiteral("Ana López"), QStringLiteral("ana"),
                               UserRole::admin, false));
    }
};

// The business of the run, written once, a store started over it and the home page shown.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<SignedInStore> store;
    std::unique_ptr<InicioPage> home;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillStockBusiness(*db, itemCount, 0);
        bench::fillSalesAndCustomers(*db, QDate::currentDate(), saleCount, customerCount);
        store = std::make_unique<SignedInStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        store->signInAdmin();
        home = std::make_unique<InicioPage>(*store);
        home->resize(1200, 900);
        home->show();
        QApplication::processEvents();
    }
};

// Made by the first benchmark; its widgets go before the application object does.
std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

// One change that notifies: the page reads everything it shows again.
void refreshAfterOneChange(benchmark::State& state, const QString& searchText) {
    Business& data = business();
    data.home->findChild<QLineEdit*>(QStringLiteral("homeSearch"))->setText(searchText);
    for (auto _ : state) {
        data.store->setSection(VeltoSection::home);
        benchmark::DoNotOptimize(buildVeltoOverflowMenu(*data.store, true));
    }
    state.counters["articles"] = double(data.store->lists().items.size());
    state.counters["sales"] = double(data.store->lists().sales.size());
    state.counters["customers"] = double(data.store->lists().customers.size());
}

void BM_HomeRefresh(benchmark::State& state) {
    refreshAfterOneChange(state, QString());
}

// A search whose hits lie at the end of the catalogue, so the whole of it is walked.
void BM_HomeRefreshWhileSearching(benchmark::State& state) {
    refreshAfterOneChange(state, QStringLiteral("SKU-0099999"));
}

} // namespace

BENCHMARK(BM_HomeRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeRefreshWhileSearching)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
