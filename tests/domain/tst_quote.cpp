/*
 * Checks how quotes and local sales orders, which share one line type, are read from and written
 * to maps. Small builder functions supply maps with few keys, and the tests change one key at a
 * time to separate defaults from errors. The two records differ in strictness: an unknown status
 * throws on a quote but reads as draft on an order. Round trips start from objects with their
 * fields set and also pin the order in which keys are written.
 */
#include "domain/models/sales/local_sales_order.h"
#include "domain/models/sales/quote.h"
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;


namespace {

// Returns a new map on each call, so a test can alter its copy without touching the others. The
// three optional keys for listed price, listed currency and price source are left out.
Map lineMap() {
    return Map{{"itemId", "item-1"}, {"name", "Corte de cabello"}, {"qty", 2}, {"unitPrice", 150.5}};
}

// Holds no status, source, currency, lines or total; whatever a test sees in those fields comes
// from the reader's defaults.
Map quoteMap() {
    return Map{{"id", "q-1"}, {"title", "Boda"}, {"createdAt", "2025-09-05T10:00:00.000"}};
}

// Without updatedAt, status, source or reservesInventory, so each test adds just the key whose
// fallback it checks.
Map orderMap() {
    return Map{{"id", "lso_1"}, {"createdAt", "2025-09-05T10:00:00.000"}};
}

// Sets the four basic fields directly, without a reader. The listed price, its currency and the
// price source keep their member defaults.
QuoteLine line(const QString& itemId, double qty, double unitPrice) {
    QuoteLine result;
    result.itemId = itemId;
    result.name = QStringLiteral("Artículo ") + itemId;
    result.qty = qty;
    result.unitPrice = unitPrice;
    return result;
}

} // namespace

class TestQuote : public QObject {
    Q_OBJECT

private slots:
    void lineReadsNumbersAndListedPrice() {
        const QuoteLine read = QuoteLine::fromMap(lineMap());
        // The map holds the integer 2, which has to be accepted for a double field.
        QCOMPARE(read.qty, 2.0);
        QCOMPARE(read.unitPrice, 150.5);
        QVERIFY(!read.listedUnitPrice && !read.listedCurrency && !read.priceSource);

        QuoteLine full = line(QStringLiteral("a"), 1.5, 10);
        // The listed price and unitPrice are independent: 0.58 usd next to 10 must come back as it
        // is, with no conversion between them.
        full.listedUnitPrice = 0.58;
        full.listedCurrency = MoneyCurrency::usd;
        full.priceSource = QStringLiteral("Lista mayoreo");
        const Map map = full.toMap();
        // Compares a vector, so the order counts as well as the names. Reordering the writes in
        // toMap breaks this even if no key is lost.
        QCOMPARE(map.keys(), (std::vector<QString>{"itemId", "name", "qty", "unitPrice", "listedUnitPrice",
                                                   "listedCurrency", "priceSource"}));
        QCOMPARE(map.value(u"listedCurrency"), Value("usd"));
        QCOMPARE(QuoteLine::fromMap(map), full);
    }

