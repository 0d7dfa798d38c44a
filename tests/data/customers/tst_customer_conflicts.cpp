#include "data/customers/customer_conflict.h"
#include "support/cloud_store_scene.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"
#include "support/value_metatypes.h"

#include <QUuid>
#include <QtTest>

using namespace velto;
using test::CloudStandIn;
using test::customerOutbox;
using test::StoreFixture;
using test::syncedCustomer;
using test::TestStore;


namespace {

// Names the store that tests read and fill directly, without going through the checks of
// listCustomerConflictAudit.
const QString auditStore = QStringLiteral("customer_conflict_audit");

// A change the cloud refused, as the flush leaves it in the queue.
quarnel::Map queuedConflict(const QString& customerId, const QString& conflictId, const quarnel::Map& payload,
                            const quarnel::Value& remote, const QString& createdAt) {
    // The fixed actor "u-local" and base version 3 are what the listing tests later expect from
    // the local side.
    PendingCustomerChange change =
        queueCustomerChange(QStringLiteral("u-local"), customerId, payload, nullptr, 3);
    change.conflictId = conflictId;
    change.conflictCreatedAt = createdAt;
    quarnel::Map record = change.toMap();
    // Replaces the null that toMap writes under this key. Taking a Value lets a test queue a full
    // payload, an empty map or a null.
    record.insert(QStringLiteral("remotePayload"), remote);
    return record;
}

// A store pointed at the stand-in with an administrator at the till.
struct ConflictScene : test::CloudStoreScene {
    // Opens no device session, so a test can fill the queue first and call signInDevice only if it
    // needs the cloud. The administrator is needed because listing, resolving and reading the
    // audit are refused to a cashier.
    TestStore& start() {
        TestStore& started = startStore();
        started.signIn(UserRole::admin);
        return started;
    }
    // Blocks until the coroutine has finished, so the tests can use the list as a plain value.
    std::vector<CustomerSyncConflict> list() { return QCoro::waitFor(store().listOpenCustomerConflicts()); }

    // Ana saved here on version 0 while the cloud already holds version 1: the flush opens "conflict-1".
    CustomerSyncConflict openConflict(const Customer& local, const Customer& remote) {
        store().saveCustomer(local);
        // Filed under the local id even when the payload inside carries another one, so the cloud
        // finds it for this customer. It has to be there, and the device signed in, before the
        // sync, or the flush would meet no differing copy.
        cloud.putCustomer(local.id, remote.toMap());
        signInDevice();
        QCoro::waitFor(store().syncCustomers());
        // at() throws if the sync opened no conflict, so a broken setup stops the test here
        // instead of handing on an invalid record.
        return list().at(0);
    }
    // Reads the database records themselves, so it also works while a cashier is signed in and the
    // store would refuse the list.
    std::vector<quarnel::Map> audits() const {
        std::vector<quarnel::Map> found;
        for (const quarnel::RecordSnapshot& record : fixture.storeRef(auditStore).find(*fixture.data.db))
            found.push_back(record.value());
        return found;
    }
};

// Keeps the order of the list, since the tests compare the sorting as well as the members.
QStringList idsOf(const std::vector<CustomerSyncConflict>& conflicts) {
    QStringList ids;
    for (const CustomerSyncConflict& conflict : conflicts)
        ids.append(conflict.id);
    return ids;
}

} // namespace

// Each test builds its own ConflictScene where it needs a store, so queues, audits and received
// requests do not carry over from one row or test to the next.
class CustomerConflictsTest : public QObject {
    Q_OBJECT

private slots:
    // --- Comparing the two sides.

