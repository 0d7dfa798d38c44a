// The follow-ups workspace following one change of the store, in a business with 10,000 customers and
// 10,000 pending follow-ups (a few hundred overdue, the rest spread over the coming weeks) and 1,000
// opportunities: the lists worked out again, the inbox refilled and the page painted. The target is
// under 16 ms, one frame. Run it in a Release build.
#include "core/clock.h"
#include "data/store/velto_store.h"
#include "domain/models/customers/customer.h"
#include "domain/models/customers/customer_follow_up.h"
#include "domain/models/customers/sales_opportunity.h"
#include "features/seguimientos/seguimientos_page.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int customerCount = 10'000;
constexpr int followUpCount = 10'000;
constexpr int opportunityCount = 1'000;

// Follow-ups and opportunities link to a customer through this same function, so the zero-padded
// form must stay identical on both sides: 42 gives cust-000042.
QString customerId(int n) {
    return QStringLiteral("cust-%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Writes all three stores in one transaction. Past and due dates are offsets from `today`, so the
// share of overdue follow-ups is the same whatever day the benchmark runs.
void fillCustomersAndFollowUps(quarnel::Database& db, const DateTime& today) {
    const auto store = [](const char* name) {
        return quarnel::stringMapStoreFactory.store(QString::fromLatin1(name));
    };
    const quarnel::StoreRef customers = store("customers");
    const quarnel::StoreRef followUps = store("customer_follow_ups");
    const quarnel::StoreRef opportunities = store("sales_opportunities");
    db.transaction([&](quarnel::Transaction& txn) {
        for (int n = 0; n < customerCount; ++n) {
            Customer customer;
            customer.id = customerId(n);
            customer.name = QStringLiteral("Cliente %1").arg(n, 5, 10, QLatin1Char('0'));
            customer.phone = QStringLiteral("33%1").arg(n, 8, 10, QLatin1Char('0'));
            customer.relationshipStartedAt = today.addDays(-(n % 2000));
            customer.allowSpecialMoments = n % 3 == 0;
            // The day stops at 28 so that it exists in any month: n = 59 gives 4 December 2009.
            customer.birthday = DateTime::local(1980 + n % 30, 1 + n % 12, 1 + n % 28);
            customers.record(customer.id).put(txn, customer.toMap());
        }
        for (int n = 0; n < followUpCount; ++n) {
            CustomerFollowUp followUp;
            followUp.id = QStringLiteral("fu-%1").arg(n, 6, 10, QLatin1Char('0'));
            followUp.customerId = customerId(n % customerCount);
            followUp.title = QStringLiteral("Dar seguimiento %1").arg(n);
            // One follow-up per hour, starting 300 hours before `today`: n = 0 to 299 are overdue,
            // n = 300 falls exactly on `today`, and n = 9,999 is due 9,699 hours later.
            followUp.dueAt = today.addSeconds(qint64(n - 300) * 3600);
            followUp.channel = ContactChannel(n % 3);
            followUps.record(followUp.id).put(txn, followUp.toMap());
        }
        for (int n = 0; n < opportunityCount; ++n) {
            SalesOpportunity opportunity;
            opportunity.id = QStringLiteral("op-%1").arg(n, 6, 10, QLatin1Char('0'));
            // Steps of 7 reach at most 6,993 here, so each opportunity gets a different customer;
            // the modulo keeps the id valid if the counts change.
            opportunity.customerId = customerId(n * 7 % customerCount);
            opportunity.title = QStringLiteral("Oportunidad %1").arg(n);
            opportunity.createdAt = today.addDays(-(n % 60));
            opportunity.stage = OpportunityStage(n % 6);
            opportunities.record(opportunity.id).put(txn, opportunity.toMap());
        }
    });
}

// Members are destroyed in reverse order, so the page goes before the store it was built on, and
// the temporary directory goes last.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<SeguimientosPage> page;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        // The records are written before the store's `init()`, and `now()` is read once so that
        // all dates share one origin.
        fillCustomersAndFollowUps(*db, now());
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        page = std::make_unique<SeguimientosPage>(*store);
        page->resize(1366, 768);
        page->show();
        // Handles the events left by the first show here, outside the timed loop.
        QApplication::processEvents();
    }

    // What one notification costs on screen: the page refreshed, the cards it replaced gone and the
    // page painted at once.
    void notify() const {
        emit store->changed();
        // Deferred deletions wait for an event loop, which the timed loop doesn't return to;
        // without this call, widgets released with `deleteLater()` would pile up between
        // iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // `repaint()` paints before it returns, whereas `update()` would only schedule the work
        // and leave it out of the measurement.
        page->repaint();
    }
};

// Held by a pointer so that `main` can hand over a callback that destroys the widgets before
// static destruction.
std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

void BM_SeguimientosRefresh(benchmark::State& state) {
    // The first call fills the database and opens the page, so it stays ahead of the timed loop.
    Business& data = business();
    for (auto _ : state)
        data.notify();
    state.counters["customers"] = double(data.store->lists().customers.size());
    state.counters["pending"] = double(data.page->digest().pending.size());
    state.counters["moments"] = double(data.page->digest().moments.size());
}

} // namespace

BENCHMARK(BM_SeguimientosRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
