// One keystroke in the counted field of the cash cut screen over 100,000 stored sales: the live cut
// drafted again from the store and the sheet brought up to date and painted. The target is under 16 ms,
// one frame. Measured with a busy day's 1,000 tickets in the open shift, and with every stored sale in it;
// the store's draft alone is measured beside it.
// Run it in a Release build.
#include "core/clock.h"
#include "data/store/velto_store.h"
#include "domain/models/sales/sale.h"
#include "features/reportes/cortes/cortes_page.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace velto;

namespace {

constexpr qint64 storedSales = 100'000;
constexpr int writeBatch = 20'000;
const DateTime shiftOpening = DateTime::local(2026, 12, 13, 8, 0);
const DateTime keystrokeTime = DateTime::local(2026, 12, 13, 20, 0);
// "Now" for the whole run: each business opens its shift in the morning and is counted in the evening.
DateTime benchNow = shiftOpening;

class SignedInStore : public VeltoStore {
public:
    using VeltoStore::VeltoStore;
    void signInCashier() {
        setCurrentUser(AppUser(QStringLiteral("u-cashier"), QStringLiteral("Beto"), QStringLiteral("beto"),
                               UserRole::cashier, false));
    }
};

// The n-th stored sale: the newest `inShift` fall in the open shift, the others on the days before it.
Sale benchSale(qint64 n, qint64 inShift, const QString& shiftId) {
    Sale sale;
    sale.id = QStringLiteral("venta-%1").arg(n, 8, 10, QLatin1Char('0'));
    sale.ticketNo = n + 1;
    const qint64 newest = storedSales - 1 - n;
    if (newest < inShift) {
        sale.createdAt = shiftOpening.addSeconds(1 + newest * (11 * 3600) / inShift);
        sale.cashSessionId = shiftId;
    } else {
        sale.createdAt = shiftOpening.addDays(-1 - int(newest % 99)).addSeconds(newest % 36'000);
    }
    sale.userId = QStringLiteral("u-cashier");
    sale.userName = QStringLiteral("Beto");
    sale.currency = n % 10 == 0 ? MoneyCurrency::usd : MoneyCurrency::mxn;
    SaleLine line;
    line.itemId = QStringLiteral("art-%1").arg(n % 300);
    line.name = QStringLiteral("Artículo %1").arg(n % 300);
    line.qty = double(1 + n % 4);
    line.unitPrice = 10.0 + double(n % 500) / 4.0;
    sale.total = line.qty * line.unitPrice;
    sale.lines = {line};
    SalePayment payment;
    payment.method = n % 3 == 0 ? PaymentMethod::transfer : PaymentMethod::cash;
    payment.amount = sale.total;
    payment.currency = sale.currency;
    sale.payments = {payment};
    return sale;
}

// A business of 100,000 sales with a cashier's shift open, `inShift` of them in it.
struct Business {
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<SignedInStore> store;

    explicit Business(qint64 inShift) {
        benchNow = shiftOpening;
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        store = std::make_unique<SignedInStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        store->signInCashier();
        const QString shiftId = store->openCashSession(1000, 50).id;
        const quarnel::StoreRef sales = quarnel::stringMapStoreFactory.store(QStringLiteral("sales"));
        for (qint64 start = 0; start < storedSales; start += writeBatch) {
            db->transaction([&](quarnel::Transaction& txn) {
                for (qint64 n = start; n < std::min(storedSales, start + writeBatch); ++n) {
                    const Sale sale = benchSale(n, inShift, shiftId);
                    sales.record(sale.id).put(txn, sale.toMap());
                }
            });
        }
        benchNow = keystrokeTime;
        // Recording a move reloads the store with the sales written beside it.
        store->addCashMove(CashMoveKind::cashIn, MoneyCurrency::mxn, 100, QStringLiteral("Otro"), {});
    }
};

// One business per size of the shift, made by the first benchmark that needs it; gone before the
// application object is.
std::map<qint64, std::unique_ptr<Business>> businesses;

Business& business(qint64 inShift) {
    std::unique_ptr<Business>& made = businesses[inShift];
    if (!made)
        made = std::make_unique<Business>(inShift);
    return *made;
}

// A keystroke changes the counted pesos; the queued refresh drafts the cut and updates the sheet, which is
// then painted.
void BM_CortesCountedKeystroke(benchmark::State& state) {
    Business& data = business(state.range(0));
    CortesPage page(*data.store);
    page.resize(1366, 768);
    page.show();
    QCoreApplication::processEvents();
    auto* counted = page.findChild<QLineEdit*>(QStringLiteral("mxnBlockCountedField"));
    const std::array<QString, 2> texts{QStringLiteral("15234.5"), QStringLiteral("15234.55")};
    std::size_t turn = 0;
    for (auto _ : state) {
        counted->setText(texts[turn++ % texts.size()]);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(page.grab());
    }
    state.counters["stored sales"] = double(data.store->lists().sales.size());
    state.counters["tickets in shift"] = double(data.store->draftCut(CashCutType::x).ticketCount);
}

// The store's part of a keystroke alone: the live cut drafted from the typed amounts.
void BM_CortesDraftCut(benchmark::State& state) {
    Business& data = business(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(data.store->draftCut(CashCutType::x, {.counted = 15234.5}));
}

} // namespace

BENCHMARK(BM_CortesCountedKeystroke)->Arg(1'000)->Arg(storedSales)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CortesDraftCut)->Arg(1'000)->Arg(storedSales)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const ScopedNow clock([] { return benchNow; });
    return bench::runScreenBenchmarks(argc, argv, [] { businesses.clear(); });
}
