/*
 * Checks the tickets page from the outside: records are put into a TicketsScene, the page is
 * opened on them, and the tests read the row model, the list and the sheet that a row opens. Apart
 * from the test of the row texts, they start from the four tickets of putShop, so the numbers they
 * expect follow from its data. A change made after opening goes through the store, by reload or
 * voidSale, and the rows are compared right after it.
 */
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "tickets_scene.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::TicketsScene;

namespace {

// Tickets 12, 112 and 120 among others, newest first 120, 7, 112, 12; customers Ana López and
// Carlos Anaya, the cashiers Mariana and Pedro and one ticket without a cashier.
void putShop(const TicketsScene& scene) {
    // Both customer names contain "ana", as does the cashier Mariana, so one query can match
    // through either field.
    scene.put(test::customerCalled(QStringLiteral("c-ana"), QStringLiteral("Ana López")));
    scene.put(test::customerCalled(QStringLiteral("c-carlos"), QStringLiteral("Carlos Anaya")));
    // The second argument is the minute after 09:00, as the row texts show with 09:05 for 5. The
    // minutes 0, 10, 20 and 30 set the order, not the numbers: 7 is newer than 112.
    scene.put(test::ticketNumbered(12, 0, QStringLiteral("Pedro")));
    scene.put(test::ticketNumbered(112, 10, QStringLiteral("Mariana")));
    scene.put(test::ticketNumbered(7, 20, QStringLiteral("Pedro"), QStringLiteral("c-carlos")));
    scene.put(test::ticketNumbered(120, 30, std::nullopt, QStringLiteral("c-ana")));
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot of the same name, so every row gets a
// scene of its own. The .moc include at the end has to stay because this Q_OBJECT class lives in a
// .cpp file.
class TicketsPageTest : public QObject {
    Q_OBJECT

private slots:
    void theSearchFindsByNumberCashierOrCustomer_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("found");
        QTest::newRow("empty lists all, newest first") << "" << QList<qint64>{120, 7, 112, 12};
        QTest::newRow("blanks only list all") << "   " << QList<qint64>{120, 7, 112, 12};
        // Numbers match on any run of digits: 12 is in 120, 112 and 12 but not in 7.
        QTest::newRow("part of the number") << "12" << QList<qint64>{120, 112, 12};
        QTest::newRow("cashier in another case") << "MARI" << QList<qint64>{112};
        QTest::newRow("trimmed") << "  pedro " << QList<qint64>{7, 12};
        // 120 matches by its customer Ana López, 7 by Carlos Anaya and 112 by the cashier Mariana.
        // 12 has only Pedro and drops out.
        QTest::newRow("cashier or customer") << "ana" << QList<qint64>{120, 7, 112};
        QTest::newRow("customer with accent") << "LÓPEZ" << QList<qint64>{120};
        QTest::newRow("nothing") << "zz" << QList<qint64>{};
    }

    void theSearchFindsByNumberCashierOrCustomer() {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, found);
        TicketsScene scene;
        putShop(scene);
        scene.open();

        scene.typeSearch(query);

        QCOMPARE(scene.shownNumbers(), found);
        // The list and the noTickets label take turns: one of them is visible, depending on
        // whether something was found.
        QCOMPARE(scene.list().isVisible(), !found.isEmpty());
        QCOMPARE(scene.page->findChild<QLabel*>(QStringLiteral("noTickets"))->isVisible(), found.isEmpty());
    }

    void typingOnAndDeletingFindTheSameAsTypingAtOnce() {
        TicketsScene scene;
        putShop(scene);
        scene.open();
        QTest::keyClicks(&scene.search(), QStringLiteral("12"));
        QCOMPARE(scene.shownNumbers(), (QList<qint64>{120, 112, 12}));
        QTest::keyClicks(&scene.search(), QStringLiteral("0"));
        QCOMPARE(scene.shownNumbers(), QList<qint64>{120});
        // Two deletions leave "1", which 120, 112 and 12 contain and 7 does not. The rows dropped
        // for "120" have to come back, so a search that only narrows the rows already shown would
        // fail here.
        QTest::keyClick(&scene.search(), Qt::Key_Backspace);
        QTest::keyClick(&scene.search(), Qt::Key_Backspace);
        QCOMPARE(scene.shownNumbers(), (QList<qint64>{120, 112, 12}));
    }

