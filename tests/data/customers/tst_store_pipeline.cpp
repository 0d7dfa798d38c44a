/*
 * Checks the sales pipeline: the configurable list of stages, the opportunities placed on them,
 * the activity log, and customer follow-ups. The stage list is a setting that an administrator
 * saves, and it decides which stage an opportunity may be saved on or moved to. Saving an
 * opportunity writes its record and an outbox event, and adds a log activity with an event of its
 * own when the opportunity is new or its stage changed. Tests drive the store and then compare raw
 * stored maps, so they pin the stored form as well as the results of lookups. Where ids or times
 * matter, ScopedIdSource and ScopedNow fix them, and they have to be in place before the call
 * under test.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/store/stage_setting.h"
#include "support/store_fixtures.h"
#include "support/sync_samples.h"

#include <QtTest>

using namespace velto;
using test::idsOf;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

using Stages = std::vector<OpportunityStageDefinition>;

// These four are the names of the stores that tests read and write directly through the fixture.
const QString opportunities = QStringLiteral("sales_opportunities");
const QString activities = QStringLiteral("opportunity_activities");
const QString followUps = QStringLiteral("customer_follow_ups");
const QString settings = QStringLiteral("settings");
// Event types as they stand in the type field of outbox records.
const QString stageSaved = QStringLiteral("relationship.opportunity.saved");
const QString activitySaved = QStringLiteral("relationship.opportunity.activity.saved");
// Closes the outbox ids of opportunity and follow-up events queued while the clock stands at
// test::syncMoment. Tests that look such an id up need a ScopedNow with that moment.
const QString micros = QStringLiteral("1765000000123456");

// Active unless told otherwise, so an archived stage needs the fourth argument.
OpportunityStageDefinition stage(const QString& id, const QString& name, OpportunityStage status,
                                 bool active = true) {
    return {id, name, status, active};
}

// The built-in stages and one stage the business added.
Stages withVip() {
    // The added stage shares the proposal status with a built-in stage, so a result that mixes up
    // stage id and status shows.
    Stages stages = OpportunityStageDefinition::defaults();
    stages.push_back(stage("vip", "Cliente VIP", OpportunityStage::proposal));
    return stages;
}

// Works on its own copy of the list and applies the change to entries with the given id. With an
// id that is not in the list, the copy comes back unchanged.
Stages changed(Stages stages, const QString& id,
               const std::function<void(OpportunityStageDefinition&)>& change) {
    for (OpportunityStageDefinition& each : stages) {
        if (each.id == id)
            change(each);
    }
    return stages;
}

Stages without(Stages stages, const QString& id) {
    std::erase_if(stages, [&](const OpportunityStageDefinition& each) { return each.id == id; });
    return stages;
}

// Appends without checking for duplicates, which is how the tests build lists the store must
// refuse.
Stages plus(Stages stages, const OpportunityStageDefinition& extra) {
    stages.push_back(extra);
    return stages;
}

// Leaves the status at its default, toContact. With a stageId of nullopt the record has that
// status alone to tell its stage.
SalesOpportunity opportunity(const QString& id, const QString& customerId, std::optional<QString> stageId) {
    SalesOpportunity record;
    record.id = id;
    record.customerId = customerId;
    record.title = QStringLiteral("Uniformes ") + id;
    record.createdAt = DateTime::local(2026, 3, 2, 9, 0);
    record.stageId = std::move(stageId);
    return record;
}

// A store with the VIP stage saved, left signed in as an administrator.
TestStore& startWithVip(StoreFixture& fixture) {
    // The sign-in has to come before the save, because a stage list is accepted from an
    // administrator only. Tests that need another user switch after this call.
    TestStore& store = fixture.start();
    store.signIn(UserRole::admin);
    store.saveOpportunityStages(withVip());
    return store;
}

// Reads the database rather than the store's own lists, so comparisons see what was really
// written.
std::vector<quarnel::Map> storedActivities(const StoreFixture& fixture) {
    std::vector<quarnel::Map> maps;
    for (const quarnel::RecordSnapshot& record : fixture.storeRef(activities).find(*fixture.data.db))
        maps.push_back(record.value());
    return maps;
}

} // namespace

// A slot whose name ends in _data fills the table for the test of the same name, which then runs
// once for each row with a new fixture.
class StorePipelineTest : public QObject {
    Q_OBJECT

private slots:
    // --- Pipeline stages.

    void theStageListIsCheckedBeforeItIsSaved_data() {
        // An empty role means nobody is signed in, an empty opportunityStage means no opportunity
        // exists, and an empty error means the list must be accepted.
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<Stages>("stages");
        QTest::addColumn<QString>("opportunityStage");
        QTest::addColumn<QString>("error");
        // The messages are compared word for word, so a new wording in the store needs the same
        // change here.
        const QString onlyAdmin = QStringLiteral("Solo el administrador configura las etapas.");
        const QString unique = QStringLiteral("Cada etapa debe tener un nombre único y no vacío.");
        const QString builtIn =
            QStringLiteral("Las etapas predeterminadas se conservan; puedes cambiar su nombre y orden.");
        const QString archived = QStringLiteral("Las etapas se archivan, no se eliminan ni cambian de tipo.");
        const QString moveFirst =
            QStringLiteral("Mueve primero las oportunidades de esa etapa antes de archivarla.");
        const auto archive = [](OpportunityStageDefinition& each) { each.active = false; };

        // The list itself is valid in these first two rows, so the refusal can come from the role
        // alone.
        QTest::newRow("a cashier") << std::optional(UserRole::cashier) << withVip() << "" << onlyAdmin;
        QTest::newRow("nobody signed in") << std::optional<UserRole>() << withVip() << "" << onlyAdmin;
        QTest::newRow("a blank id") << std::optional(UserRole::admin)
                                    << plus(withVip(), stage(" ", "Otra", OpportunityStage::paused)) << ""
                                    << unique;
        // The name is new and the status allowed, so the repeated id is the one thing wrong with
        // this list.
        QTest::newRow("a repeated id")
            << std::optional(UserRole::admin)
            << plus(withVip(), stage("vip", "Otra", OpportunityStage::proposal)) << "" << unique;
        QTest::newRow("a blank name")
            << std::optional(UserRole::admin) << plus(withVip(), stage("x", "  ", OpportunityStage::paused))
            << "" << unique;
        // Names are compared trimmed and without regard to case: " cliente vip " counts as the
        // existing "Cliente VIP".
        QTest::newRow("names that differ in case and blanks around them")
            << std::optional(UserRole::admin)
            << plus(withVip(), stage("x", QString::fromUtf8(" cliente vip "), OpportunityStage::paused)) << ""
            << unique;
        // The uniqueness check answers first here, so the message is the general one and not the
        // one about built-in stages.
        QTest::newRow("a built-in stage held twice")
            << std::optional(UserRole::admin)
            << plus(withVip(), stage("won", "Otra vez", OpportunityStage::won)) << "" << unique;
        QTest::newRow("a built-in stage dropped")
            << std::optional(UserRole::admin) << without(withVip(), "paused") << "" << builtIn;
        // Built-in stages may be renamed and moved, but must stay in the list, active and with
        // their own status.
        QTest::newRow("a built-in stage archived")
            << std::optional(UserRole::admin) << changed(withVip(), "won", archive) << "" << builtIn;
        QTest::newRow("a built-in stage retyped")
            << std::optional(UserRole::admin)
            << changed(withVip(), "won", [](auto& each) { each.status = OpportunityStage::paused; }) << ""
            << builtIn;
        // A stage the business added may be archived, unlike a built-in one, but it can be neither
        // removed nor given another status, and the message is a different one.
        QTest::newRow("an added stage dropped")
            << std::optional(UserRole::admin) << without(withVip(), "vip") << "" << archived;
        QTest::newRow("an added stage retyped")
            << std::optional(UserRole::admin)
            << changed(withVip(), "vip", [](auto& each) { each.status = OpportunityStage::deciding; }) << ""
            << archived;
        QTest::newRow("archiving a stage an opportunity is on")
            << std::optional(UserRole::admin) << changed(withVip(), "vip", archive) << "vip" << moveFirst;
        // The list is the one already saved and archives nothing. It is still refused, because an
        // opportunity sits on a stage that the list does not hold.
        QTest::newRow("an opportunity on a stage that is no longer listed")
            << std::optional(UserRole::admin) << withVip() << "ghost" << moveFirst;
        // Ids are compared exactly, without trimming: "vip " is a second stage beside "vip", and
        // the opportunity on "vip" still has its place.
        QTest::newRow("ids that differ by a trailing blank")
            << std::optional(UserRole::admin)
            << plus(withVip(), stage("vip ", "Mayoreo", OpportunityStage::proposal)) << "vip"
            << "";
        // An opportunity exists here too, but on another stage, so it does not hold back the
        // archiving of "vip".
        QTest::newRow("archiving a stage nobody is on")
            << std::optional(UserRole::admin) << changed(withVip(), "vip", archive) << "toContact"
            << "";
    }
    void theStageListIsCheckedBeforeItIsSaved() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(Stages, stages);
        QFETCH(QString, opportunityStage);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = startWithVip(fixture);
        // Put straight into the database, because saveOpportunity would refuse a stage such as
        // "ghost".
        if (!opportunityStage.isEmpty())
            fixture.put(opportunities, "o-1", opportunity("o-1", "c-1", opportunityStage).toMap());
        // The role changes last, since the setup above needs an administrator.
        if (role)
            store.signIn(*role);
        else
            store.setCurrentUser(std::nullopt);

        // An accepted save gives an empty text from refusal, so one comparison serves both kinds
        // of row. After a refusal the list saved during setup must still be in force.
        QCOMPARE(refusal([&] { store.saveOpportunityStages(stages); }), error);
        QCOMPARE(store.state().opportunityStages, error.isEmpty() ? stages : withVip());
    }

    void aValidListIsStoredAsGivenWithTrimmedNames() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        fixture.clearOutbox();
        // Created after the sign-in, so the count below covers the stage save alone.
        QSignalSpy notified(&store, &VeltoStore::changed);
        // The sale stage renamed and moved first; a new stage; another added stage already archived.
        Stages given = without(OpportunityStageDefinition::defaults(), "won");
        // Built-in stages can change place, so "won" may go to the front. Its padded name must
        // come back trimmed.
        given.insert(given.begin(), stage("won", "  Cerrado  ", OpportunityStage::won));
        given.push_back(stage("s-1", " Mayoreo", OpportunityStage::deciding));
        // A stage may already be archived when it first appears in the list.
        given.push_back(stage("s-2", "Viejo", OpportunityStage::paused, false));

        store.saveOpportunityStages(given);

        // Six built-in stages fill positions 0 to 5 with "won" in front, so "s-1" is at 6 and
        // "s-2" at 7. Order, ids and statuses stay as given; just the names are trimmed.
        Stages expected = given;
        expected[0].name = QStringLiteral("Cerrado");
        expected[6].name = QStringLiteral("Mayoreo");
        QCOMPARE(store.state().opportunityStages, expected);
        QCOMPARE(notified.count(), 1);
        quarnel::List maps;
        for (const OpportunityStageDefinition& each : expected)
            maps.append(each.toMap());
        // The whole list is a single settings record under a key made from the business id, and
        // the stages keep their order in it.
        QCOMPARE(fixture.get(settings, opportunityStagesSettingKey(store.settings().businessId)),
                 std::optional(quarnel::Map{{QStringLiteral("stages"), maps}}));
        // Saving the stage list queues no outbox event.
        QVERIFY(fixture.storeRef("outbox").find(*fixture.data.db).empty());
        // Eight stages less the archived "s-2" leaves seven, still in list order, so "s-1" is now
        // the last.
        QCOMPARE(store.activeOpportunityStages().size(), size_t(7));
        QCOMPARE(store.activeOpportunityStages().back().id, QStringLiteral("s-1"));

        // A second start on the same fixture has to read the list back from storage.
        TestStore& restarted = fixture.start();
        QCOMPARE(restarted.state().opportunityStages, expected);
    }

    void aStageIsArchivedOnceItsOpportunityMovedAway() {
        StoreFixture fixture;
        TestStore& store = startWithVip(fixture);
        SalesOpportunity deal = opportunity("o-1", "c-1", "vip");
        deal.stage = OpportunityStage::won; // a stage of its own before, whatever its status says now
        store.saveOpportunity(deal);
        const Stages archivedVip = changed(withVip(), "vip", [](auto& each) { each.active = false; });
        // The opportunity is still on "vip", so its stage id blocks the archiving, whatever status
        // the caller had set.
        QCOMPARE(refusal([&] { store.saveOpportunityStages(archivedVip); }),
                 QStringLiteral("Mueve primero las oportunidades de esa etapa antes de archivarla."));

        // Moves the store's own copy of the record. Once it is on "won", the very list refused
        // above is accepted.
        store.moveOpportunityToStage(store.lists().opportunities.front(), "won");
        store.saveOpportunityStages(archivedVip);

        QCOMPARE(store.state().opportunityStages, archivedVip);
        // An archived stage can still be looked up by id, so records that name it keep a stage to
        // show, but it is no longer among the active ones.
        QCOMPARE(store.opportunityStageById("vip").active, false);
        QVERIFY(!std::ranges::any_of(store.activeOpportunityStages(),
                                     [](const auto& each) { return each.id == "vip"; }));
    }

    // Looking up an unknown id does not fail. It gives a stage with the id asked for, a
    // placeholder name and the toContact status, and the stored list stays as it was.
    void anUnknownStageIdGivesAStandInThatIsNotListed() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        QCOMPARE(store.opportunityStageById("proposal").name, QStringLiteral("Propuesta enviada"));
        QCOMPARE(store.opportunityStageById("ghost"),
                 stage("ghost", "Etapa no disponible", OpportunityStage::toContact));
        QCOMPARE(store.state().opportunityStages, OpportunityStageDefinition::defaults());
    }

    // --- Opportunities and their log.

    void aNewOpportunityIsStoredQueuedAndLogsItsCreation() {
        StoreFixture fixture;
        TestStore& store = startWithVip(fixture);
        fixture.clearOutbox();
        // The fixed clock settles the event id and the activity's createdAt, and the fixed id
        // source makes the log entry "a-1". Both must be set before the save.
        const ScopedNow fixedNow(test::syncMoment);
        const ScopedIdSource ids([] { return QStringLiteral("a-1"); });
        const SalesOpportunity deal = opportunity("o-1", "c-1", "vip");

        store.saveOpportunity(deal);

        SalesOpportunity stored = deal;
        stored.stage = OpportunityStage::proposal; // the status of the stage it names
        QCOMPARE(fixture.get(opportunities, "o-1"), std::optional(stored.toMap()));
        // The event id is made of the opportunity id and the current time in digits, so the lookup
        // works only under the fixed clock.
        const auto event = fixture.get("outbox", "opportunity-o-1-" + micros);
        QVERIFY(event);
        QCOMPARE(event->value(u"type"), quarnel::Value(stageSaved));
        QCOMPARE(event->value(u"payload"), quarnel::Value(stored.toMap()));

        OpportunityActivity created;
        created.id = QStringLiteral("a-1");
        created.opportunityId = QStringLiteral("o-1");
        created.customerId = QStringLiteral("c-1");
        created.type = OpportunityActivityType::system;
        created.subject = QStringLiteral("Oportunidad creada");
        created.details = deal.title;
        // The entry is dated by the opportunity's own creation, while createdAt takes the time of
        // the save.
        created.occurredAt = deal.createdAt;
        created.createdAt = test::syncMoment;
        created.direction = ActivityDirection::internal;
        created.userId = QStringLiteral("u-admin");
        created.userName = QStringLiteral("Usuario");
        // The log keeps the stage id "vip", not its status, which is proposal.
        created.metadata = quarnel::Map{{QStringLiteral("stage"), QStringLiteral("vip")}};
        QCOMPARE(storedActivities(fixture), std::vector<quarnel::Map>{created.toMap()});
        const auto activityEvents = fixture.outboxOfType(activitySaved);
        QCOMPARE(activityEvents.size(), size_t(1));
        const auto activityEvent = std::optional(activityEvents.front());
        // Just the start of this id is compared; what follows the activity id is left open.
        QVERIFY(activityEvent->value(u"id").toText().startsWith("opportunity-activity-a-1-"));
        QCOMPARE(activityEvent->value(u"type"), quarnel::Value(activitySaved));
        QCOMPARE(activityEvent->value(u"payload"), quarnel::Value(created.toMap()));
        // One event for the opportunity and one for its log entry, nothing more.
        QCOMPARE(fixture.storeRef("outbox").find(*fixture.data.db).size(), size_t(2));

        QCOMPARE(idsOf(store.opportunitiesForCustomer("c-1")), QStringList{"o-1"});
        QCOMPARE(idsOf(store.activitiesForOpportunity("o-1")), QStringList{"a-1"});
    }

    void savingOnTheSameStageLogsNothingAndAMoveLogsTheStages() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // With nobody signed in, the log entry must carry a null userId, as checked at the end.
        store.setCurrentUser(std::nullopt);
        int next = 0;
        // Numbers the ids in the order they are drawn: "a-1" goes to the creation entry. The move
        // is then found under "a-2", so the save of the notes in between drew no id.
        const ScopedIdSource ids([&next] { return QStringLiteral("a-%1").arg(++next); });
        SalesOpportunity deal = opportunity("o-1", "c-1", std::nullopt);
        store.saveOpportunity(deal);
        deal.notes = QStringLiteral("Llamar el lunes");
        store.saveOpportunity(deal);
        QCOMPARE(storedActivities(fixture).size(), size_t(1));

        // Set just before the move, because the time of the move entry is the one compared below.
        const ScopedNow fixedNow(test::syncMoment);
        store.moveOpportunityToStage(deal, "proposal");

        // The move leaves the caller's record alone. Code that goes on working with the
        // opportunity has to take the moved one from the store, or a later save would put the old
        // stage back.
        QVERIFY(!deal.stageId);
        QCOMPARE(deal.stage, OpportunityStage::toContact);
        const auto moved = fixture.get(opportunities, "o-1");
        // A move writes both the stage id and the matching status, and keeps other changes such as
        // the notes.
        QCOMPARE(moved->value(u"stageId"), quarnel::Value(QStringLiteral("proposal")));
        QCOMPARE(moved->value(u"stage"), quarnel::Value(QStringLiteral("proposal")));
        QCOMPARE(moved->value(u"notes"), quarnel::Value(QStringLiteral("Llamar el lunes")));
        const auto log = fixture.get(activities, "a-2");
        QVERIFY(log);
        QCOMPARE(log->value(u"subject"), quarnel::Value(QStringLiteral("Etapa actualizada")));
        // The details show the stage names, while the metadata below holds ids. The opportunity
        // had no stageId, so its status toContact gives both the old name and the old id.
        QCOMPARE(log->value(u"details"),
                 quarnel::Value(QString::fromUtf8("Por contactar → Propuesta enviada")));
        QCOMPARE(log->value(u"occurredAt"), quarnel::Value(test::syncMoment.toIsoString()));
        QCOMPARE(log->value(u"metadata"),
                 quarnel::Value(quarnel::Map{{QStringLiteral("fromStage"), QStringLiteral("toContact")},
                                             {QStringLiteral("toStage"), QStringLiteral("proposal")}}));
        QCOMPARE(log->value(u"userId"), quarnel::Value());
        QCOMPARE(storedActivities(fixture).size(), size_t(2));
    }

    void theLogFollowsTheStoredRecord_data() {
        QTest::addColumn<quarnel::Map>("stored");
        QTest::addColumn<QString>("details");
        // The previous stage comes from the stored record. Here it names an unknown stage, so the
        // log shows the placeholder name for it.
        quarnel::Map onGhost = opportunity("o-1", "c-1", "ghost").toMap();
        QTest::newRow("a stored stage that names no stage")
            << onGhost << QString::fromUtf8("Etapa no disponible → Por contactar");
        // Without a stageId, the stored status picks the built-in stage to name as the old one.
        quarnel::Map builtInOnly = opportunity("o-1", "c-1", std::nullopt).toMap();
        builtInOnly.insert(QStringLiteral("stage"), QStringLiteral("deciding"));
        QTest::newRow("a stored built-in stage")
            << builtInOnly << QString::fromUtf8("Está decidiendo → Por contactar");
        // With neither a stage id nor a status stored, the save logs no move, and no creation
        // either, because the record already exists.
        quarnel::Map noStage = opportunity("o-1", "c-1", std::nullopt).toMap();
        noStage.insert(QStringLiteral("stage"), quarnel::Value());
        QTest::newRow("a stored record without a stage") << noStage << "";
    }
    void theLogFollowsTheStoredRecord() {
        QFETCH(quarnel::Map, stored);
        QFETCH(QString, details);
        StoreFixture fixture;
        fixture.put(opportunities, "o-1", stored);
        TestStore& store = fixture.start();

        // The rows differ in what is stored; the record saved over it is on toContact each time.
        store.saveOpportunity(opportunity("o-1", "c-1", "toContact"));

        const std::vector<quarnel::Map> logged = storedActivities(fixture);
        QCOMPARE(logged.size(), size_t(details.isEmpty() ? 0 : 1));
        if (!details.isEmpty()) {
            QCOMPARE(logged.front().value(u"subject"), quarnel::Value(QStringLiteral("Etapa actualizada")));
            QCOMPARE(logged.front().value(u"details"), quarnel::Value(details));
        }
    }

    void anOpportunityOffTheActiveStagesIsRefused_data() {
        QTest::addColumn<QString>("stageId");
        QTest::newRow("an archived stage") << "old";
        QTest::newRow("a stage never listed") << "ghost";
    }
    void anOpportunityOffTheActiveStagesIsRefused() {
        QFETCH(QString, stageId);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        // Saved as already archived, so "old" is a known stage that is not active, while "ghost"
        // is in no list at all.
        store.saveOpportunityStages(plus(OpportunityStageDefinition::defaults(),
                                         stage("old", "Viejo", OpportunityStage::paused, false)));
        fixture.clearOutbox();

        // Saving and moving refuse the same stages, each with a message of its own.
        QCOMPARE(refusal([&] { store.saveOpportunity(opportunity("o-1", "c-1", stageId)); }),
                 QStringLiteral("Selecciona una etapa disponible."));
        QCOMPARE(
            refusal([&] { store.moveOpportunityToStage(opportunity("o-1", "c-1", std::nullopt), stageId); }),
            QStringLiteral("La etapa ya no está disponible."));
        // A refusal must come before any write: no record, no log entry and no event may be left
        // behind by either call.
        QVERIFY(!fixture.get(opportunities, "o-1"));
        QVERIFY(storedActivities(fixture).empty());
        QVERIFY(fixture.storeRef("outbox").find(*fixture.data.db).empty());
    }

    // The order follows nextActionAt where it is set and createdAt otherwise. "o-late" was created
    // first, on 1 January, but its next action is on 1 May, so it comes after "o-early" with 1
    // February.
    void opportunitiesOfACustomerComeByNextActionElseCreation() {
        StoreFixture fixture;
        SalesOpportunity late = opportunity("o-late", "c-1", std::nullopt);
        late.createdAt = DateTime::local(2026, 1, 1);
        late.nextActionAt = DateTime::local(2026, 5, 1);
        SalesOpportunity early = opportunity("o-early", "c-1", std::nullopt);
        early.createdAt = DateTime::local(2026, 2, 1);
        SalesOpportunity other = opportunity("o-other", "c-2", std::nullopt);
        other.createdAt = DateTime::local(2026, 1, 15);
        for (const SalesOpportunity& each : {late, early, other})
            fixture.put(opportunities, each.id, each.toMap());
        TestStore& store = fixture.start();

        QCOMPARE(idsOf(store.opportunitiesForCustomer("c-1")), QStringList({"o-early", "o-late"}));
        QVERIFY(store.opportunitiesForCustomer("c-none").empty());
    }

    // --- Activities and follow-ups.

    void activitiesOfAnOpportunityComeLatestFirst() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        fixture.clearOutbox();
        const ScopedNow fixedNow(test::syncMoment);
        // The days are out of order on purpose: opportunity "o-1" gets 3, 5 and 1 April, so the
        // latest-first result is "a-3", "a-1", "a-4", which matches neither the order of saving
        // nor its reverse.
        for (const auto& [id, opportunityId, day] : std::array<std::tuple<const char*, const char*, int>, 4>{
                 {{"a-1", "o-1", 3}, {"a-2", "o-2", 4}, {"a-3", "o-1", 5}, {"a-4", "o-1", 1}}}) {
            OpportunityActivity activity;
            activity.id = id;
            activity.opportunityId = opportunityId;
            activity.customerId = QStringLiteral("c-1");
            activity.type = OpportunityActivityType::call;
            activity.subject = QStringLiteral("Llamada");
            activity.occurredAt = DateTime::local(2026, 4, day, 10, 0);
            activity.createdAt = activity.occurredAt;
            activity.durationMinutes = 12;
            store.saveOpportunityActivity(activity);
            // An activity saved directly is stored just as given; the store fills in nothing.
            QCOMPARE(fixture.get(activities, id), std::optional(activity.toMap()));
        }

        QCOMPARE(idsOf(store.activitiesForOpportunity("o-1")), QStringList({"a-3", "a-1", "a-4"}));
        QVERIFY(store.activitiesForOpportunity("o-none").empty());
        // Four saves give four events, the one for "o-2" included.
        QCOMPARE(fixture.outboxOfType(activitySaved).size(), size_t(4));
        QVERIFY(std::ranges::any_of(fixture.outboxOfType(activitySaved), [](const quarnel::Map& event) {
            return event.value(u"id").toText().startsWith("opportunity-activity-a-3-");
        }));
    }

    void followUpsOfACustomerComeEarliestDueFirst() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        fixture.clearOutbox();
        const ScopedNow fixedNow(test::syncMoment);
        // For "c-1" the later due date is saved first, so 9 June and 2 June must come back
        // swapped. "f-3" is due before both but belongs to another customer.
        for (const auto& [id, customerId, day] : std::array<std::tuple<const char*, const char*, int>, 3>{
                 {{"f-1", "c-1", 9}, {"f-2", "c-1", 2}, {"f-3", "c-2", 1}}}) {
            CustomerFollowUp followUp;
            followUp.id = id;
            followUp.customerId = customerId;
            followUp.title = QStringLiteral("Enviar catálogo");
            followUp.dueAt = DateTime::local(2026, 6, day, 12, 0);
            followUp.channel = ContactChannel::email;
            store.saveFollowUp(followUp);
            QCOMPARE(fixture.get(followUps, id), std::optional(followUp.toMap()));
        }

        QCOMPARE(idsOf(store.followUpsForCustomer("c-1")), QStringList({"f-2", "f-1"}));
        // Follow-up event ids also end in the fixed time, which is why the clock is set before the
        // loop.
        const auto event = fixture.get("outbox", "followup-f-1-" + micros);
        QVERIFY(event);
        QCOMPARE(event->value(u"type"), quarnel::Value(QStringLiteral("relationship.followup.saved")));
        // The event carries the whole stored record, not just the id.
        QCOMPARE(event->value(u"payload"), quarnel::Value(fixture.get(followUps, "f-1").value()));
    }
};

// The moc output is included after the class because the class is declared in this source file and
// not in a header.
VELTO_TEST(StorePipelineTest)
#include "tst_store_pipeline.moc"
