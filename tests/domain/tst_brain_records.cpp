/*
 * Checks how assistant records (proposals, chat messages, purchase recommendations and cloud
 * usage) are built from stored maps by fromMap, and how the first three go back through toMap. The
 * complete maps at the top are both input and expected output of the round trips. The fallback
 * cases mostly start from a map holding little more than an id and change one or two keys with
 * with, while without removes a key from a complete map. Proposals and messages receive
 * brainReadAt as their date of last resort, and where the tested code asks for the current time
 * itself, a ScopedNow has to exist before the call.
 */
#include "core/clock.h"
#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_cloud_status.h"
#include "domain/brain/brain_message.h"
#include "domain/brain/purchase_recommendation.h"
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;


namespace {

// Differs from the dates in the maps below, so a record that shows this value must have used the
// fallback and not a stored date.
const DateTime brainReadAt = DateTime::local(2026, 3, 1, 9, 30);

// Holds note as an explicit null. The written keys are compared with the stored ones, so a writer
// that dropped null entries would fail the round trip.
const Map transitionMap{{"from", "proposed"}, {"to", "approved"}, {"actorUserId", "u1"},
                        {"deviceId", "dev1"}, {"note", Value()},  {"at", "2026-02-10T10:00:00.000"}};

// A stored proposal with every key, in the order the writer puts them.
const Map fullProposal{{"id", "p1"},
                       {"action", "purchase_order.create"},
                       {"actionType", "purchase_order.create"},
                       {"payload", Map{{"supplierId", "s1"}}},
                       {"summary", "Orden a Ferretera"},
                       {"dataUsed", Map{{"alerts", 3}}},
                       {"impact", Map{{"creates", "purchase_order"}, {"reservesInventory", false}}},
                       {"idempotencyKey", "key-1"},
                       {"status", "executed"},
                       {"createdAt", "2026-02-10T09:00:00.000"},
                       {"businessId", "b1"},
                       {"deviceId", "dev1"},
                       {"approvedBy", "u1"},
                       {"approvedAt", "2026-02-10T10:00:00.000"},
                       {"executedAt", "2026-02-10T10:05:00.000"},
                       {"resultId", "po_9"},
                       {"result", Map{{"id", "po_9"}}},
                       {"error", Value()},
                       {"syncStatus", "synced"},
                       {"updatedAt", "2026-02-10T10:05:00.000"},
                       {"transitions", List{transitionMap}}};

// Quantities, currency and flags differ from what an empty item reads as (stock 0, suggested
// quantity 1, no unit cost), so a key the reader skips shows up as a mismatch. The supplier option
// is produced by its own toMap, which keeps its nested layout out of this fixture.
const Map fullItem{{"itemId", "i1"},
                   {"name", "Agua 1 L"},
                   {"imageUrl", "https://img.example/agua.png"},
                   {"stockActual", 3.0},
                   {"suggestedQty", 24.0},
                   {"supplierId", "s1"},
                   {"supplierName", "Ferretera"},
                   {"unitCost", 8.5},
                   {"currency", "usd"},
                   {"needsCost", true},
                   {"supplierOptions", List{PurchaseSupplierOption{.supplierId = "s1",
                                                                   .supplierName = "Ferretera",
                                                                   .unitCost = 8.5,
                                                                   .currency = MoneyCurrency::usd,
                                                                   .preferred = true}
                                                .toMap()}}};

// The two items differ in itemId alone, which is enough to tell their plan lines apart later: i1
// gives pl_i1 and i2 gives pl_i2.
const Map fullRecommendation{{"id", "r7"},
                             {"title", "Compra de agua"},
                             {"subtitle", "Dos artículos bajo mínimo"},
                             {"items", List{fullItem, with(fullItem, "itemId", "i2")}},
                             {"costHint", "Costo estimado"},
                             {"createdAt", "2026-02-11T08:00:00.000"}};

// Role, source and requiresApproval are set to values other than their fallbacks (assistant,
// local, false). A reader that ignored one of these keys would therefore write back something
// different.
const Map fullMessage{{"id", "m1"},
                      {"role", "user"},
                      {"text", "¿Cuántas aguas tengo?"},
                      {"createdAt", "2026-02-10T09:00:00.000"},
                      {"proposalId", "p1"},
                      {"source", "cloud"},
                      {"detailRoute", "almacen"},
                      {"detailEntityId", "i1"},
                      {"requiresApproval", true},
                      {"purchaseRecommendation", fullRecommendation}};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test but
// fills the table for the slot it is named after, which then runs once per row.
class TestBrainRecords : public QObject {
    Q_OBJECT

private slots:
    // The conversion itself is a column, so one test body serves four types. Proposal and message
    // get brainReadAt because their fromMap takes a fallback date; the other two are read without
    // one.
    void fullDocumentsRoundTrip_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<RoundTrip>("roundTrip");
        QTest::newRow("proposal") << fullProposal << roundTripOf<AiProposal>(brainReadAt);
        QTest::newRow("message") << fullMessage << roundTripOf<BrainMessage>(brainReadAt);
        QTest::newRow("recommendation") << fullRecommendation << roundTripOf<BrainPurchaseRecommendation>();
        QTest::newRow("recommendation item") << fullItem << roundTripOf<PurchaseRecommendationItem>();
    }
    void fullDocumentsRoundTrip() {
        QFETCH(Map, stored);
        QFETCH(RoundTrip, roundTrip);
        const Map written = roundTrip(stored);
        // Compared before the values because QCOMPARE on string lists reports the first differing
        // entry, while the QVERIFY after it can only say that the maps differ.
        QCOMPARE(keysOf(written), keysOf(stored));
        QVERIFY(written == stored);
    }

