/*
 * Checks the recording platform itself: what it logs and how its settable fields steer the
 * answers. Each case builds its own instance, so log, secrets and queued outcomes start empty.
 * Several cases change a field between calls to show that it is read anew at each request. The
 * keychain coroutines are run to their end with a blocking wait, and none is held here.
 */
#include "support/recording_platform.h"

#include <QtTest>

using velto::SecretRead;
using velto::test::RecordingPlatform;

class RecordingPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void recordsEachRequestInOrderWithItsData() {
        RecordingPlatform platform;
        // With no outcome queued, the default `answer` of true gives printed.
        QCOMPARE(platform.printPdf("%PDF-1", QStringLiteral("Ticket 12")), velto::PrintOutcome::printed);
        QVERIFY(platform.shareFile("a,b\n", QStringLiteral("ventas.csv"), QStringLiteral("text/csv"),
                                   QStringLiteral("Ventas de hoy"), QStringLiteral("Reporte")));
        QVERIFY(platform.openUrl(QUrl(QStringLiteral("tel:5512345678"))));

        QCOMPARE(platform.requests.size(), size_t(3));
        QCOMPARE(platform.requests[0].kind, QStringLiteral("printPdf"));
        QCOMPARE(platform.requests[0].texts, QStringList{QStringLiteral("Ticket 12")});
        QCOMPARE(platform.requests[0].bytes, QByteArray("%PDF-1"));
        // The texts follow the order of the arguments, while the file's bytes are kept apart from
        // them.
        QCOMPARE(platform.requests[1].texts,
                 (QStringList{QStringLiteral("ventas.csv"), QStringLiteral("text/csv"),
                              QStringLiteral("Ventas de hoy"), QStringLiteral("Reporte")}));
        QCOMPARE(platform.requests[1].bytes, QByteArray("a,b\n"));
        QCOMPARE(platform.requests[2].texts, QStringList{QStringLiteral("tel:5512345678")});
    }

    void answersWhatTheTestSet() {
        RecordingPlatform platform;
        platform.answer = false;
        QVERIFY(!platform.sharePdf("x", QStringLiteral("corte.pdf")));
        // No file is set yet, so the pick comes back empty.
        QVERIFY(!platform.pickFile(QStringLiteral("Respaldo"), {}).has_value());
        platform.fileToPick =
            velto::PickedFile{QStringLiteral("respaldo.json"), QStringLiteral("/tmp/respaldo.json")};
        // `answer` is still false here, yet the pick succeeds, because only fileToPick decides it.
        const auto picked = platform.pickFile(QStringLiteral("Respaldo"), {QStringLiteral("*.json")});
        QVERIFY(picked.has_value());
        QCOMPARE(picked->name, QStringLiteral("respaldo.json"));
        QCOMPARE(picked->path, QStringLiteral("/tmp/respaldo.json"));
        // The last entry is the second pick: its title comes first, then its filters.
        QCOMPARE(platform.requests.back().texts,
                 (QStringList{QStringLiteral("Respaldo"), QStringLiteral("*.json")}));
    }

    void printsAnswerTheQueuedOutcomesThenTheDefault() {
        RecordingPlatform platform;
        platform.printOutcomes = {velto::PrintOutcome::cancelled, velto::PrintOutcome::failed};
        QCOMPARE(platform.printPdf("%PDF-1", QStringLiteral("Ticket 1")), velto::PrintOutcome::cancelled);
        QCOMPARE(platform.printPdf("%PDF-1", QStringLiteral("Ticket 1")), velto::PrintOutcome::failed);
        // The third print finds the queue used up and falls back to `answer`, which is still true.
        QCOMPARE(platform.printPdf("%PDF-1", QStringLiteral("Ticket 1")), velto::PrintOutcome::printed);
        platform.answer = false;
        QCOMPARE(platform.printPdf("%PDF-1", QStringLiteral("Ticket 1")), velto::PrintOutcome::failed);
        // All four prints are logged, whether the queue or the default answered them.
        QCOMPARE(platform.requests.size(), size_t(4));
    }

    void keepsSecretsOnlyWhenTheWriteSucceeds() {
        RecordingPlatform platform;
        // A key that was never written reads as no value.
        QVERIFY(!QCoro::waitFor(platform.readSecret(QStringLiteral("device_id"))).value.has_value());
        QVERIFY(QCoro::waitFor(platform.writeSecret(QStringLiteral("device_id"), QStringLiteral("abc"))));
        QCOMPARE(QCoro::waitFor(platform.readSecret(QStringLiteral("device_id"))).value,
                 std::optional<QString>(QStringLiteral("abc")));
        // From here the write is refused, so the value stored before must survive.
        platform.answer = false;
        QVERIFY(!QCoro::waitFor(platform.writeSecret(QStringLiteral("device_id"), QStringLiteral("other"))));
        QCOMPARE(platform.secrets.value(QStringLiteral("device_id")), QStringLiteral("abc"));
    }

    void anUnavailableKeychainReadsAsUnavailableAndStoresNothing() {
        RecordingPlatform platform;
        // Put straight into the map, so that the empty read below comes from the unavailable
        // keychain and not from a missing key.
        platform.secrets.insert(QStringLiteral("device_id"), QStringLiteral("abc"));
        platform.keychainAvailable = false;
        const SecretRead read = QCoro::waitFor(platform.readSecret(QStringLiteral("device_id")));
        QVERIFY(!read.available);
        QVERIFY(!read.value.has_value());
        // `answer` is still true, so the unavailable keychain alone refuses this write.
        QVERIFY(!QCoro::waitFor(platform.writeSecret(QStringLiteral("device_id"), QStringLiteral("other"))));
        // Looks in the map directly, since a read would give no value while the keychain is
        // unavailable.
        QCOMPARE(platform.secrets.value(QStringLiteral("device_id")), QStringLiteral("abc"));
    }
};

VELTO_TEST(RecordingPlatformTest)
#include "tst_recording_platform.moc"
