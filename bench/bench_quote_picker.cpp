// Opening the quote editor's article picker at 100,000 articles, up to its first paint: the list of the
// active articles, the dialog and the rows in view painted, each with its price for the customer. The
// target is under 16 ms, one frame. Run it in a Release build.
#include "data/store/velto_store.h"
#include "features/cotizaciones/article_picker.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"
#include "widgets/responsive_dialog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int articleCount = 100'000;
const QString priceListId = QStringLiteral("pl-mayoreo");
const QString customerId = QStringLiteral("c-mayoreo");

// Articles priced in both currencies, an eighth of them retired, a fifth with a price-list price, and a
// customer buying by that list.
void fillCatalogue(quarnel::Database& db) {
    const auto store = [](const char* name) {
        return quarnel::stringMapStoreFactory.store(QString::fromLatin1(name));
    };
    db.transaction([&](quarnel::Transaction& txn) {
        const PriceList list{.id = priceListId, .name = QStringLiteral("Mayoreo")};
        store("price_lists").record(list.id).put(txn, list.toMap());
        Customer customer;
        customer.id = customerId;
        customer.name = QStringLiteral("Ferretería del Centro");
        customer.defaultPriceListId = priceListId;
        store("customers").record(customer.id).put(txn, customer.toMap());
        for (int n = 0; n < articleCount; ++n) {
            const QString id = QStringLiteral("art-%1").arg(n, 6, 10, QLatin1Char('0'));
            CatalogItem item(id, QStringLiteral("SKU-%1").arg(n),
                             QStringLiteral("Artículo de prueba %1").arg(n), ItemKind::product, 10 + n % 90,
                             BusinessKind::retail);
            item.priceCurrency = n % 4 == 0 ? MoneyCurrency::usd : MoneyCurrency::mxn;
            item.active = n % 8 != 0;
            store("items").record(id).put(txn, item.toMap());
            if (n % 5 == 0) {
                PriceListEntry entry;
                entry.id = QStringLiteral("ple-%1").arg(n);
                entry.priceListId = priceListId;
                entry.itemId = id;
                entry.price = 9;
                store("price_list_entries").record(entry.id).put(txn, entry.toMap());
            }
        }
    });
}

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    // The editor's window the picker opens over.
    std::unique_ptr<QWidget> window;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        fillCatalogue(*db);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        window = std::make_unique<QWidget>();
        window->resize(1366, 768);
        window->show();
    }
};

std::unique_ptr<Business> shared;

void BM_QuotePickerFirstPaint(benchmark::State& state) {
    if (!shared)
        shared = std::make_unique<Business>();
    Business& data = *shared;
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<ResponsiveDialog> dialog(
            articlePickerDialog(*data.window, *data.store, MoneyCurrency::mxn, customerId));
        dialog->show();
        dialog->repaint();
        state.PauseTiming();
        rows = dialog->findChild<ArticlePickerList*>()->model()->rowCount();
        dialog.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["articles"] = double(articleCount);
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_QuotePickerFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
