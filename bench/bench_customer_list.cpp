// One keystroke in the customers search at 10,000 customers: the filter, the list model's update and
// the painting of the rows in view, as a wide table and as narrow cards. The target is under 16 ms, one
// frame. Run it in a Release build.
#include "data/store/velto_store.h"
#include "domain/models/customers/customer.h"
#include "features/clientes/clientes_page.h"
#include "features/clientes/customer_list_model.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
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

constexpr int customerCount = 10'000;

Customer customerOf(int n) {
    static const std::array<QString, 6> givenNames{QStringLiteral("Ana"),   QStringLiteral("Beto"),
                                                   QStringLiteral("Carla"), QStringLiteral("Daniel"),
                                                   QStringLiteral("Elena"), QStringLiteral("Óscar")};
    static const std::array<QString, 5> surnames{QStringLiteral("López"), QStringLiteral("Ruiz"),
                                                 QStringLiteral("Sol"), QStringLiteral("Gómez"),
                                                 QStringLiteral("Peña")};
    Customer customer;
    customer.id = QStringLiteral("cust-%1").arg(n, 6, 10, QLatin1Char('0'));
    customer.name = QStringLiteral("%1 %2 %3")
                        .arg(givenNames[std::size_t(n) % givenNames.size()],
                             surnames[std::size_t(n / 7) % surnames.size()])
                        .arg(n);
    if (n % 3 != 0)
        customer.phone = QStringLiteral("33 %1 %2")
                             .arg(n % 10'000, 4, 10, QLatin1Char('0'))
                             .arg(n % 97, 4, 10, QLatin1Char('0'));
    if (n % 2 == 0)
        customer.email = QStringLiteral("cliente%1@correo.mx").arg(n);
    if (n % 5 == 0)
        customer.rfc = QStringLiteral("XAXX010101%1").arg(n % 1000, 3, 10, QLatin1Char('0'));
    customer.relationshipStartedAt = DateTime::local(2025, 1, 1);
    return customer;
}

// The customers of the run, written once, a store started over them and the customers page shown.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<ClientesPage> page;
    QLineEdit* search = nullptr;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        const quarnel::StoreRef customers = quarnel::stringMapStoreFactory.store(QStringLiteral("customers"));
        db->transaction([&customers](quarnel::Transaction& txn) {
            for (int n = 0; n < customerCount; ++n) {
                const Customer customer = customerOf(n);
                customers.record(customer.id).put(txn, customer.toMap());
            }
        });
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        page = std::make_unique<ClientesPage>(*store);
        page->show();
        search = page->findChild<QLineEdit*>(QStringLiteral("customerSearch"));
    }

    // The page at a width: 1200 px shows the table, 600 px the cards.
    void resize(int width) const {
        page->resize(width, 900);
        QApplication::processEvents();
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

// The search holds `before`; the keystroke makes it `after`, on a page `state.range(0)` pixels wide.
void keystroke(benchmark::State& state, const QString& before, const QString& after) {
    Business& data = business();
    data.resize(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        data.type(before);
        state.ResumeTiming();
        data.type(after);
    }
    state.counters["customers"] = double(data.store->lists().customers.size());
    state.counters["shown"] = double(data.page->listModel()->rowCount());
}

// Every customer is looked at; a fifth of them pass.
void BM_CustomersFirstKeystroke(benchmark::State& state) {
    keystroke(state, QString(), QStringLiteral("ana"));
}

// A digit more narrows the phones and names to a few.
void BM_CustomersNarrowingKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("33 12"), QStringLiteral("33 123"));
}

// Back to every customer, from a search that found none.
void BM_CustomersClearingKeystroke(benchmark::State& state) {
    keystroke(state, QStringLiteral("z"), QString());
}

} // namespace

BENCHMARK(BM_CustomersFirstKeystroke)->Arg(1200)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomersNarrowingKeystroke)->Arg(1200)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomersClearingKeystroke)->Arg(1200)->Arg(600)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
