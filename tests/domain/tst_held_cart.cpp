/*
 * Checks how a held cart and its lines are turned into a map and read back. Small fixture maps
 * hold just enough to be read, and each test changes one or two keys through with() to show what
 * is defaulted, converted or refused. Some bad values fall back quietly, such as an unknown
 * currency or an unreadable link time, while a wrong type in many other fields throws. The round
 * trip also fixes the names and order of the written keys.
 */
#include "domain/models/sales/held_cart.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;

namespace {

// Only an id and a hold time: enough for a readable cart, so each other field falls to its
// default.
Map cartMap() {
    return Map{{"id", "h-1"}, {"heldAt", "2025-09-05T13:00:00.000"}};
}

// The quantity cannot be left out; a line without it is among the rejected rows.
Map lineMap() {
    return Map{{"itemId", "item-1"}, {"qty", 2}};
}

} // namespace

class TestHeldCart : public QObject {
    Q_OBJECT

private slots:
    void roundTrips() {
        HeldCart cart;
        cart.id = QStringLiteral("h-9");
        // The 42 microseconds, like the 7 in the link time below, are there to show that the text
        // form keeps more than milliseconds.
        cart.heldAt = DateTime::local(2025, 9, 5, 13, 5, 0, 0, 42);
        cart.label = QStringLiteral("Mesa 4");
        cart.customerId = QStringLiteral("c-1");
        // The two lines complement each other: the first has a lot but no serials or agreed price,
        // the second has serials and an agreed price but no lot. Both sides of each optional field
        // are covered.
        cart.lines = {HeldCartLine{QStringLiteral("a"), 1.5, QStringLiteral("lot-1"), {}, std::nullopt},
                      HeldCartLine{QStringLiteral("b"),
                                   1,
                                   std::nullopt,
                                   {QStringLiteral("S-1"), QStringLiteral("S-2")},
                                   AgreedPrice{QStringLiteral("Taladro"), 12.5, MoneyCurrency::usd,
                                               QStringLiteral("Oportunidad · Obra")}}};
        cart.manualDiscountMxn = 25.5;
        cart.loyaltyRedeem = 40;
        cart.currency = MoneyCurrency::usd;
        cart.fxBook = FxBook::dof;
        cart.kioskOrder = true;
        cart.folio = 17;
        cart.appointmentId = QStringLiteral("a-1");
        cart.opportunityId = QStringLiteral("o-1");
        cart.linkedAt = DateTime::local(2025, 9, 5, 12, 59, 0, 0, 7);
        const Map map = cart.toMap();
        // The keys are compared as a vector, so their order counts as well as their names. The
        // quote id was never set but its key must still be listed.
        QCOMPARE(map.keys(),
                 (std::vector<QString>{"id", "heldAt", "label", "customerId", "lines", "manualDiscountMxn",
                                       "loyaltyRedeem", "currency", "fxBook", "kioskOrder", "folio",
                                       "appointmentId", "quoteId", "opportunityId", "linkedAt"}));
        QCOMPARE(map.value(u"folio"), Value(17));
        // An unset optional is written as a null value under its key, not left out.
        QVERIFY(map.value(u"quoteId").isNull());
        QCOMPARE(map.value(u"lines").toList().at(0).toMap().keys(),
                 (std::vector<QString>{"itemId", "qty", "lotId", "serialIds", "agreed"}));
        QVERIFY(map.value(u"lines").toList().at(0).toMap().value(u"agreed").isNull());
        QCOMPARE(map.value(u"lines").toList().at(1).toMap().value(u"agreed").toMap().keys(),
                 (std::vector<QString>{"name", "price", "currency", "source"}));
        const HeldCart read = HeldCart::fromMap(map);
        // Writing the cart again must give the same map. The field comparisons after it catch a
        // value lost on reading that a map alone might not show clearly.
        QCOMPARE(read.toMap(), map);
        QCOMPARE(read.heldAt, cart.heldAt);
        QCOMPARE(read.lines, cart.lines);
        QCOMPARE(read.appointmentId, cart.appointmentId);
        QCOMPARE(read.quoteId, std::optional<QString>());
        QCOMPARE(read.opportunityId, cart.opportunityId);
        QCOMPARE(read.linkedAt, cart.linkedAt);
    }

