// The sales report over a month of 100,000 tickets (about 200,000 lines), 10,000 customers and 1,000
// articles in 10 categories: the first build of its rows, the report opened on its page (the longest turn
// of the event loop while its rows are built in slices, target under 100 ms), and what one keystroke in
// its search costs afterwards (filter, sort, KPIs and the page shown). The keystroke's target is under
// 16 ms, one frame. Run it in a Release build, on one core.
#include "data/store/velto_store.h"
#include "domain/models/customers/customer.h"
#include "domain/models/sales/sale.h"
#include "features/reportes/report_pipeline.h"
#include "features/reportes/reportes_page.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int saleCount = 100'000;
constexpr int customerCount = 10'000;
constexpr int articleCount = 1'000;
constexpr int batchSize = 20'000;
const ReportPeriod month{QDate(2026, 3, 1), QDate(2026, 3, 31)};

void putRecord(quarnel::Transaction& txn, const char* storeName, const QString& key,
               const quarnel::Map& map) {
    quarnel::stringMapStoreFactory.store(QString::fromLatin1(storeName)).record(key).put(txn, map);
}

QString articleId(int n) {
    return QStringLiteral("art-%1").arg(n, 4, 10, QLatin1Char('0'));
}

CatalogItem articleOf(int n) {
    CatalogItem item(articleId(n), QStringLiteral("SKU-%1").arg(n), QStringLiteral("Artículo %1").arg(n),
                     ItemKind::product, 10.0 + n % 90, BusinessKind::retail);
    item.category = QStringLiteral("Categoría %1").arg(n % 10);
    return item;
}

Customer customerOf(int n) {
    Customer customer;
    customer.id = QStringLiteral("cust-%1").arg(n, 6, 10, QLatin1Char('0'));
    customer.name = QStringLiteral("Cliente %1").arg(n, 6, 10, QLatin1Char('0'));
    customer.relationshipStartedAt = DateTime::local(2024, 1, 1);
    return customer;
}

// One to three lines; one ticket in 50 a return, one in 20 in dollars, one in two for a customer.
Sale saleOf(int n) {
    static const std::array<QString, 4> cashiers{QStringLiteral("Ana López"), QStringLiteral("Pedro Ruiz"),
                                                 QStringLiteral("Mariana Sol"), QStringLiteral("Luis Gómez")};
    Sale sale;
    sale.id = QStringLiteral("sale-%1").arg(n, 7, 10, QLatin1Char('0'));
    sale.createdAt = DateTime::local(2026, 3, 1 + n % 31, 8 + n % 12, n % 60, n % 59);
    sale.ticketNo = n + 1;
    sale.userName = cashiers[static_cast<std::size_t>(n % 4)];
    if (n % 2 == 0)
        sale.customerId = customerOf(n % customerCount).id;
    sale.isReturn = n % 50 == 0;
    if (n % 20 == 0) {
        sale.currency = MoneyCurrency::usd;
        sale.exchangeRate = 17.5;
    }
    for (int line = 0; line <= n % 3; ++line) {
        const int article = (n * 7 + line * 13) % articleCount;
        SaleLine saleLine;
        saleLine.itemId = articleId(article);
        saleLine.name = QStringLiteral("Artículo %1").arg(article);
        saleLine.qty = 1 + (n + line) % 4;
        saleLine.unitPrice = 10.0 + article % 90;
        sale.lines.push_back(saleLine);
        sale.total += saleLine.qty * saleLine.unitPrice;
    }
    return sale;
}

void fillMonthOfSales(quarnel::Database& db) {
    db.transaction([](quarnel::Transaction& txn) {
        for (int n = 0; n < articleCount; ++n)
            putRecord(txn, "items", articleId(n), articleOf(n).toMap());
        for (int n = 0; n < customerCount; ++n) {
            const Customer customer = customerOf(n);
            putRecord(txn, "customers", customer.id, customer.toMap());
        }
    });
    for (int start = 0; start < saleCount; start += batchSize) {
        db.transaction([start](quarnel::Transaction& txn) {
            for (int n = start; n < std::min(start + batchSize, saleCount); ++n) {
                const Sale sale = saleOf(n);
                putRecord(txn, "sales", sale.id, sale.toMap());
            }
        });
    }
}

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<ReportRowsCache> cache;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        fillMonthOfSales(*db);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        cache = std::make_unique<ReportRowsCache>(*store);
    }
};

