/*
 * Follows held carts from the register's button through the sheet that lists them and back to the
 * ticket. The scene fills a fixture with goods, stock and a customer, parks tickets through the
 * store and opens the sheet, whose rows are read from the list's model and clicked at the place
 * the delegate computes for each part. Two states are compared throughout: the open ticket and the
 * store's held carts, newest first. Opening a cart closes the sheet before the ticket changes, so
 * those results are polled, while discarding and changes made in the store are checked at once.
 * Data written to the fixture after the start reaches the store through reload().
 */
#include "caja_scene.h"
#include "features/caja/held_cart_delegate.h"
#include "features/caja/held_carts_button.h"
#include "features/caja/held_carts_model.h"
#include "support/screen_shots.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace velto;
using test::CajaScene;
using test::customer;
using test::goods;
using Part = HeldCartDelegate::Part;

namespace {

// A wide register with a cashier, rice and beans in stock and a customer, at 09:05.
struct HeldScene : CajaScene {
    // The clock and the goods are set before start(), so the store begins with them. A test that
    // changes the fixture later has to call reload() itself.
    explicit HeldScene(int width = 1400) {
        moment = DateTime::local(2026, 3, 2, 9, 5);
        put(goods("i-rice", "Arroz", StockMode::normal, 20));
        stockAtPos("i-rice", 50);
        put(goods("i-beans", "Frijol", StockMode::normal, 30));
        stockAtPos("i-beans", 50);
        put(customer("c-ana", "Ana Ruiz"));
        start(UserRole::cashier, width);
    }

    // The article must already be known to the store, because the result of the lookup is followed
    // without a check.
    void add(const QString& itemId, double qty) { store().addToCart(*store().itemById(itemId), qty); }
    // Parks a ticket of rice, as a plain account or a kiosk order.
    HeldCart park(double qty = 1, bool kioskOrder = false) {
        // Suspending takes the whole open ticket, so anything added before goes into the same held
        // cart. The ticket is empty afterwards, and the returned copy keeps the id for later
        // comparisons.
        add("i-rice", qty);
        return store().suspendCart(kioskOrder);
    }
    const std::vector<HeldCart>& held() { return store().lists().heldCarts; }

    HeldCartsButton* button() { return find<HeldCartsButton>("heldCartsButton"); }
    // The pointer to the button is followed directly, so this suits scenes with a cashier: the
    // kiosk has no such button.
    ResponsiveDialog* openSheet() {
        button()->click();
        return dialog("heldCartsSheet");
    }
    bool sheetOpen() { return find<ResponsiveDialog>("heldCartsSheet") != nullptr; }

    static QListView& list(ResponsiveDialog& sheet) {
        return *sheet.findChild<QListView*>(QStringLiteral("heldCartsList"));
    }
    // The cast holds only as long as the list shows a HeldCartsModel directly. With a proxy model
    // in between it would be undefined behavior.
    static const HeldCartsModel& rows(ResponsiveDialog& sheet) {
        return static_cast<const HeldCartsModel&>(*list(sheet).model());
    }
    static QStringList titles(ResponsiveDialog& sheet) {
        QStringList shown;
        for (int row = 0; row < rows(sheet).rowCount(); ++row)
            shown << rows(sheet).rowAt(row).title;
        return shown;
    }
    // Clicks the part where it is drawn: a row is painted no wider than the list shows it.
    static void clickPart(ResponsiveDialog& sheet, int row, Part part) {
        // The target comes from the delegate's own geometry, so the tests keep working when the
        // row layout changes. A failed QVERIFY leaves only this helper: the failure is recorded,
        // but the calling test runs on without the click.
        QListView& view = list(sheet);
        QRect drawn = view.visualRect(view.model()->index(row, 0));
        drawn.setWidth(std::min(drawn.width(), view.viewport()->width()));
        const QRect target = HeldCartDelegate::partRect(drawn, part);
        QVERIFY(view.viewport()->rect().contains(target));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, target.center());
    }
    // isVisible() also needs the parents to be shown, so a widget of a closed sheet counts as not
    // shown, just like one that doesn't exist.
    static bool shows(ResponsiveDialog& sheet, const QString& name) {
        const auto* widget = sheet.findChild<QWidget*>(name);
        return widget != nullptr && widget->isVisible();
    }
};

} // namespace

