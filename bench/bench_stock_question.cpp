// One stock question of the assistant over a business of 100,000 articles, once the store has started:
// the parse, both scans of the catalogue and the answer. Run it in a Release build; the target is under
// 16 ms.
#include "core/local_zone.h"
#include "data/store/velto_store.h"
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

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillStockBusiness(*db, itemCount, 0);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
    }
};

Business& business() {
    static Business shared;
    return shared;
}

void askStock(benchmark::State& state, const QString& question) {
    VeltoStore& store = *business().store;
    const StockQueryAnswer first = store.answerStockQuery(question);
    if (first.kind != StockQueryMatchKind::exact) {
        state.SkipWithError(first.text.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        StockQueryAnswer answer = store.answerStockQuery(question);
        benchmark::DoNotOptimize(answer);
    }
    state.counters["articles"] = double(store.lists().items.size());
}

// Found by the number in its name, which every article's name (none of them plain ASCII) is compared with.
void BM_StockQuestionByName(benchmark::State& state) {
    askStock(state, QStringLiteral("¿Cuántas piezas de 0054321 hay?"));
}

// Found by its SKU, in one warehouse.
void BM_StockQuestionBySkuInWarehouse(benchmark::State& state) {
    askStock(state, QStringLiteral("Existencia de SKU-0054321 en bodega norte"));
}

} // namespace

BENCHMARK(BM_StockQuestionByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockQuestionBySkuInWarehouse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // As the application does at start-up.
    pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
