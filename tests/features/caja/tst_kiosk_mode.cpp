/*
 * Drives the register page while a kiosk user is signed in, and checks what a customer can see,
 * order and send and how an administrator ends the session. Every test builds its own KioskScene,
 * which seeds the rice and the users before the page starts, then clicks widgets found by object
 * name and compares their texts with the store's state. An order travels from the cart through the
 * payment sheet into a held cart. Leaving travels through the lock's dialog and shows as a store
 * with no current user. Steps that finish in the event loop are polled with the QTRY macros.
 */
#include "caja_scene.h"
#include "features/caja/ticket_pane.h"
#include "support/dialog_refusal.h"
#include "support/screen_shots.h"
#include "widgets/page_navigator.h"

#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::CajaScene;
using test::goods;

namespace {

// One text serves a wrong password, a cashier's own valid credentials, an unknown name and a
// locked administrator, so the dialog never tells which check failed.
const QString refused = QStringLiteral("Credenciales de administrador incorrectas");

// A kiosk signed in at a wide register, an administrator and a cashier who could leave it.
struct KioskScene : CajaScene {
    // Kept as a member because the folio test signs the same user in again after a restart.
    AppUser kiosk = test::staffWithPassword("u-kiosk", "kiosko", UserRole::kiosk, "7777");

    // Everything is put in place before start, so the page opens with the rice and both other
    // accounts known. Tests that add articles or stock later reload the store themselves.
    KioskScene() {
        put(goods("i-rice", "Arroz", StockMode::normal, 20));
        stockAtPos("i-rice", 50);
        put(test::staffWithPassword("u-admin", "admin", UserRole::admin, "4821"));
        put(test::staffWithPassword("u-cashier", "beto", UserRole::cashier, "5930"));
        start(kiosk, 1400);
    }

