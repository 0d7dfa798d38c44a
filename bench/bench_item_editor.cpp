// One keystroke in the item editor's "Buscar producto" in a business of 100,000 articles: the products
// matched, the suggestions refilled and shown. The target is under 16 ms, one frame. Run it in a
// Release build.
#include "data/store/velto_store.h"
#include "features/catalogo/editor/articulo_editor_page.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "screen_bench_main.h"
#include "stock_business.h"
#include "support/recording_platform.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int itemCount = 100'000;

// The store with an administrator signed in, as the sign-in leaves it.
class SignedInStore : public VeltoStore {
public:
    using VeltoStore::VeltoStore;
    void signInAdmin() {
        setCurrentUser(AppUser(QStringLiteral("u-admin"), QStringLiteral("Mariana"),
                               QStringLiteral("mariana"), UserRole::admin, false));
    }
};

struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<SignedInStore> store;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        bench::fillStockBusiness(*db, itemCount, 0);
        store = std::make_unique<SignedInStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        store->signInAdmin();
    }
};

std::unique_ptr<Business> shared;

// The search of a new bundle grows by one digit, or loses it again: no article matches, so every one is
// looked at, and the suggestions are refilled.
void BM_BundleSearchKeystroke(benchmark::State& state) {
    if (!shared)
        shared = std::make_unique<Business>();
    auto page = std::make_unique<ArticuloEditorPage>(*shared->store, std::nullopt);
    page->resize(1366, 768);
    page->show();
    page->findChild<QAbstractButton*>(QStringLiteral("editorKind") + QString::number(int(ItemKind::bundle)))
        ->click();
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("bundleSearch"));
    auto* suggestions = page->findChild<QListWidget*>(QStringLiteral("bundleSuggestions"));
    const std::array<QString, 2> texts{QStringLiteral("artículo 9999"), QStringLiteral("artículo 99999")};
    // The first keystroke reads the products once; the ones after it are measured.
    search->setText(texts[1]);
    emit search->textEdited(texts[1]);
    std::size_t turn = 0;
    for (auto _ : state) {
        const QString& text = texts[turn++ % texts.size()];
        search->setText(text);
        emit search->textEdited(text);
        benchmark::DoNotOptimize(suggestions->count());
    }
    state.counters["articles"] = double(shared->store->lists().items.size());
    state.counters["suggested"] = double(suggestions->count());
}

} // namespace

BENCHMARK(BM_BundleSearchKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
