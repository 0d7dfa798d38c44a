/*
 * Checks the record a SyncEvent is stored as, and the event ids built for changes that can happen
 * to the same entity more than once. The record tests go through toMap: they pin its key order,
 * the derived idempotency key, the pending state, and a UTC text for the queuing time that sorts
 * as strings in time order. Two of the checks are table driven: Qt Test runs the slot ending in
 * _data first, then the slot of the same name once per row.
 */
#include "data/sync/sync_event.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;

class SyncEventTest : public QObject {
    Q_OBJECT

private slots:
    void anEventIsStoredWithItsKeyInOrderAndPending() {
        // The time is handed over as local time, while the text expected below ends in Z, so toMap
        // has to convert to UTC itself.
        const SyncEvent event{.id = QStringLiteral("catalog-i1-7"),
                              .businessId = QStringLiteral("b1"),
                              .type = QStringLiteral("catalog.saved"),
                              .entityId = QStringLiteral("i1"),
                              .payload = quarnel::Map{{QStringLiteral("id"), QStringLiteral("i1")}},
                              .createdAt = test::syncMoment.toLocal()};
        const quarnel::Map map = event.toMap();
        // Vectors compare element by element, so a changed key order fails here as surely as a
        // missing key. The keys from schemaVersion on are not set by this test; toMap supplies
        // them.
        QCOMPARE(map.keys(),
                 (std::vector<QString>{"id", "businessId", "type", "entityId", "payload", "createdAt",
                                       "schemaVersion", "idempotencyKey", "done", "sequence"}));
        // Joined with colons from businessId, type, entityId and id, then v1: b1, catalog.saved,
        // i1 and catalog-i1-7.
        QCOMPARE(map.value(u"idempotencyKey"),
                 quarnel::Value(QStringLiteral("b1:catalog.saved:i1:catalog-i1-7:v1")));
        QCOMPARE(map.value(u"createdAt"), quarnel::Value(QStringLiteral("2025-12-06T05:46:40.123456Z")));
        QCOMPARE(map.value(u"schemaVersion"), quarnel::Value(1));
        QCOMPARE(map.value(u"done"), quarnel::Value(false));
        QCOMPARE(map.value(u"payload"), quarnel::Value(event.payload));
    }

    void theTextOrderOfQueuingTimesIsTheirTimeOrder_data() {
        QTest::addColumn<qint64>("earlier");
        QTest::addColumn<qint64>("later");
        QTest::addColumn<QString>("earlierText");
        // The fraction needs all six digits. Cut to "40.123Z", the earlier time would sort after
        // "40.123456Z", because Z comes after the digits in character order.
        QTest::newRow("whole millisecond before its microseconds")
            << qint64(1'765'000'000'123'000) << qint64(1'765'000'000'123'456)
            << QStringLiteral("2025-12-06T05:46:40.123000Z");
        // A bare "40Z" would sort after "40.000001Z", because the dot comes before Z.
        QTest::newRow("whole second before its fraction")
            << qint64(1'765'000'000'000'000) << qint64(1'765'000'000'000'001)
            << QStringLiteral("2025-12-06T05:46:40.000000Z");
        // -1,500,000 microseconds is 1.5 seconds before midnight, so the second must round down to
        // 58 with .5 added, not towards zero to 59.
        QTest::newRow("before the epoch")
            << qint64(-1'500'000) << qint64(-1'000'000) << QStringLiteral("1969-12-31T23:59:58.500000Z");
    }

    void theTextOrderOfQueuingTimesIsTheirTimeOrder() {
        QFETCH(qint64, earlier);
        QFETCH(qint64, later);
        QFETCH(QString, earlierText);
        const auto createdAtOf = [](qint64 micros) {
            SyncEvent event;
            event.createdAt = DateTime::fromMicrosecondsSinceEpoch(micros, true).toLocal();
            return event.toMap().value(u"createdAt").toText();
        };
        QCOMPARE(createdAtOf(earlier), earlierText);
        QVERIFY(createdAtOf(earlier) < createdAtOf(later));
        // Reading the text back must give the same microsecond, so neither the local conversion
        // nor the text loses precision.
        QCOMPARE(DateTime::parse(createdAtOf(later)).microsecondsSinceEpoch(), later);
    }

    void repeatableChangesEndInTheirStamp_data() {
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<QString>("expected");
        // The id is the kind's prefix, the entity's id and the stamp joined by hyphens; the stamp
        // is what keeps two changes of one entity from sharing an id.
        QTest::newRow("business unit")
            << eventIds::repeatable(eventIds::businessUnit, QStringLiteral("u1"), "1765000000123456")
            << QStringLiteral("business-unit-u1-1765000000123456");
        QTest::newRow("purchase order")
            << eventIds::repeatable(eventIds::purchaseOrder, QStringLiteral("po-9"), "1765000000123457")
            << QStringLiteral("purchase-order-po-9-1765000000123457");
        QTest::newRow("opportunity activity")
            << eventIds::repeatable(eventIds::opportunityActivity, QStringLiteral("a-3"), "1765000000123456")
            << QStringLiteral("opportunity-activity-a-3-1765000000123456");
    }
    void repeatableChangesEndInTheirStamp() {
        QFETCH(QString, eventId);
        QFETCH(QString, expected);
        QCOMPARE(eventId, expected);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the .moc file has to be included at the end
// for its meta-object code to be built.
VELTO_TEST(SyncEventTest)
#include "tst_sync_event.moc"
