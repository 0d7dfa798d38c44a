/*
 * Checks how local changes reach the outbox and what the store reads back from an earlier run.
 * Events are queued through a setting change, through enqueueSyncEvent or inside a caller's
 * transaction, and the tests then read the outbox records by event id. They hold that a queued
 * event starts pending, that queuing an id again replaces its record, and that an event shares the
 * fate of its transaction. The last two cover a sync without a device session and the pull cursor
 * loaded at start.
 */
#include "core/clock.h"
#include "data/sync/sync_event.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;

namespace {

// A missing event gives an empty map, so a test fails on the compared value instead of
// dereferencing an empty optional.
quarnel::Map outboxRecord(const StoreFixture& fixture, const QString& eventId) {
    return fixture.get(QStringLiteral("outbox"), eventId).value_or(quarnel::Map());
}

} // namespace

class SyncOutboxTest : public QObject {
    Q_OBJECT

private slots:
    void switchingPreparationQueuesItsSettingEvent_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("value");
        QTest::newRow("on") << true << QStringLiteral("1");
        QTest::newRow("off") << false << QStringLiteral("0");
    }
    void switchingPreparationQueuesItsSettingEvent() {
        QFETCH(bool, enabled);
        QFETCH(QString, value);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // The setting can be changed only by an administrator; the cashier in the next test is
        // refused.
        store.signIn(UserRole::admin);
        // The event id ends in the time in microseconds, so the clock is fixed to let the test
        // look the record up by its exact id.
        const ScopedNow fixedNow(test::syncMoment);
        store.setPreparesProductsEnabled(enabled);

        const QString eventId = QStringLiteral("setting-prepares_products-1765000000123456");
        const quarnel::Map record = outboxRecord(fixture, eventId);
        QCOMPARE(record.value(u"type"), quarnel::Value(QStringLiteral("business_setting.saved")));
        QCOMPARE(record.value(u"entityId"), quarnel::Value(QStringLiteral("prepares_products")));
        QCOMPARE(record.value(u"payload"),
                 quarnel::Value(quarnel::Map{{QStringLiteral("key"), "prepares_products"},
                                             {QStringLiteral("value"), value}}));
        QCOMPARE(record.value(u"businessId"), quarnel::Value(store.settings().businessId));
        // Business id, type, entity id and event id joined by colons, then v1. The stamp within
        // the event id gives each switch a key of its own.
        QCOMPARE(record.value(u"idempotencyKey"),
                 quarnel::Value(store.settings().businessId +
                                ":business_setting.saved:prepares_products:" + eventId + ":v1"));
        QCOMPARE(record.value(u"done"), quarnel::Value(false));
        // The setting is stored as the same text, "1" or "0", that the event carries.
        QCOMPARE(fixture.setting(QStringLiteral("prepares_products")), quarnel::Value(value));
    }

    void aNonAdministratorQueuesNothing() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // Cleared after the start, so the count below covers only what the refused call might have
        // queued.
        fixture.clearOutbox();
        store.signIn(UserRole::cashier);
        // The refusal is an exception, and it has to come before anything is queued.
        QVERIFY_THROWS_EXCEPTION(StateError, store.setPreparesProductsEnabled(true));
        QCOMPARE(fixture.storeRef(QStringLiteral("outbox")).count(*fixture.data.db), 0);
    }

    void queuingAnEventIdAgainReplacesItWhateverItsState_data() {
        QTest::addColumn<quarnel::Map>("earlierState");
        // No extra fields: the first event stays just as it was queued.
        QTest::newRow("pending") << quarnel::Map{};
        QTest::newRow("done") << quarnel::Map{{QStringLiteral("done"), true}};
        QTest::newRow("blocked") << quarnel::Map{{QStringLiteral("conflictId"), QStringLiteral("c-1")}};
        QTest::newRow("superseded") << quarnel::Map{{QStringLiteral("done"), true},
                                                    {QStringLiteral("supersededByPortal"), true}};
    }
    void queuingAnEventIdAgainReplacesItWhateverItsState() {
        QFETCH(quarnel::Map, earlierState);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        fixture.clearOutbox();
        const QString eventId = QStringLiteral("purchase-order-po-1");
        const auto queue = [&](const QString& status) {
            store.enqueueSyncEvent(
                QStringLiteral("po-1"), eventId,
                quarnel::Map{{QStringLiteral("id"), "po-1"}, {QStringLiteral("status"), status}},
                QStringLiteral("purchase_order.saved"));
        };
        queue(QStringLiteral("draft"));
        // The earlier state is made by hand: the record just queued is read, given the row's
        // fields and stored again under the same id.
        quarnel::Map earlier = outboxRecord(fixture, eventId);
        for (const auto& [key, value] : earlierState)
            earlier.insert(key, value);
        fixture.put(QStringLiteral("outbox"), eventId, earlier);

        queue(QStringLiteral("sent"));
        const quarnel::Map replaced = outboxRecord(fixture, eventId);
        QCOMPARE(replaced.value(u"done"), quarnel::Value(false));
        // Both marks are gone, so the record is replaced whole. Merging the new fields into the
        // old record would have kept the event blocked or superseded.
        QVERIFY(!replaced.contains(u"conflictId") && !replaced.contains(u"supersededByPortal"));
        QCOMPARE(replaced.value(u"payload").toMap().value(u"status"), quarnel::Value(QStringLiteral("sent")));
        // The key is built from ids and the type, not from the payload, so it stays the same while
        // the status goes from draft to sent.
        QCOMPARE(replaced.value(u"idempotencyKey"), earlier.value(u"idempotencyKey"));
        QCOMPARE(fixture.storeRef(QStringLiteral("outbox")).count(*fixture.data.db), 1);
    }

    void anEventQueuedInATransactionLivesAndDiesWithIt() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        // The sale and its event are written through the same transaction, so neither can be
        // stored without the other. The sale's id serves as both entity id and event id.
        const auto queueIn = [&](quarnel::Transaction& txn, const QString& saleId) {
            fixture.storeRef(QStringLiteral("sales")).record(saleId).put(txn, quarnel::Map{{"id", saleId}});
            store.putOutboxInTxn(txn, test::syncMoment, saleId, saleId, quarnel::Map{{"id", saleId}},
                                 QStringLiteral("sale.created"));
        };
        fixture.data.db->transaction([&](quarnel::Transaction& txn) { queueIn(txn, QStringLiteral("s-1")); });
        // The exception leaves the callback after both writes, which must roll them back, and it
        // still reaches the caller.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 fixture.data.db->transaction([&](quarnel::Transaction& txn) {
                                     queueIn(txn, QStringLiteral("s-2"));
                                     throw std::runtime_error("the checkout failed");
                                 }));

        // The time is the one passed to putOutboxInTxn; the clock is not fixed in this test.
        QCOMPARE(outboxRecord(fixture, QStringLiteral("s-1")).value(u"createdAt"),
                 quarnel::Value(QStringLiteral("2025-12-06T05:46:40.123456Z")));
        QVERIFY(!fixture.get(QStringLiteral("outbox"), QStringLiteral("s-2")));
    }

    void withoutADeviceSessionTheSyncIsANoOp() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        store.enqueueSyncEvent(QStringLiteral("i1"), QStringLiteral("catalog-i1-1"),
                               quarnel::Map{{"id", "i1"}}, QStringLiteral("catalog.saved"));
        // waitFor runs the event loop until the coroutine ends. The result is 0, and the queued
        // event stays pending for a later sync.
        QCOMPARE(QCoro::waitFor(store.syncNow()), 0);
        QCOMPARE(outboxRecord(fixture, QStringLiteral("catalog-i1-1")).value(u"done"), quarnel::Value(false));
    }

    void thePullCursorOfAnEarlierRunIsReadBackAtStart_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("a cursor") << std::optional<QString>(QStringLiteral("c-41"))
                                  << std::optional<QString>(QStringLiteral("c-41"));
        // A stored empty text must not be taken for a cursor; it reads the same as no setting at
        // all.
        QTest::newRow("an empty one means none")
            << std::optional<QString>(QString()) << std::optional<QString>();
        QTest::newRow("never pulled") << std::optional<QString>() << std::optional<QString>();
    }
    void thePullCursorOfAnEarlierRunIsReadBackAtStart() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(std::optional<QString>, expected);
        StoreFixture fixture;
        // The setting has to be in the database before start, because the cursor is read while the
        // store starts.
        if (stored)
            fixture.putSetting(QStringLiteral("sync_cursor"), *stored);
        QCOMPARE(fixture.start().state().syncCursor, expected);
    }
};

VELTO_TEST(SyncOutboxTest)
#include "tst_sync_outbox.moc"