    void theRowsTellTheKindDateCashierAndPesos_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("amount");
        const Sale charged = test::ticketNumbered(12, 5, QStringLiteral("Pedro"));
        QTest::newRow("sale") << charged << "Ticket #12"
                              << "2 mar 2026 09:05 · Pedro"
                              << "$116.00";
        Sale returned = test::ticketNumbered(13, 5, QStringLiteral("Pedro"));
        // A return carries a positive total; the minus in -$45.00 comes from isReturn.
        returned.isReturn = true;
        returned.originalSaleId = charged.id;
        returned.total = 45;
        returned.totalMxn = 45;
        QTest::newRow("return") << returned << "Devolución #13"
                                << "2 mar 2026 09:05 · Pedro"
                                << "-$45.00";
        Sale voided = charged;
        voided.voided = true;
        // The added word agrees with the noun: Ticket takes anulado, Devolución takes anulada.
        // Voiding leaves the amount as it was.
        QTest::newRow("voided") << voided << "Ticket #12 · anulado"
                                << "2 mar 2026 09:05 · Pedro"
                                << "$116.00";
        // A return voided on another device stays marked as one, with its sign.
        Sale voidedReturn = returned;
        voidedReturn.voided = true;
        QTest::newRow("voided return") << voidedReturn << "Devolución #13 · anulada"
                                       << "2 mar 2026 09:05 · Pedro"
                                       << "-$45.00";
        QTest::newRow("no cashier") << test::ticketNumbered(14, 5, std::nullopt) << "Ticket #14"
                                    << "2 mar 2026 09:05 · —"
                                    << "$116.00";
        Sale dollars = test::ticketNumbered(15, 5, QStringLiteral("Pedro"));
        dollars.currency = MoneyCurrency::usd;
        dollars.total = 10;
        // With no peso total stored, the amount is worked out from the rate: 10 dollars at 18.5
        // give $185.00.
        dollars.totalMxn = std::nullopt;
        dollars.exchangeRate = 18.5;
        QTest::newRow("dollars in pesos") << dollars << "Ticket #15"
                                          << "2 mar 2026 09:05 · Pedro"
                                          << "$185.00";
        Sale unnumbered = test::ticketNumbered(0, 5, QStringLiteral("Pedro"));
        QTest::newRow("no number") << unnumbered << "Ticket #0"
                                   << "2 mar 2026 09:05 · Pedro"
                                   << "$116.00";
    }

    void theRowsTellTheKindDateCashierAndPesos() {
        QFETCH(Sale, sale);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, amount);
        TicketsScene scene;
        scene.put(sale);
        TicketsPage& page = scene.open();

        QCOMPARE(page.model().rowCount(), 1);
        const TicketRow row = page.model().rowAt(0);
        QCOMPARE(row.title, title);
        QCOMPARE(row.subtitle, subtitle);
        QCOMPARE(row.amount, amount);
    }

    void theListFollowsTheStoreAndKeepsTheSearch() {
        TicketsScene scene;
        putShop(scene);
        scene.open();
        scene.search().setFocus();
        QTest::keyClicks(&scene.search(), QStringLiteral("ana"));
        QCOMPARE(scene.shownNumbers(), (QList<qint64>{120, 7, 112}));

        // A new customer's name and a new sale are found without typing again.
        scene.put(test::customerCalled(QStringLiteral("c-juana"), QStringLiteral("Juana")));
        // Pedro does not contain "ana", so ticket 121 can be found only through its customer
        // Juana, and at minute 40 it comes first.
        scene.put(test::ticketNumbered(121, 40, QStringLiteral("Pedro"), QStringLiteral("c-juana")));
        scene.store().reload();
        QCOMPARE(scene.shownNumbers(), (QList<qint64>{121, 120, 7, 112}));
        QCOMPARE(scene.search().text(), QStringLiteral("ana"));
        QVERIFY(scene.search().hasFocus());

        // A customer renamed is found by the new name only.
        scene.put(test::customerCalled(QStringLiteral("c-ana"), QStringLiteral("Beatriz")));
        scene.store().reload();
        // Ticket 120 has no cashier to match, so with its customer now Beatriz it drops out, while
        // 7 and 112 still match by Anaya and Mariana.
        QCOMPARE(scene.shownNumbers(), (QList<qint64>{121, 7, 112}));

        // A customer gone leaves the ticket to its number and cashier.
        scene.scene.fixture.storeRef(QStringLiteral("customers"))
            .record(QStringLiteral("c-juana"))
            .deleteRecord(*scene.scene.fixture.data.db);
        scene.store().reload();
        // Only Pedro is left to match 121 by name, so "ana" no longer finds it, although the sale
        // itself stays.
        QCOMPARE(scene.shownNumbers(), (QList<qint64>{7, 112}));
        scene.typeSearch(QStringLiteral("121"));
        QCOMPARE(scene.shownNumbers(), QList<qint64>{121});
    }

    void aRowOpensItsSheetAndTheListFollowsAVoidBehindIt() {
        TicketsScene scene;
        putShop(scene);
        TicketsPage& page = scene.open();
        scene.typeSearch(QStringLiteral("12"));
        QCOMPARE(page.model().rowAt(2).title, QStringLiteral("Ticket #12"));

        QListView& list = scene.list();
        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the list itself.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(page.model().index(2)).center());
        ResponsiveDialog* sheet = scene.scene.dialog(QStringLiteral("ticketActionsSheet"));
        QVERIFY(sheet != nullptr);
        test::saveShots(page, QStringLiteral("tickets_page"));
        scene.store().voidSale(QStringLiteral("s-12"), QString());

        QCOMPARE(scene.shownNumbers(), (QList<qint64>{120, 112, 12}));
        QCOMPARE(page.model().rowAt(2).title, QStringLiteral("Ticket #12 · anulado"));
        // The open sheet keeps the ticket as it was when opened: its title has no anulado and its
        // void button still exists, although the row behind it has changed.
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("responsiveDialogTitle"))->text(),
                 QStringLiteral("Ticket #12"));
        QVERIFY(sheet->findChild<QPushButton*>(QStringLiteral("ticketVoidButton")) != nullptr);
        sheet->reject();
    }

    void theKeyboardWalksFromTheSearchIntoTheRows() {
        TicketsScene scene;
        putShop(scene);
        scene.open(UserRole::cashier);
        QListView& list = scene.list();
        scene.search().setFocus();
        // Down in the search moves the focus into the list. One more Down and Return open ticket
        // 7, the second of 120, 7, 112, 12, so entering the list must leave the first row current.
        QTest::keyClick(&scene.search(), Qt::Key_Down);
        QVERIFY(list.hasFocus());
        QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Return);
        ResponsiveDialog* sheet = scene.scene.dialog(QStringLiteral("ticketActionsSheet"));
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("responsiveDialogTitle"))->text(),
                 QStringLiteral("Ticket #7"));
        sheet->reject();
    }
};

VELTO_TEST(TicketsPageTest)
#include "tst_tickets_page.moc"
