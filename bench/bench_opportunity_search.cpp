// One keystroke in the opportunity editor's item search at 100,000 articles: the filter over the
// catalogue, the refill of the completer's model and its popup. The target is under 16 ms, one frame.
// Run it in a Release build.
#include "data/store/velto_store.h"
#include "features/oportunidades/opportunity_editor_page.h"
#include "features/oportunidades/opportunity_products_card.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int articleCount = 100'000;

CatalogItem articleOf(int n) {
    static const std::array<QString, 6> kinds{QStringLiteral("Camisa"),   QStringLiteral("Pantalón"),
                                              QStringLiteral("Zapato"),   QStringLiteral("Corbata"),
                                              QStringLiteral("Chamarra"), QStringLiteral("Calcetín")};
    static const std::array<QString, 4> colours{QStringLiteral("azul"), QStringLiteral("negro"),
                                                QStringLiteral("blanco"), QStringLiteral("gris")};
    CatalogItem item(
        QStringLiteral("item-%1").arg(n, 6, 10, QLatin1Char('0')),
        QStringLiteral("SKU-%1").arg(n, 6, 10, QLatin1Char('0')),
        QStringLiteral("%1 %2 talla %3")
            .arg(kinds[std::size_t(n) % kinds.size()], colours[std::size_t(n / 6) % colours.size()])
            .arg(n % 40),
        ItemKind::product, 100 + n % 500, BusinessKind::retail);
    item.active = n % 10 != 0;
    return item;
}

// The articles written once, a store started over them and the editor shown for a new opportunity.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<OpportunityEditorPage> page;
    QLineEdit* search = nullptr;
    QStandardItemModel* options = nullptr;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        const quarnel::StoreRef items = quarnel::stringMapStoreFactory.store(QStringLiteral("items"));
        db->transaction([&items](quarnel::Transaction& txn) {
            for (int n = 0; n < articleCount; ++n) {
                const CatalogItem item = articleOf(n);
                items.record(item.id).put(txn, item.toMap());
            }
        });
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        page = std::make_unique<OpportunityEditorPage>(*store, std::nullopt, std::nullopt,
                                                       OpportunityEditorOptions{});
        page->resize(1200, 800);
        page->show();
        QApplication::processEvents();
        auto* card = page->findChild<OpportunityProductsCard*>();
        search = card->itemSearch();
        options = card->itemOptions();
        search->setFocus();
    }

    // The last character typed as a person types it: the field's edit signal runs the search.
    void typeLast(const QString& text) const {
        search->setText(text.chopped(1));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.right(1));
        QApplication::sendEvent(search, &press);
    }
};

std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

void keystroke(benchmark::State& state, const QString& typed) {
    Business& data = business();
    for (auto _ : state)
        data.typeLast(typed);
    state.counters["articles"] = double(data.store->lists().items.size());
    state.counters["offered"] = double(data.options->rowCount());
}

// The second character: the first one that searches; many match, the first 40 end the scan early.
void BM_ItemSearchFirstKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("ca"));
}

// A code that matches one article: the whole catalogue is looked at.
void BM_ItemSearchNarrowKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("sku-09999"));
}

// Nothing matches: the whole catalogue is looked at and the popup closes.
void BM_ItemSearchNoMatchKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("xyzw"));
}

} // namespace

BENCHMARK(BM_ItemSearchFirstKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemSearchNarrowKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemSearchNoMatchKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
