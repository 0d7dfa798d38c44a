/*
 * Checks how the store answers queries for stock movements: filtered by article, warehouse and
 * period, sorted newest first, then cut by offset and limit. One fixed table is written to the
 * fixture before the start, and each row of the test asks one query and compares the ids it
 * returns, order included.
 */
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;

namespace {

// Plain character pointers and ints allow the table to be constexpr. They become QString and
// DateTime when the movements are written.
struct Row {
    const char* id;
    const char* itemId;
    const char* warehouseId;
    int day;
    int hour;
};

// The table every query reads: two articles in two warehouses over three days, with ties in time.
constexpr Row movementTable[] = {
    {"m-01", "clavo", "wh_main", 1, 9},     {"m-02", "clavo", "wh_norte", 1, 12},
    {"m-03", "taquete", "wh_main", 1, 12},  {"m-04", "clavo", "wh_main", 2, 8},
    {"m-05", "taquete", "wh_norte", 2, 10}, {"m-06", "clavo", "wh_main", 2, 10},
    {"m-07", "taquete", "wh_main", 3, 7},   {"m-08", "clavo", "wh_norte", 3, 18},
};

// All movements share type and quantity, so only id, article, warehouse and time tell them apart.
void putTable(const StoreFixture& fixture) {
    for (const Row& row : movementTable) {
        StockMovement movement;
        movement.id = QString::fromLatin1(row.id);
        movement.itemId = QString::fromLatin1(row.itemId);
        movement.itemName = movement.itemId;
        movement.warehouseId = QString::fromLatin1(row.warehouseId);
        movement.createdAt = DateTime::local(2025, 5, row.day, row.hour);
        movement.type = StockMovementType::sale;
        movement.qty = -1;
        fixture.put(QStringLiteral("stock_movements"), movement.id, movement.toMap());
    }
}

// Turns a day of May 2025 into a bound, with 0 standing for no bound, so the test table can use
// plain ints.
std::optional<DateTime> day(int value) {
    return value ? std::optional(DateTime::local(2025, 5, value)) : std::nullopt;
}

} // namespace

class MovementQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void queriesAnswerNewestFirstWithinTheirBounds_data() {
        // A null QString in the first two columns stands for no filter, and 0 in the day columns
        // for an open end.
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("warehouseId");
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<int>("untilDay");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        // Equal times keep the key order, as the whole list did.
        QTest::newRow("all") << QString() << QString() << 0 << 0 << 0 << 50
                             << QStringList{"m-08", "m-07", "m-05", "m-06", "m-04", "m-02", "m-03", "m-01"};
        QTest::newRow("by article") << QStringLiteral("clavo") << QString() << 0 << 0 << 0 << 50
                                    << QStringList{"m-08", "m-06", "m-04", "m-02", "m-01"};
        // Two ties show the rule above: m-05 and m-06 at 10 on day 2, m-02 and m-03 at 12 on day
        // 1. Each pair stays in rising id order although times fall.
        QTest::newRow("by warehouse") << QString() << QStringLiteral("wh_norte") << 0 << 0 << 0 << 50
                                      << QStringList{"m-08", "m-05", "m-02"};
        QTest::newRow("article in warehouse") << QStringLiteral("clavo") << QStringLiteral("wh_main") << 0
                                              << 0 << 0 << 50 << QStringList{"m-06", "m-04", "m-01"};
        // The period ends where day 3 begins: m-07 at 7 that morning is already outside, while
        // everything on day 2 is inside.
        QTest::newRow("period") << QString() << QString() << 2 << 3 << 0 << 50
                                << QStringList{"m-05", "m-06", "m-04"};
        QTest::newRow("limit") << QString() << QString() << 0 << 0 << 0 << 2 << QStringList{"m-08", "m-07"};
        // The article's movements are m-08, m-06, m-04, m-02 and m-01. Skipping 2 and taking 2
        // gives m-04 and m-02.
        QTest::newRow("second page") << QStringLiteral("clavo") << QString() << 0 << 0 << 2 << 2
                                     << QStringList{"m-04", "m-02"};
        QTest::newRow("last page short")
            << QStringLiteral("clavo") << QString() << 0 << 0 << 4 << 2 << QStringList{"m-01"};
        // Offset counts after filtering. In this warehouse days 1 and 2 hold m-06, m-04, m-03 and
        // m-01, so skipping one starts the page at m-04.
        QTest::newRow("page of a period")
            << QString() << QStringLiteral("wh_main") << 1 << 3 << 1 << 2 << QStringList{"m-04", "m-03"};
        QTest::newRow("no such article")
            << QStringLiteral("pija") << QString() << 0 << 0 << 0 << 50 << QStringList{};
        // A limit of 0 gives an empty page and doesn't mean unlimited.
        QTest::newRow("no limit") << QString() << QString() << 0 << 0 << 0 << 0 << QStringList{};
    }

    void queriesAnswerNewestFirstWithinTheirBounds() {
        QFETCH(QString, itemId);
        QFETCH(QString, warehouseId);
        QFETCH(int, fromDay);
        QFETCH(int, untilDay);
        QFETCH(int, offset);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        StoreFixture fixture;
        putTable(fixture);
        test::TestStore& store = fixture.start();
        // The filters are left out on isNull(), not isEmpty(), so an empty but non-null string
        // would be passed on as a filter.
        const std::vector<StockMovement> page = store.stockMovements(
            {.itemId = itemId.isNull() ? std::nullopt : std::optional(itemId),
             .warehouseId = warehouseId.isNull() ? std::nullopt : std::optional(warehouseId),
             .from = day(fromDay),
             .until = day(untilDay),
             .offset = offset,
             .limit = limit});
        QStringList ids;
        for (const StockMovement& movement : page)
            ids.append(movement.id);
        QCOMPARE(ids, expected);
    }
};

VELTO_TEST(MovementQueriesTest)
#include "tst_movement_queries.moc"