std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

// What the screen does with a result: the summary's count, the KPI cards and one page of cells.
qsizetype showFirstPage(const ReportResult& result) {
    const ReportPage page = reportPage(result.rowCount(), 0, 10);
    qsizetype shownCells = qsizetype(result.kpis().size()) + page.rangeText.size();
    for (qsizetype at = page.first; at < page.first + page.count; ++at)
        shownCells += qsizetype(result.row(at).cells.size());
    return shownCells;
}

// The rows built from the store: the first result after opening the report or after a change.
void BM_SalesReportFirstBuild(benchmark::State& state) {
    Business& data = business();
    qsizetype rows = 0;
    for (auto _ : state) {
        ReportRowsCache fresh(*data.store);
        const ReportResult result = fresh.result(ReportKind::sales, month, {});
        benchmark::DoNotOptimize(showFirstPage(result));
        rows = result.rowCount();
    }
    state.counters["sales"] = double(data.store->lists().sales.size());
    state.counters["rows"] = double(rows);
}

double millisecondsOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The page opened on the sales report, shown, until its table is shown. A timer that fires at every turn
// of the event loop measures the gaps between turns: the longest is the longest the window was frozen,
// the page's own opening counted as the first.
void BM_SalesReportOpenOnPage(benchmark::State& state) {
    Business& data = business();
    double longestTurn = 0;
    double opening = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        ReportesPage page(*data.store, ReportKind::sales);
        page.resize(1280, 800);
        page.show();
        longestTurn = std::max(longestTurn, millisecondsOf(whole));
        QEventLoop loop;
        QElapsedTimer turn;
        turn.start();
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
            longestTurn = std::max(longestTurn, millisecondsOf(turn));
            turn.restart();
            if (page.result())
                loop.quit();
        });
        heartbeat.start();
        loop.exec();
        opening = millisecondsOf(whole);
        rows = page.result()->rowCount();
    }
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["open_ms"] = opening;
    state.counters["rows"] = double(rows);
}

// The search holds `before`; the keystroke makes it `after`, over the kept rows.
void keystroke(benchmark::State& state, const QString& before, const QString& after,
               ReportSortKey sortKey = ReportSortKey::date) {
    Business& data = business();
    ReportQuery query{.sortKey = sortKey};
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        query.search = before;
        benchmark::DoNotOptimize(showFirstPage(data.cache->result(ReportKind::sales, month, query)));
        state.ResumeTiming();
        query.search = after;
        const ReportResult result = data.cache->result(ReportKind::sales, month, query);
        benchmark::DoNotOptimize(showFirstPage(result));
        found = result.rowCount();
    }
    state.counters["found"] = double(found);
}

// Every row is looked at; most of them are found.
void BM_SalesReportFirstKeystroke(benchmark::State& state) {
    keystroke(state, QString(), QStringLiteral("a"));
}

// A customer's name: only what the shorter search found is looked at.
void BM_SalesReportNarrowKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("cliente 00123"), QStringLiteral("cliente 001234"));
}

// A deleted letter widens the search: every row is looked at again for a long text.
void BM_SalesReportBackspace(benchmark::State& state) {
    keystroke(state, QStringLiteral("cliente 001234"), QStringLiteral("cliente 00123"));
}

// Back to every row, sorted by amount.
void BM_SalesReportClearingKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("z"), QString(), ReportSortKey::amount);
}

} // namespace

BENCHMARK(BM_SalesReportFirstBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SalesReportOpenOnPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SalesReportFirstKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesReportNarrowKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesReportBackspace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalesReportClearingKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