    // Reading must not invent values: an absent folio or customer stays unset, while the currency
    // and the book get a definite default.
    void readsDefaults() {
        const HeldCart cart = HeldCart::fromMap(cartMap());
        QCOMPARE(cart.label, QString());
        QVERIFY(cart.lines.empty());
        QCOMPARE(cart.manualDiscountMxn, 0.0);
        QCOMPARE(cart.loyaltyRedeem, 0);
        QCOMPARE(cart.currency, MoneyCurrency::mxn);
        QCOMPARE(cart.fxBook, FxBook::internal);
        QVERIFY(!cart.kioskOrder);
        QVERIFY(!cart.folio && !cart.customerId);
        QVERIFY(cart.toMap().value(u"folio").isNull());
        // Carts held before their links and agreed prices were kept.
        QVERIFY(!cart.appointmentId && !cart.quoteId && !cart.opportunityId && !cart.linkedAt);
        QVERIFY(!HeldCartLine::fromMap(lineMap()).agreed);
    }

    // The whole number 850 is accepted as a price. Currency names are matched with their case, so
    // "USD" is not recognised and falls back to mxn, although the round trip above reads usd back
    // correctly.
    void anAgreedPriceReadsWhatItHas() {
        const HeldCartLine line =
            HeldCartLine::fromMap(with(lineMap(), "agreed", Map{{"price", 850}, {"currency", "USD"}}));
        QVERIFY(line.agreed);
        QCOMPARE(line.agreed->price, 850.0);
        QCOMPARE(line.agreed->currency, MoneyCurrency::mxn);
        QCOMPARE(line.agreed->name, QString());
        QCOMPARE(line.agreed->source, QString());
        // A link time that is not a date reads as none rather than losing the cart.
        QVERIFY(!HeldCart::fromMap(with(cartMap(), "linkedAt", "ayer")).linkedAt);
    }

    // "DOF" in capitals falls back to the internal book, and only "dof" selects the other. Points
    // lose their fraction: 2.9 becomes 2, not 3.
    void lenientBookAndTruncatedPoints() {
        const HeldCart cart = HeldCart::fromMap(with(with(cartMap(), "fxBook", "DOF"), "loyaltyRedeem", 2.9));
        QCOMPARE(cart.fxBook, FxBook::internal);
        QCOMPARE(cart.loyaltyRedeem, 2);
        QCOMPARE(HeldCart::fromMap(with(cartMap(), "fxBook", "dof")).fxBook, FxBook::dof);
    }

    // Serials of mixed types are each turned into text, so the number 12 becomes "12" and true
    // becomes "true". A line without the key has an empty list.
    void serialsAreTakenAsText() {
        const HeldCartLine line =
            HeldCartLine::fromMap(with(lineMap(), "serialIds", List{12, "A7", 2.5, true}));
        QCOMPARE(line.serialIds, (QStringList{"12", "A7", "2.5", "true"}));
        QVERIFY(HeldCartLine::fromMap(lineMap()).serialIds.isEmpty());
    }

    // These must throw rather than fall back. An unreadable hold time is refused, unlike the link
    // time, because a cart cannot do without it.
    void rejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("held at not a date") << with(cartMap(), "heldAt", "hace rato");
        QTest::newRow("no held at") << Map{{"id", "h"}};
        // The first line is good and the second is not: one bad entry refuses the whole cart
        // instead of being dropped.
        QTest::newRow("text line") << with(cartMap(), "lines", List{lineMap(), "x"});
        QTest::newRow("lines not a list") << with(cartMap(), "lines", Map{});
        QTest::newRow("line without qty") << with(cartMap(), "lines", List{Map{{"itemId", "a"}}});
        QTest::newRow("serials not a list")
            << with(cartMap(), "lines", List{with(lineMap(), "serialIds", "S")});
        // Numbers are not parsed from text here, and in the next row a label is not made from a
        // number, although serials do accept one.
        QTest::newRow("text folio") << with(cartMap(), "folio", "17");
        QTest::newRow("numeric label") << with(cartMap(), "label", 4);
        QTest::newRow("agreed price not a map")
            << with(cartMap(), "lines", List{with(lineMap(), "agreed", 850)});
        // The price is the one part of an agreement tested as required; a missing name or source
        // just reads as empty.
        QTest::newRow("agreed without its price")
            << with(cartMap(), "lines", List{with(lineMap(), "agreed", Map{{"name", "Pastel"}})});
        QTest::newRow("numeric quote") << with(cartMap(), "quoteId", 3);
    }
    void rejects() {
        QFETCH(Map, map);
        // Passes only if the exception is a quarnel::Error or derives from it; any other type
        // fails the row.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, HeldCart::fromMap(map));
    }
};

VELTO_TEST(TestHeldCart)
#include "tst_held_cart.moc"
