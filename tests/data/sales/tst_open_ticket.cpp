/*
 * Drives a store through the life of an open ticket: adding articles, changing quantities,
 * discounts, exchange rates, customers and clearing. A scene is filled with articles and stock
 * first, then start() hands out the store, and the checks read the cart and ticket state back.
 * Refused operations run inside refusal(), which yields the message to compare, and the cart is
 * often read again afterwards to show that the refusal left it as it was. Scenes are local to
 * their test, so no ticket carries over from one to the next.
 */
#include "core/clock.h"
#include "support/ticket_scene.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::article;
using test::bundle;
using test::part;
using test::refusal;
using test::TestStore;
using test::TicketScene;

class OpenTicketTest : public QObject {
    Q_OBJECT

private slots:
    void theSameArticleGrowsItsLine() {
        TicketScene scene;
        scene.put(article("a", "Clavo"));
        scene.stockAtPos("a", 10);
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"));
        // The first call relies on the default quantity, so 1 + 2 gives the 3 expected below, on
        // one line instead of two.
        store.addToCart(scene.item("a"), 2);
        QCOMPARE(scene.cart().size(), std::size_t(1));
        QCOMPARE(scene.cart()[0].qty, 3.0);
        QCOMPARE(scene.cart()[0].priceSource, QStringLiteral("Precio base"));
    }

    void stockRefusalsNameTheArticle_data() {
        QTest::addColumn<double>("onTicket");
        QTest::addColumn<double>("added");
        QTest::addColumn<QString>("error");
        QTest::newRow("last unit") << 4.0 << 1.0 << "";
        // With 5 in stock, 4 + 1.0009 goes over by 0.0009 and is still accepted, while the next
        // row goes over by 0.002 and is refused. The allowed excess therefore lies between those
        // two values.
        QTest::newRow("within the tolerance") << 4.0 << 1.0009 << "";
        QTest::newRow("beyond the tolerance") << 4.0 << 1.002 << "Sin existencias de Clavo: hay 5 aquí";
        QTest::newRow("nothing on the ticket") << 0.0 << 6.0 << "Sin existencias de Clavo: hay 5 aquí";
    }

    void stockRefusalsNameTheArticle() {
        QFETCH(double, onTicket);
        QFETCH(double, added);
        QFETCH(QString, error);
        TicketScene scene;
        scene.put(article("a", "Clavo"));
        scene.stockAtPos("a", 5);
        TestStore& store = scene.start();
        // The row with nothing on the ticket skips this call, so its refusal has to leave an empty
        // cart behind.
        if (onTicket > 0)
            store.addToCart(scene.item("a"), onTicket);
        QCOMPARE(refusal([&] { store.addToCart(scene.item("a"), added); }), error);
        // A refusal must not sell part of the request: the line keeps its former quantity, and
        // only an accepted addition shows the sum.
        QCOMPARE(scene.cart().empty() ? 0.0 : scene.cart()[0].qty,
                 error.isEmpty() ? onTicket + added : onTicket);
    }

    void bundleLinesCountTheirParts() {
        TicketScene scene;
        scene.put(article("a", "Clavo"));
        scene.put(bundle("p", "Paquete", {part("a", 3)}));
        scene.stockAtPos("a", 8);
        TestStore& store = scene.start();
        store.addToCart(scene.item("p"), 2);
        // Two bundles of three already use 6 of the 8 pieces, so three more would need 9 while two
        // fit exactly. The message gives the whole stock of 8, not the 2 still free.
        QCOMPARE(refusal([&] { store.addToCart(scene.item("a"), 3); }),
                 QStringLiteral("Sin existencias de Clavo: hay 8 aquí"));
        store.addToCart(scene.item("a"), 2);
        QCOMPARE(scene.cart().size(), std::size_t(2));
        // The check also works the other way round: 6 pieces in bundles and 2 loose ones use up
        // all 8, so another bundle is refused, and the message names the part that ran out instead
        // of the bundle.
        QCOMPARE(refusal([&] { store.addToCart(scene.item("p"), 1); }),
                 QStringLiteral("Sin existencias de Clavo: hay 8 aquí"));
    }