    void valuesCompareByTrimmedText_data() {
        // Null counts as empty text, and blanks around a text are dropped before comparing, so "
        // " equals null. Letter case still matters, and a number is compared by its text, so 5
        // equals "5".
        QTest::addColumn<quarnel::Value>("a");
        QTest::addColumn<quarnel::Value>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("both null") << quarnel::Value() << quarnel::Value() << true;
        QTest::newRow("null and empty text") << quarnel::Value() << quarnel::Value("") << true;
        QTest::newRow("blanks only and null") << quarnel::Value("  ") << quarnel::Value() << true;
        QTest::newRow("null and text") << quarnel::Value() << quarnel::Value("Ana") << false;
        QTest::newRow("surrounding blanks") << quarnel::Value(" Ana ") << quarnel::Value("Ana") << true;
        QTest::newRow("letter case") << quarnel::Value("ana") << quarnel::Value("Ana") << false;
        QTest::newRow("a number and its text") << quarnel::Value(5) << quarnel::Value("5") << true;
    }
    void valuesCompareByTrimmedText() {
        QFETCH(quarnel::Value, a);
        QFETCH(quarnel::Value, b);
        QFETCH(bool, same);
        QCOMPARE(sameValue(a, b), same);
        // Compared again with the sides swapped, because null or a number on the left must give
        // the same result as on the right.
        QCOMPARE(sameValue(b, a), same);
    }

    // Name is equal, " 55 " equals "55" once trimmed, and a null country equals an absent one. The
    // points and server version differ but are not among the compared fields. That leaves email,
    // city and preferred channel.
    void theDiffListsTheComparedFieldsThatDifferInTheirOrder() {
        const quarnel::Map local{{"name", "Ana"},
                                 {"city", "Puebla"},
                                 {"phone", " 55 "},
                                 {"loyaltyPoints", 3},
                                 {"serverVersion", 2},
                                 {"preferredChannel", "whatsapp"},
                                 {"country", quarnel::Value()}};
        const quarnel::Map remote{
            {"preferredChannel", "sms"}, {"email", "ana@example.com"}, {"phone", "55"},     {"name", "Ana"},
            {"city", "Oaxaca"},          {"loyaltyPoints", 9},         {"serverVersion", 7}};

        const std::vector<ConflictFieldDiff> diffs = diffCustomerConflictFields(local, remote);
        QStringList labels;
        for (const ConflictFieldDiff& diff : diffs)
            labels.append(diff.label);
        // The order is that of the compared fields and not of either map: the remote map starts
        // with preferredChannel, yet its label comes last.
        QCOMPARE(labels, QStringList({"Correo", "Ciudad", "Canal preferido"}));
        // The local map has no email, and the missing field comes out as null rather than being
        // left out of the diff.
        QCOMPARE(diffs.at(0).localValue, quarnel::Value());
        QCOMPARE(diffs.at(0).remoteValue, quarnel::Value("ana@example.com"));
        QCOMPARE(diffs.at(1).localValue, quarnel::Value("Puebla"));
        QVERIFY(diffCustomerConflictFields(local, local).empty());
    }

    // Null and blank text both show as a dash, in line with sameValue, which treats them as equal.
    void aValueIsShownTrimmedOrAsADash_data() {
        QTest::addColumn<quarnel::Value>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("null") << quarnel::Value() << QString::fromUtf8("—");
        QTest::newRow("blanks") << quarnel::Value("  ") << QString::fromUtf8("—");
        QTest::newRow("text") << quarnel::Value(" Ana ") << "Ana";
        QTest::newRow("number") << quarnel::Value(12) << "12";
    }
    void aValueIsShownTrimmedOrAsADash() {
        QFETCH(quarnel::Value, value);
        QFETCH(QString, shown);
        QCOMPARE(ConflictFieldDiff::display(value), shown);
    }

    // --- Decisions.

