/*
 * Exercises a customer's page from stored records to what the user sees and clicks. Each test
 * builds its own scene, saves the customer and whatever sales, articles or appointments it needs,
 * opens the page and checks labels, lines, navigation or the resulting store state. Two tests also
 * write to the store while the page is open, to check that it follows the change. Several save
 * screenshots along the way.
 */
#include "core/clock.h"
#include "detalle_scene.h"
#include "support/domain_metatypes.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace velto;
using test::customerTicket;
using test::DetalleScene;
using test::storedCustomer;

namespace {

// Fixed moment from which the tickets and appointments are dated, so their order and dates are the
// same on every run.
const DateTime detailNow = DateTime::local(2025, 9, 5, 12, 0);

// A negative count gives a later moment: -24 is one day after detailNow. Widening to qint64 comes
// before the multiplication, which would leave the range of a 32-bit int from 596,524 hours on.
DateTime hoursBefore(int hours) {
    return detailNow.addSeconds(-qint64(hours) * 3600);
}

// The phone, the RFC and the 42 points are expected word for word in the summary by the first
// test, so a change here has to be made there too.
Customer anaWithPhoneAndRfc() {
    Customer ana = storedCustomer("c-ana", "Ana Ruiz", QStringLiteral("3312345678"));
    ana.rfc = QStringLiteral("RUAA800101AB1");
    ana.loyaltyPoints = 42;
    return ana;
}

// Goes through the line of the article first, because the button has the same object name in every
// favourite. Gives nullptr when the article is not among the favourites.
QPushButton* toTillOf(ClienteResumenView* view, const QString& itemId) {
    auto* line = view->findChild<DetailLine*>(QStringLiteral("favorite-") + itemId);
    return line != nullptr ? line->findChild<QPushButton*>(QStringLiteral("favoriteToTill")) : nullptr;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which Qt Test then runs
// once per row with a new scene each time.
class ClienteDetalleTest : public QObject {
    Q_OBJECT

private slots:
    void aCustomerWithoutTicketsShowsNothingBought() {
        // Declared before the scene, so it is destroyed after it and covers the whole life of the
        // page.
        const ScopedNow fixed(detailNow);
        DetalleScene scene;
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.open("c-ana");
        ClienteResumenView* summary = scene.summary();
        QCOMPARE(scene.topTitle(), QStringLiteral("Ana Ruiz"));
        QCOMPARE(DetalleScene::textOf(summary, "summaryName"), QStringLiteral("Ana Ruiz"));
        QCOMPARE(DetalleScene::textOf(summary, "summaryInfo"),
                 QStringLiteral("Cliente · 3312345678 · RUAA800101AB1"));
        QCOMPARE(DetalleScene::textOf(summary, "statSpent"), QStringLiteral("$0.00"));
        QCOMPARE(DetalleScene::textOf(summary, "statTickets"), QStringLiteral("0"));
        QCOMPARE(DetalleScene::textOf(summary, "statPoints"), QStringLiteral("42"));
        // Visibility is checked apart from the text, since a hidden label would still return its
        // text.
        QVERIFY(summary->findChild<QLabel*>(QStringLiteral("noFavorites"))->isVisibleTo(summary));
        QCOMPARE(DetalleScene::textOf(summary, "noFavorites"), QStringLiteral("Sin compras aún"));
        QCOMPARE(DetalleScene::textOf(summary, "noTickets"), QStringLiteral("Sin tickets"));
        // A retail business books no appointments.
        QVERIFY(!summary->findChild<QWidget*>(QStringLiteral("summaryAppointments"))->isVisibleTo(summary));
        test::saveShots(*scene.app, QStringLiteral("cliente-detalle-empty"));
    }

    void theTicketsListTheNewestTwentyAndSpendingTakesReturnsOff() {
        const ScopedNow fixed(detailNow);
        DetalleScene scene;
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        std::vector<Sale> sales;
        // Ticket n is 100 - n hours old, so a higher number is newer: #23 is 77 hours back and #1
        // is 99. The five special sales below are all newer than these.
        for (int n = 1; n <= 23; ++n)
            sales.push_back(customerTicket(QStringLiteral("s-%1").arg(n, 2, 10, QLatin1Char('0')), "c-ana", n,
                                           hoursBefore(100 - n), {{"i-pan", 1, 10}}));
        // A ticket number of 0 means there is none to show; the title then uses the first eight
        // characters of the id in capitals, ABCDEF12.
        Sale unnumbered = customerTicket("abcdef123456", "c-ana", 0, hoursBefore(1), {{"i-pan", 2, 10}});
        Sale returned = customerTicket("s-ret", "c-ana", 30, hoursBefore(2), {{"i-pan", 1, 10}});
        // The amounts of a return stay positive in the record. This flag is what makes the summary
        // subtract them.
        returned.isReturn = true;
        // Fifty loaves at $10 would add $500, so counting this ticket by mistake would be plain in
        // the figures.
        Sale voided = customerTicket("s-void", "c-ana", 31, hoursBefore(3), {{"i-pan", 50, 10}});
        voided.voided = true;
        Sale inDollars = customerTicket("s-usd", "c-ana", 32, hoursBefore(4), {{"i-te", 1, 10}});
        inDollars.currency = MoneyCurrency::usd;
        // Pesos per dollar: US$10 × 17.5 is the $175.00 expected for the tea among the favourites.
        inDollars.exchangeRate = 17.5;
        Sale someoneElse = customerTicket("s-beto", "c-beto", 33, hoursBefore(5), {{"i-pan", 9, 10}});
        for (const Sale& sale : {unnumbered, returned, voided, inDollars, someoneElse})
            sales.push_back(sale);
        scene.putSales(sales);
        scene.open("c-ana");
        ClienteResumenView* summary = scene.summary();

        // 23 × $10, $20 and US$10 at 17.5 spent, $10 given back; the voided ticket counts for nothing.
        QCOMPARE(DetalleScene::textOf(summary, "statSpent"), QStringLiteral("$415.00"));
        // The 23 numbered tickets plus the unnumbered one, the return and the dollar one. A return
        // counts as a ticket; the voided one and the other customer's do not.
        QCOMPARE(DetalleScene::textOf(summary, "statTickets"), QStringLiteral("26"));
        const QStringList tickets = DetalleScene::lines(summary, QStringLiteral("ticket-"));
        QCOMPARE(tickets.size(), ClienteResumenView::listedTickets);
        QVERIFY(tickets.front().startsWith(QStringLiteral("Ticket #ABCDEF12  $20.00 | ")));
        // The return is marked and signed as the tickets list shows it.
        QCOMPARE(tickets.at(1),
                 QStringLiteral("Devolución #30  -$10.00 | ") + formatDateTime(hoursBefore(2)));
        // The line keeps the currency of the ticket, although the amount spent converts it to
        // pesos.
        QVERIFY(tickets.at(2).startsWith(QStringLiteral("Ticket #32  US$10.00 | ")));
        // The unnumbered ticket, the return and the dollar one take three of the twenty places;
        // #23 down to #7 fill the other seventeen.
        QVERIFY(tickets.back().startsWith(QStringLiteral("Ticket #7  $10.00")));
        QVERIFY(!tickets.join(u'\n').contains(QStringLiteral("#31")));
        // 23 + 2 - 1 loaves are one favourite; the dollar tea counts in pesos.
        QCOMPARE(DetalleScene::lines(summary, QStringLiteral("favorite-")),
                 QStringList({QStringLiteral("Artículo i-pan | 24 · $240.00"),
                              QStringLiteral("Artículo i-te | 1 · $175.00")}));
        test::saveShots(*scene.app, QStringLiteral("cliente-detalle-resumen"));

        // "Fiscal e historial" shows the same, kept up to date while it was hidden.
        scene.putSales({customerTicket("s-new", "c-ana", 40, hoursBefore(0), {{"i-pan", 1, 10}})});
        QWidget* history = scene.showTab(QStringLiteral("Fiscal e historial"));
        QCOMPARE(DetalleScene::textOf(history, "statTickets"), QStringLiteral("27"));
        QVERIFY(DetalleScene::lines(history, QStringLiteral("ticket-"))
                    .front()
                    .startsWith(QStringLiteral("Ticket #40 ")));
        // The summary is the hidden tab now, and the pointer taken at the start still refers to
        // the live view.
        QCOMPARE(DetalleScene::textOf(summary, "statTickets"), QStringLiteral("27"));
        test::saveShots(*scene.app, QStringLiteral("cliente-detalle-historial"));
    }

    void favouriteQuantitiesShowTheirFraction_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("shown");
        QTest::newRow("2.5") << 2.5 << QStringLiteral("2.5 · $25.00");
        // Trailing zeros go from the quantity but not from the money: 3.0 shows as 3, while 3 × 10
        // shows as $30.00.
        QTest::newRow("3") << 3.0 << QStringLiteral("3 · $30.00");
        // Three decimals have to survive: 0.125 × 10 is $1.25.
        QTest::newRow("0.125") << 0.125 << QStringLiteral("0.125 · $1.25");
    }
    void favouriteQuantitiesShowTheirFraction() {
        QFETCH(double, qty);
        QFETCH(QString, shown);
        DetalleScene scene;
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.putSales({customerTicket("s-1", "c-ana", 1, detailNow, {{"i-pan", qty, 10}})});
        scene.open("c-ana");
        QCOMPARE(DetalleScene::lines(scene.summary(), QStringLiteral("favorite-")),
                 QStringList{QStringLiteral("Artículo i-pan | ") + shown});
    }

    void appointmentsShowOnlyWhereTheBusinessBooksThem_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<bool>("booked");
        QTest::newRow("retail") << BusinessKind::retail << false;
        QTest::newRow("salon") << BusinessKind::salon << true;
        QTest::newRow("clinic") << BusinessKind::clinic << true;
    }
    void appointmentsShowOnlyWhereTheBusinessBooksThem() {
        QFETCH(BusinessKind, kind);
        QFETCH(bool, booked);
        DetalleScene scene({1366, 768}, kind);
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.open("c-ana");
        ClienteResumenView* summary = scene.summary();
        // The section exists for a retail business too and is merely hidden, which is why the
        // lookup can be dereferenced in every row.
        QCOMPARE(summary->findChild<QWidget*>(QStringLiteral("summaryAppointments"))->isVisibleTo(summary),
                 booked);
        if (booked)
            QCOMPARE(DetalleScene::textOf(summary, "noAppointments"), QStringLiteral("Sin citas"));
    }