    void aBundleWithoutAllItsPartsCannotBeSold_data() {
        QTest::addColumn<QString>("bundleId");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing part") << "p-missing"
                                      << "El paquete Roto tiene un artículo faltante";
        QTest::newRow("contains itself") << "p-self"
                                         << "Sin existencias de Eterno";
        QTest::newRow("contains itself through another") << "p-outer"
                                                         << "Sin existencias de Externo";
    }

    void aBundleWithoutAllItsPartsCannotBeSold() {
        QFETCH(QString, bundleId);
        QFETCH(QString, error);
        TicketScene scene;
        scene.put(bundle("p-missing", "Roto", {part("gone", 1)}));
        // A bundle that reaches itself, directly here or by way of p-inner in the next two, must
        // end in a refusal and not in endless expansion. The message names the bundle being added.
        scene.put(bundle("p-self", "Eterno", {part("p-self", 1)}));
        scene.put(bundle("p-outer", "Externo", {part("p-inner", 1)}));
        scene.put(bundle("p-inner", "Interno", {part("p-outer", 1)}));
        TestStore& store = scene.start();
        QCOMPARE(refusal([&] { store.addToCart(scene.item(bundleId)); }), error);
        QVERIFY(scene.cart().empty());
    }

    void serialArticlesTakeFreeSerials() {
        TicketScene scene;
        scene.put(article("s", "Taladro", StockMode::serial));
        for (const QString id : {"s1", "s2", "s3"})
            scene.serial(id, "s");
        TestStore& store = scene.start();
        // Serials chosen by hand must cover the quantity: one serial for two pieces is refused
        // instead of being topped up with a free one.
        QCOMPARE(refusal([&] { store.addToCart(scene.item("s"), 2, std::nullopt, QStringList{"s3"}); }),
                 QStringLiteral("Faltan series de Taladro"));
        store.addToCart(scene.item("s"), 2);
        // With s1 and s2 taken above, this call gets s3. It opens a second line, unlike plain
        // articles, whose repeated additions grow one line.
        store.addToCart(scene.item("s"), 1);
        QCOMPARE(scene.cart().size(), std::size_t(2));
        QCOMPARE(scene.cart()[0].serialIds, (QStringList{"s1", "s2"}));
        // The serials of the first line are not offered again.
        QCOMPARE(scene.cart()[1].serialIds, QStringList{"s3"});
        QCOMPARE(refusal([&] { store.addToCart(scene.item("s"), 1); }),
                 QStringLiteral("Sin existencias de Taladro: hay 3 aquí"));

        QSignalSpy changes(&store, &VeltoStore::changed);
        // Asking for 5 leaves the line at the 2 pieces whose serials it holds, without a refusal.
        store.setCartLineQty(0, 5);
        QCOMPARE(scene.cart()[0].qty, 2.0);
        // Zero removes the line and frees s1 and s2, so the s3 line moves to index 0. The two
        // quantity calls together emit changed twice.
        store.setCartLineQty(0, 0);
        QCOMPARE(scene.cart().size(), std::size_t(1));
        QCOMPARE(changes.size(), 2);

        // A serial chosen by hand that another line already holds is refused, not put twice.
        const std::vector<StockSerial> serials = store.serialsOf("s");
        const auto s3 = std::ranges::find(serials, QStringLiteral("s3"), &StockSerial::id);
        // QVERIFY leaves the test on failure, so s3 is not dereferenced below when the lookup
        // finds nothing. The lookup is needed because the message shows the serial's own text, not
        // its id.
        QVERIFY(s3 != serials.end());
        QCOMPARE(refusal([&] { store.addToCart(scene.item("s"), 1, std::nullopt, QStringList{"s3"}); }),
                 QStringLiteral("La serie %1 ya está en el ticket").arg(s3->serial));
        QCOMPARE(scene.cart().size(), std::size_t(1));
        // s1 can be sold again because its line was removed above.
        store.addToCart(scene.item("s"), 1, std::nullopt, QStringList{"s1"});
        QCOMPARE(scene.cart()[1].serialIds, QStringList{"s1"});
    }

