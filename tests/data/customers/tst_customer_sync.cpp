#include "data/customers/customer_change.h"
#include "quarnel/json_text.h"
#include "support/cloud_store_scene.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::CannedAnswer;
using test::CloudStandIn;
using test::customerOutbox;
using test::StoreFixture;
using test::syncedCustomer;
using test::TestStore;

namespace {

// Used both to plant canned answers and to look up what was received, so a test can tell a push
// from a pull.
const QString pushPath = QStringLiteral("/v1/sync/customers/push");
const QString pullPath = QStringLiteral("/v1/sync/customers/pull");
// Read straight from the stored settings, to see whether a pull moved it.
const QString cursorSetting = QStringLiteral("customer_sync_cursor");

// Builds a push answer holding a single result. The result is tied to a change by its idempotency
// key, so passing a key that was not sent gives an answer that says nothing about the queued
// change.
CannedAnswer answerFor(const QString& key, const quarnel::Map& fields) {
    quarnel::Map result{{QStringLiteral("idempotencyKey"), key}};
    for (const auto& [field, value] : fields)
        result.insert(field, value);
    return {.body = quarnel::writeJson(quarnel::Map{{"results", quarnel::List{result}}})};
}

// A store pointed at the stand-in, an administrator at the till. Customers saved before the device
// has its session stay queued until a test syncs.
struct CustomerScene : test::CloudStoreScene {
    // Call this before saving or syncing. The administrator signed in here is the one a pushed
    // event names, as actorUserId "u-admin".
    TestStore& start() {
        TestStore& started = startStore();
        started.signIn(UserRole::admin);
        return started;
    }
    // Blocks until the whole sync ends and returns how many changes were settled. A conflict
    // counts as settled, pulled customers do not count, and failures give 0 rather than an error.
    int sync() { return QCoro::waitFor(store().syncCustomers()); }
    // Empty once the change has been taken by the cloud and its outbox record removed.
    std::optional<quarnel::Map> queued(const QString& id) const { return fixture.get(customerOutbox, id); }
    std::optional<quarnel::Map> stored(const QString& id) const { return fixture.get("customers", id); }
    // A customer that is not stored reads as an empty map, so a wrong expectation fails the
    // comparison instead of dereferencing an empty optional.
    quarnel::Value storedVersion(const QString& id) const {
        return stored(id).value_or(quarnel::Map()).value(u"serverVersion");
    }
    // Flattens the events of all push requests in the order received, so a test can count and
    // compare changes without caring how they were split into requests.
    std::vector<quarnel::Value> pushedEvents() const {
        std::vector<quarnel::Value> events;
        for (const test::ReceivedRequest& request : cloud.receivedOn(pushPath)) {
            const quarnel::List sent = request.json().value(u"events").toList();
            events.insert(events.end(), sent.begin(), sent.end());
        }
        return events;
    }
};

} // namespace

class CustomerSyncTest : public QObject {
    Q_OBJECT

private slots:
    // --- Saving and sending.

    void aSaveStartsASyncThatSendsTheQueuedChange() {
        CustomerScene scene;
        scene.start();
        // The session is open before the save here, so the save itself must start the sync. No
        // test step calls sync().
        scene.signInDevice();
        const Customer ana = syncedCustomer("c-ana", "Ana");
        // Attached after the start and the sign-in, so the counts below cover only the save and
        // the sync it sets off.
        QSignalSpy changed(&scene.store(), &VeltoStore::changed);

        scene.store().saveCustomer(ana);

        // The save's reload notifies at once, the sync when it is through.
        QCOMPARE(changed.count(), 1);
        // Runs the event loop until the background sync notifies. The checks below read its
        // results, so they must stay after this wait.
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(!scene.queued("c-ana"));
        QCOMPARE(scene.cloud.customerVersion("c-ana"), std::optional<qint64>(1));
        QCOMPARE(scene.storedVersion("c-ana"), quarnel::Value(1));
        // The base version is 0 because the cloud has not yet given this customer one. The key is
        // computed from that version, the id and the payload, so the test can work it out
        // independently.
        const quarnel::Map expected{{"idempotencyKey", customerIdempotencyKey(0, "c-ana", ana.toMap())},
                                    {"customerId", "c-ana"},
                                    {"baseVersion", 0},
                                    {"payload", ana.toMap()},
                                    {"origin", "pos"},
                                    {"actorUserId", "u-admin"}};
        // Compares the complete list, so a second event or an additional field would fail as well.
        QCOMPARE(scene.pushedEvents(), std::vector<quarnel::Value>{quarnel::Value(expected)});
        QCOMPARE(scene.cloud.receivedOn(pushPath).at(0).header("authorization"),
                 QByteArray("Bearer tok-device"));
    }