    // False both when nobody is signed in and when someone of another role is, so one call tells a
    // kept kiosk from any other outcome.
    bool signedInKiosk() {
        const auto& user = store().state().currentUser;
        return user && user->role == UserRole::kiosk;
    }
    // Goes straight to the store without tapping a tile. The item is dereferenced unchecked, which
    // holds because the constructor seeds the rice. Each unit adds $20 to the ticket.
    void order(double qty) { store().addToCart(*store().itemById("i-rice"), qty); }
    // The result can be null when no sheet appears, so callers check it before use.
    ResponsiveDialog* openPaymentChoice() {
        find<QPushButton>("chargeButton")->click();
        return dialog("kioskPaymentSheet");
    }
    // Sends the ticket as an order; the title of the dialog that confirms it.
    QString sendOrder() {
        ResponsiveDialog* sheet = openPaymentChoice();
        // A missing dialog gives an empty title, so the caller's comparison fails with a readable
        // message instead of a null pointer crash.
        if (sheet == nullptr)
            return {};
        sheet->findChild<QPushButton*>(QStringLiteral("payAtCounter"))->click();
        ResponsiveDialog* sent = dialog("kioskOrderSent");
        if (sent == nullptr)
            return {};
        // The title is copied before the press, since the press may close the dialog that owns the
        // label.
        const QString title = sent->findChild<QLabel*>(QStringLiteral("kioskOrderTitle"))->text();
        press(*sent, "Nuevo pedido");
        return title;
    }
    ResponsiveDialog* openExit() {
        find<QAbstractButton>("kioskLock")->click();
        return dialog("kioskExitDialog");
    }
    // Both fields are cleared first, so one open dialog can take several attempts in a row, as the
    // lockout test needs. The text goes in as key events, the way a person would enter it.
    void tryCredentials(ResponsiveDialog& exit, const QString& user, const QString& password) {
        auto* userField = exit.findChild<QLineEdit*>(QStringLiteral("adminUser"));
        auto* passwordField = exit.findChild<QLineEdit*>(QStringLiteral("adminPassword"));
        userField->clear();
        QTest::keyClicks(userField, user);
        passwordField->clear();
        QTest::keyClicks(passwordField, password);
        press(exit, "Desbloquear");
    }
    // Turns the word "hidden", which the helper gives for a note not on show, into an empty
    // string. A test can then compare with QString() to say that no error is displayed.
    QString exitError(ResponsiveDialog& exit) {
        const QString shown = test::shownNote(exit, QStringLiteral("kioskExitError"));
        return shown == QStringLiteral("hidden") ? QString() : shown;
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the rows for the slot of the same name, which then runs once per row.
class KioskModeTest : public QObject {
    Q_OBJECT

private slots:
    void theKioskOffersOnlyOrderingAndTheLock() {
        KioskScene scene;
        CajaPage& page = scene.page();
        QVERIFY(page.isKiosk());
        QVERIFY(scene.find<QAbstractButton>("kioskLock") != nullptr);
        QCOMPARE(scene.find<QAbstractButton>("kioskLock")->toolTip(), QStringLiteral("Salir del kiosco"));
        // findChild searches the whole tree and also finds hidden widgets, so these must not exist
        // at all; hiding them would fail the test. QVERIFY2 prints the name that was found.
        for (const char* absent :
             {"suspendTicket", "discountButton", "pointsButton", "currency", "book", "rateLine"})
            QVERIFY2(page.findChild<QWidget*>(QString::fromLatin1(absent)) == nullptr, absent);
        QVERIFY(page.findChildren<QLabel*>(QStringLiteral("originChip")).isEmpty());
        QCOMPARE(scene.text("ticketCustomerTitle"), QStringLiteral("Tu pedido"));
        QCOMPARE(scene.text("ticketCustomerSubtitle"),
                 QStringLiteral("Revisa los artículos antes de enviarlo"));
        QCOMPARE(scene.find<QPushButton>("chargeButton")->text(), QStringLiteral("Continuar"));
        // Ordered only now, so that the picture shows a ticket with a line in it.
        scene.order(2);
        test::saveShots(*scene.app, QStringLiteral("caja-kiosk"));
    }

    void aNarrowKioskShowsTheOrderOnAPageOfItsOwn() {
        KioskScene scene;
        scene.order(2);
        scene.app->resize(700, 900);
        // Lets the resize and the layout change it causes be handled before the narrow layout's
        // button is looked up.
        QCoreApplication::processEvents();
        auto* button = scene.find<QPushButton>("viewTicket");
        QVERIFY(button != nullptr);
        // The number in brackets counts lines, not units: two units of rice are one line, and 2 ×
        // $20 gives $40.00.
        QCOMPARE(button->text(), QStringLiteral("Ver pedido (1) · $40.00"));
        button->click();
        PageNavigator* navigator = PageNavigator::of(&scene.page());
        QTRY_COMPARE(navigator->depth(), 1);
        QCOMPARE(navigator->top()->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
                 QStringLiteral("Tu pedido"));
    }

    void tilesShowStockOnlyWhereTheKioskMayTell() {
        KioskScene scene;
        CatalogItem shown = goods("i-shown", "Pan", StockMode::normal);
        shown.showStockInKiosk = true;
        scene.stockAtPos(shown.id, 4);
        // The stock was added after the scene had started, so the store reads its data again
        // before it is asked for a figure.
        scene.store().reload();
        CatalogItem service("i-svc", "SKU-svc", "Entrega", ItemKind::service, 30, BusinessKind::retail);
        service.durationMinutes = 15;
        // Three cases with the same last argument. The rice has 50 in stock but no permission to
        // show it, so there is no line; the bread has the flag and tells its 4; the service has no
        // stock to tell and gives its duration.
        QCOMPARE(stockLineOf(scene.store(), *scene.store().itemById("i-rice"), true), std::nullopt);
        QCOMPARE(stockLineOf(scene.store(), shown, true), std::optional<QString>("4 disponibles"));
        QCOMPARE(stockLineOf(scene.store(), service, true), std::optional<QString>("15 min"));
        // The page's own model has to leave the line out as well, not just the function called
        // directly above.
        const CatalogTile tile = scene.page().gridModel().tileAt(0);
        QVERIFY(!tile.stockLine);
        QVERIFY(!tile.equivalentPrice);
    }

    // A dish made to order that runs out tells the customer only that it is sold out, unless the
    // article shows its stock in the kiosk; then how many more still fit.
    void aSoldOutDishTellsTheCustomerNoStockFigure_data() {
        QTest::addColumn<bool>("stockShown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stock hidden") << false << "Sin existencias de Taco pastor";
        // Three tacos are possible and two are already in the cart, so 3 − 2 = 1 more fits.
        QTest::newRow("stock shown") << true << "Sin existencias de Taco pastor: se puede agregar 1 más aquí";
    }

    void aSoldOutDishTellsTheCustomerNoStockFigure() {
        QFETCH(bool, stockShown);
        QFETCH(QString, shown);
        KioskScene scene;
        scene.put(goods("i-tortilla", "Tortilla", StockMode::normal));
        scene.stockAtPos("i-tortilla", 7);
        CatalogItem taco = goods("i-taco", "Taco pastor", StockMode::normal);
        taco.sellFulfillment = SellFulfillmentMode::makeToOrder;
        taco.showStockInKiosk = stockShown;
        scene.put(taco);
        // One taco takes 2 tortillas, so 7 tortillas give 3.5, of which only 3 whole tacos can be
        // sold.
        const Recipe recipe{.id = "rec-taco",
                            .finishedItemId = "i-taco",
                            .version = 1,
                            .active = true,
                            .expectedYield = 1,
                            .lines = {{.itemId = "i-tortilla", .name = "Tortilla", .qty = 2, .unit = "pza"}}};
        // The recipe is written through the fixture as a plain map, so the store has to reload
        // before the taco's stock can follow from its tortillas.
        scene.fixture.put("recipes", recipe.id, recipe.toMap());
        scene.store().reload();
        // 7 tortillas make 3 tacos; two are ordered, then the customer asks for 2 more at once.
        scene.tapTile("Taco pastor");
        scene.tapTile("Taco pastor");
        // Two taps on the same tile make one line with a larger quantity, not two lines.
        QTRY_COMPARE(scene.store().state().ticket.cart.size(), std::size_t(1));

        QCOMPARE(test::refusal([&] { scene.store().addToCart(*scene.store().itemById("i-taco"), 2); }),
                 shown);
        scene.tapTile("Taco pastor");
        // Reaching exactly 3 also proves that the refused request for 2 added nothing, not even
        // the one that would have fitted.
        QTRY_COMPARE(scene.store().state().ticket.cart.front().qty, 3.0);
        scene.tapTile("Taco pastor");
        // With nothing left to add, both rows expect the bare sentence: the figure appears only
        // while some quantity still fits.
        QTRY_COMPARE(scene.message(), QStringLiteral("Sin existencias de Taco pastor"));
        QCOMPARE(scene.store().state().ticket.cart.front().qty, 3.0);
    }

    void ordersTakeConsecutiveFoliosAcrossARestart() {
        KioskScene scene;
        scene.order(1);
        QCOMPARE(scene.sendOrder(), QStringLiteral("Pedido K-1 enviado"));
        QVERIFY(scene.cart().empty());
        scene.order(2);
        QCOMPARE(scene.sendOrder(), QStringLiteral("Pedido K-2 enviado"));

        // K-3 after the restart shows that the numbering goes on from the earlier orders and does
        // not begin again at K-1.
        scene.restart(scene.kiosk);
        scene.order(1);
        QCOMPARE(scene.sendOrder(), QStringLiteral("Pedido K-3 enviado"));
        const std::vector<HeldCart>& held = scene.store().lists().heldCarts;
        // The count comes first because all_of is true for an empty list. Three carts also means
        // that the two orders sent before the restart are still held.
        QCOMPARE(held.size(), 3u);
        QVERIFY(std::ranges::all_of(held, [](const HeldCart& cart) { return cart.kioskOrder; }));
    }

    void goingBackKeepsTheOrderAndTheCardCannotBeChosen() {
        KioskScene scene;
        scene.order(3);
        ResponsiveDialog* sheet = scene.openPaymentChoice();
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("kioskTotal"))->text(), QStringLiteral("$60.00"));
        QVERIFY(!sheet->findChild<QPushButton*>(QStringLiteral("payByCard"))->isEnabled());
        test::saveShots(*sheet, QStringLiteral("caja-kiosk-payment"));
        sheet->findChild<QPushButton*>(QStringLiteral("backToOrder"))->click();
        QTRY_VERIFY(scene.find<ResponsiveDialog>("kioskPaymentSheet") == nullptr);
        // Gives a confirmation that was queued by mistake the chance to open, so that its absence
        // below means something.
        QCoreApplication::processEvents();
        QVERIFY(scene.find<ResponsiveDialog>("kioskOrderSent") == nullptr);
        QCOMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().qty, 3.0);
        QVERIFY(scene.store().lists().heldCarts.empty());
    }

