#include "core/clock.h"
#include "support/cloud_store_scene.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::CannedAnswer;
using test::CloudStandIn;
using test::sampleRecord;
using test::StoreFixture;
using test::TestStore;
using test::with;

namespace {

const QString pullPath = QStringLiteral("/v1/sync/pull");

// The envelope has no id of its own; a test that needs the event id inserts one afterwards.
quarnel::Map remoteChange(const QString& type, const QString& entityId, const quarnel::Map& payload) {
    return quarnel::Map{{"type", type}, {"entityId", entityId}, {"payload", payload}};
}

quarnel::Map itemChange(const QString& itemId) {
    return remoteChange(QStringLiteral("catalog.saved"), itemId, sampleRecord<CatalogItem>(itemId));
}

// A store with a device session, pointed at the stand-in.
struct PullScene : test::CloudStoreScene {
    // The session is set once the store is up, so a setting that the store should find at its
    // start has to go into the fixture before this call.
    TestStore& start() {
        TestStore& started = startStore();
        signInDevice();
        return started;
    }
    // Blocks until the coroutine ends and returns the number of changes that were applied. An
    // exception from the pull comes out here.
    int pull() { return QCoro::waitFor(store().pullCloudChanges()); }
    std::vector<test::ReceivedRequest> pulls() const { return cloud.receivedOn(pullPath); }
};

} // namespace

class SyncPullTest : public QObject {
    Q_OBJECT

private slots:
    void pagesAreFetchedFromTheCursorUntilTheCloudHasNoMore() {
        PullScene scene;
        scene.start();
        quarnel::List changes;
        for (int index = 0; index < 230; ++index)
            changes.append(itemChange(QStringLiteral("i-%1").arg(index)));
        scene.cloud.addPullChanges(changes);

        // 230 changes at 100 a page take three requests, of 100, 100 and 30 changes.
        QCOMPARE(scene.pull(), 230);
        const auto pulls = scene.pulls();
        QCOMPARE(pulls.size(), std::size_t(3));
        // There is no cursor yet, so the first request has no "since" at all. The whole query is
        // compared, which means that even an empty "since" would fail here.
        QCOMPARE(pulls.at(0).query, (QList<QPair<QString, QString>>{{"limit", "100"}}));
        QCOMPARE(pulls.at(1).query, (QList<QPair<QString, QString>>{{"since", "c100"}, {"limit", "100"}}));
        QCOMPARE(pulls.at(2).queryValue(u"since"), std::optional<QString>("c200"));
        QCOMPARE(pulls.at(0).header("authorization"), QByteArray("Bearer tok-device"));
        QCOMPARE(scene.store().lists().items.size(), std::size_t(230));
        QCOMPARE(scene.store().state().syncCursor, std::optional<QString>("c230"));

        // The next start goes on from where this one stopped.
        scene.fixture.start();
        // The restarted store needs its session again before it can pull, while the cursor comes
        // from what the last run saved.
        QCoro::waitFor(scene.store().setDeviceSessionToken(QStringLiteral("tok-device")));
        // Nothing lies after c230, yet a request still goes out, and its "since" shows the cursor
        // that was loaded.
        QCOMPARE(scene.pull(), 0);
        QCOMPARE(scene.pulls().back().queryValue(u"since"), std::optional<QString>("c230"));
        QCOMPARE(scene.fixture.setting("sync_cursor"), quarnel::Value("c230"));
    }