    void aLotLineTakesOneLot() {
        TicketScene scene;
        scene.put(article("l", "Leche", StockMode::lot));
        const DateTime today = now();
        // The later lot is put in first, so picking L-soon below cannot come from insertion order.
        scene.lot("L-late", "l", 5, today.addDays(20));
        scene.lot("L-soon", "l", 3, today.addDays(5));
        TestStore& store = scene.start();
        // Without a named lot, the one that expires first is taken. It holds 3, and the extra
        // 0.0005 falls within the tolerance.
        store.addToCart(scene.item("l"), 3.0005);
        QCOMPARE(scene.cart()[0].lotId, std::optional<QString>("L-soon"));
        store.clearCart();
        // Four pieces do not fit in L-soon, and the request is neither split nor moved to L-late,
        // although that lot holds 5. Naming the lot, as the next call does, makes the same
        // quantity sellable.
        QCOMPARE(refusal([&] { store.addToCart(scene.item("l"), 4); }),
                 QStringLiteral("Sin lote para Leche"));
        store.addToCart(scene.item("l"), 4, QStringLiteral("L-late"));
        store.addToCart(scene.item("l"), 1, QStringLiteral("L-soon"));
        // The same article and lot grow the existing line, 4 + 1 = 5, while L-soon keeps a line of
        // its own. This also uses L-late up exactly.
        store.addToCart(scene.item("l"), 1, QStringLiteral("L-late"));
        QCOMPARE(scene.cart().size(), std::size_t(2));
        QCOMPARE(scene.cart()[0].qty, 5.0);
        QCOMPARE(refusal([&] { store.addToCart(scene.item("l"), 1, QStringLiteral("nope")); }),
                 QStringLiteral("Sin lote para Leche"));
    }

    void changingAQuantityChecksOnlyTheIncrease() {
        TicketScene scene;
        scene.put(article("a", "Clavo"));
        scene.stockAtPos("a", 5);
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"), 4);
        QCOMPARE(refusal([&] { store.setCartLineQty(0, 6); }),
                 QStringLiteral("Sin existencias de Clavo: hay 5 aquí"));
        QCOMPARE(scene.cart()[0].qty, 4.0);
        scene.stockAtPos("a", 1);
        store.reload();
        // Going from 4 down to 2 needs no new stock, so it passes even though the scene now states
        // only 1. The reload comes first so that the store works with the changed stock.
        store.setCartLineQty(0, 2);
        QCOMPARE(scene.cart()[0].qty, 2.0);

        QSignalSpy changes(&store, &VeltoStore::changed);
        // Indexes outside the cart, past the end or negative, are ignored without a refusal or a
        // changed signal.
        store.setCartLineQty(3, 1);
        store.setCartLineQty(-1, 1);
        QCOMPARE(changes.size(), 0);
        // A negative quantity removes the line, just as zero does.
        store.setCartLineQty(0, -1);
        QVERIFY(scene.cart().empty());
    }

    void theManualDiscountNeverExceedsTheGross() {
        TicketScene scene;
        scene.put(article("a", "Clavo", StockMode::none, 100.0));
        scene.put(article("b", "Tornillo", StockMode::none, 50.0));
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"), 3);
        // Three at 100 make a gross of 300, so 500 is cut down to 300. A negative discount becomes
        // 0.
        store.setCartManualDiscountMxn(500);
        QCOMPARE(store.state().ticket.cartManualDiscountMxn, 300.0);
        store.setCartManualDiscountMxn(-5);
        QCOMPARE(store.state().ticket.cartManualDiscountMxn, 0.0);
        // The discount is rounded to the cent, and a growing gross leaves it alone: it stays at
        // 250.56 when the second article raises the gross to 350.
        store.setCartManualDiscountMxn(250.555);
        store.addToCart(scene.item("b"));
        QCOMPARE(store.state().ticket.cartManualDiscountMxn, 250.56);
        // The cap is applied again when the ticket shrinks: 100 + 50 leaves a gross of 150, so the
        // discount drops from 250.56 to 150 and the net stops at zero.
        store.setCartLineQty(0, 1);
        QCOMPARE(store.state().ticket.cartManualDiscountMxn, 150.0);
        QCOMPARE(store.cartNet(), 0.0);
    }

