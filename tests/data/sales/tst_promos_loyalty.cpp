/*
 * Checks what promotions and loyalty points take off a ticket, and who may configure them.
 * TicketFixture stops the clock at noon, stores the promotions and the dollar rate, starts the
 * store and puts the lines on its ticket. The discount tests then read the total through
 * cartDiscountMxn(), which works from the ticket as it stands at the call. The loyalty tests cover
 * two limits that apply at different times: one when points are chosen, one when the ticket is
 * added up. The rights tests compare the stored records and the running store after an accepted
 * and a refused write.
 */
#include "core/clock.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::cartLine;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// The stopped time of each test here. The promotion windows are counted from it, down to one
// second on either side.
const DateTime noon = DateTime::local(2026, 12, 14, 12, 0);

// Starts as a promotion for every line, since no article is named, and as exclusive. Of the
// exclusive ones only the best counts, while the others add up.
Promo promo(const QString& id, PromoKind kind, bool exclusive = true) {
    Promo made;
    made.id = id;
    made.name = id;
    made.kind = kind;
    made.itemId = std::nullopt;
    made.exclusive = exclusive;
    return made;
}

Promo percentOff(const QString& id, PromoKind kind, double percent, bool exclusive = true) {
    Promo made = promo(id, kind, exclusive);
    made.percent = percent;
    return made;
}

// Each full group of `buy` units is charged as `pay` units. With 3 and 2, seven units hold two
// full groups, so two units are free. A `pay` above `buy` gives a negative score, which some rows
// use.
Promo buyPay(const QString& id, qint64 buy, qint64 pay, std::optional<QString> itemId = std::nullopt,
             bool exclusive = true) {
    Promo made = promo(id, PromoKind::nx1, exclusive);
    made.buyQty = buy;
    made.payQty = pay;
    made.itemId = std::move(itemId);
    return made;
}

// The points are the part that matters: they limit how many can be redeemed on a ticket.
Customer holding(qint64 points) {
    Customer customer;
    customer.id = QStringLiteral("c-1");
    customer.name = QStringLiteral("Marta");
    customer.loyaltyPoints = points;
    return customer;
}

// A store at noon with these promotions stored, the dollar at 17.50, and a ticket of these lines.
struct TicketFixture {
    // The clock is a member, so it stays stopped for as long as the fixture lives and not just
    // while start() runs.
    StoreFixture data;
    ScopedNow fixed{noon};

    TestStore& start(const std::vector<Promo>& promos, std::vector<CartLine> lines) {
        // Promotions and rate go into the database before the store starts. The lines come after,
        // because the ticket exists only on the started store.
        for (const Promo& stored : promos)
            data.put("promos", stored.id, stored.toMap());
        data.putSetting("usd_rate", 17.5);
        TestStore& store = data.start();
        store.ticket().cart = std::move(lines);
        return store;
    }
};

} // namespace


class PromosLoyaltyTest : public QObject {
    Q_OBJECT

private slots:
    // The rows one second outside the window stand next to rows exactly on its edges, which shows
    // that both bounds belong to the window.
    void aPromotionCountsOnlyWithinItsWindow_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<std::optional<DateTime>>("startsAt");
        QTest::addColumn<std::optional<DateTime>>("endsAt");
        QTest::addColumn<bool>("live");
        const std::optional<DateTime> open;