    void appointmentsNameTheirServiceAndStatus() {
        DetalleScene scene({1366, 768}, BusinessKind::salon);
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        CatalogItem cut = test::detailArticle("svc-corte", "Corte de cabello");
        // detailArticle builds a retail product; the business line and the kind are both changed
        // to make it a service of this salon.
        cut.giro = BusinessKind::salon;
        cut.kind = ItemKind::service;
        scene.store().saveItem(cut);
        const auto booking = [](const QString& id, const QString& service, const DateTime& at,
                                AppointmentStatus status) {
            Appointment appointment;
            appointment.id = id;
            appointment.customerId = QStringLiteral("c-ana");
            appointment.serviceItemId = service;
            appointment.startAt = at;
            appointment.status = status;
            return appointment;
        };
        // Stored with the earlier one first, while the page is expected to list the later one
        // first, so the sorting is checked as well.
        for (const Appointment& appointment :
             {booking("a-1", "svc-corte", hoursBefore(48), AppointmentStatus::charged),
              booking("a-2", "svc-gone", hoursBefore(-24), AppointmentStatus::noShow)})
            scene.fixture.put(QStringLiteral("appointments"), appointment.id, appointment.toMap());
        scene.store().reload();
        scene.open("c-ana");
        // "svc-gone" was never saved as an article, so its line falls back to the general word
        // "Servicio".
        QCOMPARE(DetalleScene::lines(scene.summary(), QStringLiteral("appointment-")),
                 QStringList({QStringLiteral("Servicio | ") + formatDateTime(hoursBefore(-24)) +
                                  QStringLiteral(" · No se presentó"),
                              QStringLiteral("Corte de cabello | ") + formatDateTime(hoursBefore(48)) +
                                  QStringLiteral(" · Cobrada")}));
        test::saveShots(*scene.app, QStringLiteral("cliente-detalle-citas"));
    }

