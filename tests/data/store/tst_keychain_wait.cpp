/*
 * Checks how a wait on a slow keychain reports that it is overdue and which answer it keeps after
 * a retry. A recording platform stands in for the keychain: it answers at once or holds a set
 * number of requests until told to release them. The tests read the outcome through an optional
 * that stays empty while the read is pending.
 */
#include "data/store/keychain_wait.h"
#include "support/recording_platform.h"

#include <QtTest>
#include <chrono>

using namespace velto;
using test::RecordingPlatform;

namespace {

// Short enough to keep the tests quick, since both outlast it in real time.
constexpr std::chrono::milliseconds shortPatience{20};

// A QCoro task starts running when called, so an immediate answer is already in read on return.
// Otherwise read is filled after the suspension and must outlive it.
QCoro::Task<> readInto(KeychainWait& wait, const QString& key, std::optional<SecretRead>& read) {
    read = co_await wait.read(key);
}

} // namespace

class KeychainWaitTest : public QObject {
    Q_OBJECT

private slots:
    void aKeychainThatAnswersAtOnceIsNeverOverdue() {
        RecordingPlatform platform;
        platform.secrets.insert(QStringLiteral("clave"), QStringLiteral("uno"));
        KeychainWait wait(platform, shortPatience);
        QSignalSpy overdue(&wait, &KeychainWait::overdueChanged);
        std::optional<SecretRead> read;
        readInto(wait, QStringLiteral("clave"), read);
        QVERIFY(read.has_value());
        QCOMPARE(read->value, std::optional<QString>(QStringLiteral("uno")));
        // Waits 60 ms, three times the patience, so a timer left running after the answer would
        // have fired.
        QTest::qWait(int(shortPatience.count()) * 3);
        QVERIFY(overdue.isEmpty());
    }

    // The held first request answers last: the retry's answer is the one kept.
    void anUnansweredRequestIsOverdueAndTheFirstAnswerOfARetryCounts() {
        RecordingPlatform platform;
        platform.secrets.insert(QStringLiteral("clave"), QStringLiteral("uno"));
        // Only the first request is held; the retry is answered at once.
        platform.keychainRequestsToHold = 1;
        KeychainWait wait(platform, shortPatience);
        std::optional<SecretRead> read;
        readInto(wait, QStringLiteral("clave"), read);
        QVERIFY(!read.has_value());
        QVERIFY(!wait.overdue());
        QTRY_VERIFY(wait.overdue());

        // Each stage stores a different value, so the one that comes back tells which answer was
        // kept.
        platform.secrets.insert(QStringLiteral("clave"), QStringLiteral("dos"));
        wait.retry();
        QVERIFY(!wait.overdue());
        QVERIFY(read.has_value());
        QCOMPARE(read->value, std::optional<QString>(QStringLiteral("dos")));
        QCOMPARE(platform.requests.size(), size_t(2));

        // Neither the first value nor this one equals "dos", so a late answer that overwrote the
        // result would be seen.
        platform.secrets.insert(QStringLiteral("clave"), QStringLiteral("tres"));
        platform.answerHeldKeychainRequests();
        QCOMPARE(read->value, std::optional<QString>(QStringLiteral("dos")));
        QVERIFY(!wait.overdue());
    }
};

VELTO_TEST(KeychainWaitTest)
#include "tst_keychain_wait.moc"
