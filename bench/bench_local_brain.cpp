// Each local answer of the assistant over a business of 100,000 articles, 100,000 tickets and 10,000
// customers, asked right after a sale on the till, as a shop asks: nothing the sale changed is kept from
// the question before. The sale itself is not timed. Prints the first question's time beside the
// median; the target is under 100 ms each. The process starts its heap as the program does (on large pages).
// Run it in a Release build, on one core.
#include "core/local_zone.h"
#include "data/assistant/local_brain.h"
#include "home_business.h"
#include "large_page_heap.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_business.h"
#include "stock_till.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;
constexpr int saleCount = 100'000;
constexpr int customerCount = 10'000;

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<bench::Till> store;
    qint64 sales = 0;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillStockBusiness(*db, itemCount, 0);
        bench::fillSalesAndCustomers(*db, QDate::currentDate(), saleCount, customerCount);
        store = std::make_unique<bench::Till>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        store->signInCashier();
    }
};

Business& business() {
    static Business shared;
    return shared;
}

double millisecondsOf(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void ask(benchmark::State& state, const QString& question) {
    Business& shop = business();
    const LocalBrain brain;
    std::vector<double> times;
    BrainReply reply;
    for (auto _ : state) {
        shop.store->checkoutFiveLines(++shop.sales, itemCount);
        QElapsedTimer timer;
        timer.start();
        reply = brain.respond(*shop.store, question);
        times.push_back(millisecondsOf(timer));
        state.SetIterationTime(times.back() / 1e3);
        benchmark::DoNotOptimize(reply);
    }
    const double first = times.front();
    std::ranges::sort(times);
    state.counters["first_ms"] = first;
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
    state.SetLabel(reply.text.left(60).toStdString());
}

void question(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
}

} // namespace

BENCHMARK_CAPTURE(ask, stock, QStringLiteral("¿Cuántas piezas de 0054321 hay?"))->Apply(question);
BENCHMARK_CAPTURE(ask, how_today, QStringLiteral("¿Cómo voy hoy?"))->Apply(question);
BENCHMARK_CAPTURE(ask, top_products, QStringLiteral("¿Qué vendí más?"))->Apply(question);
BENCHMARK_CAPTURE(ask, restock, QStringLiteral("¿Qué debo comprar?"))->Apply(question);
BENCHMARK_CAPTURE(ask, slow_moving, QStringLiteral("¿Qué se está quedando sin movimiento?"))->Apply(question);
BENCHMARK_CAPTURE(ask, expiry, QStringLiteral("¿Qué está por caducar?"))->Apply(question);
BENCHMARK_CAPTURE(ask, what_changed, QStringLiteral("¿Qué cambió?"))->Apply(question);
BENCHMARK_CAPTURE(ask, sales, QStringLiteral("ventas contra la semana pasada"))->Apply(question);
BENCHMARK_CAPTURE(ask, customers, QStringLiteral("clientes por atender"))->Apply(question);
BENCHMARK_CAPTURE(ask, appointments, QStringLiteral("citas por confirmar"))->Apply(question);
BENCHMARK_CAPTURE(ask, quote, QStringLiteral("Cotízame 1 del sku SKU-0054321"))->Apply(question);
BENCHMARK_CAPTURE(ask, order, QStringLiteral("pedido 2 SKU-0054321"))->Apply(question);
BENCHMARK_CAPTURE(ask, appointment, QStringLiteral("Agenda una cita Corte para 2026-03-01T10:30"))
    ->Apply(question);
BENCHMARK_CAPTURE(ask, help, QStringLiteral("hola"))->Apply(question);

int main(int argc, char** argv) {
    // As the application does at start-up.
    velto::useLargePagesForHeap();
    QCoreApplication app(argc, argv);
    pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