    // Each row starts from cursor c5 and gets one page that must not lead to a second request. A
    // page with a new cursor moves it to c9, even when it brings no changes; an empty or repeated
    // cursor leaves c5. The type "x" is unknown, so the count is 0 throughout.
    void thePullStopsAfterAPageThatCannotLeadFurther_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<std::optional<QString>>("cursorAfter");
        QTest::newRow("no changes") << QByteArray(R"({"changes": [], "cursor": "c9", "hasMore": true})")
                                    << std::optional<QString>("c9");
        QTest::newRow("no cursor") << QByteArray(
                                          R"({"changes": [{"type": "x", "entityId": "a", "payload": {}}],
                                                    "cursor": "", "hasMore": true})")
                                   << std::optional<QString>("c5");
        // Asking again from c5 would bring this same page, so following its hasMore would never
        // end.
        QTest::newRow("the same cursor")
            << QByteArray(R"({"changes": [{"type": "x", "entityId": "a", "payload": {}}],
                                                          "cursor": "c5", "hasMore": true})")
            << std::optional<QString>("c5");
        QTest::newRow("changes not a list")
            << QByteArray(R"({"changes": {}, "cursor": "c9", "hasMore": true})")
            << std::optional<QString>("c9");
        // Here hasMore is the text "true" and not the boolean, and only the boolean counts as
        // more.
        QTest::newRow("hasMore not true")
            << QByteArray(R"({"changes": [{"type": "x", "entityId": "a", "payload": {}}], "cursor": "c9",
                              "hasMore": "true"})")
            << std::optional<QString>("c9");
    }
    void thePullStopsAfterAPageThatCannotLeadFurther() {
        QFETCH(QByteArray, page);
        QFETCH(std::optional<QString>, cursorAfter);
        PullScene scene;
        scene.fixture.putSetting("sync_cursor", "c5");
        scene.start();
        scene.cloud.answerWith(pullPath, CannedAnswer{.body = page});
        QCOMPARE(scene.pull(), 0);
        QCOMPARE(scene.pulls().size(), std::size_t(1));
        QCOMPARE(scene.pulls().at(0).queryValue(u"since"), std::optional<QString>("c5"));
        QCOMPARE(scene.store().state().syncCursor, cursorAfter);
        QCOMPARE(scene.fixture.setting("sync_cursor"), quarnel::Value(*cursorAfter));
    }

    void onlyWellFormedChangesOfKnownTypesCountAndOnlyTheyReload() {
        PullScene scene;
        scene.start();
        // The spy is attached after the start, so signals from starting and signing in are not
        // counted.
        QSignalSpy changed(&scene.store(), &VeltoStore::changed);
        // The entry with type catalog.renamed carries a good catalogue record, so only its type
        // can keep it out. The last two have a known type but lack an entity id or a payload that
        // is a map.
        scene.cloud.addPullChanges(quarnel::List{
            quarnel::Value("not a change"),
            remoteChange("invoice.created", "f-1", {{"id", "f-1"}}),
            remoteChange("catalog.renamed", "i-9", sampleRecord<CatalogItem>("i-9")),
            test::without(itemChange("i-8"), "entityId"),
            with(itemChange("i-7"), "payload", "not a map"),
        });
        QCOMPARE(scene.pull(), 0);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(scene.fixture.storeRef("items").count(*scene.fixture.data.db), 0);

        // The first change names its entity under "id" instead of "entityId" and is still
        // accepted.
        scene.cloud.addPullChanges(quarnel::List{
            with(test::without(itemChange("i-1"), "entityId"), "id", "i-1"),
            remoteChange("business_setting.saved", "loyalty_enabled",
                         {{"key", "loyalty_enabled"}, {"value", "0"}}),
        });
        QCOMPARE(scene.pull(), 2);
        // Two applied changes give one signal: the reload happens once for the pull, not once for
        // each change.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(scene.store().lists().items.size(), std::size_t(1));
    }

    void anUnreadableChangeIsSkippedAndThePageGoesOn() {
        PullScene scene;
        scene.start();
        // The type is known and the payload is a map, so this change passes the checks on its form
        // and fails only when "ayer" is read as a date.
        quarnel::Map bad =
            remoteChange("sale.created", "s-1", with(sampleRecord<Sale>("s-1"), "createdAt", "ayer"));
        bad.insert("id", "ev-77");
        scene.cloud.addPullChanges(quarnel::List{bad, itemChange("i-1")});
        // Has to be set before the pull. QtTest also fails the test if this exact message never
        // comes, so the wording of the warning is part of what is tested.
        QTest::ignoreMessage(
            QtWarningMsg,
            "Skipped a pulled change that does not read: type sale.created entity s-1 event ev-77");
        QCOMPARE(scene.pull(), 1);
        QVERIFY(!scene.fixture.get("sales", "s-1"));
        QVERIFY(scene.fixture.get("items", "i-1"));
        QVERIFY(scene.store().lists().sales.empty());
    }

    // An error status or no answer at all raises; a body that holds no usable page counts as a
    // pull that brought nothing.
    void aFailedPullLeavesTheOutboxAndTheRecordsAsTheyWere_data() {
        QTest::addColumn<std::optional<CannedAnswer>>("answer");
        QTest::addColumn<bool>("raises");
        QTest::newRow("500") << std::optional(CannedAnswer{.status = 500, .body = ""}) << true;
        QTest::newRow("garbage") << std::optional(CannedAnswer{.body = "<html>", .contentType = "text/html"})
                                 << false;
        QTest::newRow("wrong content type")
            << std::optional(CannedAnswer{.body = R"({"changes": "x"})", .contentType = ""}) << false;
        QTest::newRow("silence") << std::optional<CannedAnswer>() << true;
    }
    void aFailedPullLeavesTheOutboxAndTheRecordsAsTheyWere() {
        QFETCH(std::optional<CannedAnswer>, answer);
        QFETCH(bool, raises);
        PullScene scene;
        scene.fixture.putSetting("sync_cursor", "c3");
        TestStore& store = scene.start();
        scene.fixture.put("items", "i-1", sampleRecord<CatalogItem>("i-1"));
        // put() writes to the database directly, so the store's lists need a reload to show the
        // item.
        store.reload();
        // Set before the event is queued, because a signed-in store may send it at once. Without
        // an answer the event stays pending, and the rows that expect no failure show that
        // syncNow() does not raise for the push.
        scene.cloud.holdUnanswered(QStringLiteral("/v1/sync/push"));
        store.enqueueSyncEvent("i-1", "catalog-i-1-1", sampleRecord<CatalogItem>("i-1"), "catalog.saved");
        const auto outbox = [&] { return scene.fixture.get("outbox", "catalog-i-1-1"); };
        const auto pending = outbox();
        if (answer)
            scene.cloud.answerWith(pullPath, *answer);
        else
            scene.cloud.holdUnanswered(pullPath);

        QCOMPARE(bool(test::failureOf(store.syncNow())), raises);
        QCOMPARE(outbox(), pending);
        QCOMPARE(scene.fixture.get("items", "i-1"), std::optional(sampleRecord<CatalogItem>("i-1")));
        QCOMPARE(store.lists().items.size(), std::size_t(1));
        QCOMPARE(store.state().syncCursor, std::optional<QString>("c3"));
        QCOMPARE(scene.fixture.setting("sync_cursor"), quarnel::Value("c3"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so moc's output has to be included below it.
VELTO_TEST(SyncPullTest)
#include "tst_sync_pull.moc"
