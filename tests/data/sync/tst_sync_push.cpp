#include "core/clock.h"
#include "support/cloud_store_scene.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::CannedAnswer;
using test::CloudStandIn;
using test::StoreFixture;
using test::TestStore;

namespace {

const QString pushPath = QStringLiteral("/v1/sync/push");

// A store pointed at the stand-in that queues its events before it has a device session, so nothing
// goes out until the test pushes.
struct PushScene : test::CloudStoreScene {
    // Drops whatever the start itself queued, so counts and sent ids cover the test's own events
    // alone. The device is not signed in here; a test calls signInDevice() once its events are
    // queued.
    TestStore& start() {
        TestStore& started = startStore();
        fixture.clearOutbox();
        return started;
    }

    // Queued `seconds` after the fixed moment.
    void queue(const QString& eventId, int seconds, const QString& type = QStringLiteral("catalog.saved"),
               const QString& entityId = QStringLiteral("i-1")) {
        // The clock stays pinned until this method returns, which gives the event its creation
        // time. Negative seconds make an event older than the fixed moment.
        const ScopedNow at(test::syncMoment.addSeconds(seconds));
        store().enqueueSyncEvent(entityId, eventId, quarnel::Map{{"id", entityId}}, type);
    }
    // A missing event reads as an empty map, so a check of its fields fails instead of reading
    // through an empty optional.
    quarnel::Map record(const QString& eventId) const {
        return fixture.get(QStringLiteral("outbox"), eventId).value_or(quarnel::Map());
    }
    int push() { return QCoro::waitFor(store().syncPendingOutbox()); }
    // Requests are numbered from 0 in the order they arrived; at() throws if that many were not
    // made.
    QStringList sentIds(std::size_t request) const {
        QStringList ids;
        const quarnel::Map body = cloud.receivedOn(pushPath).at(request).json();
        for (const quarnel::Value& event : body.value(u"events").toList())
            ids.append(event.toMap().value(u"id").toText());
        return ids;
    }
};

// The range leaves out `to`: pendingIds(150, 153) gives ev-150, ev-151 and ev-152. The zero
// padding makes text order the same as number order.
QStringList pendingIds(int from, int to) {
    QStringList ids;
    for (int index = from; index < to; ++index)
        ids.append(QStringLiteral("ev-%1").arg(index, 3, 10, QLatin1Char('0')));
    return ids;
}

} // namespace

class SyncPushTest : public QObject {
    Q_OBJECT

private slots:
    void theOldestPendingEventsGoOutAHundredAtATime() {
        PushScene scene;
        scene.start();
        // Keys sort against time, so only the creation time can give the order.
        const QStringList ids = pendingIds(0, 200);
        // ev-000 is queued at the fixed moment and ev-199 199 seconds before it, so the oldest
        // event has the highest key.
        for (int index = 0; index < ids.size(); ++index)
            scene.queue(ids.at(index), -index);
        QStringList oldestFirst = ids;
        std::reverse(oldestFirst.begin(), oldestFirst.end());
        // Taken before the push, because the push sets "done" on the stored record.
        const quarnel::Map oldest = scene.record(oldestFirst.front());
        scene.signInDevice();

        QCOMPARE(scene.push(), 100);
        // The first batch runs from ev-199 down to ev-100, the second from ev-099 down to ev-000.
        QCOMPARE(scene.sentIds(0), oldestFirst.mid(0, 100));
        // The event goes out as the whole outbox record, just as it stood while pending.
        QCOMPARE(scene.cloud.receivedOn(pushPath).at(0).json().value(u"events").toList().at(0),
                 quarnel::Value(oldest));
        QCOMPARE(scene.cloud.receivedOn(pushPath).at(0).header("authorization"),
                 QByteArray("Bearer tok-device"));
        QCOMPARE(scene.push(), 100);
        QCOMPARE(scene.sentIds(1), oldestFirst.mid(100));
        QCOMPARE(scene.push(), 0);
        QCOMPARE(scene.cloud.receivedOn(pushPath).size(), std::size_t(2));
        QCOMPARE(scene.record(oldestFirst.front()).value(u"done"), quarnel::Value(true));
    }

    void eventsOfOneMomentGoOutInTheOrderTheyWereWritten() {
        PushScene scene;
        scene.start();
        // A batch's events share its moment; their ids sort the other way round.
        const QStringList written{"production-prd_1", "mv_b", "mv_a", "inventory-harina-1-harina"};
        for (const QString& id : written)
            scene.queue(id, 0);
        // Written last but one second older, so it goes first: time decides before the order of
        // writing does.
        scene.queue("catalog-earlier", -1);
        scene.signInDevice();

        QCOMPARE(scene.push(), 5);
        QCOMPARE(scene.sentIds(0), QStringList{"catalog-earlier"} + written);
    }

