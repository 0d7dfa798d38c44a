#include "core/clock.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::cartLine;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// A store with the business's dollar at 17.00 and the official one at 20.00 unless a test says otherwise.
TestStore& startWithRates(StoreFixture& fixture, double usdRate = 17.0, double dofRate = 20.0) {
    fixture.putSetting("usd_rate", usdRate);
    fixture.putSetting("dof_rate", dofRate);
    return fixture.start();
}

const QString noRate = QStringLiteral("Falta el tipo de cambio");

} // namespace


class CartTotalsTest : public QObject {
    Q_OBJECT

private slots:
    void totalsAreWorkedOutInPesosAndConvertedOnce_data() {
        QTest::addColumn<std::vector<CartLine>>("lines");
        QTest::addColumn<FxBook>("book");
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("inDollars");
        const auto usd = MoneyCurrency::usd;

        QTest::newRow("dollar and peso lines")
            << std::vector{cartLine("a", 2, 10.00, usd), cartLine("b", 1, 50.00)} << FxBook::internal << 390.0
            << 22.94;
        QTest::newRow("the official book")
            << std::vector{cartLine("a", 2, 10.00, usd), cartLine("b", 1, 50.00)} << FxBook::dof << 450.0
            << 22.5;
        // 0.555 × 17 = 9.435 → 9.44 a unit, × 7 = 66.08 (not 66.05 of one rounding).
        QTest::newRow("the unit price is rounded before the quantity")
            << std::vector{cartLine("a", 7, 0.555, usd)} << FxBook::internal << 66.08 << 3.89;
        // 2.5 × 0.07 = 0.175 → 0.18 a line, two lines 0.36 (not 0.35 of one rounding).
        QTest::newRow("each line is rounded before the sum")
            << std::vector{cartLine("a", 2.5, 0.07), cartLine("b", 2.5, 0.07)} << FxBook::internal << 0.36
            << 0.02;
        QTest::newRow("empty") << std::vector<CartLine>() << FxBook::internal << 0.0 << 0.0;
    }

    void totalsAreWorkedOutInPesosAndConvertedOnce() {
        QFETCH(std::vector<CartLine>, lines);
        QFETCH(FxBook, book);
        QFETCH(double, gross);
        QFETCH(double, inDollars);
        StoreFixture fixture;
        TestStore& store = startWithRates(fixture);
        store.ticket().cart = lines;
        store.ticket().ticketFxBook = book;

        QCOMPARE(store.cartGrossMxn(), gross);
        QCOMPARE(store.cartDiscountMxn(), 0.0);
        QCOMPARE(store.cartNet(), gross);
        QCOMPARE(store.cartTotalIn(MoneyCurrency::mxn), gross);
        QCOMPARE(store.cartTotalIn(MoneyCurrency::usd), inDollars);
        QCOMPARE(store.cartTotal(), gross);
        store.ticket().ticketCurrency = MoneyCurrency::usd;
        QCOMPARE(store.cartTotal(), inDollars);
    }

    void everyDiscountLowersTheNetBeforeTheConversion() {
        const ScopedNow fixed(DateTime::local(2026, 12, 14, 12, 0));
        StoreFixture fixture;
        Promo tenPercent;
        tenPercent.id = QStringLiteral("p");
        tenPercent.name = QStringLiteral("Diez");
        tenPercent.kind = PromoKind::percentTicket;
        tenPercent.percent = 10;
        fixture.put("promos", tenPercent.id, tenPercent.toMap());
        TestStore& store = startWithRates(fixture);
        OpenTicket& ticket = store.ticket();
        ticket.cart = {cartLine("a", 2, 100.00)};
        ticket.cartManualDiscountMxn = 30.0;
        ticket.loyaltyRedeem = 50;
        ticket.ticketCurrency = MoneyCurrency::usd;

        QCOMPARE(store.cartGrossMxn(), 200.0);
        QCOMPARE(store.cartDiscountMxn(), 100.0);
        QCOMPARE(store.cartNet(), 100.0);
        QCOMPARE(store.cartTotal(), 5.88);
    }

    void withoutADollarRateOnlyPesoTotalsRead_data() {
        QTest::addColumn<double>("dofRate");
        QTest::newRow("rate 0") << 0.0;
        QTest::newRow("negative rate") << -20.0;
    }

    void withoutADollarRateOnlyPesoTotalsRead() {
        QFETCH(double, dofRate);
        StoreFixture fixture;
        TestStore& store = startWithRates(fixture, 17.0, dofRate);
        store.ticket().cart = {cartLine("b", 2, 50.00)};
        store.ticket().ticketCurrency = MoneyCurrency::usd;
        store.ticket().ticketFxBook = FxBook::dof;

        QCOMPARE(refusal([&] { store.cartTotal(); }), noRate);
        QCOMPARE(refusal([&] { store.cartTotalIn(MoneyCurrency::usd); }), noRate);
        QCOMPARE(store.cartGrossMxn(), 100.0);
        QCOMPARE(store.cartNet(), 100.0);
        QCOMPARE(store.cartTotalIn(MoneyCurrency::mxn), 100.0);

        store.ticket().ticketFxBook = FxBook::internal;
        QCOMPARE(store.cartTotal(), 5.88);
    }

    void aDollarLineWithoutARateIsRefusedAsTheTotalIs() {
        StoreFixture fixture;
        TestStore& store = startWithRates(fixture, 17.0, 0.0);
        store.ticket().cart = {cartLine("a", 1, 10.00, MoneyCurrency::usd), cartLine("b", 1, 50.00)};
        store.ticket().ticketFxBook = FxBook::dof;

        QCOMPARE(refusal([&] { store.cartGrossMxn(); }), noRate);
        QCOMPARE(refusal([&] { store.cartTotalIn(MoneyCurrency::mxn); }), noRate);
    }

    void theRateOfABook() {
        StoreFixture fixture;
        TestStore& store = startWithRates(fixture, 17.25, 19.5);

        QCOMPARE(store.rateFor(FxBook::internal), 17.25);
        QCOMPARE(store.rateFor(FxBook::dof), 19.5);
    }
};

VELTO_TEST(CartTotalsTest)
#include "tst_cart_totals.moc"
