// Each local answer of the assistant over a business of 100,000 articles, 100,000 tickets and 10,000
// customers, once the store has started. Run it in a Release build; the target is under 16 ms each.
#include "core/local_zone.h"
#include "data/assistant/local_brain.h"
#include "data/store/velto_store.h"
#include "home_business.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_business.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;
constexpr int saleCount = 100'000;
constexpr int customerCount = 10'000;

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillStockBusiness(*db, itemCount, 0);
        bench::fillSalesAndCustomers(*db, QDate::currentDate(), saleCount, customerCount);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
    }
};

Business& business() {
    static Business shared;
    return shared;
}

void ask(benchmark::State& state, const QString& question) {
    VeltoStore& store = *business().store;
    const LocalBrain brain;
    for (auto _ : state) {
        BrainReply reply = brain.respond(store, question);
        benchmark::DoNotOptimize(reply);
    }
    state.SetLabel(brain.respond(store, question).text.left(60).toStdString());
}

} // namespace

BENCHMARK_CAPTURE(ask, stock, QStringLiteral("¿Cuántas piezas de 0054321 hay?"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, how_today, QStringLiteral("¿Cómo voy hoy?"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, top_products, QStringLiteral("¿Qué vendí más?"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, restock, QStringLiteral("¿Qué debo comprar?"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, slow_moving, QStringLiteral("¿Qué se está quedando sin movimiento?"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, expiry, QStringLiteral("¿Qué está por caducar?"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, what_changed, QStringLiteral("¿Qué cambió?"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, sales, QStringLiteral("ventas contra la semana pasada"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, customers, QStringLiteral("clientes por atender"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, appointments, QStringLiteral("citas por confirmar"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, quote, QStringLiteral("Cotízame 1 del sku SKU-0054321"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, order, QStringLiteral("pedido 2 SKU-0054321"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, appointment, QStringLiteral("Agenda una cita Corte para 2026-03-01T10:30"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ask, help, QStringLiteral("hola"))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // As the application does at start-up.
    pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