class HeldCartsSheetTest : public QObject {
    Q_OBJECT

private slots:
    void rowsTellWhatEachCartHolds_data() {
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<bool>("kioskOrder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("action");
        // 1.5 + 2 gives "3.5 art.", and the whole sum in the next row is written "3" without a
        // decimal part.
        QTest::newRow("a decimal sum") << QList<double>{1.5, 2} << false << "Cuenta 1"
                                       << "3.5 art. · 09:05"
                                       << "Abrir";
        QTest::newRow("a whole sum") << QList<double>{1, 2} << false << "Cuenta 1"
                                     << "3 art. · 09:05"
                                     << "Abrir";
        // A kiosk order has its own numbering, a prefix in the subtitle and another action word. 2
        // + 0.25 shows that two decimals are kept.
        QTest::newRow("a kiosk order") << QList<double>{2, 0.25} << true << "Pedido K-1"
                                       << "Pedido de kiosco · 2.25 art. · 09:05"
                                       << "Atender";
    }
    void rowsTellWhatEachCartHolds() {
        QFETCH(QList<double>, quantities);
        QFETCH(bool, kioskOrder);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, action);
        HeldScene scene;
        // Two different articles make two lines, so the quantity shown has to be a sum over the
        // lines.
        scene.add("i-rice", quantities[0]);
        scene.add("i-beans", quantities[1]);
        scene.store().suspendCart(kioskOrder);
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(HeldScene::rows(*sheet).rowCount(), 1);
        const HeldCartRow& row = HeldScene::rows(*sheet).rowAt(0);
        QCOMPARE(row.title, title);
        QCOMPARE(row.subtitle, subtitle);
        QCOMPARE(row.action, action);
        QCOMPARE(row.kioskOrder, kioskOrder);
        // Positions count from 1, unlike the row index 0 used to fetch the row.
        QCOMPARE(row.position, 1);
    }

    void aHeldChargeSaysWhatItCharges_data() {
        QTest::addColumn<QString>("appointmentId");
        QTest::addColumn<QString>("quoteId");
        QTest::addColumn<QString>("opportunityId");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("an appointment") << "a-1"
                                        << ""
                                        << ""
                                        << "Cita · 2 art. · 09:05";
        // With both ids set the appointment wins, so the row says "Cita" and the opportunity isn't
        // mentioned.
        QTest::newRow("an appointment of an opportunity") << "a-1"
                                                          << ""
                                                          << "o-1"
                                                          << "Cita · 2 art. · 09:05";
        QTest::newRow("a quote") << ""
                                 << "q-1"
                                 << ""
                                 << "Cotización · 2 art. · 09:05";
        QTest::newRow("an opportunity") << ""
                                        << ""
                                        << "o-1"
                                        << "Oportunidad · 2 art. · 09:05";
    }
    void aHeldChargeSaysWhatItCharges() {
        QFETCH(QString, appointmentId);
        QFETCH(QString, quoteId);
        QFETCH(QString, opportunityId);
        QFETCH(QString, subtitle);
        // The table can only hold texts, so an empty column is turned into an absent id before it
        // reaches the cart.
        const auto idOrNone = [](const QString& id) {
            return id.isEmpty() ? std::nullopt : std::optional(id);
        };
        // Built by hand without scene or store, since heldCartRow needs nothing but the cart and
        // its position. The single line of 2 and the time give the "2 art. · 09:05" that each row
        // expects.
        HeldCart held;
        held.id = QStringLiteral("h-1");
        held.heldAt = DateTime::local(2026, 3, 2, 9, 5);
        held.label = QStringLiteral("Ana Ruiz");
        held.lines = {HeldCartLine{QStringLiteral("i-rice"), 2, std::nullopt, {}, std::nullopt}};
        held.appointmentId = idOrNone(appointmentId);
        held.quoteId = idOrNone(quoteId);
        held.opportunityId = idOrNone(opportunityId);
        const HeldCartRow row = heldCartRow(held, 1);
        QCOMPARE(row.subtitle, subtitle);
        QCOMPARE(row.action, QStringLiteral("Abrir"));
    }