    void eachDecisionHasItsKeyAndPayload_data() {
        QTest::addColumn<ConflictResolutionChoice>("choice");
        QTest::addColumn<std::optional<quarnel::Map>>("edited");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kept"); // the name of the payload kept
        // An edit's key joins name, phone, email, notes and rfc with "|". The phone is absent
        // here, so "null" takes its place and the later parts do not shift. Another email, for
        // example, gives another key.
        const quarnel::Map edited{{"name", "Ana E."}, {"email", "a@x.mx"}, {"notes", "n"}, {"rfc", "R1"}};
        QTest::newRow("keep local") << ConflictResolutionChoice::keepLocal << std::optional<quarnel::Map>()
                                    << "resolve:c1:client"
                                    << "Local";
        QTest::newRow("accept remote")
            << ConflictResolutionChoice::acceptRemote << std::optional<quarnel::Map>() << "resolve:c1:server"
            << "Remoto";
        QTest::newRow("edit, no phone in the payload")
            << ConflictResolutionChoice::edit << std::optional(edited)
            << "resolve:c1:edit:Ana E.|null|a@x.mx|n|R1"
            << "Ana E.";
    }
    // Local and remote differ in name, so the name in the result tells which payload was chosen.
    // The two choices without an edit take a fixed ending, client or server, and ignore the empty
    // optional.
    void eachDecisionHasItsKeyAndPayload() {
        QFETCH(ConflictResolutionChoice, choice);
        QFETCH(std::optional<quarnel::Map>, edited);
        QFETCH(QString, key);
        QFETCH(QString, kept);
        const quarnel::Map local{{"name", "Local"}};
        const quarnel::Map remote{{"name", "Remoto"}};
        QCOMPARE(conflictResolutionIdempotencyKey(choice, "c1", edited), key);
        QCOMPARE(payloadAfterResolution(choice, edited, local, remote).value(u"name"), quarnel::Value(kept));
    }

    // --- Records.

    void aCloudConflictIsReadLeniently() {
        const CustomerSyncConflict bare = CustomerSyncConflict::fromMap({});
        QCOMPARE(bare.id, QString());
        QCOMPARE(bare.recordLabel, QStringLiteral("Cliente"));
        QVERIFY(bare.localPayload.isEmpty());
        QCOMPARE(bare.createdAt, DateTime::fromMicrosecondsSinceEpoch(0));
        QVERIFY(!bare.createdAt.isUtc());
        QCOMPARE(bare.serverVersion, qint64(0));

        // Without a recordLabel the label comes from the name in the local payload. A remote
        // payload that is not a map becomes an empty one, and the text "2" is read as version 2.
        const CustomerSyncConflict read =
            CustomerSyncConflict::fromMap({{"id", "k-1"},
                                           {"customerId", "c-1"},
                                           {"localPayload", quarnel::Map{{"name", "Ana"}}},
                                           {"remotePayload", "not a map"},
                                           {"createdAt", "2026-01-02T10:00:00Z"},
                                           {"serverVersion", 4},
                                           {"baseVersion", "2"}});
        QCOMPARE(read.recordLabel, QStringLiteral("Ana"));
        QVERIFY(read.remotePayload.isEmpty());
        // Compared as microseconds because the time is converted from UTC to local: the instant
        // must be the same although the wall clock may differ.
        QCOMPARE(read.createdAt.microsecondsSinceEpoch(),
                 DateTime::parse(u"2026-01-02T10:00:00Z").microsecondsSinceEpoch());
        QVERIFY(!read.createdAt.isUtc());
        QCOMPARE(read.baseVersion, qint64(2));
        // The remote side is empty, so the local name "Ana" is the one field that differs.
        QCOMPARE(read.differingFields().size(), std::size_t(1));
    }

    void anAuditRecordKeepsItsKeysInOrder() {
        const ConflictResolutionAudit audit{.id = "a-1",
                                            .conflictId = "k-1",
                                            .customerId = "c-1",
                                            .choice = ConflictResolutionChoice::acceptRemote,
                                            .actorUserId = "u-admin",
                                            .decidedAt = test::syncMoment.toLocal(),
                                            .idempotencyKey = "resolve:k-1:server",
                                            .summary = "Aceptar remoto"};
        const quarnel::Map map = audit.toMap();
        QCOMPARE(test::keysOf(map), QStringList({"id", "conflictId", "customerId", "choice", "actorUserId",
                                                 "decidedAt", "idempotencyKey", "summary"}));
        QCOMPARE(map.value(u"choice"), quarnel::Value("acceptRemote"));
        // Reading the record and writing it again must give the same map, so no field is lost or
        // changed on the way through the database.
        QCOMPARE(ConflictResolutionAudit::fromMap(map).toMap(), map);

        // The text "client" is not the stored name of a choice, as "acceptRemote" is, and it is
        // read as keepLocal. The missing time becomes the epoch, and the missing summary stays
        // unset instead of turning into empty text.
        const ConflictResolutionAudit odd = ConflictResolutionAudit::fromMap({{"choice", "client"}});
        QCOMPARE(odd.choice, ConflictResolutionChoice::keepLocal);
        QCOMPARE(odd.decidedAt, DateTime::fromMicrosecondsSinceEpoch(0));
        QVERIFY(!odd.summary);
    }

