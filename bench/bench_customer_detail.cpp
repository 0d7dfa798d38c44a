// A customer's page following one change of the store, in a business with 100,000 sales, 1,000 of them
// the customer's: the summary's figures, favourites and newest tickets worked out again, its lines
// rebuilt and the page painted. The target is under 16 ms, one frame. Run it in a Release build.
#include "data/store/velto_store.h"
#include "domain/models/sales/sale.h"
#include "features/clientes/detalle/cliente_detalle_page.h"
#include "home_business.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int saleCount = 100'000;
// Each customer holds one sale in a hundred: 1,000 each.
constexpr int customerCount = 100;
const QString measuredCustomer = QStringLiteral("cust-000007");

void shareSalesAmongCustomers(quarnel::Database& db) {
    const quarnel::StoreRef sales = quarnel::stringMapStoreFactory.store(QStringLiteral("sales"));
    db.transaction([&](quarnel::Transaction& txn) {
        int n = 0;
        for (const quarnel::RecordSnapshot& record : sales.find(txn)) {
            Sale sale = Sale::fromMap(record.value());
            sale.customerId = QStringLiteral("cust-%1").arg(n % customerCount, 6, 10, QLatin1Char('0'));
            sale.isReturn = n % 50 == 0;
            sales.record(sale.id).put(txn, sale.toMap());
            ++n;
        }
    });
}

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<ClienteDetallePage> page;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillSalesAndCustomers(*db, QDate::currentDate(), saleCount, customerCount);
        shareSalesAmongCustomers(*db);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        page = std::make_unique<ClienteDetallePage>(*store, measuredCustomer);
        page->resize(1366, 768);
        page->show();
        QApplication::processEvents();
    }

    // What one notification costs on screen: every shown part refreshed, the lines it replaced gone
    // and the page painted at once.
    void notify() const {
        emit store->changed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page->repaint();
    }
};

std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

void BM_CustomerDetailRefresh(benchmark::State& state) {
    Business& data = business();
    for (auto _ : state)
        data.notify();
    state.counters["sales"] = double(data.store->lists().sales.size());
    state.counters["customerSales"] = double(data.store->salesForCustomer(measuredCustomer).size());
}

} // namespace

BENCHMARK(BM_CustomerDetailRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
