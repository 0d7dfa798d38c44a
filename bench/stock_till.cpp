#include "stock_till.h"

#include "core/clock.h"
#include "home_business.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "stock_business.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <stdexcept>
#include <unistd.h>

using namespace velto;

namespace bench {

namespace {

// A copy leaves its pages to be written back later: the first commit of a measured process would wait
// for hundreds of megabytes. A till's file after a restart is on the disk.
void syncToDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || ::fdatasync(file.handle()) != 0)
        throw std::runtime_error("cannot sync the database file");
}

constexpr int linesPerTicket = 5;
// As fillStockBusiness writes them: every tenth article keeps lots, every fiftieth is a bundle.
bool keepsPlainBalance(qint64 n) {
    return n % 10 != 0 && n % 50 != 49;
}

} // namespace

void Till::signInCashier() {
    setCurrentUser(AppUser(QStringLiteral("u-cajero"), QStringLiteral("Caja 1"), QStringLiteral("caja1"),
                           UserRole::cashier, false));
}

Sale Till::checkoutFiveLines(qint64 n, int itemCount) {
    for (int line = 0; line < linesPerTicket; ++line)
        addToCart(*itemById(balanceArticle(n * linesPerTicket + line, itemCount)));
    SalePayment cash;
    cash.amount = cartTotal();
    return checkout(PaymentMethod::cash, {cash});
}

QString balanceArticle(qint64 n, int itemCount) {
    qint64 article = 1 + (n * 7) % (itemCount - 2);
    while (!keepsPlainBalance(article))
        article = article + 1 < itemCount ? article + 1 : 1;
    return stockItemId(article);
}

void writeSaleWithMovement(quarnel::Database& db, qint64 n, int itemCount) {
    const QString itemId = balanceArticle(n, itemCount);
    Sale sale;
    sale.id = QStringLiteral("bench-sale-%1").arg(n);
    sale.createdAt = now();
    SaleLine line;
    line.itemId = itemId;
    line.name = itemId;
    line.qty = 1;
    line.unitPrice = 10;
    sale.lines = {line};
    sale.total = 10;
    StockMovement movement;
    movement.id = QStringLiteral("bench-mv-%1").arg(n);
    movement.createdAt = sale.createdAt;
    movement.type = StockMovementType::sale;
    movement.itemId = itemId;
    movement.itemName = itemId;
    movement.qty = -1;
    movement.warehouseId = QStringLiteral("wh_main");
    movement.locationId = QStringLiteral("loc_main");
    movement.saleId = sale.id;
    const QString balanceKey =
        StockBalance::keyFor(itemId, QStringLiteral("wh_main"), QStringLiteral("loc_main"));
    const auto balances = quarnel::stringMapStoreFactory.store(QStringLiteral("stock_balances"));
    db.transaction([&](quarnel::Transaction& txn) {
        StockBalance balance = StockBalance::fromMap(balances.record(balanceKey).get(txn).value());
        balance.qty -= 1;
        balances.record(balanceKey).put(txn, balance.toMap());
        quarnel::stringMapStoreFactory.store(QStringLiteral("sales")).record(sale.id).put(txn, sale.toMap());
        quarnel::stringMapStoreFactory.store(QStringLiteral("stock_movements"))
            .record(movement.id)
            .put(txn, movement.toMap());
    });
}

QString writeStockFile(const QString& folder, int itemCount, int movementCount) {
    const int saleCount = movementCount / movementsPerTicket;
    const QString name = QStringLiteral("velto-%1-%2-%3.db").arg(itemCount).arg(movementCount).arg(saleCount);
    const QString path = folder + u'/' + name;
    // The large sizes take minutes to write: a folder named by VELTO_BENCH_FILES keeps each size once
    // written, and every run works on a copy, so its sales never reach the kept file.
    const QString keptFolder = qEnvironmentVariable("VELTO_BENCH_FILES");
    const QString kept = keptFolder.isEmpty() ? QString() : keptFolder + u'/' + name;
    if (!kept.isEmpty() && QFile::exists(kept)) {
        if (!QFile::copy(kept, path))
            throw std::runtime_error("cannot copy the kept database file");
        syncToDisk(path);
        return path;
    }
    const auto db = quarnel::databaseFactoryIo().openDatabase(path);
    fillStockBusiness(*db, itemCount, movementCount);
    fillSalesAndCustomers(*db, QDate::currentDate(), saleCount, 0);
    db->close();
    // Else the measured till's first durable commit would write what the filling left in the page cache.
    syncToDisk(path);
    if (!kept.isEmpty() && !QFile::copy(path, kept))
        throw std::runtime_error("cannot keep the database file");
    return path;
}

int runFreshProcess(const QStringList& arguments) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("the benchmark's child process failed");
    return child.exitCode();
}

} // namespace bench
