// The ticket document of a 30-line sale built from the store, as every print and share does. The target
// is under 20 ms. Run it in a Release build.
#include "data/store/velto_store.h"
#include "documents/ticket_pdf.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int lineCount = 30;

// An empty business with its store started.
struct Business {
    QTemporaryDir dir;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;

    Business() {
        auto db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
    }
};

// A sale of 30 articles, some at a price-list price, paid in two ways.
Sale thirtyLineSale() {
    Sale sale;
    sale.id = QStringLiteral("bench-sale");
    sale.ticketNo = 4821;
    sale.createdAt = DateTime::local(2026, 3, 2, 12, 30);
    sale.userName = QStringLiteral("Beto");
    for (int index = 1; index <= lineCount; ++index) {
        SaleLine line;
        line.itemId = QStringLiteral("i-%1").arg(index);
        line.name = QStringLiteral("Artículo de prueba número %1").arg(index);
        line.qty = index % 4 == 0 ? 2.5 : 1;
        line.unitPrice = 10.5 + index;
        if (index % 5 == 0) {
            line.priceSource = QStringLiteral("Mayoreo");
            line.listedUnitPrice = 12.5 + index;
        }
        sale.total += line.qty * line.unitPrice;
        sale.lines.push_back(line);
    }
    SalePayment cash;
    cash.amount = sale.total - 100;
    SalePayment transfer;
    transfer.method = PaymentMethod::transfer;
    transfer.amount = 100;
    transfer.reference = QStringLiteral("SPEI-2201");
    sale.payments = {cash, transfer};
    sale.received = sale.total;
    sale.change = 0;
    return sale;
}

void BM_TicketPdfThirtyLines(benchmark::State& state) {
    const Business business;
    const Sale sale = thirtyLineSale();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = buildTicketPdf(*business.store, sale);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_TicketPdfThirtyLines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runScreenBenchmarks(argc, argv);
}