    void anAdministratorsNameInAnyCaseUnlocks() {
        KioskScene scene;
        scene.order(1);
        ResponsiveDialog* exit = scene.openExit();
        QVERIFY(exit != nullptr);
        test::saveShots(*exit, QStringLiteral("caja-kiosk-exit"));
        // Capitals and surrounding spaces in the name must not matter, while the password is the
        // administrator's exact one. Success signs the kiosk out and also empties the cart, which
        // held one line.
        scene.tryCredentials(*exit, " ADMIN ", "4821");
        QTRY_VERIFY(!scene.store().state().currentUser.has_value());
        QVERIFY(scene.cart().empty());
    }

    void otherCredentialsKeepTheKiosk_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Each row spoils one thing: the right name with a wrong password, a valid pair without
        // the administrator's role, and the administrator's password under an unknown name.
        QTest::newRow("wrong password") << "admin"
                                        << "0000";
        QTest::newRow("a cashier") << "beto"
                                   << "5930";
        QTest::newRow("nobody") << "nadie"
                                << "4821";
    }
    void otherCredentialsKeepTheKiosk() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        KioskScene scene;
        ResponsiveDialog* exit = scene.openExit();
        QVERIFY(exit != nullptr);
        scene.tryCredentials(*exit, user, password);
        QCOMPARE(scene.exitError(*exit), refused);
        QVERIFY(exit->isVisible());
        QVERIFY(scene.signedInKiosk());
        // A single typed character must take the old error away, so it does not stand beside a new
        // attempt.
        QTest::keyClicks(exit->findChild<QLineEdit*>(QStringLiteral("adminPassword")), "1");
        QCOMPARE(scene.exitError(*exit), QString());
    }

    void fiveWrongPasswordsLockTheAdministratorFor30Seconds() {
        KioskScene scene;
        ResponsiveDialog* exit = scene.openExit();
        QVERIFY(exit != nullptr);
        for (int attempt = 0; attempt < 5; ++attempt)
            scene.tryCredentials(*exit, "admin", "0000");
        // The scene's clock is moved by hand, so nothing waits. At 29 seconds even the right
        // password is refused, with the same text as a wrong one.
        scene.moment = scene.moment.addSeconds(29);
        scene.tryCredentials(*exit, "admin", "4821");
        QCOMPARE(scene.exitError(*exit), refused);
        QVERIFY(scene.signedInKiosk());

        // 29 + 2 = 31 seconds after the fifth failure the lock is over. The attempt made at 29
        // seconds must not have extended it.
        scene.moment = scene.moment.addSeconds(2);
        scene.tryCredentials(*exit, "admin", "4821");
        QTRY_VERIFY(!scene.store().state().currentUser.has_value());
    }

    void cancellingKeepsTheKioskWithItsOrder() {
        KioskScene scene;
        scene.order(2);
        ResponsiveDialog* exit = scene.openExit();
        QVERIFY(exit != nullptr);
        CajaScene::press(*exit, "Cancelar");
        QTRY_VERIFY(scene.find<ResponsiveDialog>("kioskExitDialog") == nullptr);
        QVERIFY(scene.signedInKiosk());
        // Unlocking empties the cart; cancelling must leave its line alone.
        QCOMPARE(scene.cart().size(), 1u);
    }
};

// The Q_OBJECT class is defined in a source file and not in a header, so the moc output has to be
// included after it.
VELTO_TEST(KioskModeTest)
#include "tst_kiosk_mode.moc"