    void switchingTheRateBookCapsTheDiscountOfADollarTicket() {
        TicketScene scene;
        CatalogItem imported = article("u", "Importado", StockMode::none, 10.0);
        imported.priceCurrency = MoneyCurrency::usd;
        scene.put(imported);
        TestStore& store = scene.start();
        store.setInternalUsdRate(20.0);
        store.setDofUsdRate(QDate::currentDate(), "banxico", std::nullopt, 17.0);
        store.addToCart(scene.item("u"));
        // At the internal rate, 10 dollars are 200 pesos, so this discount takes the whole gross.
        store.setCartManualDiscountMxn(200);
        QCOMPARE(store.state().ticket.cartManualDiscountMxn, 200.0);

        // At 17 the same article is worth 170 pesos. The discount must follow, or the net would
        // fall to -30.
        store.setTicketFxBook(FxBook::dof);
        QCOMPARE(store.cartGrossMxn(), 170.0);
        QCOMPARE(store.state().ticket.cartManualDiscountMxn, 170.0);
        QCOMPARE(store.cartNet(), 0.0);

        // The switch above went through before this sign-in. As a cashier the change is refused
        // and the ticket keeps its book.
        store.signIn(UserRole::cashier);
        QCOMPARE(refusal([&] { store.setTicketFxBook(FxBook::internal); }),
                 QStringLiteral("Solo el administrador puede elegir el tipo de cambio"));
        QCOMPARE(store.state().ticket.ticketFxBook, FxBook::dof);
    }

    void aNewCustomerRepricesTheTicketAndDropsTheRedeemedPoints() {
        TicketScene scene;
        scene.put(article("a", "Clavo", StockMode::none, 100.0));
        TestStore& store = scene.start();
        Customer customer;
        customer.id = "c-1";
        customer.name = "Rosa";
        customer.loyaltyPoints = 40;
        CustomerProductPriceRule rule;
        rule.itemId = "a";
        rule.kind = CustomerPriceRuleKind::fixedPrice;
        rule.fixedPrice = 80.0;
        rule.fixedCurrency = MoneyCurrency::mxn;
        customer.productPriceRules = {rule};

        store.addToCart(scene.item("a"));
        // The customer is chosen after the article is on the ticket, so the 80 below shows that
        // existing lines are repriced, not just later ones.
        store.selectTicketCustomer(customer);
        store.setLoyaltyRedeem(30);
        QCOMPARE(store.state().ticket.loyaltyRedeem, qint64(30));
        QCOMPARE(scene.cart()[0].price, 80.0);
        QCOMPARE(scene.cart()[0].priceSource, QStringLiteral("Precio especial · Rosa"));

        // Removing the customer undoes both effects: the line returns to its base price and the 30
        // points are no longer redeemed.
        store.selectTicketCustomer(std::nullopt);
        QCOMPARE(store.state().ticket.loyaltyRedeem, qint64(0));
        QCOMPARE(scene.cart()[0].price, 100.0);
        QCOMPARE(scene.cart()[0].priceSource, QStringLiteral("Precio base"));
    }

    void clearingTheCartEmptiesTheWholeTicket() {
        TicketScene scene;
        scene.put(article("a", "Clavo", StockMode::none));
        TestStore& store = scene.start();
        store.addToCart(scene.item("a"));
        // Currency and rate book are moved away from the values expected after clearing, so the
        // checks can tell a full reset from one that only empties the cart.
        store.setTicketCurrency(MoneyCurrency::usd);
        store.setTicketFxBook(FxBook::dof);
        store.clearCart();
        const OpenTicket& ticket = store.state().ticket;
        QVERIFY(ticket.cart.empty());
        QCOMPARE(ticket.ticketCurrency, MoneyCurrency::mxn);
        QCOMPARE(ticket.ticketFxBook, FxBook::internal);
        QCOMPARE(ticket.cartManualDiscountMxn, 0.0);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
VELTO_TEST(OpenTicketTest)
#include "tst_open_ticket.moc"
