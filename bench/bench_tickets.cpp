// One keystroke in the tickets search, in a business with 100,000 sales and 10,000 customers: the
// filter, the list model's update and the painting of the rows in view. The target is under 16 ms,
// one frame. Run it in a Release build.
#include "data/store/velto_store.h"
#include "domain/models/sales/sale.h"
#include "features/tickets/tickets_model.h"
#include "features/tickets/tickets_page.h"
#include "home_business.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int saleCount = 100'000;
constexpr int customerCount = 10'000;

// The home business's sales gain cashiers and, one in two, a customer, so the search has names to read.
void addCashiersAndCustomers(quarnel::Database& db) {
    static const std::array<QString, 4> cashiers{QStringLiteral("Ana López"), QStringLiteral("Pedro Ruiz"),
                                                 QStringLiteral("Mariana Sol"), QStringLiteral("Luis Gómez")};
    const quarnel::StoreRef sales = quarnel::stringMapStoreFactory.store(QStringLiteral("sales"));
    db.transaction([&](quarnel::Transaction& txn) {
        int n = 0;
        for (const quarnel::RecordSnapshot& record : sales.find(txn)) {
            Sale sale = Sale::fromMap(record.value());
            sale.userName = cashiers[static_cast<std::size_t>(n % 4)];
            if (n % 2 == 0)
                sale.customerId = QStringLiteral("cust-%1").arg(n % customerCount, 6, 10, QLatin1Char('0'));
            sales.record(sale.id).put(txn, sale.toMap());
            ++n;
        }
    });
}

// The business of the run, written once, a store started over it and the tickets page shown.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<TicketsPage> page;
    QLineEdit* search = nullptr;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillSalesAndCustomers(*db, QDate::currentDate(), saleCount, customerCount);
        addCashiersAndCustomers(*db);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        page = std::make_unique<TicketsPage>(*store);
        page->resize(1200, 900);
        page->show();
        QApplication::processEvents();
        search = page->findChild<QLineEdit*>(QStringLiteral("ticketsSearch"));
    }

    // What a keystroke costs on screen: the field's change and the page painted at once.
    void type(const QString& text) const {
        search->setText(text);
        page->repaint();
    }
};

// Made by the first benchmark; its widgets go before the application object does.
std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

// The search holds `before`; the keystroke makes it `after`.
void keystroke(benchmark::State& state, const QString& before, const QString& after) {
    Business& data = business();
    for (auto _ : state) {
        state.PauseTiming();
        data.type(before);
        state.ResumeTiming();
        data.type(after);
    }
    state.counters["sales"] = double(data.store->lists().sales.size());
    state.counters["customers"] = double(data.store->lists().customers.size());
    state.counters["shown"] = double(data.page->model().rowCount());
}

// Every sale is looked at; most of them are found.
void BM_TicketsFirstKeystroke(benchmark::State& state) {
    keystroke(state, QString(), QStringLiteral("a"));
}

// Every sale is looked at again, as a deleted letter widens the search.
void BM_TicketsBackspace(benchmark::State& state) {
    keystroke(state, QStringLiteral("cliente 0012"), QStringLiteral("cliente 001"));
}

// Only what the shorter search found is looked at.
void BM_TicketsNarrowingKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("cliente 001"), QStringLiteral("cliente 0012"));
}

// Back to every sale, from a search that found none.
void BM_TicketsClearingKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("z"), QString());
}

} // namespace

BENCHMARK(BM_TicketsFirstKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicketsBackspace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicketsNarrowingKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TicketsClearingKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