    // --- Listing the open conflicts.

    void withoutADeviceSessionTheQueuedConflictsAreListed() {
        // With no device session the list comes from the queue alone, and the last check confirms
        // that the cloud got no request.
        ConflictScene scene;
        TestStore& store = scene.start();
        const quarnel::Map ana = syncedCustomer("c-ana", "Ana").toMap();
        const quarnel::Map remote = syncedCustomer("c-ana", "Ana (nube)").toMap();
        scene.fixture.put(customerOutbox, "c-ana",
                          queuedConflict("c-ana", "k-old", ana, remote, "2026-01-02T10:00:00.000"));
        scene.fixture.put(customerOutbox, "c-beto",
                          queuedConflict("c-beto", "k-new", syncedCustomer("c-beto", "Beto").toMap(),
                                         quarnel::Value(), "2026-01-03T10:00:00.000"));
        // Saved the ordinary way, with no conflict id. She must not appear in the list, which
        // takes only customers whose queued change was refused.
        store.saveCustomer(syncedCustomer("c-carla", "Carla"));

        const std::vector<CustomerSyncConflict> open = scene.list();
        // Newest first: 3 January comes before 2 January, although c-ana was put in the queue
        // first.
        QCOMPARE(idsOf(open), QStringList({"k-new", "k-old"}));
        const CustomerSyncConflict& old = open.at(1);
        QCOMPARE(old.customerId, QStringLiteral("c-ana"));
        QCOMPARE(old.recordLabel, QStringLiteral("Ana"));
        QCOMPARE(old.localPayload, ana);
        QCOMPARE(old.remotePayload, remote);
        QCOMPARE(old.createdAt, DateTime::local(2026, 1, 2, 10));
        // The queue record has no device field, so the store fills in the device id from its own
        // settings.
        QCOMPARE(old.deviceId, std::optional(store.settings().deviceId));
        QCOMPARE(old.actorUserId, std::optional<QString>("u-local"));
        QCOMPARE(old.baseVersion, qint64(3));
        // Beto's record holds a null remote payload, which the listing turns into an empty map.
        QVERIFY(open.at(0).remotePayload.isEmpty());
        QVERIFY(scene.cloud.received().empty());
    }

    void aConflictKnownOnBothSidesIsListedOnceWithTheLocalDataFirst() {
        ConflictScene scene;
        scene.start();
        const quarnel::Map cloudLocal = syncedCustomer("c-ana", "Ana (según la nube)").toMap();
        const quarnel::Map cloudRemote = syncedCustomer("c-ana", "Ana (nube)").toMap();
        // Shares the id "k-1" with the queue record put below, and the id is what joins the two.
        // Nearly all its values differ from the local ones, so each check further down shows which
        // side was used.
        scene.cloud.addCustomerConflict("k-1", {{"customerId", "c-ana"},
                                                {"recordLabel", "Ana N."},
                                                {"localPayload", cloudLocal},
                                                {"remotePayload", cloudRemote},
                                                {"createdAt", "2026-01-01T00:00:00Z"},
                                                {"deviceId", "dev-other"},
                                                {"actorUserId", "u-cloud"},
                                                {"serverVersion", 6},
                                                {"baseVersion", 4}});
        // Known to the cloud alone and without payloads, so it shows that such a conflict is still
        // listed, with the default label.
        scene.cloud.addCustomerConflict("k-2",
                                        {{"customerId", "c-beto"}, {"createdAt", "2026-03-01T00:00:00Z"}});
        // The local record lost its payloads: the cloud's copy fills them.
        scene.fixture.put(customerOutbox, "c-ana",
                          queuedConflict("c-ana", "k-1", {}, quarnel::Map(), "2026-02-01T00:00:00.000"));
        scene.signInDevice();

        const std::vector<CustomerSyncConflict> open = scene.list();
        // Ordered by time after merging: k-2 is from March, and k-1 takes the local time of
        // February rather than the cloud's of January.
        QCOMPARE(idsOf(open), QStringList({"k-2", "k-1"}));
        const CustomerSyncConflict& merged = open.at(1);
        QCOMPARE(merged.localPayload, cloudLocal);
        QCOMPARE(merged.remotePayload, cloudRemote);
        QCOMPARE(merged.recordLabel, QStringLiteral("Ana N."));
        // The local record wins where it has a value: its time, its actor "u-local" and its base
        // version 3 stand against the cloud's January, "u-cloud" and 4. The cloud supplies the
        // label, the device id and server version 6, which the queue record does not hold.
        QCOMPARE(merged.createdAt, DateTime::local(2026, 2, 1));
        QCOMPARE(merged.deviceId, std::optional<QString>("dev-other"));
        QCOMPARE(merged.actorUserId, std::optional<QString>("u-local"));
        QCOMPARE(merged.serverVersion, qint64(6));
        QCOMPARE(merged.baseVersion, qint64(3));
        QCOMPARE(open.at(0).customerId, QStringLiteral("c-beto"));
        QCOMPARE(open.at(0).recordLabel, QStringLiteral("Cliente"));
    }