    void parkingFromTheSheetNumbersTheAccountAndCloses() {
        HeldScene scene;
        scene.park();
        // Each cart gets its own time, so newest first is a definite order when the titles are
        // compared below.
        scene.moment = DateTime::local(2026, 3, 2, 9, 10);
        scene.park();
        scene.moment = DateTime::local(2026, 3, 2, 9, 30);
        scene.add("i-beans", 2);
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QVERIFY(HeldScene::shows(*sheet, "suspendCurrentTicket"));
        QCOMPARE(sheet->findChild<QPushButton*>(QStringLiteral("suspendCurrentTicket"))->text(),
                 QStringLiteral("Suspender cuenta actual"));
        // Two accounts are held already, so this one becomes "Cuenta 3". The press also closes the
        // sheet, whose pointer must not be used again: it is fetched anew below.
        sheet->findChild<QPushButton*>(QStringLiteral("suspendCurrentTicket"))->click();
        QTRY_VERIFY(!scene.sheetOpen());
        QVERIFY(scene.cart().empty());
        QCOMPARE(scene.held().size(), 3u);
        QCOMPARE(scene.held().front().label, QStringLiteral("Cuenta 3"));
        QCOMPARE(scene.button()->count(), 3);

        sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(HeldScene::titles(*sheet), (QStringList{"Cuenta 3", "Cuenta 2", "Cuenta 1"}));
        // Parking has emptied the ticket, and with nothing left to park the button is hidden.
        QVERIFY(!HeldScene::shows(*sheet, "suspendCurrentTicket"));
    }

    void openingParksTheOpenTicketFirst_data() {
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<QString>("parkedAs");
        // A ticket parked to make room for another is called "Cuenta actual" instead of getting a
        // number, unless it has a customer, whose name is then used.
        QTest::newRow("no customer") << false << "Cuenta actual";
        QTest::newRow("a customer") << true << "Ana Ruiz";
    }
    void openingParksTheOpenTicketFirst() {
        QFETCH(bool, withCustomer);
        QFETCH(QString, parkedAs);
        HeldScene scene;
        scene.moment = DateTime::local(2026, 3, 2, 9, 0);
        scene.park(4);
        scene.moment = DateTime::local(2026, 3, 2, 9, 5);
        // The later of the two parked tickets, so it stands in row 0. Its 2 of rice tell it apart
        // from the older cart with 4.
        const HeldCart opened = scene.park(2);
        scene.moment = DateTime::local(2026, 3, 2, 9, 10);
        scene.add("i-beans", 3);
        if (withCustomer)
            scene.store().selectTicketCustomer(*scene.store().customerById(QStringLiteral("c-ana")));

        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(HeldScene::rows(*sheet).rowAt(0).id, opened.id);
        HeldScene::clickPart(*sheet, 0, Part::open);
        QTRY_VERIFY(!scene.sheetOpen());
        // The held cart opens once the sheet has gone.
        QTRY_COMPARE(scene.cart().front().item.id, QStringLiteral("i-rice"));
        QCOMPARE(scene.cart().size(), 1u);
        // Exactly the 2 of the opened cart: nothing is merged with the 3 beans that were on the
        // ticket.
        QCOMPARE(scene.cart().front().qty, 2.0);
        // The customer leaves with the parked ticket and doesn't stay on the cart that was opened,
        // which had none.
        QVERIFY(!scene.store().state().ticket.ticketCustomer.has_value());

        sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        // "Cuenta 2" is missing because it is the open ticket now. The parked one is on top with
        // its 3 beans and the time of parking, 09:10.
        QCOMPARE(HeldScene::titles(*sheet), (QStringList{parkedAs, "Cuenta 1"}));
        QCOMPARE(HeldScene::rows(*sheet).rowAt(0).subtitle, QStringLiteral("3 art. · 09:10"));
    }