    // Each row starts from a map with only an id, so the columns also state the fallbacks of the
    // untouched keys: quoteCreate, proposed, localOnly, no result id, no device id and no
    // transitions.
    void proposalReadsWithFallbacks_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<AiProposalAction>("action");
        QTest::addColumn<AiProposalStatus>("status");
        QTest::addColumn<ProposalSyncStatus>("syncStatus");
        QTest::addColumn<std::optional<QString>>("resultId");
        QTest::addColumn<std::optional<QString>>("deviceId");
        QTest::addColumn<int>("transitions");
        const Map bare{{"id", "p2"}};
        const auto none = std::optional<QString>();
        // Streams the first two of the seven columns and returns the row, so the caller goes on
        // with the other five. Values must follow the addColumn order and match the column type
        // exactly, which is why none is a typed empty optional and not std::nullopt.
        const auto row = [](const char* name, const Map& stored, AiProposalAction action) -> QTestData& {
            return QTest::newRow(name) << stored << action;
        };
        const auto quote = AiProposalAction::quoteCreate;
        const auto proposed = AiProposalStatus::proposed;
        const auto localOnly = ProposalSyncStatus::localOnly;
        row("bare", bare, quote) << proposed << localOnly << none << none << 0;
        row("action wire name", with(bare, "action", "purchase_order.create"),
            AiProposalAction::purchaseOrderCreate)
            << proposed << localOnly << none << none << 0;
        // actionType is consulted when action is absent, so a record that carries just this key
        // still gets its real action.
        row("actionType alone", with(bare, "actionType", "appointment.create"),
            AiProposalAction::appointmentCreate)
            << proposed << localOnly << none << none << 0;
        // A null under action counts as absent. If it were taken as an unknown name, the result
        // would be quoteCreate and not orderCreate.
        row("null action yields to actionType",
            with(with(bare, "action", Value()), "actionType", "order.create"), AiProposalAction::orderCreate)
            << proposed << localOnly << none << none << 0;
        row("action wins over actionType",
            with(with(bare, "action", "production.prepare"), "actionType", "order.create"),
            AiProposalAction::productionPrepare)
            << proposed << localOnly << none << none << 0;
        // Uses productionPrepare because it differs from the fallback: were enum names accepted,
        // this row would yield productionPrepare. An unrecognised action gives quoteCreate and
        // does not reject the record.
        row("enum name is no wire name", with(bare, "action", "productionPrepare"), quote)
            << proposed << localOnly << none << none << 0;
        row("enum name quoteCreate", with(bare, "action", "quoteCreate"), quote)
            << proposed << localOnly << none << none << 0;
        // Without a resultId key the id inside result is used, and a number is turned into text:
        // 42 becomes "42".
        row("result id 42", with(bare, "result", Map{{"id", 42}}), quote)
            << proposed << localOnly << std::optional<QString>("42") << none << 0;
        row("result without id", with(bare, "result", Map{{"ok", true}}), quote)
            << proposed << localOnly << none << none << 0;
        // The explicit key takes precedence, so the 42 inside result is not looked at for the
        // outcome.
        row("resultId wins over result", with(with(bare, "resultId", "po_1"), "result", Map{{"id", 42}}),
            quote)
            << proposed << localOnly << std::optional<QString>("po_1") << none << 0;
        row("cancelled", with(bare, "status", "cancelled"), quote)
            << AiProposalStatus::cancelled << localOnly << none << none << 0;
        row("unknown status", with(bare, "status", "archived"), quote)
            << proposed << localOnly << none << none << 0;
        // A value of the wrong type is handled like an unknown word: reading goes on and the
        // status is proposed.
        row("status of another kind", with(bare, "status", 3), quote)
            << proposed << localOnly << none << none << 0;
        row("conflict", with(bare, "syncStatus", "conflict"), quote)
            << proposed << ProposalSyncStatus::conflict << none << none << 0;
        row("unknown sync status", with(bare, "syncStatus", "later"), quote)
            << proposed << localOnly << none << none << 0;
        // originDeviceId is a second key for the same field, used when deviceId is missing; the
        // next row shows deviceId winning when both are stored.
        row("originDeviceId", with(bare, "originDeviceId", "dev7"), quote)
            << proposed << localOnly << none << std::optional<QString>("dev7") << 0;
        row("deviceId wins", with(with(bare, "deviceId", "dev1"), "originDeviceId", "dev7"), quote)
            << proposed << localOnly << none << std::optional<QString>("dev1") << 0;
        // Entries that are not maps are dropped one by one and do not spoil the list: of map,
        // text, map and number, the two maps remain.
        row("transitions mixing maps and texts",
            with(bare, "transitions", quarnel::makeList(transitionMap, "texto", transitionMap, 5)), quote)
            << proposed << localOnly << none << none << 2;
        // A single map is not taken as a list of one entry, so the log reads as empty.
        row("transitions as a map", with(bare, "transitions", transitionMap), quote)
            << proposed << localOnly << none << none << 0;
    }
    void proposalReadsWithFallbacks() {
        QFETCH(Map, stored);
        QFETCH(AiProposalAction, action);
        QFETCH(AiProposalStatus, status);
        QFETCH(ProposalSyncStatus, syncStatus);
        QFETCH(std::optional<QString>, resultId);
        QFETCH(std::optional<QString>, deviceId);
        QFETCH(int, transitions);
        const AiProposal proposal = AiProposal::fromMap(stored, brainReadAt);
        QCOMPARE(proposal.action, action);
        QCOMPARE(proposal.status, status);
        QCOMPARE(proposal.syncStatus, syncStatus);
        QCOMPARE(proposal.resultId, resultId);
        QCOMPARE(proposal.deviceId, deviceId);
        QCOMPARE(int(proposal.transitions.size()), transitions);
        // The count alone would not show that the right entries were kept. The rows that keep
        // entries store transitionMap for each of them, so every survivor must equal it; with no
        // entries the loop checks nothing.
        for (const Map& transition : proposal.transitions)
            QVERIFY(transition == transitionMap);
    }

    // The id is the one field here without a fallback. Unlike the id inside result, a number is
    // not converted to text: 7 is refused just as a missing or null id is.
    void proposalWithoutTextIdIsRefused_data() {
        QTest::addColumn<Map>("stored");
        QTest::newRow("no id") << without(fullProposal, "id");
        QTest::newRow("null id") << with(fullProposal, "id", Value());
        QTest::newRow("numeric id") << with(fullProposal, "id", 7);
    }
    void proposalWithoutTextIdIsRefused() {
        QFETCH(Map, stored);
        QVERIFY_THROWS_EXCEPTION(Error, AiProposal::fromMap(stored, brainReadAt));
    }

    // Reads a proposal with an id and an unreadable date, then writes it. The fallbacks found
    // while reading end up as real values in the map: "ayer" becomes brainReadAt and the missing
    // idempotency key becomes the id, p3.
    void bareProposalWritesItsFallbacksExplicitly() {
        const AiProposal proposal =
            AiProposal::fromMap(Map{{"id", "p3"}, {"createdAt", "ayer"}}, brainReadAt);
        QCOMPARE(proposal.createdAt, brainReadAt);
        QCOMPARE(proposal.idempotencyKey, QStringLiteral("p3"));
        const Map written = proposal.toMap();
        // A nearly empty proposal writes the same keys as a complete one. Fields without a value,
        // such as approvedAt, appear as null and are not left out.
        QCOMPARE(keysOf(written), keysOf(fullProposal));
        QCOMPARE(written.value(u"idempotencyKey"), Value("p3"));
        QCOMPARE(written.value(u"action"), Value("quote.create"));
        QCOMPARE(written.value(u"actionType"), Value("quote.create"));
        // No updatedAt was stored, so the writer repeats the creation date, which here is itself
        // the fallback.
        QCOMPARE(written.value(u"updatedAt"), written.value(u"createdAt"));
        QCOMPARE(written.value(u"createdAt"), Value(brainReadAt.toIsoString()));
        QCOMPARE(written.value(u"payload"), Value(Map()));
        QCOMPARE(written.value(u"approvedAt"), Value());
        QCOMPARE(written.value(u"syncStatus"), Value("localOnly"));
        QCOMPARE(written.value(u"transitions"), Value(List()));
    }

    // The stored text ends in Z and the written one does not: 15:00 UTC less six hours is 09:00.
    // The expected value holds only if the test process runs with Mexico City's time zone as its
    // local one.
    void utcDatesAreWrittenAsLocalTime() {
        const AiProposal proposal =
            AiProposal::fromMap(with(fullProposal, "createdAt", "2026-02-10T15:00:00.000Z"), brainReadAt);
        // Mexico City is six hours behind UTC in February.
        QCOMPARE(proposal.toMap().value(u"createdAt"), Value("2026-02-10T09:00:00.000"));
    }

    // The sync map also leaves out businessId, syncStatus and action; the action travels under
    // actionType alone. A null field still has its key, as error shows, since the fixture stores
    // it as null.
    void syncMapCarriesNoDatesApproverOrLog() {
        const Map sent = AiProposal::fromMap(fullProposal, brainReadAt).toSyncMap();
        QCOMPARE(keysOf(sent),
                 QStringList({"id", "actionType", "payload", "summary", "dataUsed", "impact",
                              "idempotencyKey", "status", "resultId", "result", "error", "deviceId"}));
        QCOMPARE(sent.value(u"actionType"), Value("purchase_order.create"));
        QCOMPARE(sent.value(u"status"), Value("executed"));
    }

    // The from and to arguments only describe the log entry. The proposal stays executed although
    // the entry says approved to failed, so a caller that wants a new status has to set it
    // separately.
    void aTransitionIsAppendedAtTheCurrentTimeWithoutChangingTheStatus() {
        AiProposal proposal = AiProposal::fromMap(fullProposal, brainReadAt);
        const DateTime at = DateTime::local(2026, 2, 12, 11, 0);
        // Fixes the current time until the slot ends. It must stand before recordTransition, which
        // uses that time both for updatedAt and for the entry's at.
        const ScopedNow clock(at);
        proposal.recordTransition(std::nullopt, "dev2", AiProposalStatus::approved, AiProposalStatus::failed,
                                  QStringLiteral("Sin existencias"));
        QCOMPARE(proposal.status, AiProposalStatus::executed);
        QCOMPARE(proposal.updatedAt, std::optional(at));
        // One entry came from fullProposal and the call appended the second, so the new one is at
        // the back.
        QCOMPARE(proposal.transitions.size(), std::size_t(2));
        // The absent actor given as std::nullopt is expected as a null under actorUserId, with the
        // key still present.
        const Map expected{{"from", "approved"},        {"to", "failed"},
                           {"actorUserId", Value()},    {"deviceId", "dev2"},
                           {"note", "Sin existencias"}, {"at", at.toIsoString()}};
        QVERIFY(proposal.transitions.back() == expected);
        QCOMPARE(keysOf(proposal.transitions.back()), keysOf(expected));
        QCOMPARE(proposal.toMap().value(u"updatedAt"), Value(at.toIsoString()));
    }

    // As with proposals, bad optional values do not stop the reading. The role is plain text in
    // the record, so its column is a QString, while the source is an enum.
    void messageReadsWithFallbacks_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<QString>("role");
        QTest::addColumn<BrainResponseSource>("source");
        QTest::addColumn<bool>("requiresApproval");
        QTest::addColumn<bool>("hasRecommendation");
        const Map bare{{"id", "m2"}};
        QTest::newRow("bare") << bare << "assistant" << BrainResponseSource::local << false << false;
        QTest::newRow("user") << with(bare, "role", "user") << "user" << BrainResponseSource::local << false
                              << false;
        // "server" is not a recognised source and gives local, the same as no source at all.
        QTest::newRow("server source")
            << with(bare, "source", "server") << "assistant" << BrainResponseSource::local << false << false;
        QTest::newRow("cloud source")
            << with(bare, "source", "cloud") << "assistant" << BrainResponseSource::cloud << false << false;
        // Only a real boolean sets the flag; the text "true" is not parsed and leaves it false.
        QTest::newRow("approval as text") << with(bare, "requiresApproval", "true") << "assistant"
                                          << BrainResponseSource::local << false << false;
        QTest::newRow("recommendation as text") << with(bare, "purchaseRecommendation", "r7") << "assistant"
                                                << BrainResponseSource::local << false << false;
        // An empty map is enough for a recommendation to exist, with its fields filled by their
        // own fallbacks. Text in the same place, as in the row above, gives none.
        QTest::newRow("recommendation map") << with(bare, "purchaseRecommendation", Map()) << "assistant"
                                            << BrainResponseSource::local << false << true;
    }
    void messageReadsWithFallbacks() {
        QFETCH(Map, stored);
        QFETCH(QString, role);
        QFETCH(BrainResponseSource, source);
        QFETCH(bool, requiresApproval);
        QFETCH(bool, hasRecommendation);
        const BrainMessage message = BrainMessage::fromMap(stored, brainReadAt);
        QCOMPARE(message.role, role);
        QCOMPARE(message.source, source);
        QCOMPARE(message.requiresApproval, requiresApproval);
        QCOMPARE(message.purchaseRecommendation.has_value(), hasRecommendation);
        // No row stores createdAt or text, so these two expectations are the same for the whole
        // table and need no column.
        QCOMPARE(message.createdAt, brainReadAt);
        QCOMPARE(message.text, QString(""));
    }

    // Covers a missing id and a numeric one; both throw, whatever else the message holds.
    void messageWithoutTextIdIsRefused() {
        QVERIFY_THROWS_EXCEPTION(Error, BrainMessage::fromMap(without(fullMessage, "id"), brainReadAt));
        QVERIFY_THROWS_EXCEPTION(Error, BrainMessage::fromMap(with(fullMessage, "id", 3), brainReadAt));
    }

    // The items list mixes an empty map, a text, a map with a currency and a number. The two maps
    // survive in order, so front is the empty one and back the one with the currency.
    void recommendationReadsWithFallbacks() {
        const BrainPurchaseRecommendation bare = BrainPurchaseRecommendation::fromMap(
            Map{{"items", quarnel::makeList(Map(), "texto", with(Map(), "currency", "USD"), 4)}});
        QCOMPARE(bare.id, QString(""));
        QCOMPARE(bare.title, QStringLiteral("Te recomiendo revisar compras"));
        // Unlike proposals and messages, a recommendation is read without a fallback date. A
        // missing date stays empty and is written as null, as the last check shows.
        QVERIFY(!bare.createdAt);
        QCOMPARE(bare.items.size(), std::size_t(2));
        const PurchaseRecommendationItem& item = bare.items.front();
        QCOMPARE(item.name, QStringLiteral("Artículo"));
        QCOMPARE(item.suggestedQty, 1.0);
        QCOMPARE(item.stockActual, 0.0);
        QVERIFY(!item.unitCost);
        // Currency names are matched with their letter case: "USD" is not "usd" and ends up as
        // mxn.
        QCOMPARE(bare.items.back().currency, MoneyCurrency::mxn);
        // A single item stored directly under items, without a list around it, is ignored.
        QVERIFY(BrainPurchaseRecommendation::fromMap(Map{{"items", fullItem}}).items.empty());
        QCOMPARE(bare.toMap().value(u"createdAt"), Value());
    }

    // Plan ids are built by putting a prefix before stored ids: r7 gives plan_r7 and the key
    // rec_r7. Converting the same recommendation again therefore gives the same idempotency key.
    // The first quantity is 6.5 to show that fractions are kept, the second stays at 24.
    void recommendationBecomesADraftPlan() {
        const BrainPurchaseRecommendation recommendation = BrainPurchaseRecommendation::fromMap(
            with(fullRecommendation, "items",
                 List{with(fullItem, "suggestedQty", 6.5), with(fullItem, "itemId", "i2")}));
        const PurchasePlan plan = recommendation.toPlan();
        QCOMPARE(plan.id, QStringLiteral("plan_r7"));
        QCOMPARE(plan.idempotencyKey, std::optional<QString>("rec_r7"));
        QCOMPARE(plan.recommendationId, std::optional<QString>("r7"));
        QCOMPARE(plan.source, QStringLiteral("velto_brain"));
        QCOMPARE(plan.status, PurchasePlanStatus::draft);
        // Dereferencing is valid because fullRecommendation stores a readable date; the undated
        // case has its own test below.
        QCOMPARE(plan.createdAt, *recommendation.createdAt);
        QCOMPARE(plan.lines.size(), std::size_t(2));
        const PurchasePlanLine& first = plan.lines.front();
        QCOMPARE(first.id, QStringLiteral("pl_i1"));
        // The suggestion fills both fields: qty starts out equal to it, and suggestedQty keeps it
        // beside the quantity to order.
        QCOMPARE(first.qty, 6.5);
        QCOMPARE(first.suggestedQty, 6.5);
        QCOMPARE(first.stockActual, 3.0);
        QCOMPARE(first.unitCost, std::optional(8.5));
        QCOMPARE(first.currency, MoneyCurrency::usd);
        QCOMPARE(first.supplierId, std::optional<QString>("s1"));
        QCOMPARE(first.imageUrl, std::optional<QString>("https://img.example/agua.png"));
        QVERIFY(first.needsCost);
        QCOMPARE(first.supplierOptions.size(), std::size_t(1));
        QVERIFY(first.supplierOptions.front().preferred);
        QCOMPARE(plan.lines.back().id, QStringLiteral("pl_i2"));
        QCOMPARE(plan.lines.back().qty, 24.0);
    }

    // The plan needs a date even if the recommendation has none, so toPlan takes the current time.
    // The clock is fixed first, otherwise the expected date could not be known.
    void recommendationWithoutDateMakesAPlanCreatedNow() {
        const DateTime at = DateTime::local(2026, 4, 2, 16, 45);
        const ScopedNow clock(at);
        const PurchasePlan plan =
            BrainPurchaseRecommendation::fromMap(without(fullRecommendation, "createdAt")).toPlan();
        QCOMPARE(plan.createdAt, at);
    }

    // Usage is read from two nested maps, consumoActual and limite, and each value found is
    // optional apart from the permission flag.
    void cloudStatusReadsWhatItFinds() {
        const BrainCloudStatus full = BrainCloudStatus::fromMap(
            Map{{"consumoActual", Map{{"tokensUsados", 1200}, {"porcentaje", 12.0}}},
                {"limite", Map{{"tokensMensuales", 10000}}},
                {"permitidoEnNube", true},
                {"plan", "pro"},
                {"reinicio", 5}});
        QCOMPARE(full.tokensUsed, std::optional<qint64>(1200));
        // A whole number stored as a double is accepted for an integer field: 12.0 reads as 12.
        QCOMPARE(full.percentUsed, std::optional<qint64>(12));
        QCOMPARE(full.monthlyTokenLimit, std::optional<qint64>(10000));
        QVERIFY(full.allowedInCloud);
        QCOMPARE(full.plan, std::optional<QString>("pro"));
        // The reset value is kept as text, so the number 5 becomes "5".
        QCOMPARE(full.resetsAt, std::optional<QString>("5"));
        QVERIFY(!full.message);
        // Text where a map is expected leaves the usage figures empty and does not throw. The text
        // "true" does not grant cloud use; that takes a real boolean.
        const BrainCloudStatus sparse =
            BrainCloudStatus::fromMap(Map{{"consumoActual", "mucho"}, {"permitidoEnNube", "true"}});
        QVERIFY(!sparse.tokensUsed && !sparse.monthlyTokenLimit);
        QVERIFY(!sparse.allowedInCloud);
    }
};

// The moc include after this line has to follow the class: with Q_OBJECT in a source file, the
// generated meta-object code is compiled here, and Qt Test finds the slots through it.
VELTO_TEST(TestBrainRecords)
#include "tst_brain_records.moc"
