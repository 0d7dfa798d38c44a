/*
 * Checks the recent sales on the home page through its widgets: how many rows are visible, in what
 * order, and which title, subtitle and amount they show. The tests put sales into a HomeScene,
 * start it, and read the visible rows back with shownSales. Sales put before start() belong to the
 * first load; for those put later the tests call store().reload() before they look. The
 * table-driven test covers the wording of a single row, the others the choice, order and refresh
 * of the rows.
 */
#include "home_scene.h"
#include "support/domain_metatypes.h"

#include <QtTest>

using namespace velto;
using test::HomeScene;

namespace {

// Holds the label texts as displayed, so the amount is compared with its sign, currency mark and
// separators, not as a number.
struct ShownSale {
    QString title;
    QString subtitle;
    QString amount;
};

// Walks the row widgets recentSale0 to recentSale5 in index order and skips the hidden ones, so
// the size of the result is the number of sales on show. The six widgets must exist even with
// fewer sales, because each is used as soon as it is found.
std::vector<ShownSale> shownSales(HomeScene& scene) {
    std::vector<ShownSale> shown;
    for (int at = 0; at < 6; ++at) {
        QWidget* row = scene.find<>(QStringLiteral("recentSale%1").arg(at));
        if (!row->isVisible())
            continue;
        // The search starts at the row because the label names are the same in each one; a search
        // from the page could return another row's label.
        const auto text = [row](const char* name) {
            return row->findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        shown.push_back({text("saleTitle"), text("saleSubtitle"), text("saleAmount")});
    }
    return shown;
}

// Builds a payment of 50 whose id and label are chosen apart from the kind it is booked as, for
// example "vales" booked as clip.
SalePayment ownMethod(const QString& id, const QString& label, PaymentMethod bookedAs) {
    SalePayment payment = test::paidWith(bookedAs, 50);
    payment.methodId = id;
    payment.methodLabel = label;
    return payment;
}

} // namespace

class RecentSalesTest : public QObject {
    Q_OBJECT

private slots:
    void withoutSalesItSaysWhereToCharge() {
        HomeScene scene;
        scene.start();
        QVERIFY(scene.find<>("noSales")->isVisible());
        QCOMPARE(scene.text("noSales"), QStringLiteral("Aún no hay tickets. Ve a Caja para cobrar."));
        QVERIFY(shownSales(scene).empty());
    }

    void showsTheSixNewestOfEightSales() {
        HomeScene scene;
        // The higher the ticket number, the older the sale: the rows go by time, not by number.
        for (int n = 1; n <= 8; ++n)
            scene.put(test::saleAt(QStringLiteral("s-%1").arg(n), n, test::todayAt(12 - n, 0), 10.0 * n));
        scene.start();
        QVERIFY(!scene.find<>("noSales")->isVisible());
        const std::vector<ShownSale> shown = shownSales(scene);
        // A failed QCOMPARE leaves the test here, so the loop and front() below run only with six
        // rows.
        QCOMPARE(shown.size(), std::size_t(6));
        // Sale n is made at hour 12 - n, so ticket 1 is from 11:00 and ticket 8 from 04:00. Rows 0
        // to 5 must therefore read tickets 1 to 6, and tickets 7 and 8 drop out.
        for (std::size_t at = 0; at < shown.size(); ++at)
            QCOMPARE(shown[at].title, QStringLiteral("Ticket #%1").arg(at + 1));
        QCOMPARE(shown.front().amount, QStringLiteral("$10.00"));
    }

    // Qt Test runs the function of the same name without _data once per row added here. The values
    // after newRow must follow the order and types of the columns.
    void eachRowTellsTheKindTheTimeThePaymentsAndThePesoTotal_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("amount");

        // The payments add up to the total, 1000 + 250.5 = 1250.5, and their names are joined with
        // " + " in the order they were made.
        QTest::newRow("morning, cash then debit card")
            << test::saleAt("s-1", 1, test::todayAt(9, 5), 1250.5,
                            {test::paidWith(PaymentMethod::cash, 1000),
                             test::paidWith(PaymentMethod::debitCard, 250.5)})
            << "Ticket #1"
            << "09:05 · Efectivo + Tarjeta débito"
            << "$1,250.50";
        QTest::newRow("night, by transfer") << test::saleAt("s-1", 1, test::todayAt(22, 45), 80,
                                                            {test::paidWith(PaymentMethod::transfer, 80)})
                                            << "Ticket #1"
                                            << "22:45 · Transferencia"
                                            << "$80.00";

