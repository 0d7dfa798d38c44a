// One keystroke in the catalogue search at 100,000 articles with 500 suppliers: the search over names,
// SKUs and supplier names, the counters, the model's refresh and the painting of the rows in view. The
// target is under 16 ms, one frame. The first paint of the page, which reads the whole catalogue, is
// measured apart. Run it in a Release build.
#include "data/store/velto_store.h"
#include "features/catalogo/catalog_model.h"
#include "features/catalogo/catalogo_page.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int articleCount = 100'000;
constexpr int supplierCount = 500;
constexpr int priceListCount = 3;

const std::array<QString, 8> articleWords{QStringLiteral("Café"),    QStringLiteral("Tornillo"),
                                          QStringLiteral("Shampoo"), QStringLiteral("Cable"),
                                          QStringLiteral("Queso"),   QStringLiteral("Libreta"),
                                          QStringLiteral("Pintura"), QStringLiteral("Galleta")};

QString supplierId(int n) {
    return QStringLiteral("sup-%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Articles of every kind and stock mode, most with one or two suppliers, and price-list prices for a
// fifth of them.
void fillCatalogue(quarnel::Database& db) {
    const auto store = [](const char* name) {
        return quarnel::stringMapStoreFactory.store(QString::fromLatin1(name));
    };
    db.transaction([&](quarnel::Transaction& txn) {
        for (int n = 0; n < supplierCount; ++n) {
            Supplier supplier{.id = supplierId(n), .name = QStringLiteral("Proveedora %1 del Bajío").arg(n)};
            store("suppliers").record(supplier.id).put(txn, supplier.toMap());
        }
        for (int n = 0; n < priceListCount; ++n) {
            const PriceList list{.id = QStringLiteral("pl-%1").arg(n),
                                 .name = QStringLiteral("Lista %1").arg(n)};
            store("price_lists").record(list.id).put(txn, list.toMap());
        }
        for (int n = 0; n < articleCount; ++n) {
            const QString id = QStringLiteral("art-%1").arg(n, 6, 10, QLatin1Char('0'));
            const ItemKind kind = n % 20 == 0   ? ItemKind::service
                                  : n % 25 == 0 ? ItemKind::bundle
                                                : ItemKind::product;
            CatalogItem item(id, QStringLiteral("SKU-%1").arg(n, 6, 10, QLatin1Char('0')),
                             articleWords[std::size_t(n) % articleWords.size()] +
                                 QStringLiteral(" modelo %1").arg(n),
                             kind, 10 + n % 90, BusinessKind::retail);
            if (kind == ItemKind::product)
                item.stockMode = n % 7 == 0    ? StockMode::lot
                                 : n % 11 == 0 ? StockMode::serial
                                               : StockMode::normal;
            item.active = n % 13 != 0;
            for (int s = 0; s < n % 3; ++s) {
                ItemSupplierPrice price;
                price.supplierId = supplierId((n + s * 37) % supplierCount);
                price.purchasePrice = 5;
                price.preferred = s == 0;
                item.supplierPrices.push_back(price);
            }
            store("items").record(id).put(txn, item.toMap());
            if (n % 5 == 0) {
                PriceListEntry entry;
                entry.id = QStringLiteral("ple-%1").arg(n);
                entry.priceListId = QStringLiteral("pl-%1").arg(n % priceListCount);
                entry.itemId = id;
                entry.price = 9;
                store("price_list_entries").record(entry.id).put(txn, entry.toMap());
            }
        }
    });
}

// The business of the run, written once, with a store started over it.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<CatalogoPage> page;
    QLineEdit* search = nullptr;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        fillCatalogue(*db);
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
    }

    // The page as the section shows it, painted once.
    void openPage() {
        page = std::make_unique<CatalogoPage>(*store, CatalogoOpeners{});
        page->resize(1366, 768);
        page->show();
        page->repaint();
        search = page->findChild<QLineEdit*>(QStringLiteral("catalogSearch"));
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

void BM_CatalogFirstPaint(benchmark::State& state) {
    Business& data = business();
    for (auto _ : state) {
        data.page.reset();
        data.openPage();
    }
    state.counters["articles"] = double(data.page->model().rowCount());
}

// The search holds `before`; the keystroke makes it `after`.
void keystroke(benchmark::State& state, const QString& before, const QString& after) {
    Business& data = business();
    if (!data.page)
        data.openPage();
    for (auto _ : state) {
        state.PauseTiming();
        data.type(before);
        state.ResumeTiming();
        data.type(after);
    }
    state.counters["articles"] = double(articleCount);
    state.counters["shown"] = double(data.page->model().rowCount());
}

// Every article is looked at; most are found.
void BM_CatalogFirstKeystroke(benchmark::State& state) {
    keystroke(state, QString(), QStringLiteral("a"));
}

// A supplier's name finds a few hundred articles through their suppliers.
void BM_CatalogSupplierKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("proveedora 12"), QStringLiteral("proveedora 123"));
}

// A name found nowhere: every name, SKU and supplier is read to the end.
void BM_CatalogNoMatchKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("zzz"), QStringLiteral("zzzz"));
}

// Back to every article.
void BM_CatalogClearingKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("z"), QString());
}

} // namespace

BENCHMARK(BM_CatalogFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CatalogFirstKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogSupplierKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogNoMatchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogClearingKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
