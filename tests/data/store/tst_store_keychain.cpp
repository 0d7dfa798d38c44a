/*
 * Drives the platform's secret storage and then a VeltoStore on top of it, waiting for each
 * coroutine before the next step. The first case reads, writes and rereads one entry. The second
 * starts two stores on separate fixtures that share the platform, so what carries over must have
 * come from the keychain.
 */
#include "qt_platform.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;

// Runs against a real Secret Service (see support/with_secret_service.sh).
class StoreKeychainTest : public QObject {
    Q_OBJECT

private slots:
    // The keychain must not hold this key beforehand, and the case leaves it stored. A missing
    // entry still reads as available, just without a value.
    void theDesktopKeychainTellsAMissingEntryFromAStoredOne() {
        QtPlatform platform;
        const QString key = QStringLiteral("velto.test-entry");
        const SecretRead missing = QCoro::waitFor(platform.readSecret(key));
        QVERIFY(missing.available);
        QVERIFY(!missing.value);
        QVERIFY(QCoro::waitFor(platform.writeSecret(key, QStringLiteral("ñandú 1"))));
        QCOMPARE(QCoro::waitFor(platform.readSecret(key)).value,
                 std::optional<QString>(QStringLiteral("ñandú 1")));
    }

    void theDeviceIdAndTokensSurviveADatabaseLost() {
        QtPlatform platform;
        QString deviceId;
        {
            test::StoreFixture first;
            first.putSetting(QStringLiteral("cloud_account_token"), QStringLiteral("tok-legacy"));
            VeltoStore store(platform, first.options());
            QCoro::waitFor(store.init());
            deviceId = store.settings().deviceId;
            QVERIFY(!QUuid::fromString(deviceId).isNull());
            QVERIFY(!first.get("settings", "cloud_account_token"));
            QCoro::waitFor(store.setDeviceSessionToken(QStringLiteral("tok-session")));
        }
        // The new fixture has none of the first one's settings, so init() must take the id from
        // the platform and write it back.
        test::StoreFixture fresh;
        VeltoStore store(platform, fresh.options());
        QCoro::waitFor(store.init());
        QCOMPARE(store.settings().deviceId, deviceId);
        QCOMPARE(fresh.setting(QStringLiteral("device_id")), std::optional(quarnel::Value(deviceId)));
        QCOMPARE(store.cloudAccountToken(), std::optional<QString>(QStringLiteral("tok-legacy")));
        QCOMPARE(store.deviceSessionToken(), std::optional<QString>(QStringLiteral("tok-session")));
    }
};

QTEST_MAIN(StoreKeychainTest)
#include "tst_store_keychain.moc"