    void aFavouriteGoesToTheTillForTheCustomer() {
        DetalleScene scene;
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.store().saveItem(test::detailArticle("i-pan", "Pan dulce", 12));
        // "i-gone" is on the ticket but not in the catalogue. It still gets a favourite line,
        // because favourites come from what was sold.
        scene.putSales({customerTicket("s-1", "c-ana", 1, detailNow, {{"i-pan", 2, 12}, {"i-gone", 5, 3}})});
        scene.open("c-ana");

        // The article no longer exists: nothing happens.
        QTest::mouseClick(toTillOf(scene.summary(), "i-gone"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(scene.detail() != nullptr);
        QVERIFY(scene.store().state().ticket.cart.empty());
        QVERIFY(!scene.store().state().ticket.ticketCustomer);

        QTest::mouseClick(toTillOf(scene.summary(), "i-pan"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // Going to the till also takes the customer's page off the stack.
        QCOMPARE(scene.app->navigator().depth(), 0);
        QCOMPARE(scene.store().state().section, VeltoSection::caja);
        const auto& cart = scene.store().state().ticket.cart;
        QCOMPARE(cart.size(), std::size_t(1));
        QCOMPARE(cart.front().item.id, QStringLiteral("i-pan"));
        // One unit goes into the cart, not the two bought on the earlier ticket.
        QCOMPARE(cart.front().qty, 1.0);
        QCOMPARE(scene.store().state().ticket.ticketCustomer->id, QStringLiteral("c-ana"));
    }

    void aRefusedFavouriteKeepsTheCustomerAndSaysWhy() {
        DetalleScene scene;
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        CatalogItem counted = test::detailArticle("i-leche", "Leche");
        // Stock is counted for this article and the test records none on hand, so the till refuses
        // it.
        counted.stockMode = StockMode::normal;
        scene.store().saveItem(counted);
        scene.putSales({customerTicket("s-1", "c-ana", 1, detailNow, {{"i-leche", 1, 10}})});
        scene.open("c-ana");

        QTest::mouseClick(toTillOf(scene.summary(), "i-leche"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(scene.detail() != nullptr);
        QCOMPARE(scene.store().state().section, VeltoSection::clientes);
        QVERIFY(scene.store().state().ticket.cart.empty());
        // The customer stays on the ticket even though the article was turned down.
        QCOMPARE(scene.store().state().ticket.ticketCustomer->id, QStringLiteral("c-ana"));
        const QString message = MessageBar::of(scene.detail())->currentText();
        QVERIFY(!message.isEmpty());
        // The text has to be a message meant for the user, not the wording of an internal error.
        QVERIFY(!message.startsWith(QStringLiteral("Bad state")));
    }

    void aTicketOpensItsSheet() {
        DetalleScene scene;
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.putSales({customerTicket("s-1", "c-ana", 17, detailNow, {{"i-pan", 1, 10}})});
        scene.open("c-ana");
        auto* line = scene.summary()->findChild<DetailLine*>(QStringLiteral("ticket-s-1"));
        // Opens the sheet by keyboard alone: the line takes the focus and has to react to Return.
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Return);
        ResponsiveDialog* sheet = nullptr;
        // The sheet is a window of its own, so the search goes over the application's top-level
        // widgets. qWaitFor keeps handling events between tries and gives up after its time limit.
        QVERIFY(QTest::qWaitFor([&sheet] {
            for (QWidget* shown : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<ResponsiveDialog*>(shown); dialog && dialog->isVisible())
                    sheet = dialog;
            }
            return sheet != nullptr;
        }));
        // Any label with exactly this text counts, wherever it sits in the sheet.
        bool titled = false;
        for (const QLabel* label : sheet->findChildren<QLabel*>())
            titled = titled || label->text() == QStringLiteral("Ticket #17");
        QVERIFY(titled);
        // Closed here so that no open dialog outlives the scene it belongs to.
        sheet->reject();
        QCoreApplication::processEvents();
    }

    void aCustomerNoLongerStoredShowsOnlyThatItIsGone() {
        DetalleScene scene;
        // An unknown id still pushes a page, which shows a notice in place of the customer.
        scene.open("c-nobody");
        QVERIFY(!scene.detail()->showsCustomer());
        QVERIFY(scene.detail()->findChild<QLabel*>(QStringLiteral("clienteMissing"))->isVisible());
        QCOMPARE(scene.detail()->findChild<QLabel*>(QStringLiteral("clienteMissing"))->text(),
                 QStringLiteral("Cliente no disponible"));
        QVERIFY(!scene.detail()->actions()->isVisible());
        // Clears the stack for the second half, where the customer disappears while the page is
        // already open.
        scene.app->navigator().top()->dismiss();
        QCoreApplication::processEvents();

        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.open("c-ana");
        QVERIFY(scene.detail()->showsCustomer());
        QVERIFY(scene.detail()->actions()->isVisible());
        // The page is not opened again after this: it has to notice the change in the store and
        // hide its tabs and actions by itself.
        scene.store().purgeCustomersAndCrm();
        QCoreApplication::processEvents();
        QVERIFY(!scene.detail()->showsCustomer());
        QVERIFY(!scene.detail()->actions()->isVisible());
        QVERIFY(!scene.detail()->tabs()->isVisible());
        test::saveShots(*scene.app, QStringLiteral("cliente-detalle-missing"));
    }

    void theTabsShareTheWidthOrScroll_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolling");
        QTest::newRow("1366") << 1366 << false;
        // The behaviour changes between this row and the next: at 700 the tabs fill the width, one
        // pixel less and they scroll.
        QTest::newRow("700") << 700 << false;
        QTest::newRow("699") << 699 << true;
        QTest::newRow("420") << 420 << true;
    }
    void theTabsShareTheWidthOrScroll() {
        QFETCH(int, width);
        QFETCH(bool, scrolling);
        DetalleScene scene({width, 700});
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.open("c-ana");
        QTabBar* bar = scene.detail()->tabs()->tabBar();
        QStringList titles;
        for (int n = 0; n < bar->count(); ++n)
            titles.append(bar->tabText(n));
        // showTab finds a tab by its exact text, so renaming one here means changing the tests
        // that ask for it as well.
        QCOMPARE(titles, QStringList({"Resumen", "Seguimiento", "Precios", "Fiscal e historial"}));
        QCOMPARE(scene.detail()->tabs()->currentIndex(), 0);
        // The two settings are opposites in each row: at 699 the scroll buttons are on and
        // expanding is off.
        QCOMPARE(bar->usesScrollButtons(), scrolling);
        QCOMPARE(bar->expanding(), !scrolling);
    }

    void theTitleBarEditsAndOpensOpportunitiesWhenItCan() {
        DetalleScene scene;
        scene.store().saveCustomer(anaWithPhoneAndRfc());
        scene.open("c-ana");
        QWidget* actions = scene.detail()->actions();
        // The page was opened without an opportunity opener, so the two buttons that need one are
        // not even created.
        QVERIFY(actions->findChild<QPushButton*>(QStringLiteral("detailQuickQuote")) == nullptr);
        QVERIFY(actions->findChild<QPushButton*>(QStringLiteral("detailNewOpportunity")) == nullptr);
        // "Recordar" needs no opener: the reminder dialog lives beside the page.
        QVERIFY(actions->findChild<QPushButton*>(QStringLiteral("detailRemind")) != nullptr);
        QTest::mouseClick(actions->findChild<QPushButton*>(QStringLiteral("detailEdit")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(scene.editor() != nullptr);
        QCOMPARE(scene.editor()->findChild<QLineEdit*>(QStringLiteral("customerName"))->text(),
                 QStringLiteral("Ana Ruiz"));
        // There are two pages to take off: first the editor, then the customer's page beneath it.
        scene.app->navigator().top()->dismiss();
        QCoreApplication::processEvents();
        scene.app->navigator().top()->dismiss();
        QCoreApplication::processEvents();

        QStringList asked;
        // Writes down the customer's id and the flag instead of opening anything. The flag is how
        // one opener serves both buttons.
        scene.open("c-ana", {.opportunity = [&asked](QWidget&, const Customer& customer, bool quickQuote) {
                       asked.append(customer.id + (quickQuote ? " quick" : " new"));
                   }});
        // Fetched again because the earlier pointer belonged to the page dismissed above.
        actions = scene.detail()->actions();
        QTest::mouseClick(actions->findChild<QPushButton*>(QStringLiteral("detailQuickQuote")),
                          Qt::LeftButton);
        QTest::mouseClick(actions->findChild<QPushButton*>(QStringLiteral("detailNewOpportunity")),
                          Qt::LeftButton);
        QCOMPARE(asked, QStringList({"c-ana quick", "c-ana new"}));
        test::saveShots(*scene.app, QStringLiteral("cliente-detalle-acciones"));
    }

    void theScreensInEveryTab_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("wide") << QSize(1366, 768);
        QTest::newRow("narrow") << QSize(800, 600);
        QTest::newRow("phone") << QSize(600, 800);
    }
    void theScreensInEveryTab() {
        QFETCH(QSize, window);
        const ScopedNow fixed(detailNow);
        DetalleScene scene(window, BusinessKind::salon);
        Customer ana = anaWithPhoneAndRfc();
        // The note, the price rule and the tickets further down give the tabs something to draw.
        ana.notes = QStringLiteral("Prefiere pan integral");
        CustomerProductPriceRule rule;
        rule.itemId = QStringLiteral("i-pan");
        rule.kind = CustomerPriceRuleKind::discountPercent;
        // On the $12 bread saved below, 12.5 % is $1.50, which leaves $10.50.
        rule.discountPercent = 12.5;
        ana.productPriceRules = {rule};
        scene.store().saveCustomer(ana);
        CatalogItem bread = test::detailArticle("i-pan", "Pan dulce", 12);
        bread.giro = BusinessKind::salon;
        scene.store().saveItem(bread);
        std::vector<Sale> sales;
        // Ticket n is n × 20 hours old, so #1 is the newest. Totals run from 12 + 38.50 = $50.50
        // to 72 + 38.50 = $110.50.
        for (int n = 1; n <= 6; ++n)
            sales.push_back(customerTicket(QStringLiteral("s-%1").arg(n), "c-ana", n, hoursBefore(n * 20),
                                           {{"i-pan", n, 12}, {"i-cafe", 1, 38.5}}));
        scene.putSales(sales);
        // The opener does nothing when called; passing one is enough to put the opportunity
        // buttons in the pictures.
        scene.open("c-ana", {.opportunity = [](QWidget&, const Customer&, bool) {}});
        const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
        for (const char* tab : {"Resumen", "Seguimiento", "Precios", "Fiscal e historial"}) {
            // Stops the test when a title no longer matches, before the wrong tab is saved under
            // this name.
            QVERIFY(scene.showTab(QString::fromUtf8(tab)) != nullptr);
            // Only the first word of the title goes into the name: "Fiscal e historial" at 800 by
            // 600 gives cliente-detalle-fiscal-800x600. The size keeps the rows from sharing a
            // name.
            test::saveShots(*scene.app, QStringLiteral("cliente-detalle-%1-%2")
                                            .arg(QString::fromUtf8(tab).section(u' ', 0, 0).toLower(), size));
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it, at
// the end.
VELTO_TEST(ClienteDetalleTest)
#include "tst_cliente_detalle.moc"
