/*
 * Checks how a Promo is written to a map, read back from one, and judged live at a given instant.
 * The reading tests start from one small map and add or replace a single key, so a failure points
 * at that key. Reading falls back to defaults for absent fields but throws on values of the wrong
 * type. The live tests compare against one fixed moment rather than the system clock.
 */
#include "domain/models/catalog/promo.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::Map;
using quarnel::Value;


namespace {

// The rows of isLiveAt_data step by as little as one microsecond from here. A comparison cut to
// milliseconds would take moment and moment plus 1 µs as equal and call a promo live too early.
const DateTime moment = DateTime::local(2025, 9, 5, 12, 0, 0, 0, 500);

// Holds just id, name and kind, so other fields read from it show the reader's defaults.
Map promoMap() {
    return Map{{"id", "p-1"}, {"name", "2x1 en refrescos"}, {"kind", "nx1"}};
}

} // namespace

class TestPromo : public QObject {
    Q_OBJECT

private slots:
    void roundTrips() {
        Promo promo;
        promo.id = QStringLiteral("p-9");
        promo.name = QStringLiteral("Buen fin");
        promo.kind = PromoKind::percentTicket;
        promo.active = false;
        promo.itemId = QStringLiteral("item-1");
        promo.percent = 12.5;
        promo.buyQty = 3;
        promo.payQty = 2;
        promo.startsAt = DateTime::local(2025, 11, 14);
        promo.endsAt = DateTime::local(2025, 11, 17, 23, 59, 59, 999, 999);
        promo.exclusive = false;
        const Map map = promo.toMap();
        // Vectors are compared, so the order in which toMap writes the keys matters as well as
        // their names.
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "name", "kind", "active", "itemId", "percent",
                                                   "buyQty", "payQty", "startsAt", "endsAt", "exclusive"}));
        QCOMPARE(map.value(u"buyQty"), Value(3));
        const Promo read = Promo::fromMap(map);
        QCOMPARE(read.toMap(), map);
        // The end instant carries 999 ms and 999 µs, so a stored form that lost the microseconds
        // would fail here.
        QCOMPARE(read.endsAt, promo.endsAt);
    }

    void readsDefaults() {
        const Promo promo = Promo::fromMap(promoMap());
        QCOMPARE(promo.kind, PromoKind::nx1);
        QVERIFY(promo.active);
        QVERIFY(promo.exclusive);
        QCOMPARE(promo.buyQty, 2);
        QCOMPARE(promo.payQty, 1);
        QCOMPARE(promo.percent, 0.0);
        QVERIFY(!promo.itemId && !promo.startsAt && !promo.endsAt);
        const Map written = promo.toMap();
        QVERIFY(written.value(u"startsAt").isNull());
        QVERIFY(written.value(u"itemId").isNull());
    }

    void unparseableStartReadsAsOpen() {
        // Text that is no date leaves the start open, while a number in the same key throws (see
        // rejects_data).
        const Promo promo = Promo::fromMap(with(promoMap(), "startsAt", "el lunes"));
        QVERIFY(!promo.startsAt.has_value());
        // A fractional quantity is cut, not rounded: 3.7 gives 3, where rounding would give 4.
        QCOMPARE(Promo::fromMap(with(promoMap(), "buyQty", 3.7)).buyQty, 3);
    }

    void rejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("unknown kind") << with(promoMap(), "kind", "bogo");
        // Kinds match by exact case: "nx1" is read, "NX1" is refused.
        QTest::newRow("kind in other case") << with(promoMap(), "kind", "NX1");
        QTest::newRow("no kind") << Map{{"id", "p"}, {"name", "x"}};
        QTest::newRow("numeric start") << with(promoMap(), "startsAt", 20250101);
        QTest::newRow("text percent") << with(promoMap(), "percent", "10");
        QTest::newRow("text exclusive") << with(promoMap(), "exclusive", "no");
    }
    void rejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, Promo::fromMap(map));
    }

    void isLiveAt_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<std::optional<DateTime>>("startsAt");
        QTest::addColumn<std::optional<DateTime>>("endsAt");
        QTest::addColumn<bool>("live");
        const std::optional<DateTime> none;
        QTest::newRow("active without dates") << true << none << none << true;
        QTest::newRow("inactive without dates") << false << none << none << false;
        // The dates are wrapped in std::optional because QTest requires a cell to have exactly the
        // type of its column.
        QTest::newRow("inactive inside window")
            << false << std::optional(moment.addDays(-1)) << std::optional(moment.addDays(1)) << false;
        QTest::newRow("ended a second ago") << true << none << std::optional(moment.addSeconds(-1)) << false;
        QTest::newRow("starts in a microsecond")
            << true << std::optional(moment.addMicroseconds(1)) << none << false;
        // Both ends of the window are inclusive: a promo is live at the very instant it starts and
        // at the very instant it ends.
        QTest::newRow("starts now") << true << std::optional(moment) << none << true;
        QTest::newRow("ends now") << true << none << std::optional(moment) << true;
        QTest::newRow("inside window")
            << true << std::optional(moment.addDays(-1)) << std::optional(moment.addDays(1)) << true;
    }
    void isLiveAt() {
        QFETCH(bool, active);
        QFETCH(std::optional<DateTime>, startsAt);
        QFETCH(std::optional<DateTime>, endsAt);
        QFETCH(bool, live);
        Promo promo = Promo::fromMap(promoMap());
        promo.active = active;
        promo.startsAt = startsAt;
        promo.endsAt = endsAt;
        QCOMPARE(promo.isLiveAt(moment), live);
    }
};

VELTO_TEST(TestPromo)
#include "tst_promo.moc"