        QTest::newRow("no bounds") << true << open << open << true;
        QTest::newRow("within") << true << std::optional(noon.addDays(-1)) << std::optional(noon.addDays(1))
                                << true;
        // The start is inclusive: a promotion that begins at this very moment already counts.
        QTest::newRow("starting now") << true << std::optional(noon) << open << true;
        // The end is inclusive too, and one second later it no longer counts.
        QTest::newRow("ending now") << true << open << std::optional(noon) << true;
        QTest::newRow("not yet started") << true << std::optional(noon.addSeconds(1)) << open << false;
        QTest::newRow("ended") << true << open << std::optional(noon.addSeconds(-1)) << false;
        QTest::newRow("inactive") << false << open << open << false;
    }

    void aPromotionCountsOnlyWithinItsWindow() {
        QFETCH(bool, active);
        QFETCH(std::optional<DateTime>, startsAt);
        QFETCH(std::optional<DateTime>, endsAt);
        QFETCH(bool, live);
        Promo windowed = percentOff("p-window", PromoKind::percentTicket, 10);
        windowed.active = active;
        windowed.startsAt = startsAt;
        windowed.endsAt = endsAt;
        TicketFixture fixture;
        // The second promotion has no window and is not exclusive, so its 5 always counts and adds
        // to the 10 of the first. The total on a line of 100 is then 15 or 5, never 0, which tells
        // a window that closed apart from a discount that failed.
        TestStore& store = fixture.start(
            {windowed, percentOff("p-always", PromoKind::percentTicket, 5, false)}, {cartLine("a", 1, 100)});

        QStringList ids;
        for (const Promo& found : store.activePromos())
            ids << found.id;
        // p-always comes first although it was handed over second, so the list does not follow the
        // order of writing here.
        QCOMPARE(ids, live ? QStringList({"p-always", "p-window"}) : QStringList({"p-always"}));
        QCOMPARE(store.cartDiscountMxn(), live ? 15.0 : 5.0);
    }

    void eachKindScoresTheTicket_data() {
        QTest::addColumn<std::vector<Promo>>("promos");
        QTest::addColumn<std::vector<CartLine>>("lines");
        QTest::addColumn<double>("discount");
        const auto usd = MoneyCurrency::usd;

        // 7 units hold two full groups of 3, one unit free in each: 2 * 10 is 20. The seventh unit
        // is paid.
        QTest::newRow("3-for-2 on 7 units")
            << std::vector{buyPay("p", 3, 2)} << std::vector{cartLine("a", 7, 10)} << 20.0;
        QTest::newRow("3-for-2 on 7.5 units: the half unit is paid")
            << std::vector{buyPay("p", 3, 2)} << std::vector{cartLine("a", 7.5, 10)} << 20.0;
        // Half a unit never fills a group of 2, so nothing is free.
        QTest::newRow("2-for-1 on half a kilo")
            << std::vector{buyPay("p", 2, 1)} << std::vector{cartLine("a", 0.5, 30)} << 0.0;
        // One of the two units is free, and its 2.00 dollars count at the internal rate: 2.00 *
        // 17.50 is 35 pesos.
        QTest::newRow("2-for-1 on a dollar line")
            << std::vector{buyPay("p", 2, 1)} << std::vector{cartLine("a", 2, 2.00, usd)} << 35.0;
        // Article a has one free unit worth 10. The four units of b would add 6, but the promotion
        // names a.
        QTest::newRow("2-for-1 only on its article")
            << std::vector{buyPay("p", 2, 1, "a")} << std::vector{cartLine("a", 2, 10), cartLine("b", 4, 3)}
            << 10.0;
        // Groups are counted line by line: one free unit of 10 and two free units of 3 make 16.
        QTest::newRow("2-for-1 on every line")
            << std::vector{buyPay("p", 2, 1)} << std::vector{cartLine("a", 2, 10), cartLine("b", 4, 3)}
            << 16.0;
        // A group of 0 units could not be counted, so such a promotion scores 0 instead of being
        // divided by.
        QTest::newRow("buying 0 gives nothing")
            << std::vector{buyPay("p", 0, 1)} << std::vector{cartLine("a", 7, 10)} << 0.0;
        // The article is set inside a lambda called on the spot, since percentOff() does not take
        // one. 3 * 9.99 is 29.97, and 10% of it is 2.997, rounded to 3.00. The line of 50 for b is
        // left out.
        QTest::newRow("percent of the article's lines") << std::vector{[] {
            Promo item = percentOff("p", PromoKind::percentItem, 10);
            item.itemId = QStringLiteral("a");
            return item;
        }()} << std::vector{cartLine("a", 3, 9.99), cartLine("b", 1, 50)}
                                                        << 3.0;
        // 3.00 dollars are 52.50 pesos at 17.50, and 10% of that is 5.25.
        QTest::newRow("percent of a dollar line in pesos")
            << std::vector{percentOff("p", PromoKind::percentItem, 10)}
            << std::vector{cartLine("a", 1, 3.00, usd)} << 5.25;
        QTest::newRow("percent of the ticket, to cents")
            << std::vector{percentOff("p", PromoKind::percentTicket, 10)}
            << std::vector{cartLine("a", 1, 99.99)} << 10.0;
        // Of the two exclusive ones the better counts, 50 and not 30, whatever their order. The
        // third is not exclusive and adds its 20, which makes 70.
        QTest::newRow("two exclusive never add up")
            << std::vector{percentOff("p1", PromoKind::percentTicket, 30),
                           percentOff("p2", PromoKind::percentTicket, 50),
                           percentOff("p3", PromoKind::percentTicket, 20, false)}
            << std::vector{cartLine("a", 1, 100)} << 70.0;
        // The better part is 30, then 24 and 18 are added. That is 72 on a ticket of 60, so the
        // discount stops at 60.
        QTest::newRow("the sum stops at the gross")
            << std::vector{percentOff("p1", PromoKind::percentTicket, 50),
                           percentOff("p2", PromoKind::percentTicket, 40, false),
                           percentOff("p3", PromoKind::percentTicket, 30, false)}
            << std::vector{cartLine("a", 1, 60)} << 60.0;
        // The gross is 8 + 92. 10% gives 10, and paying 3 for 2 units at 4 scores -4, which is
        // added like any other score and leaves 6.
        QTest::newRow("paying more than buying lowers the others")
            << std::vector{percentOff("p1", PromoKind::percentTicket, 10, false),
                           buyPay("p2", 2, 3, "a", false)}
            << std::vector{cartLine("a", 2, 4), cartLine("b", 1, 92)} << 6.0;
        // The same -4, now from an exclusive promotion. The best exclusive score starts at none,
        // so it cannot pull down the 10 of the other.
        QTest::newRow("a negative exclusive score counts as none")
            << std::vector{buyPay("p1", 2, 3), percentOff("p2", PromoKind::percentTicket, 10, false)}
            << std::vector{cartLine("a", 2, 4), cartLine("b", 1, 92)} << 10.0;
        // With nothing to offset it, the sum would be -4. The total is held at 0, so a promotion
        // cannot raise the price of the ticket.
        QTest::newRow("never below 0")
            << std::vector{buyPay("p", 2, 3, std::nullopt, false)} << std::vector{cartLine("a", 2, 4)} << 0.0;
    }

    void eachKindScoresTheTicket() {
        QFETCH(std::vector<Promo>, promos);
        QFETCH(std::vector<CartLine>, lines);
        QFETCH(double, discount);
        TicketFixture fixture;
        TestStore& store = fixture.start(promos, lines);

        QCOMPARE(store.cartDiscountMxn(), discount);
    }

    void aDollarLineScoresAtTheTicketsBook() {
        TicketFixture fixture;
        // A second rate next to the 17.50 that start() stores, so the result tells which of the
        // two was used.
        fixture.data.putSetting("dof_rate", 20.0);
        TestStore& store = fixture.start({buyPay("p", 2, 1)}, {cartLine("a", 2, 2.00, MoneyCurrency::usd)});

        store.ticket().ticketFxBook = FxBook::dof;
        // One free unit of 2.00 dollars is 40 at the official 20; at the internal rate it would be
        // 35. The book is read from the ticket at the call, so changing it after the start is
        // enough.
        QCOMPARE(store.cartDiscountMxn(), 40.0);
    }

    void onlyAnAdministratorSavesPromotions_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::newRow("nobody") << std::optional<UserRole>();
        QTest::newRow("cashier") << std::optional(UserRole::cashier);
        QTest::newRow("administrator") << std::optional(UserRole::admin);
    }

    void onlyAnAdministratorSavesPromotions() {
        QFETCH(std::optional<UserRole>, role);
        TicketFixture fixture;
        // Starts without promotions, so the discount read at the end can come only from the one
        // saved here.
        TestStore& store = fixture.start({}, {cartLine("a", 1, 100)});
        if (role)
            store.signIn(*role);
        fixture.data.clearOutbox();
        const bool admin = role == UserRole::admin;

        QCOMPARE(refusal([&] { store.savePromo(percentOff("p", PromoKind::percentTicket, 10)); }),
                 admin ? QString() : QStringLiteral("Solo el administrador puede guardar promociones"));
        QCOMPARE(fixture.data.get("promos", "p").has_value(), admin);
        // The saved promotion counts on the ticket at once, without a reload: 10% of 100.
        QCOMPARE(store.cartDiscountMxn(), admin ? 10.0 : 0.0);
        // Nothing is queued for an accepted save either.
        QVERIFY(fixture.data.storeRef("outbox").find(*fixture.data.data.db).empty());
    }

    // The two last columns are the stored texts, and an empty one stands for a setting that was
    // never written. A refused row therefore also shows that the call wrote nothing before it
    // failed.
    void loyaltySettingsAreClampedAndStoredByAnAdministrator_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("pesosPerPoint");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("storedEnabled");
        QTest::addColumn<QString>("storedPesos");
        const QString refused = QStringLiteral("Solo el admin configura lealtad");

        QTest::newRow("on at 25") << std::optional(UserRole::admin) << true << qint64(25) << ""
                                  << "1"
                                  << "25";
        // The pesos per point are held between 1 and 1000. The lower end also keeps out a 0, the
        // value that could not be divided by.
        QTest::newRow("0 pesos is 1") << std::optional(UserRole::admin) << true << qint64(0) << ""
                                      << "1"
                                      << "1";
        QTest::newRow("5000 pesos is 1000, off")
            << std::optional(UserRole::admin) << false << qint64(5000) << ""
            << "0"
            << "1000";
        QTest::newRow("cashier") << std::optional(UserRole::cashier) << false << qint64(25) << refused << ""
                                 << "";
        QTest::newRow("nobody") << std::optional<UserRole>() << false << qint64(25) << refused << ""
                                << "";
    }

    void loyaltySettingsAreClampedAndStoredByAnAdministrator() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(bool, enabled);
        QFETCH(qint64, pesosPerPoint);
        QFETCH(QString, error);
        QFETCH(QString, storedEnabled);
        QFETCH(QString, storedPesos);
        TicketFixture fixture;
        TestStore& store = fixture.start({}, {});
        if (role)
            store.signIn(*role);
        // Attached after signing in, so it counts the notification of the settings call and
        // nothing earlier.
        QSignalSpy notified(&store, &VeltoStore::changed);

        QCOMPARE(refusal([&] { store.setLoyaltySettings(enabled, pesosPerPoint); }), error);
        // Turns a missing setting into an empty text, which the refused rows expect.
        const auto stored = [&](const char* key) {
            const auto value = fixture.data.setting(QString::fromLatin1(key));
            return value ? value->toText() : QString();
        };
        QCOMPARE(stored("loyalty_enabled"), storedEnabled);
        QCOMPARE(stored("loyalty_pesos_per_point"), storedPesos);
        // After a refusal the store still has the values it shows with nothing stored: loyalty on,
        // at 10 pesos per point. The refused rows ask for off and 25, so a value that slipped
        // through would be seen.
        QCOMPARE(store.settings().loyaltyEnabled, error.isEmpty() ? enabled : true);
        QCOMPARE(store.settings().loyaltyPesosPerPoint,
                 error.isEmpty() ? storedPesos.toLongLong() : qint64(10));
        // One notification for both settings together, and none for a refused call.
        QCOMPARE(notified.size(), error.isEmpty() ? 1 : 0);
    }

    // The ticket is one line of 120.40 in each row. The points kept are the smallest of the
    // request, the customer's points and the whole pesos left to pay.
    void redeemedPointsStayWithinWhatIsLeftToPay_data() {
        QTest::addColumn<std::optional<Customer>>("customer");
        QTest::addColumn<double>("manualDiscount");
        QTest::addColumn<std::vector<Promo>>("promos");
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<qint64>("redeemed");
        const std::vector<Promo> none;

        // Only whole pesos can be chosen, so 120.40 allows 120 points although 800 are there and
        // 500 were asked for.
        QTest::newRow("whole pesos of the ticket")
            << std::optional(holding(800)) << 0.0 << none << qint64(500) << qint64(120);
        QTest::newRow("no customer") << std::optional<Customer>() << 0.0 << none << qint64(500) << qint64(0);
        QTest::newRow("the customer's points")
            << std::optional(holding(50)) << 0.0 << none << qint64(500) << qint64(50);
        QTest::newRow("within both") << std::optional(holding(800)) << 0.0 << none << qint64(30)
                                     << qint64(30);
        QTest::newRow("negative") << std::optional(holding(800)) << 0.0 << none << qint64(-5) << qint64(0);
        // 120.40 - 20.50 leaves 99.90, which is cut to 99 and not rounded up.
        QTest::newRow("after the manual discount")
            << std::optional(holding(800)) << 20.5 << none << qint64(500) << qint64(99);
        // 10% of the ticket is 12.04, so 108.36 is left and 108 points fit.
        QTest::newRow("after the promotions")
            << std::optional(holding(800)) << 0.0
            << std::vector{percentOff("p", PromoKind::percentTicket, 10)} << qint64(500) << qint64(108);
        // The remainder would be -79.60, and the points are held at 0 instead of following it
        // down.
        QTest::newRow("discounts above the gross")
            << std::optional(holding(800)) << 200.0 << none << qint64(500) << qint64(0);
    }

    void redeemedPointsStayWithinWhatIsLeftToPay() {
        QFETCH(std::optional<Customer>, customer);
        QFETCH(double, manualDiscount);
        QFETCH(std::vector<Promo>, promos);
        QFETCH(qint64, requested);
        QFETCH(qint64, redeemed);
        TicketFixture fixture;
        TestStore& store = fixture.start(promos, {cartLine("a", 1, 120.40)});
        // Customer and manual discount must be on the ticket before the points are set, because
        // the limit is worked out at that call.
        store.ticket().ticketCustomer = customer;
        store.ticket().cartManualDiscountMxn = manualDiscount;
        QSignalSpy notified(&store, &VeltoStore::changed);

        store.setLoyaltyRedeem(requested);
        QCOMPARE(store.ticket().loyaltyRedeem, redeemed);
        // The ticket notifies once even where the request is cut down to 0.
        QCOMPARE(notified.size(), 1);
    }

    // A point is worth one peso here. This limit differs from the one applied when points are
    // chosen: it includes the cents, and it holds for points already on the ticket.
    void redeemedPointsDiscountAtMostWhatIsLeft_data() {
        QTest::addColumn<qint64>("redeemed");
        QTest::addColumn<double>("manualDiscount");
        QTest::addColumn<double>("loyaltyDiscount");
        QTest::addColumn<double>("net");

        QTest::newRow("within") << qint64(50) << 0.0 << 50.0 << 70.4;
        // 150 points meet a ticket of 120.40. The discount takes the remainder with its cents, so
        // the net is exactly 0.
        QTest::newRow("cents of the remainder") << qint64(150) << 0.0 << 120.4 << 0.0;
        QTest::newRow("after the manual discount") << qint64(150) << 20.0 << 100.4 << 0.0;
        // The points take nothing once the manual discount has used up the ticket. The net itself
        // is not held at 0: 120.40 - 130 gives -9.60.
        QTest::newRow("manual discount above the gross") << qint64(150) << 130.0 << 0.0 << -9.6;
        // Negative points count as 0, otherwise they would add 5 pesos to the ticket.
        QTest::newRow("negative points") << qint64(-5) << 0.0 << 0.0 << 120.4;
    }

    void redeemedPointsDiscountAtMostWhatIsLeft() {
        QFETCH(qint64, redeemed);
        QFETCH(double, manualDiscount);
        QFETCH(double, loyaltyDiscount);
        QFETCH(double, net);
        TicketFixture fixture;
        TestStore& store = fixture.start({}, {cartLine("a", 1, 120.40)});
        // Set directly: lines and discounts change after the points were chosen.
        store.ticket().loyaltyRedeem = redeemed;
        store.ticket().cartManualDiscountMxn = manualDiscount;

        QCOMPARE(store.cartLoyaltyDiscountMxn(), loyaltyDiscount);
        QCOMPARE(store.cartNet(), net);
    }
};

VELTO_TEST(PromosLoyaltyTest)
#include "tst_promos_loyalty.moc"