    void aResumeRefusedForStockLeavesTicketAndHeldCart() {
        HeldScene scene;
        const HeldCart parked = scene.park(5);
        // The stock drops from 50 to 2 after 5 were parked, and the store learns of it through
        // reload().
        scene.stockAtPos("i-rice", 2);
        scene.store().reload();
        scene.add("i-beans", 1);

        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        HeldScene::clickPart(*sheet, 0, Part::open);
        // The cart isn't opened in part with the 2 that are left. It stays held with its 5, and
        // the beans on the ticket are not parked either.
        QTRY_COMPARE(scene.message(), QStringLiteral("Sin existencias de Arroz: hay 2 aquí"));
        QVERIFY(!scene.sheetOpen());
        QCOMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().item.id, QStringLiteral("i-beans"));
        QCOMPARE(scene.held().size(), 1u);
        QCOMPARE(scene.held().front().id, parked.id);
        QCOMPARE(scene.held().front().lines.front().qty, 5.0);
    }

    // Two dryers held on their own serials; one is sold meanwhile on another device, and the rice's
    // article is put away. The rest opens and the message names what stayed out.
    void aHeldTicketOpensWithoutWhatIsGoneAndNamesIt() {
        HeldScene scene;
        scene.put(goods("i-dryer", "Secadora pro", StockMode::serial, 900));
        scene.stockAtPos("i-dryer", 2);
        scene.serial("d1", "i-dryer");
        scene.serial("d2", "i-dryer");
        scene.store().reload();
        // Each dryer is added with its own serial, so that later one can drop out while the other
        // stays.
        for (const QString& serialId : {QStringLiteral("d1"), QStringLiteral("d2")})
            scene.store().addToCart(*scene.store().itemById(QStringLiteral("i-dryer")), 1, std::nullopt,
                                    QStringList{serialId});
        scene.add("i-rice", 2);
        scene.add("i-beans", 1);
        scene.store().suspendCart();
        // The sale is written straight to the fixture, as another device would leave it. The store
        // doesn't know of it until reload(), after the cart was held.
        StockSerial sold{.id = "d1", .itemId = "i-dryer", .serial = "SN-d1"};
        sold.sold = true;
        scene.fixture.put("stock_serials", sold.id, sold.toMap());
        CatalogItem rice = *scene.store().itemById(QStringLiteral("i-rice"));
        rice.active = false;
        scene.put(rice);
        scene.store().reload();

        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        HeldScene::clickPart(*sheet, 0, Part::open);
        // One message covers both losses, the sold serial first and the withdrawn article after
        // the semicolon.
        QTRY_COMPARE(scene.message(),
                     QStringLiteral("La serie SN-d1 de Secadora pro ya se vendió; Arroz ya no está "
                                    "disponible: quedaron fuera del ticket."));
        // Four units were held in three lines: two dryers, rice and beans. The dryer line stays
        // with d2 alone, the rice line goes and the beans are untouched.
        QCOMPARE(scene.cart().size(), 2u);
        QCOMPARE(scene.cart().front().item.id, QStringLiteral("i-dryer"));
        QCOMPARE(scene.cart().front().serialIds, QStringList{"d2"});
        QCOMPARE(scene.cart().back().item.id, QStringLiteral("i-beans"));
        // The held cart is used up even though it opened only in part, so what was left out isn't
        // kept for a second try.
        QVERIFY(scene.held().empty());
        test::saveShots(*scene.app, QStringLiteral("caja-held-ticket-left-out"));
    }

    void aKioskOrderIsAttendedFromTheKeyboard() {
        HeldScene scene;
        scene.park(1);
        scene.moment = DateTime::local(2026, 3, 2, 9, 20);
        scene.add("i-beans", 2);
        const HeldCart order = scene.store().suspendCart(true);

        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        // The order was parked at 09:20, after the plain account, so it is the first row. The two
        // rows show that the action word depends on the cart and not on the sheet.
        QCOMPARE(HeldScene::rows(*sheet).rowAt(0).action, QStringLiteral("Atender"));
        QCOMPARE(HeldScene::rows(*sheet).rowAt(1).action, QStringLiteral("Abrir"));
        // The list takes the focus by itself, and Return then opens the first row without a click
        // to select it.
        QTRY_VERIFY(HeldScene::list(*sheet).hasFocus());
        QTest::keyClick(&HeldScene::list(*sheet), Qt::Key_Return);
        QTRY_VERIFY(!scene.sheetOpen());
        QTRY_COMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().item.id, QStringLiteral("i-beans"));
        QCOMPARE(scene.held().size(), 1u);
        QVERIFY(scene.held().front().id != order.id);
    }

    void aNarrowWindowShowsTheSheetAsAPage() {
        HeldScene scene(600);
        const HeldCart parked = scene.park(2);
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QVERIFY(sheet->isPage());
        QCOMPARE(HeldScene::rows(*sheet).rowAt(0).id, parked.id);
        // In a narrow window the row can be wider than the visible list, which is why clickPart
        // cuts its rectangle to the viewport before it looks for the button.
        HeldScene::clickPart(*sheet, 0, Part::open);
        QTRY_VERIFY(scene.held().empty());
        QCOMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().qty, 2.0);
    }

    void escapeClosesWithoutOpening() {
        HeldScene scene;
        scene.park(1);
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        // The key is sent to the list, which has to let it through so that the sheet can close.
        QTest::keyClick(&HeldScene::list(*sheet), Qt::Key_Escape);
        QTRY_VERIFY(!scene.sheetOpen());
        QVERIFY(scene.cart().empty());
        QCOMPARE(scene.held().size(), 1u);
    }

    void discardingTakesTheRowAwayAtOnce() {
        HeldScene scene;
        scene.moment = DateTime::local(2026, 3, 2, 9, 0);
        const HeldCart older = scene.park(1);
        scene.moment = DateTime::local(2026, 3, 2, 9, 5);
        scene.park(2);
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);

        // There is no polling after this click: the cart must be gone from the store and the row
        // from the list before the click returns.
        HeldScene::clickPart(*sheet, 0, Part::discard);
        QCOMPARE(scene.held().size(), 1u);
        QCOMPARE(scene.held().front().id, older.id);
        QVERIFY(scene.sheetOpen());
        // The remaining cart keeps the title it was given when it was parked. Titles are not
        // renumbered after a discard.
        QCOMPARE(HeldScene::titles(*sheet), QStringList{"Cuenta 1"});
        QCOMPARE(scene.message(), QString());

        QTRY_VERIFY(HeldScene::list(*sheet).hasFocus());
        // No row is clicked after the first one went, so Delete has to act on the row that is
        // left. With it the list gives way to the empty text.
        QTest::keyClick(&HeldScene::list(*sheet), Qt::Key_Delete);
        QVERIFY(scene.held().empty());
        QVERIFY(HeldScene::shows(*sheet, "heldCartsEmpty"));
        QVERIFY(!HeldScene::shows(*sheet, "heldCartsList"));
        // Discarding must not put the goods back on the ticket.
        QVERIFY(scene.cart().empty());
    }

    void withNothingHeldOnlyTheEmptyTextShows() {
        HeldScene scene;
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Pedidos y cuentas en espera"));
        QVERIFY(HeldScene::shows(*sheet, "heldCartsEmpty"));
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("heldCartsEmptyText"))->text(),
                 QStringLiteral("Ninguna cuenta en espera"));
        QVERIFY(!HeldScene::shows(*sheet, "heldCartsList"));
        // The ticket is empty too, so there is nothing to park and the button stays hidden.
        QVERIFY(!HeldScene::shows(*sheet, "suspendCurrentTicket"));
        test::saveShots(*sheet, QStringLiteral("held-carts-empty"));
    }

    void theSheetFollowsTheStoreWhileOpen() {
        HeldScene scene;
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        // The store changes behind the open sheet, and the checks follow without waiting, so the
        // sheet has to react within the call. The park button appears while the empty text stays,
        // as nothing is held yet.
        scene.add("i-rice", 2);
        QVERIFY(HeldScene::shows(*sheet, "suspendCurrentTicket"));
        QVERIFY(HeldScene::shows(*sheet, "heldCartsEmpty"));

        scene.store().suspendCart();
        QVERIFY(!HeldScene::shows(*sheet, "suspendCurrentTicket"));
        QVERIFY(!HeldScene::shows(*sheet, "heldCartsEmpty"));
        QVERIFY(HeldScene::shows(*sheet, "heldCartsList"));
        QCOMPARE(HeldScene::titles(*sheet), QStringList{"Cuenta 1"});
        QListView& list = HeldScene::list(*sheet);
        // The list was hidden while nothing was held, so its height has to be worked out again for
        // the first row.
        QVERIFY(list.height() >= list.sizeHintForRow(0));
        // The sheet grows to show the new row whole.
        QTRY_VERIFY(sheet->rect().contains(QRect(list.mapTo(sheet, QPoint(0, 0)), list.size())));
    }

    void aLongListTakesAtMostHalfTheWindowAndScrolls() {
        HeldScene scene;
        // One unit of rice for each of the 15 carts stays within the 50 in stock.
        for (int at = 0; at < 15; ++at)
            scene.park(1);
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QListView& list = HeldScene::list(*sheet);
        QCOMPARE(HeldScene::rows(*sheet).rowCount(), 15);
        // The height is held between two limits: at most half the window, yet at least three rows.
        // A scroll range above zero proves that the rest is reached by scrolling.
        QVERIFY(list.height() <= scene.app->window()->height() / 2);
        QVERIFY(list.height() >= 3 * list.sizeHintForRow(0));
        QVERIFY(list.verticalScrollBar()->maximum() > 0);
    }

    void theAppBarButtonCountsAndOpensTheSheet() {
        HeldScene scene;
        HeldCartsButton* button = scene.button();
        QVERIFY(button != nullptr);
        QCOMPARE(button->toolTip(), QStringLiteral("Cuentas suspendidas"));
        QCOMPARE(button->iconName(), QStringLiteral("pause_circle"));
        QCOMPARE(button->count(), 0);
        scene.park(1);
        scene.park(1);
        QCOMPARE(button->count(), 2);
        // Discarded through the store and not through the sheet, so the button has to follow the
        // store for its count to fall from 2 to 1.
        scene.store().discardHeldCart(scene.held().front().id);
        QCOMPARE(button->count(), 1);

        button->setFocus();
        // The keyboard opens the sheet just as a click does.
        QTest::keyClick(button, Qt::Key_Space);
        ResponsiveDialog* sheet = scene.dialog("heldCartsSheet");
        QVERIFY(sheet != nullptr);
        QCOMPARE(HeldScene::rows(*sheet).rowCount(), 1);
    }

    void theKioskHasNoHeldCartsButton() {
        CajaScene scene;
        scene.start(UserRole::kiosk);
        // Makes sure the kiosk page is really there first. Otherwise the missing button would
        // prove nothing.
        QVERIFY(scene.page().isKiosk());
        QVERIFY(scene.page().findChild<HeldCartsButton*>() == nullptr);
    }

    void screenshots() {
        HeldScene scene;
        scene.moment = DateTime::local(2026, 3, 2, 8, 40);
        // The earlier cart shows the customer's name and 1.5 + 2 = 3.5 articles, and the kiosk
        // order parked later stands above it.
        scene.add("i-rice", 1.5);
        scene.add("i-beans", 2);
        scene.store().selectTicketCustomer(*scene.store().customerById(QStringLiteral("c-ana")));
        scene.store().suspendCart();
        scene.moment = DateTime::local(2026, 3, 2, 9, 5);
        scene.park(3, true);
        // Something on the ticket keeps the park button in the picture.
        scene.add("i-beans", 1);
        ResponsiveDialog* sheet = scene.openSheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(HeldScene::titles(*sheet), (QStringList{"Pedido K-1", "Ana Ruiz"}));
        test::saveShots(*sheet, QStringLiteral("held-carts-sheet"));
        // The second picture takes in the whole window with the sheet still open, so the count on
        // the app bar button can be seen.
        test::saveShots(*scene.app, QStringLiteral("caja-held-carts-badge"));
    }
};

VELTO_TEST(HeldCartsSheetTest)
#include "tst_held_carts_sheet.moc"