        // Marked and signed as the tickets list shows them.
        Sale returned =
            test::saleAt("s-1", 4, test::todayAt(10, 0), 22, {test::paidWith(PaymentMethod::clip, 22)});
        // The stored total stays a positive 22; the flag alone changes the word in the title and
        // puts the minus before the amount.
        returned.isReturn = true;
        QTest::newRow("a return") << returned << "Devolución #4"
                                  << "10:00 · Clip / tarjeta"
                                  << "-$22.00";
        Sale voided =
            test::saleAt("s-1", 5, test::todayAt(10, 30), 30, {test::paidWith(PaymentMethod::cash, 30)});
        // Voiding adds a suffix to the title but leaves the amount as it was, without a minus.
        voided.voided = true;
        QTest::newRow("a voided ticket") << voided << "Ticket #5 · anulado"
                                         << "10:30 · Efectivo"
                                         << "$30.00";
        // Copied from the return above, so number, time and minus carry over. The suffix agrees
        // with the noun: "anulada" after Devolución, "anulado" after Ticket.
        Sale voidedReturn = returned;
        voidedReturn.voided = true;
        QTest::newRow("a voided return") << voidedReturn << "Devolución #4 · anulada"
                                         << "10:00 · Clip / tarjeta"
                                         << "-$22.00";

        Sale dollars =
            test::saleAt("s-1", 1, test::todayAt(11, 0), 10, {test::paidWith(PaymentMethod::cash, 10)});
        dollars.currency = MoneyCurrency::usd;
        // Pesos per dollar: 10 × 17.5 = 175.
        dollars.exchangeRate = 17.5;
        QTest::newRow("dollars, in pesos") << dollars << "Ticket #1"
                                           << "11:00 · Efectivo"
                                           << "$175.00";

        // The business's own method shows its own name; a renamed built-in one keeps the fixed name.
        QTest::newRow("an added method and a renamed built-in one")
            << test::saleAt("s-1", 1, test::todayAt(12, 0), 100,
                            {ownMethod(QStringLiteral("vales"), QStringLiteral("Vales de despensa"),
                                       PaymentMethod::clip),
                             ownMethod(QStringLiteral("cheque"), QStringLiteral("Cheque nominativo"),
                                       PaymentMethod::cheque)})
            << "Ticket #1"
            << "12:00 · Vales de despensa + Cheque"
            << "$100.00";
    }

    void eachRowTellsTheKindTheTimeThePaymentsAndThePesoTotal() {
        QFETCH(Sale, sale);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, amount);
        HomeScene scene;
        scene.put(sale);
        scene.start();
        const std::vector<ShownSale> shown = shownSales(scene);
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown.front().title, title);
        QCOMPARE(shown.front().subtitle, subtitle);
        QCOMPARE(shown.front().amount, amount);
    }

    // Three sales and the return of the last: the return reads apart from the sale it gives back.
    void aReturnReadsApartFromTheSales() {
        HomeScene scene;
        scene.put(test::saleAt("s-1", 1, test::todayAt(9, 0), 50));
        scene.put(test::saleAt("s-2", 2, test::todayAt(9, 30), 81));
        scene.put(test::saleAt("s-3", 3, test::todayAt(10, 0), 22));
        Sale returned = test::saleAt("s-4", 4, test::todayAt(10, 15), 22);
        returned.isReturn = true;
        // Ties the return to s-3, which has the same total of 22, so title and sign are what tell
        // the two rows apart. At 10:15 the return is the newest and takes row 0, with its sale in
        // row 1.
        returned.originalSaleId = QStringLiteral("s-3");
        scene.put(returned);
        scene.start();
        const std::vector<ShownSale> shown = shownSales(scene);
        QCOMPARE(shown.size(), std::size_t(4));
        QCOMPARE(shown[0].title, QStringLiteral("Devolución #4"));
        QCOMPARE(shown[0].amount, QStringLiteral("-$22.00"));
        QCOMPARE(shown[1].title, QStringLiteral("Ticket #3"));
        QCOMPARE(shown[1].amount, QStringLiteral("$22.00"));
    }

    void aNewSaleShowsWithoutReopeningTheHome() {
        HomeScene scene;
        scene.start();
        scene.put(test::saleAt("s-1", 7, test::todayAt(11, 30), 40));
        // The rows are read straight after this call, with no wait, so the page has to be up to
        // date by the time reload() returns.
        scene.store().reload();
        QVERIFY(!scene.find<>("noSales")->isVisible());
        QCOMPARE(shownSales(scene).front().title, QStringLiteral("Ticket #7"));
    }

    void aSaleMadeWhileAwayShowsOnReturn() {
        HomeScene scene;
        scene.start();
        scene.store().setSection(VeltoSection::caja);
        QVERIFY(!scene.page().isVisible());
        // The sale arrives while the home page is hidden, so its row can only be checked once the
        // section is changed back below.
        scene.put(test::saleAt("s-1", 8, test::todayAt(11, 30), 40));
        scene.store().reload();

        scene.store().setSection(VeltoSection::home);
        QVERIFY(scene.page().isVisible());
        QCOMPARE(shownSales(scene).size(), std::size_t(1));
        QCOMPARE(shownSales(scene).front().title, QStringLiteral("Ticket #8"));
    }
};

VELTO_TEST(RecentSalesTest)
#include "tst_recent_sales.moc"
