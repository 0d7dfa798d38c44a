/*
 * Checks how the records of the brain_proposals and brain_messages stores become the proposals and
 * messages of the assistant state. Records are put into a StoreFixture, and the store reads them
 * at start() or at a later reload(). Proposals come out newest first and messages oldest first,
 * though both are put in the opposite order. A record that cannot be read is left out with a
 * warning, and a time that cannot be read is replaced by the clock's.
 */
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

quarnel::Map proposalAt(const QString& id, const QString& createdAt) {
    return {
        {"id", id}, {"action", "appointment.create"}, {"summary", "Cita " + id}, {"createdAt", createdAt}};
}

quarnel::Map messageAt(const QString& id, const QString& role, const QString& createdAt) {
    return {{"id", id}, {"role", role}, {"text", "Hola"}, {"createdAt", createdAt}};
}

} // namespace

class BrainStateTest : public QObject {
    Q_OBJECT

private slots:
    void proposalsAndMessagesAreReadIntoTheirRecordsInTheirOrder() {
        StoreFixture fixture;
        fixture.put("brain_proposals", "p_old", proposalAt("p_old", "2026-01-05T10:00:00.000"));
        fixture.put("brain_proposals", "p_new", proposalAt("p_new", "2026-02-05T10:00:00.000"));
        // The id is a number where text is expected, so the record is skipped. Its time is the
        // newest of the three: were it read, it would stand ahead of p_new.
        fixture.put("brain_proposals", "broken", {{"id", 12}, {"createdAt", "2026-03-01T10:00:00.000"}});
        fixture.put("brain_messages", "m2", messageAt("m2", "assistant", "2026-02-05T10:00:01.000"));
        fixture.put("brain_messages", "m1", messageAt("m1", "user", "2026-02-05T10:00:00.000"));
        const QRegularExpression warning(
            QStringLiteral("unreadable record of store brain_proposals with key broken"));
        QTest::ignoreMessage(QtWarningMsg, warning);
        TestStore& store = fixture.start();
        const AssistantState& assistant = store.state().assistant;
        QCOMPARE(test::idsOf(assistant.brainProposals), QStringList({"p_new", "p_old"}));
        QCOMPARE(assistant.brainProposals.front().action, AiProposalAction::appointmentCreate);
        QCOMPARE(assistant.brainProposals.front().summary, QStringLiteral("Cita p_new"));
        QCOMPARE(test::idsOf(assistant.brainMessages), QStringList({"m1", "m2"}));
        QCOMPARE(assistant.brainMessages.front().role, QStringLiteral("user"));
        QVERIFY(fixture.get("brain_proposals", "broken").has_value());

        // From here on the same warning fails the test: reload() meets the broken record again and
        // must not report it twice.
        QTest::failOnWarning(warning);
        fixture.put("brain_messages", "m0", messageAt("m0", "user", "2026-01-01T08:00:00.000"));
        store.reload();
        QCOMPARE(test::idsOf(store.state().assistant.brainMessages), QStringList({"m0", "m1", "m2"}));
    }

    void aRecordWithoutItsTimeIsReadAtTheTimeOfTheReload() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const DateTime at = DateTime::local(2026, 5, 4, 12, 0);
        // Pinned after start(), so it is the reload that supplies this time in place of the
        // unparsable "pronto".
        const ScopedNow clock(at);
        fixture.put("brain_proposals", "p1", {{"id", "p1"}, {"createdAt", "pronto"}});
        store.reload();
        QCOMPARE(store.state().assistant.brainProposals.size(), std::size_t(1));
        QCOMPARE(store.state().assistant.brainProposals.front().createdAt, at);
    }
};

VELTO_TEST(BrainStateTest)
#include "tst_brain_state.moc"