    // Being offline is not a failed attempt: both changes stay queued with attempts at 0, and no
    // request of any kind leaves the device.
    void withoutADeviceSessionNothingIsSentPulledOrCounted() {
        CustomerScene scene;
        scene.start();
        scene.store().saveCustomer(syncedCustomer("c-ana", "Ana"));
        scene.store().saveCustomer(syncedCustomer("c-beto", "Beto"));

        QCOMPARE(scene.sync(), 0);
        QVERIFY(scene.cloud.received().empty());
        for (const QString id : {"c-ana", "c-beto"}) {
            QVERIFY(scene.queued(id));
            QCOMPARE(scene.queued(id)->value(u"attempts"), quarnel::Value(0));
        }
    }

    // The expected attempts start from the 2 planted by the test: a conflict leaves them at 2, a
    // failure makes them 3. For rows with kept false, attempts and conflictId are not compared,
    // since there is no record left to read.
    void eachAnswerSettlesTheChange_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("settled");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<qint64>("attempts");
        QTest::addColumn<quarnel::Value>("conflictId");
        QTest::addColumn<quarnel::Value>("serverVersion");
        // Whether the sync went on to pull. It does after any push that was answered properly,
        // even if the answer settled nothing, and does not after a refused or unanswered request.
        QTest::addColumn<bool>("pulled");
        const quarnel::Value none;
        QTest::newRow("accepted") << "accepted" << 1 << false << qint64(0) << none << quarnel::Value(1)
                                  << true;
        // The change had already been taken earlier, so it leaves the queue, and the version in
        // the answer, 4, becomes the local one.
        QTest::newRow("duplicate") << "duplicate" << 1 << false << qint64(0) << none << quarnel::Value(4)
                                   << true;
        // Without a version in the answer the change still leaves the queue, but the customer
        // stays on version 0.
        QTest::newRow("accepted without a version")
            << "accepted-unversioned" << 1 << false << qint64(0) << none << quarnel::Value(0) << true;
        // Settled yet kept: the change counts in the sync's result, while its record stays in the
        // outbox carrying the conflict's id.
        QTest::newRow("conflict") << "conflict" << 1 << true << qint64(2) << quarnel::Value("conflict-1")
                                  << quarnel::Value(0) << true;
        // The canned answer offers version 9 along with the unknown status. The expected 0 shows
        // that the version is not taken from a result that was not accepted.
        QTest::newRow("a status nobody knows")
            << "queued" << 0 << true << qint64(3) << none << quarnel::Value(0) << true;
        QTest::newRow("no answer for the change")
            << "unanswered" << 0 << true << qint64(3) << none << quarnel::Value(0) << true;
        QTest::newRow("a refused request")
            << "refused" << 0 << true << qint64(3) << none << quarnel::Value(0) << false;
        // The sync has to end by itself although no answer arrives, or the wait in sync() would
        // not return.
        QTest::newRow("a request that never returns")
            << "held" << 0 << true << qint64(3) << none << quarnel::Value(0) << false;
    }
    void eachAnswerSettlesTheChange() {
        QFETCH(QString, answer);
        QFETCH(int, settled);
        QFETCH(bool, kept);
        QFETCH(qint64, attempts);
        QFETCH(quarnel::Value, conflictId);
        QFETCH(quarnel::Value, serverVersion);
        QFETCH(bool, pulled);
        CustomerScene scene;
        scene.start();
        const Customer ana = syncedCustomer("c-ana", "Ana");
        scene.store().saveCustomer(ana);
        // Two failed flushes before this one.
        scene.fixture.put(customerOutbox, "c-ana", test::with(*scene.queued("c-ana"), "attempts", 2));
        // Same version, id and payload as the queued change, so the canned answers below match it.
        const QString key = customerIdempotencyKey(0, "c-ana", ana.toMap());
        const quarnel::Map remote = syncedCustomer("c-ana", "Ana (nube)").toMap();
        if (answer == u"duplicate")
            scene.cloud.answerWith(pushPath, answerFor(key, {{"status", "duplicate"}, {"version", 4}}));
        else if (answer == u"accepted-unversioned")
            scene.cloud.answerWith(pushPath, answerFor(key, {{"status", "accepted"}}));
        else if (answer == u"conflict")
            scene.cloud.putCustomer("c-ana", remote);
        else if (answer == u"queued")
            scene.cloud.answerWith(pushPath, answerFor(key, {{"status", "queued"}, {"version", 9}}));
        else if (answer == u"unanswered")
            scene.cloud.answerWith(pushPath, answerFor("c-ana:0:1", {{"status", "accepted"}}));
        else if (answer == u"refused")
            scene.cloud.answerWith(pushPath, CannedAnswer{.status = 500, .body = R"({"error":"Caído"})"});
        else if (answer == u"held")
            scene.cloud.holdUnanswered(pushPath);
        // Signing in comes last, so the save above stays queued until its attempts and the cloud's
        // answer are in place.
        scene.signInDevice();

        QCOMPARE(scene.sync(), settled);
        QCOMPARE(scene.queued("c-ana").has_value(), kept);
        // Whatever kept the change, its payload and key must be untouched, so that what is sent or
        // resolved later is still the same change.
        if (kept) {
            const quarnel::Map record = *scene.queued("c-ana");
            QCOMPARE(record.value(u"attempts"), quarnel::Value(attempts));
            QCOMPARE(record.value(u"conflictId"), conflictId);
            QCOMPARE(record.value(u"payload"), quarnel::Value(ana.toMap()));
            QCOMPARE(record.value(u"idempotencyKey"), quarnel::Value(key));
            // Only a conflict stores the cloud's copy and a creation time beside the change. The
            // other kept rows must have neither.
            QCOMPARE(record.value(u"remotePayload"),
                     answer == u"conflict" ? quarnel::Value(remote) : quarnel::Value());
            QCOMPARE(record.value(u"conflictCreatedAt").isNull(), answer != u"conflict");
        }
        // The cloud's copy pulled afterwards never replaces a customer still queued here.
        QCOMPARE(scene.stored("c-ana")->value(u"name"), quarnel::Value("Ana"));
        QCOMPARE(scene.storedVersion("c-ana"), serverVersion);
        QCOMPARE(scene.cloud.receivedOn(pullPath).size(), std::size_t(pulled ? 1 : 0));
    }

    // Once in conflict, a change is neither sent again nor overwritten by a pull, even when the
    // cloud's customer changes a second time. The conflict keeps its first id.
    void aChangeInConflictWaitsForItsResolution() {
        CustomerScene scene;
        scene.start();
        scene.store().saveCustomer(syncedCustomer("c-ana", "Ana"));
        scene.cloud.putCustomer("c-ana", syncedCustomer("c-ana", "Ana (nube)").toMap());
        scene.signInDevice();
        // The conflict is counted once, when it is found. The next sync returns 0 for the same
        // record.
        QCOMPARE(scene.sync(), 1);

        scene.cloud.putCustomer("c-ana", syncedCustomer("c-ana", "Ana (otra vez)").toMap());
        QCOMPARE(scene.sync(), 0);
        // Counts over both syncs, so 1 means the second one pushed nothing.
        QCOMPARE(scene.pushedEvents().size(), std::size_t(1));
        QCOMPARE(scene.stored("c-ana")->value(u"name"), quarnel::Value("Ana"));
        QCOMPARE(scene.queued("c-ana")->value(u"conflictId"), quarnel::Value("conflict-1"));
    }

    // A customer saved again while its change was on the way keeps that newer save, whatever the
    // cloud answers for the older one.
    void aSaveMadeDuringTheFlushSurvivesIt_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<quarnel::Value>("conflictId");
        // The base version expected on the newer save after the flush. Only an accepted first
        // change moves it, from 0 to 1.
        QTest::addColumn<qint64>("baseVersion");
        QTest::newRow("accepted: goes out on the version taken")
            << "accepted" << quarnel::Value() << qint64(1);
        // The conflict found for the older change is put on the newer one, which keeps base
        // version 0.
        QTest::newRow("conflict: held by it") << "conflict" << quarnel::Value("conflict-1") << qint64(0);
        QTest::newRow("refused: left to the next flush") << "refused" << quarnel::Value() << qint64(0);
        QTest::newRow("unknown status: left to the next flush") << "queued" << quarnel::Value() << qint64(0);
    }
    void aSaveMadeDuringTheFlushSurvivesIt() {
        QFETCH(QString, answer);
        QFETCH(quarnel::Value, conflictId);
        QFETCH(qint64, baseVersion);
        CustomerScene scene;
        scene.start();
        const Customer ana = syncedCustomer("c-ana", "Ana");
        scene.store().saveCustomer(ana);
        const QString firstKey = customerIdempotencyKey(0, "c-ana", ana.toMap());
        if (answer == u"conflict")
            scene.cloud.putCustomer("c-ana", syncedCustomer("c-ana", "Ana (nube)").toMap());
        else if (answer == u"refused")
            scene.cloud.answerWith(pushPath, CannedAnswer{.status = 503});
        else if (answer == u"queued")
            scene.cloud.answerWith(pushPath, answerFor(firstKey, {{"status", "queued"}}));
        scene.signInDevice();

        // A QCoro task starts running when called and returns at its first suspension, so the
        // flush is under way with the old payload when the lines below replace the record. The
        // event loop does not run in between.
        QCoro::Task<int> flush = scene.store().syncCustomers();
        // The newer save, written as a save writes it while the request is out.
        Customer newer = ana;
        newer.phone = QStringLiteral("5512345678");
        // Copies the queued record so its other fields stay as they were. Payload and key are
        // replaced together because the key is computed from the payload.
        quarnel::Map newerRecord = *scene.queued("c-ana");
        newerRecord.insert(QStringLiteral("payload"), newer.toMap());
        newerRecord.insert(QStringLiteral("idempotencyKey"),
                           customerIdempotencyKey(0, "c-ana", newer.toMap()));
        scene.fixture.put("customers", "c-ana", newer.toMap());
        scene.fixture.put(customerOutbox, "c-ana", newerRecord);
        // Lets the answer for the older change arrive, now that the outbox holds the newer one.
        QCoro::waitFor(std::move(flush));

        const quarnel::Map record = *scene.queued("c-ana");
        QCOMPARE(record.value(u"payload"), quarnel::Value(newer.toMap()));
        QCOMPARE(record.value(u"conflictId"), conflictId);
        QCOMPARE(record.value(u"baseVersion"), quarnel::Value(baseVersion));
        // The key must follow the base version. After "accepted" it is recomputed on version 1; in
        // the other rows it is still the one made on version 0.
        QCOMPARE(record.value(u"idempotencyKey"),
                 quarnel::Value(customerIdempotencyKey(baseVersion, "c-ana", newer.toMap())));
        // Even a refused flush leaves this at 0, since the attempt belonged to the older save and
        // not to this one.
        QCOMPARE(record.value(u"attempts"), quarnel::Value(0));
        QCOMPARE(scene.stored("c-ana")->value(u"phone"), quarnel::Value("5512345678"));
        if (answer == u"accepted") {
            // Sent next on the version the cloud gave the first change: no conflict with itself.
            QCOMPARE(scene.sync(), 1);
            QVERIFY(!scene.queued("c-ana"));
            QCOMPARE(scene.cloud.customerVersion("c-ana"), std::optional<qint64>(2));
            QCOMPARE(scene.storedVersion("c-ana"), quarnel::Value(2));
        }
    }

    // --- Pulling.

    void aPullAppliesTheCloudsCustomers_data() {
        QTest::addColumn<qint64>("localVersion"); // -1: no local customer
        // How many times the customer is put in the cloud, which is also the version it ends up
        // with.
        QTest::addColumn<int>("cloudChanges");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<quarnel::Value>("queued");
        QTest::addColumn<QString>("expected"); // "cloud", "local" or "none"
        const quarnel::Value none;
        // The conflictId keeps this record from being sent, so the sync below has only the pull to
        // do.
        const quarnel::Value inConflict(
            quarnel::Map{{"customerId", "c-1"}, {"payload", quarnel::Map{}}, {"conflictId", "k-1"}});
        // Still in the outbox but marked done, so it must not shield the local customer from the
        // pull.
        const quarnel::Value settled(quarnel::Map{{"customerId", "c-1"}, {"done", true}});
        QTest::newRow("a new customer") << qint64(-1) << 1 << false << none << "cloud";
        QTest::newRow("a higher version") << qint64(1) << 3 << false << none << "cloud";
        // An equal version is applied too. Only a lower one is ignored, as in the next row, where
        // local 5 stands against cloud 2.
        QTest::newRow("the same version again") << qint64(2) << 2 << false << none << "cloud";
        QTest::newRow("a lower version") << qint64(5) << 2 << false << none << "local";
        // A deletion skips the version comparison: cloud version 1 removes a customer stored
        // locally at version 4.
        QTest::newRow("deleted, even below the local version") << qint64(4) << 1 << true << none << "none";
        // By version alone the cloud would win here, 1 against 0, so it is the queued conflict
        // that keeps the local copy.
        QTest::newRow("a change in conflict here wins") << qint64(0) << 1 << false << inConflict << "local";
        QTest::newRow("deleted, a change in conflict here wins")
            << qint64(0) << 1 << true << inConflict << "local";
        QTest::newRow("a record marked done holds nothing") << qint64(0) << 1 << false << settled << "cloud";
    }
    void aPullAppliesTheCloudsCustomers() {
        QFETCH(qint64, localVersion);
        QFETCH(int, cloudChanges);
        QFETCH(bool, deleted);
        QFETCH(quarnel::Value, queued);
        QFETCH(QString, expected);
        CustomerScene scene;
        scene.start();
        quarnel::Map local = syncedCustomer("c-1", "Local").toMap();
        local.insert(QStringLiteral("serverVersion"), localVersion);
        if (localVersion >= 0)
            scene.fixture.put("customers", "c-1", local);
        // A null value is not a map, so rows given none start with an empty outbox.
        if (queued.isMap())
            scene.fixture.put(customerOutbox, "c-1", queued.toMap());
        quarnel::Map remote = syncedCustomer("c-1", "Nube").toMap();
        remote.insert(QStringLiteral("city"), QStringLiteral("Oaxaca"));
        // Each put raises the cloud's version by one, and only the last can carry the deletion.
        // Three changes leave the customer at version 3.
        for (int change = 1; change <= cloudChanges; ++change)
            scene.cloud.putCustomer("c-1", remote, deleted && change == cloudChanges);
        scene.signInDevice();

        // Nothing was pushed, and applied customers are not part of the count.
        QCOMPARE(scene.sync(), 0);
        const std::optional<quarnel::Map> stored = scene.stored("c-1");
        // The whole record is compared: the cloud's fields replace the local ones and
        // serverVersion becomes the cloud's version. The city, set only on the remote copy, shows
        // that more than the name comes across.
        if (expected == u"cloud")
            QCOMPARE(stored, std::optional(test::with(remote, "serverVersion", cloudChanges)));
        else if (expected == u"local")
            QCOMPARE(stored, std::optional(local));
        else
            QVERIFY(!stored);
    }

    void theCursorMovesOnlyWithAPageThatGivesOne_data() {
        QTest::addColumn<CannedAnswer>("page");
        QTest::newRow("no cursor") << CannedAnswer{.body = R"({"changes":[]})"};
        QTest::newRow("an empty cursor") << CannedAnswer{.body = R"({"changes":[],"cursor":""})"};
        QTest::newRow("a refused pull") << CannedAnswer{.status = 500, .body = R"({"error":"Caído"})"};
    }
    // A first, normal pull stores a cursor. The second gets one of the pages above and must leave
    // that cursor in place, so the next pull does not start over or skip changes.
    void theCursorMovesOnlyWithAPageThatGivesOne() {
        QFETCH(CannedAnswer, page);
        CustomerScene scene;
        scene.start();
        scene.cloud.putCustomer("c-1", syncedCustomer("c-1", "Nube").toMap());
        scene.signInDevice();
        QCOMPARE(scene.sync(), 0);
        const std::optional<quarnel::Value> cursor = scene.fixture.setting(cursorSetting);
        QVERIFY(cursor && !cursor->toText().isEmpty());

        scene.cloud.answerWith(pullPath, page);
        QCOMPARE(scene.sync(), 0);
        // Index 1 is the second pull, which has to ask from the cursor the first one stored.
        QCOMPARE(scene.cloud.receivedOn(pullPath).at(1).queryValue(u"cursor"),
                 std::optional(cursor->toText()));
        QCOMPARE(scene.fixture.setting(cursorSetting), cursor);
    }

    // --- The full sync.

    void theFullSyncEndsWithTheCustomers() {
        CustomerScene scene;
        scene.start();
        scene.store().saveCustomer(syncedCustomer("c-ana", "Ana"));
        scene.store().saveCustomer(syncedCustomer("c-beto", "Beto"));
        // Clears the general outbox so the count below covers just the two customers. Their own
        // queue is separate and survives this, as the result of 2 shows.
        scene.fixture.clearOutbox();
        scene.signInDevice();

        // The full sync adds the customer changes it settles to its own total.
        QCOMPARE(QCoro::waitFor(scene.store().syncNow()), 2);
        QVERIFY(!scene.queued("c-ana"));
        QVERIFY(!scene.queued("c-beto"));
        QCOMPARE(scene.cloud.customerVersion("c-beto"), std::optional<qint64>(1));
    }
};

// The class with Q_OBJECT is defined in this source file, so the .moc include has to come after
// it.
VELTO_TEST(CustomerSyncTest)
#include "tst_customer_sync.moc"
