/*
 * Checks how PriceList and PriceListEntry are read from and written to Map, above all how they
 * treat a currency they cannot use. A list falls back to mxn, while an entry keeps an empty
 * optional, so the two must not share one default. Required fields that are missing or of the
 * wrong type throw quarnel::Error.
 */
#include "domain/models/catalog/price_list.h"
#include "support/domain_metatypes.h"
#include "support/value_metatypes.h"

#include <QTest>

using namespace velto;
using quarnel::Map;
using quarnel::Value;

namespace {

Map entryMap(const Value& currency) {
    Map map{{"id", "e-1"}, {"priceListId", "pl-1"}, {"itemId", "item-1"}, {"price", 12}};
    // A null currency leaves the key out, so the row named none reads a map without it. The
    // integer price is also on purpose: entryCurrency expects it back as the double 12.0.
    if (!currency.isNull())
        map.insert("currency", currency);
    return map;
}

} // namespace

class TestPriceList : public QObject {
    Q_OBJECT

private slots:
    void listRoundTrips() {
        const PriceList list{QStringLiteral("pl-1"), QStringLiteral("Mayoreo"), MoneyCurrency::usd, false};
        const Map map = list.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "name", "currency", "active"}));
        QCOMPARE(map.value(u"currency"), Value("usd"));
        QCOMPARE(PriceList::fromMap(map), list);
    }

    void listDefaults_data() {
        QTest::addColumn<Value>("currency");
        QTest::addColumn<MoneyCurrency>("expected");
        QTest::newRow("missing") << Value() << MoneyCurrency::mxn;
        QTest::newRow("upper case") << Value("USD") << MoneyCurrency::mxn;
        // A number is not read as an enumerator index; like the upper-case text, it falls back to
        // mxn.
        QTest::newRow("number") << Value(1) << MoneyCurrency::mxn;
        QTest::newRow("usd") << Value("usd") << MoneyCurrency::usd;
    }
    void listDefaults() {
        QFETCH(Value, currency);
        QFETCH(MoneyCurrency, expected);
        const PriceList list =
            PriceList::fromMap(Map{{"id", "pl"}, {"name", "Lista"}, {"currency", currency}});
        QCOMPARE(list.currency, expected);
        QVERIFY(list.active);
    }

    void listRejects() {
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, PriceList::fromMap(Map{{"id", "pl"}}));
        // A list accepts a missing active as true but throws on text, unlike the pipeline stage,
        // which treats any non-boolean as active.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error,
                                 PriceList::fromMap(Map{{"id", "pl"}, {"name", "x"}, {"active", "yes"}}));
    }

    void entryCurrency_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<std::optional<MoneyCurrency>>("expected");
        QTest::addColumn<Value>("written");
        QTest::newRow("none") << Value() << std::optional<MoneyCurrency>() << Value();
        // An unknown code is dropped on reading, so writing the entry back stores null and the
        // text eur is lost.
        QTest::newRow("eur") << Value("eur") << std::optional<MoneyCurrency>() << Value();
        QTest::newRow("number") << Value(2) << std::optional<MoneyCurrency>() << Value();
        QTest::newRow("usd") << Value("usd") << std::optional(MoneyCurrency::usd) << Value("usd");
        QTest::newRow("mxn") << Value("mxn") << std::optional(MoneyCurrency::mxn) << Value("mxn");
    }
    void entryCurrency() {
        QFETCH(Value, stored);
        QFETCH(std::optional<MoneyCurrency>, expected);
        QFETCH(Value, written);
        const PriceListEntry entry = PriceListEntry::fromMap(entryMap(stored));
        QCOMPARE(entry.currency, expected);
        QCOMPARE(entry.price, 12.0);
        const Map map = entry.toMap();
        // The currency key is written even when the optional is empty, so the key set is the same
        // for all rows.
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "priceListId", "itemId", "price", "currency"}));
        QCOMPARE(map.value(u"currency"), written);
        // Holds for the dropped values too: eur became empty on the first read, was written as
        // null, and reads as empty again.
        QCOMPARE(PriceListEntry::fromMap(map), entry);
    }

    void entryRejects_data() {
        QTest::addColumn<Map>("map");
        // A null currency is valid for an entry, so the single change made to each map is the sole
        // reason for it to throw.
        Map noPrice = entryMap(Value());
        noPrice.remove(u"price");
        QTest::newRow("no price") << noPrice;
        Map textPrice = entryMap(Value());
        // Replaces the number with text; a price of "12" is refused, not parsed.
        textPrice.insert("price", "12");
        QTest::newRow("text price") << textPrice;
        Map noList = entryMap(Value());
        noList.remove(u"priceListId");
        QTest::newRow("no list") << noList;
    }
    void entryRejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, PriceListEntry::fromMap(map));
    }
};

VELTO_TEST(TestPriceList)
#include "tst_price_list.moc"