    void eventsBlockedByAConflictDoNotHoldBackTheRest() {
        PushScene scene;
        scene.start();
        // 150 blocked events are more than a batch of 100, and they are older than the three free
        // ones. If they were taken into the batch and dropped only afterwards, the three would
        // never get their turn.
        for (const QString& id : pendingIds(0, 150)) {
            scene.queue(id, 0);
            // The conflict is written straight into the stored record, as if an earlier push had
            // met it.
            scene.fixture.put("outbox", id, test::with(scene.record(id), "conflictId", "cf-" + id));
        }
        for (const QString& id : pendingIds(150, 153))
            scene.queue(id, 10);
        scene.signInDevice();

        QCOMPARE(scene.push(), 3);
        QCOMPARE(scene.sentIds(0), pendingIds(150, 153));
        QCOMPARE(scene.push(), 0);
        QCOMPARE(scene.cloud.receivedOn(pushPath).size(), std::size_t(1));
    }

    // `settled` is the count the push returns, and `sentAgain` is the number of requests a second
    // push makes. An event with a conflict is not done but is not sent again either; an event
    // without a usable answer stays pending and goes out once more.
    void eachAnswerSettlesItsEvent_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("settled");
        QTest::addColumn<quarnel::Value>("done");
        QTest::addColumn<quarnel::Value>("conflictId");
        QTest::addColumn<int>("sentAgain");
        QTest::newRow("accepted") << "accepted" << 1 << quarnel::Value(true) << quarnel::Value() << 0;
        QTest::newRow("duplicate") << "duplicate" << 1 << quarnel::Value(true) << quarnel::Value() << 0;
        QTest::newRow("conflict with its id")
            << "conflict-id" << 0 << quarnel::Value(false) << quarnel::Value("cf-7") << 0;
        // With no id in the answer, the word "conflict" is stored in its place, so the event is
        // still held back from the next push.
        QTest::newRow("conflict without an id")
            << "conflict" << 0 << quarnel::Value(false) << quarnel::Value("conflict") << 0;
        QTest::newRow("no result") << "none" << 0 << quarnel::Value(false) << quarnel::Value() << 1;
        QTest::newRow("only an unknown id")
            << "unknown" << 0 << quarnel::Value(false) << quarnel::Value() << 1;
        QTest::newRow("a status nobody knows")
            << "queued" << 0 << quarnel::Value(false) << quarnel::Value() << 1;
        QTest::newRow("no results at all") << "empty" << 0 << quarnel::Value(false) << quarnel::Value() << 1;
    }
    void eachAnswerSettlesItsEvent() {
        QFETCH(QString, answer);
        QFETCH(int, settled);
        QFETCH(quarnel::Value, done);
        QFETCH(quarnel::Value, conflictId);
        QFETCH(int, sentAgain);
        PushScene scene;
        scene.start();
        const QString id = QStringLiteral("catalog-i-1-1");
        scene.queue(id, 0);
        scene.signInDevice();
        const auto canned = [&](const char* body) {
            scene.cloud.answerWith(pushPath, CannedAnswer{.body = body});
        };
        if (answer == QLatin1String("duplicate")) {
            const quarnel::Map pending = scene.record(id);
            QCOMPARE(scene.push(), 1);
            scene.fixture.put("outbox", id, pending); // sent again, as a second run would after a lost answer
        } else if (answer == QLatin1String("conflict-id")) {
            scene.cloud.conflictOnEventId(id, QStringLiteral("cf-7"));
        } else if (answer == QLatin1String("conflict")) {
            scene.cloud.conflictOnEventId(id);
        } else if (answer == QLatin1String("none")) {
            canned(R"({"results": []})");
        } else if (answer == QLatin1String("unknown")) {
            canned(R"({"results": [{"id": "catalog-i-9-1", "status": "accepted"}]})");
        } else if (answer == QLatin1String("queued")) {
            canned(R"({"results": [{"id": "catalog-i-1-1", "status": "queued"}]})");
        } else if (answer == QLatin1String("empty")) {
            canned(R"({"ok": true})");
        }
        // The "duplicate" row has already made a request by now, so the final check counts from
        // here and not from zero.
        const std::size_t before = scene.cloud.receivedOn(pushPath).size();

        QCOMPARE(scene.push(), settled);
        const quarnel::Map record = scene.record(id);
        QCOMPARE(record.value(u"done"), done);
        QCOMPARE(record.value(u"conflictId"), conflictId);
        // A result for an id that is not in the outbox must not create a record there.
        QVERIFY(!scene.fixture.get("outbox", "catalog-i-9-1"));
        scene.push();
        // One request for the push above, and one more only if the second push found the event
        // still pending.
        QCOMPARE(scene.cloud.receivedOn(pushPath).size(), before + 1 + std::size_t(sentAgain));
    }

    void withoutADeviceSessionNothingIsReadOrSent() {
        PushScene scene;
        scene.start();
        scene.queue(QStringLiteral("catalog-i-1-1"), 0);
        QCOMPARE(scene.push(), 0);
        QCOMPARE(QCoro::waitFor(scene.store().syncNow()), 0);
        QVERIFY(scene.cloud.received().empty());
        QCOMPARE(scene.record("catalog-i-1-1").value(u"done"), quarnel::Value(false));
    }

    void userEventsAreSetAsideOnceTheDirectoryIsInTheCloud() {
        PushScene scene;
        scene.start();
        scene.fixture.putSetting("pos_directory_cloud", "1");
        scene.queue(QStringLiteral("user-u-1"), 0, QStringLiteral("user.saved"), QStringLiteral("u-1"));
        scene.signInDevice();

        // The event counts as settled although no request was made for it.
        QCOMPARE(scene.push(), 1);
        QVERIFY(scene.cloud.receivedOn(pushPath).empty());
        const quarnel::Map record = scene.record("user-u-1");
        QCOMPARE(record.value(u"done"), quarnel::Value(true));
        // This mark tells an event that was set aside from one that the cloud accepted, since both
        // end as done.
        QCOMPARE(record.value(u"supersededByPortal"), quarnel::Value(true));
    }

    void anAcceptedUserEventAgreesTheUserAndMovesTheDirectoryToTheCloud() {
        PushScene scene;
        scene.start();
        AppUser user(QStringLiteral("u-1"), QStringLiteral("Ana"), QStringLiteral("ana"), UserRole::cashier,
                     false);
        // The version is set apart from the base version so that the change made by the accepted
        // event can be seen: baseVersion ends at 5.
        user.version = 5;
        scene.fixture.put("users", "u-1", user.toMap());
        scene.queue(QStringLiteral("user-u-1"), 0, QStringLiteral("user.saved"), QStringLiteral("u-1"));
        scene.signInDevice();

        QCOMPARE(scene.push(), 1);
        QCOMPARE(scene.sentIds(0), QStringList{"user-u-1"});
        QCOMPARE(AppUser::fromMap(*scene.fixture.get("users", "u-1")).baseVersion, 5);
        // The same setting that the test above puts by hand, so user events queued after this one
        // would be set aside.
        QCOMPARE(scene.fixture.setting("pos_directory_cloud"), quarnel::Value("1"));
    }

    // As with a pull, an error status or silence raises, while a body that cannot be used only
    // leaves the event unsettled.
    void aFailedPushLeavesTheOutboxAndTheRecordsAsTheyWere_data() {
        QTest::addColumn<std::optional<CannedAnswer>>("answer");
        QTest::addColumn<bool>("raises");
        QTest::newRow("500") << std::optional(CannedAnswer{.status = 500, .body = R"({"error": "caída"})"})
                             << true;
        QTest::newRow("garbage") << std::optional(
                                        CannedAnswer{.body = "<html>no</html>", .contentType = "text/html"})
                                 << false;
        QTest::newRow("malformed JSON") << std::optional(CannedAnswer{.body = R"({"results": [)"}) << false;
        QTest::newRow("silence") << std::optional<CannedAnswer>() << true;
    }
    void aFailedPushLeavesTheOutboxAndTheRecordsAsTheyWere() {
        QFETCH(std::optional<CannedAnswer>, answer);
        QFETCH(bool, raises);
        PushScene scene;
        scene.start();
        scene.fixture.put("items", "i-1", test::sampleRecord<CatalogItem>("i-1"));
        scene.queue(QStringLiteral("catalog-i-1-1"), 0);
        const quarnel::Map pending = scene.record("catalog-i-1-1");
        if (answer)
            scene.cloud.answerWith(pushPath, *answer);
        else
            scene.cloud.holdUnanswered(pushPath);
        scene.signInDevice();

        // Calls the push itself, because syncNow() keeps its failure from the caller, as the end
        // of this test shows.
        const std::exception_ptr failure = test::failureOf(scene.store().syncPendingOutbox());
        QCOMPARE(bool(failure), raises);
        QCOMPARE(scene.record("catalog-i-1-1"), pending);
        QCOMPARE(scene.fixture.get("items", "i-1"), std::optional(test::sampleRecord<CatalogItem>("i-1")));

        // A failed push does not keep the pull from running.
        scene.cloud.addPullChanges(
            quarnel::List{quarnel::Map{{"type", "catalog.saved"},
                                       {"entityId", "i-2"},
                                       {"payload", test::sampleRecord<CatalogItem>("i-2")}}});
        // The push fails again in the same way; the 1 is the single pulled change.
        QCOMPARE(QCoro::waitFor(scene.store().syncNow()), 1);
        QCOMPARE(scene.record("catalog-i-1-1"), pending);
    }
};

VELTO_TEST(SyncPushTest)
#include "tst_sync_push.moc"