    // Only the exact lower-case names are recognised. Other text, such as "eur" or "USD", leaves
    // the currency unset and does not turn into mxn, so an unknown currency isn't mistaken for a
    // known one.
    void lineListedCurrency_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<std::optional<MoneyCurrency>>("expected");
        QTest::newRow("usd") << Value("usd") << std::optional(MoneyCurrency::usd);
        QTest::newRow("mxn") << Value("mxn") << std::optional(MoneyCurrency::mxn);
        QTest::newRow("eur") << Value("eur") << std::optional<MoneyCurrency>();
        QTest::newRow("upper case") << Value("USD") << std::optional<MoneyCurrency>();
        QTest::newRow("null") << Value() << std::optional<MoneyCurrency>();
    }
    void lineListedCurrency() {
        QFETCH(Value, stored);
        QFETCH(std::optional<MoneyCurrency>, expected);
        QCOMPARE(QuoteLine::fromMap(with(lineMap(), "listedCurrency", stored)).listedCurrency, expected);
    }

    void lineRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no qty") << without(lineMap(), "qty");
        QTest::newRow("text qty") << with(lineMap(), "qty", "2");
        QTest::newRow("no unit price") << without(lineMap(), "unitPrice");
        QTest::newRow("no name") << without(lineMap(), "name");
        // A value that isn't text is an error, unlike an unknown name for the same key, which
        // merely leaves the currency unset.
        QTest::newRow("numeric currency") << with(lineMap(), "listedCurrency", 1);
        QTest::newRow("text listed price") << with(lineMap(), "listedUnitPrice", "10");
        QTest::newRow("numeric price source") << with(lineMap(), "priceSource", 3);
    }
    void lineRejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, QuoteLine::fromMap(map));
    }

    void quoteRoundTrips() {
        Quote quote;
        quote.id = QStringLiteral("q-9");
        quote.title = QStringLiteral("Pastel de boda");
        // The time goes below whole seconds, so a stored form that dropped the fraction would fail
        // the createdAt comparison.
        quote.createdAt = DateTime::local(2025, 9, 5, 10, 15, 30, 250, 125);
        // Item b comes before a, which would expose a reader or writer that sorts the lines. The
        // total is 900 + 3 × 45.5 = 1036.5.
        quote.lines = {line(QStringLiteral("b"), 1, 900), line(QStringLiteral("a"), 3, 45.5)};
        quote.total = 1036.5;
        quote.customerId = QStringLiteral("c-1");
        // Source, status and currency all differ from the defaults other, draft and mxn, so a
        // value that fails to travel can't go unnoticed.
        quote.source = QuoteSource::whatsapp;
        quote.status = QuoteStatus::converted;
        quote.notes = QStringLiteral("Entregar el sábado");
        quote.saleId = QStringLiteral("s-1");
        quote.currency = MoneyCurrency::usd;
        const Map map = quote.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "title", "createdAt", "lines", "total", "customerId",
                                                   "source", "status", "notes", "saleId", "currency"}));
        const Quote read = Quote::fromMap(map);
        QCOMPARE(read.toMap(), map);
        // Matching maps aren't enough: a detail lost by toMap would be missing from both.
        // Comparing with the original object closes that gap.
        QCOMPARE(read.createdAt, quote.createdAt);
        QCOMPARE(read.lines, quote.lines);
        QCOMPARE(read.status, QuoteStatus::converted);
    }

    void quoteDefaults() {
        // A null under lines is treated like a missing key and gives an empty list, which is
        // written back as a list and not as null.
        const Quote read = Quote::fromMap(with(quoteMap(), "lines", Value()));
        QCOMPARE(read.source, QuoteSource::other);
        QCOMPARE(read.status, QuoteStatus::draft);
        QCOMPARE(read.currency, MoneyCurrency::mxn);
        QCOMPARE(read.total, 0.0);
        QVERIFY(read.lines.empty());
        const Map written = read.toMap();
        QVERIFY(written.value(u"customerId").isNull());
        QCOMPARE(written.value(u"lines"), Value(List{}));
    }

    // Unknown names throw here, even when only the case differs, as in "Sent". Optional keys such
    // as notes may be missing but not hold another type, and one bad line refuses the whole quote.
    void quoteIsStrict_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("status in other case") << with(quoteMap(), "status", "Sent");
        QTest::newRow("unknown source") << with(quoteMap(), "source", "instagram");
        QTest::newRow("numeric status") << with(quoteMap(), "status", 1);
        QTest::newRow("text line") << with(quoteMap(), "lines", List{lineMap(), "x"});
        QTest::newRow("line without qty") << with(quoteMap(), "lines", List{without(lineMap(), "qty")});
        QTest::newRow("lines not a list") << with(quoteMap(), "lines", "x");
        QTest::newRow("no createdAt") << without(quoteMap(), "createdAt");
        QTest::newRow("createdAt not a date") << with(quoteMap(), "createdAt", "mañana");
        QTest::newRow("no title") << without(quoteMap(), "title");
        QTest::newRow("numeric notes") << with(quoteMap(), "notes", 5);
    }
    void quoteIsStrict() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, Quote::fromMap(map));
    }

    // Walks the name tables themselves, so a value added to either is covered without a new row.
    // Each source is paired with each status, and both must come back as the enumerator listed
    // beside the name.
    void quoteReadsEveryNamedValue() {
        for (const auto& source : quoteSourceNames.values()) {
            for (const auto& status : quoteStatusNames.values()) {
                Map map = with(quoteMap(), "source", source.name);
                map.insert("status", status.name);
                const Quote read = Quote::fromMap(map);
                QCOMPARE(read.source, source.value);
                QCOMPARE(read.status, status.value);
            }
        }
    }

    void orderRoundTrips() {
        LocalSalesOrder order;
        order.id = QStringLiteral("lso_7");
        order.createdAt = DateTime::local(2025, 9, 5, 9, 0, 0, 1);
        // Half an hour after createdAt, so falling back to the creation time by mistake would fail
        // the comparison below.
        order.updatedAt = DateTime::local(2025, 9, 5, 9, 30);
        order.customerId = QStringLiteral("c-3");
        order.lines = {line(QStringLiteral("x"), 2, 12.25)};
        order.total = 24.5;
        order.status = LocalSalesOrderStatus::confirmed;
        // Source is free text on an order, not one of a fixed set of names as on a quote.
        order.source = QStringLiteral("pos");
        order.notes = QStringLiteral("Sin cebolla");
        order.reservesInventory = true;
        const Map map = order.toMap();
        QCOMPARE(map.keys(),
                 (std::vector<QString>{"id", "createdAt", "updatedAt", "customerId", "lines", "total",
                                       "status", "source", "notes", "reservesInventory"}));
        const LocalSalesOrder read = LocalSalesOrder::fromMap(map);
        QCOMPARE(read.toMap(), map);
        QCOMPARE(read.updatedAt, order.updatedAt);
        QCOMPARE(read.lines, order.lines);
    }

    // A number, a null and unreadable text are all tolerated and replaced by createdAt, which is
    // itself required.
    void orderUpdatedAtFallsBackToCreatedAt_data() {
        QTest::addColumn<Value>("stored");
        QTest::newRow("number") << Value(0);
        QTest::newRow("null") << Value();
        QTest::newRow("not a date") << Value("luego");
    }
    void orderUpdatedAtFallsBackToCreatedAt() {
        QFETCH(Value, stored);
        const LocalSalesOrder read = LocalSalesOrder::fromMap(with(orderMap(), "updatedAt", stored));
        // The stored text has no zone and is read as local time, so "2025-09-05T10:00:00.000"
        // equals 10:00 local.
        QCOMPARE(read.updatedAt, DateTime::local(2025, 9, 5, 10));
    }

    // An unknown status gives draft, and any text is kept as the source. Reserving stock takes a
    // boolean true: both 1 and "true" read as false without an error.
    void orderLenientKeys_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<LocalSalesOrderStatus>("status");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("reserves");
        QTest::newRow("defaults") << orderMap() << LocalSalesOrderStatus::draft << "velto_brain" << false;
        QTest::newRow("unknown status") << with(orderMap(), "status", "shipped")
                                        << LocalSalesOrderStatus::draft << "velto_brain" << false;
        QTest::newRow("cancelled") << with(orderMap(), "status", "cancelled")
                                   << LocalSalesOrderStatus::cancelled << "velto_brain" << false;
        QTest::newRow("reserves 1") << with(orderMap(), "reservesInventory", 1)
                                    << LocalSalesOrderStatus::draft << "velto_brain" << false;
        QTest::newRow("reserves text") << with(orderMap(), "reservesInventory", "true")
                                       << LocalSalesOrderStatus::draft << "velto_brain" << false;
        QTest::newRow("reserves true") << with(orderMap(), "reservesInventory", true)
                                       << LocalSalesOrderStatus::draft << "velto_brain" << true;
        QTest::newRow("own source") << with(orderMap(), "source", "kiosk") << LocalSalesOrderStatus::draft
                                    << "kiosk" << false;
    }
    void orderLenientKeys() {
        QFETCH(Map, map);
        QFETCH(LocalSalesOrderStatus, status);
        QFETCH(QString, source);
        QFETCH(bool, reserves);
        const LocalSalesOrder read = LocalSalesOrder::fromMap(map);
        QCOMPARE(read.status, status);
        QCOMPARE(read.source, source);
        QCOMPARE(read.reservesInventory, reserves);
    }

    void orderRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no createdAt") << without(orderMap(), "createdAt");
        QTest::newRow("createdAt not a date") << with(orderMap(), "createdAt", "hoy");
        QTest::newRow("number line") << with(orderMap(), "lines", List{1});
        QTest::newRow("line without unit price")
            << with(orderMap(), "lines", List{without(lineMap(), "unitPrice")});
        // The leniency covers unknown text only. A number as status throws here, although a
        // purchase order reads the same value as draft.
        QTest::newRow("numeric status") << with(orderMap(), "status", 2);
        QTest::newRow("numeric source") << with(orderMap(), "source", 2);
    }
    void orderRejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, LocalSalesOrder::fromMap(map));
    }
};

VELTO_TEST(TestQuote)
#include "tst_quote.moc"