    void theQueuedConflictsAreListedWhenTheCloudFails() {
        ConflictScene scene;
        scene.start();
        // The error must be set before the list is asked for. The store then swallows it and falls
        // back to the queue.
        scene.cloud.answerWith("/v1/sync/customers/conflicts",
                               {.status = 500, .body = R"({"error":"Caído"})"});
        scene.fixture.put(customerOutbox, "c-ana",
                          queuedConflict("c-ana", "k-1", syncedCustomer("c-ana", "Ana").toMap(),
                                         quarnel::Value(), "2026-02-01T00:00:00.000"));
        scene.signInDevice();
        QCOMPARE(idsOf(scene.list()), QStringList({"k-1"}));
        // Exactly one request shows that the cloud was asked and that the failure was not retried.
        QCOMPARE(scene.cloud.receivedOn(u"/v1/sync/customers/conflicts").size(), std::size_t(1));
    }

    // --- Resolving.

    void eachDecisionStoresTheCustomerAndIsAudited_data() {
        // The cloud holds version 1. Accepting it leaves the version at 1, while keeping the local
        // data or sending an edit writes a new copy there, version 2.
        QTest::addColumn<ConflictResolutionChoice>("choice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<QString>("summary");
        QTest::newRow("keep local") << ConflictResolutionChoice::keepLocal << "Ana" << qint64(2)
                                    << "Conservar local";
        QTest::newRow("accept remote")
            << ConflictResolutionChoice::acceptRemote << "Ana (nube)" << qint64(1) << "Aceptar remoto";
        QTest::newRow("edit") << ConflictResolutionChoice::edit << "Ana Editada" << qint64(2)
                              << QString::fromUtf8("Editar resolución");
    }
    void eachDecisionStoresTheCustomerAndIsAudited() {
        QFETCH(ConflictResolutionChoice, choice);
        QFETCH(QString, name);
        QFETCH(qint64, version);
        QFETCH(QString, summary);
        ConflictScene scene;
        TestStore& store = scene.start();
        // The cloud's copy carries another id: the customer's own wins.
        Customer remote = syncedCustomer("c-nube", "Ana (nube)");
        // A second difference besides the name, so the comparison of the whole record shows that
        // the complete remote payload was stored.
        remote.city = QStringLiteral("Oaxaca");
        const CustomerSyncConflict conflict = scene.openConflict(syncedCustomer("c-ana", "Ana"), remote);
        QCOMPARE(conflict.id, QStringLiteral("conflict-1"));
        const quarnel::Map edited =
            test::with(syncedCustomer("c-ana", "Ana Editada").toMap(), "phone", "5500000000");
        const bool isEdit = choice == ConflictResolutionChoice::edit;
        // Stays empty for the two other choices, and the same value goes into the call and into
        // the expected key.
        std::optional<quarnel::Map> given;
        if (isEdit)
            given = edited;

        const cloud::CustomerConflictResolveResult answer =
            QCoro::waitFor(store.resolveCustomerSyncConflict(choice, conflict, given));

        QCOMPARE(answer.version, std::optional(version));
        const quarnel::Map kept = choice == ConflictResolutionChoice::keepLocal      ? conflict.localPayload
                                  : choice == ConflictResolutionChoice::acceptRemote ? conflict.remotePayload
                                                                                     : edited;
        // The stored record is the chosen payload with two fields overwritten: the version the
        // cloud answered with and the customer's own id. For an accepted remote, "c-nube" becomes
        // "c-ana", otherwise the customer would be stored under one id and carry another.
        const quarnel::Map expected = test::with(test::with(kept, "serverVersion", version), "id", "c-ana");
        QCOMPARE(scene.fixture.get("customers", "c-ana"), std::optional(expected));
        QCOMPARE(store.customerById(QStringLiteral("c-ana"))->name, name);
        // The queue record has to go once the decision is stored, or the conflict would be listed
        // again.
        QVERIFY(!scene.fixture.get(customerOutbox, "c-ana"));

        // The key is built on the conflict's id and not the customer's, as in
        // "resolve:conflict-1:server". The request and the audit record must carry the same one.
        const QString key = conflictResolutionIdempotencyKey(choice, "conflict-1", given);
        const quarnel::Map body =
            scene.cloud.receivedOn(u"/v1/sync/customers/conflicts/conflict-1/resolve").at(0).json();
        QCOMPARE(body.value(u"idempotencyKey"), quarnel::Value(key));
        QCOMPARE(body.value(u"actorUserId"), quarnel::Value("u-admin"));
        // The payload travels with an edit only. For the other choices the body has no such key at
        // all, not even a null.
        QCOMPARE(body.contains(u"payload"), isEdit);

        const std::vector<quarnel::Map> audits = scene.audits();
        QCOMPARE(audits.size(), std::size_t(1));
        const ConflictResolutionAudit audit = ConflictResolutionAudit::fromMap(audits.at(0));
        // fromString gives a null UUID for malformed text, so this checks that the audit id is a
        // well-formed one.
        QVERIFY(!QUuid::fromString(audit.id).isNull());
        QCOMPARE(audit.conflictId, QStringLiteral("conflict-1"));
        QCOMPARE(audit.customerId, QStringLiteral("c-ana"));
        QCOMPARE(audit.choice, choice);
        QCOMPARE(audit.actorUserId, QStringLiteral("u-admin"));
        QCOMPARE(audit.idempotencyKey, key);
        QCOMPARE(audit.summary, std::optional(summary));
        QCOMPARE(store.listCustomerConflictAudit().size(), std::size_t(1));
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("listing as a cashier")
            << "list" << QString::fromUtf8("Solo el administrador revisa conflictos de sincronización");
        QTest::newRow("resolving as a cashier")
            << "resolve" << QString::fromUtf8("Solo el administrador resuelve conflictos de sincronización");
        QTest::newRow("reading the audit as a cashier")
            << "audit" << QString::fromUtf8("Solo el administrador consulta la bitácora de conflictos");
        QTest::newRow("resolving without a device session")
            << "no session" << QString::fromUtf8("Sin sesión de dispositivo para resolver el conflicto");
        QTest::newRow("an edit without its payload")
            << "edit" << QString::fromUtf8("La resolución editada requiere un payload");
    }
    void refusalsWriteNothing() {
        QFETCH(QString, step);
        QFETCH(QString, message);
        ConflictScene scene;
        TestStore& store = scene.start();
        // Opened while the administrator and the device session are both in place. Each row then
        // takes away one condition, so the refusal can come from that condition alone.
        const CustomerSyncConflict conflict =
            scene.openConflict(syncedCustomer("c-ana", "Ana"), syncedCustomer("c-ana", "Ana (nube)"));
        // The queue record and the number of requests are noted before the refused call, because
        // opening the conflict has already changed both.
        const std::optional<quarnel::Map> queued = scene.fixture.get(customerOutbox, "c-ana");
        const std::size_t requests = scene.cloud.received().size();
        // The cashier rows keep the device session, and the "edit" row keeps both session and
        // administrator, lacking just the payload.
        if (step == u"no session")
            QCoro::waitFor(store.setDeviceSessionToken(QString()));
        else if (step != u"edit")
            store.signIn(UserRole::cashier);

        // Listing and resolving return coroutines whose error appears when they are awaited, while
        // reading the audit is an ordinary call that throws at once, hence two helpers.
        std::optional<QString> refused;
        if (step == u"list")
            refused = test::errorOf<StateError>(store.listOpenCustomerConflicts());
        else if (step == u"audit")
            refused = test::refusal([&] { store.listCustomerConflictAudit(); });
        else
            refused = test::errorOf<StateError>(store.resolveCustomerSyncConflict(
                step == u"edit" ? ConflictResolutionChoice::edit : ConflictResolutionChoice::keepLocal,
                conflict));
        QCOMPARE(refused, std::optional(message));
        // An unchanged count means the store refused before it sent anything.
        QCOMPARE(scene.cloud.received().size(), requests);
        QCOMPARE(scene.fixture.get(customerOutbox, "c-ana"), queued);
        QCOMPARE(scene.fixture.get("customers", "c-ana")->value(u"name"), quarnel::Value("Ana"));
        QVERIFY(scene.audits().empty());
    }

    void aResolutionTheCloudRefusesWritesNothing() {
        ConflictScene scene;
        TestStore& store = scene.start();
        CustomerSyncConflict conflict =
            scene.openConflict(syncedCustomer("c-ana", "Ana"), syncedCustomer("c-ana", "Ana (nube)"));
        const std::optional<quarnel::Map> queued = scene.fixture.get(customerOutbox, "c-ana");
        // The cloud has no conflict with this id, so the local checks pass and the refusal comes
        // from the cloud's answer.
        conflict.id = QStringLiteral("k-unknown");

        QCOMPARE(test::errorOf<cloud::CustomerSyncException>(
                     store.resolveCustomerSyncConflict(ConflictResolutionChoice::acceptRemote, conflict)),
                 std::optional<QString>("Conflicto no encontrado"));
        // The queue, the customer and the audit stay as they were, so local writes must wait for
        // the cloud to accept. Writing first would leave this device with a decision the cloud
        // does not have.
        QCOMPARE(scene.fixture.get(customerOutbox, "c-ana"), queued);
        QCOMPARE(scene.fixture.get("customers", "c-ana")->value(u"name"), quarnel::Value("Ana"));
        QVERIFY(scene.audits().empty());
    }

    void theAuditListsTheNewestFiftyDecisionsFirst() {
        ConflictScene scene;
        TestStore& store = scene.start();
        // Keys run against the decision times, so only the sort by time gives the order.
        for (int index = 0; index < 55; ++index) {
            // Decisions lie one minute apart, from a-00 at midnight to a-54 at 00:54. Padding the
            // number to two digits makes the key order match the number, oldest first, which is
            // the reverse of the expected list.
            const ConflictResolutionAudit audit{
                .id = QStringLiteral("a-%1").arg(index, 2, 10, QLatin1Char('0')),
                .conflictId = QStringLiteral("k-%1").arg(index),
                .decidedAt = DateTime::local(2026, 1, 1).addSeconds(index * 60)};
            scene.fixture.put(auditStore, audit.id, audit.toMap());
        }

        const std::vector<ConflictResolutionAudit> audits = store.listCustomerConflictAudit();
        QStringList ids;
        for (const ConflictResolutionAudit& audit : audits)
            ids.append(audit.id);
        QStringList expected;
        // Runs from 54 down to 5, which is fifty ids. The five oldest, a-00 to a-04, fall outside
        // the limit.
        for (int index = 54; index > 4; --index)
            expected.append(QStringLiteral("a-%1").arg(index, 2, 10, QLatin1Char('0')));
        QCOMPARE(ids, expected);
        QCOMPARE(audits.front().decidedAt, DateTime::local(2026, 1, 1).addSeconds(54 * 60));
    }
};

VELTO_TEST(CustomerConflictsTest)
#include "tst_customer_conflicts.moc"
