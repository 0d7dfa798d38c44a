/*
 * Checks where a store takes its device id and its cloud tokens from, and where it leaves them,
 * between the platform's keychain and the settings in its database file. A test seeds either place
 * through the fixture, starts a store, then compares the store's answers with what both places
 * hold. Seeding has to come before start(), since the id is settled and an old token moved while
 * the store starts. Calling start() again on the same fixture plays a later start, with the
 * keychain entries and settings of the earlier one still there.
 */
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;

namespace {

const QString entryKey = QStringLiteral("velto.device-id.v1");
// The two ids differ so that a result shows its source: oldId is only ever seeded in the settings,
// entryId only in the keychain.
const QString oldId = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString entryId = QStringLiteral("22222222-2222-4222-8222-222222222222");

// Wraps text for comparison with a setting. Callers put it in an optional, so a missing setting
// fails the comparison.
quarnel::Value text(const QString& value) {
    return quarnel::Value(value);
}

} // namespace

class StoreIdentityTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the function of the same name once for each row here. Values are streamed in
    // the order of the columns.
    void theDeviceIdIsFoundOrMadeAtStart_data() {
        QTest::addColumn<QString>("entry");    // keychain entry, "" for none
        QTest::addColumn<QString>("storedId"); // setting device_id, "" for none
        QTest::addColumn<QString>("migrated"); // setting device_identity_migrated, "" for none
        QTest::addColumn<QString>("expected"); // "new" for a new id
        QTest::addColumn<bool>("writesEntry");
        QTest::newRow("first start") << ""
                                     << ""
                                     << ""
                                     << "new" << true;
        // With no migration mark the stored id is adopted and written to the keychain, so the
        // installation keeps its id.
        QTest::newRow("older installation") << "" << oldId << "" << oldId << true;
        // Both places hold an id: the entry is kept without being rewritten, and the device_id
        // setting ends as entryId instead of oldId.
        QTest::newRow("entry wins over a copied database") << entryId << oldId << "1" << entryId << false;
        QTest::newRow("entry and no setting") << entryId << ""
                                              << "" << entryId << false;
        // Differs from the older installation only in the mark "1", which turns the outcome round:
        // the stored id is passed over and a new one made.
        QTest::newRow("entry lost after migration") << "" << oldId << "1"
                                                    << "new" << true;
    }

    void theDeviceIdIsFoundOrMadeAtStart() {
        QFETCH(QString, entry);
        QFETCH(QString, storedId);
        QFETCH(QString, migrated);
        QFETCH(QString, expected);
        QFETCH(bool, writesEntry);
        StoreFixture fixture;
        // An empty column leaves the entry out altogether, so the row starts with it absent, not
        // present and blank.
        if (!entry.isEmpty())
            fixture.platform.secrets.insert(entryKey, entry);
        if (!storedId.isEmpty())
            fixture.putSetting(QStringLiteral("device_id"), storedId);
        if (!migrated.isEmpty())
            fixture.putSetting(QStringLiteral("device_identity_migrated"), migrated);
        const QString id = fixture.start().settings().deviceId;
        if (expected == u"new") {
            // fromString gives a null QUuid for text it cannot parse, so this also rejects a
            // malformed id.
            QVERIFY(!QUuid::fromString(id).isNull());
            QVERIFY(id != oldId && id != entryId);
        } else {
            QCOMPARE(id, expected);
        }
        QCOMPARE(fixture.platform.secrets.value(entryKey), id);
        QCOMPARE(fixture.setting(QStringLiteral("device_id")), std::optional(text(id)));
        // The entry's final value cannot tell a rewrite of the same id from no write, so the
        // recorded requests are searched.
        const bool wroteEntry = std::ranges::any_of(fixture.platform.requests, [](const auto& request) {
            return request.kind == u"writeSecret" && request.texts.value(0) == entryKey;
        });
        QCOMPARE(wroteEntry, writesEntry);
        if (writesEntry)
            QCOMPARE(fixture.setting(QStringLiteral("device_identity_migrated")), std::optional(text("1")));
    }

    // Here the keychain cannot be asked, unlike the row where it answers without an entry: the
    // stored id stays even though the mark is "1".
    void withoutAKeychainTheMirroredIdIsKeptAndTheGapLoggedOnce() {
        StoreFixture fixture;
        fixture.platform.keychainAvailable = false;
        fixture.putSetting(QStringLiteral("device_id"), oldId);
        fixture.putSetting(QStringLiteral("device_identity_migrated"), QStringLiteral("1"));
        const QRegularExpression warning(QStringLiteral("keychain is unavailable"));
        QTest::ignoreMessage(QtWarningMsg, warning);
        // The line above uses up one matching warning and this one fails the test on another, so
        // together they demand exactly one.
        QTest::failOnWarning(warning);
        test::TestStore& store = fixture.start();
        QCOMPARE(store.settings().deviceId, oldId);
        QVERIFY(!store.cloudAccountToken());
        QCOMPARE(fixture.setting(QStringLiteral("device_id")), std::optional(text(oldId)));
    }

    void aFirstStartWithoutAKeychainMakesAnIdThatALaterStartMoves() {
        StoreFixture fixture;
        fixture.platform.keychainAvailable = false;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain is unavailable")));
        const QString id = fixture.start().settings().deviceId;
        QVERIFY(!QUuid::fromString(id).isNull());
        // The mark "0" records an id made without a keychain. The next start that has one moves
        // this id there and sets "1".
        QCOMPARE(fixture.setting(QStringLiteral("device_identity_migrated")), std::optional(text("0")));

        fixture.platform.keychainAvailable = true;
        QCOMPARE(fixture.start().settings().deviceId, id);
        QCOMPARE(fixture.platform.secrets.value(entryKey), id);
        QCOMPARE(fixture.setting(QStringLiteral("device_identity_migrated")), std::optional(text("1")));
    }

    void onlyAnAdministratorRotatesTheDevice() {
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        const QString before = store.settings().deviceId;
        store.signIn(UserRole::cashier);
        // The refusal is thrown by the call itself, so the returned task needs no waiting.
        try {
            (void)store.rotateDeviceIdentity();
            QFAIL("a cashier rotated the device");
        } catch (const StateError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("Solo el admin puede cambiar el dispositivo"));
        }
        QCOMPARE(store.settings().deviceId, before);

        store.signIn(UserRole::admin);
        // The spy is created after the sign-in, so it counts only the notice of the rotation.
        QSignalSpy spy(&store, &VeltoStore::changed);
        const QString rotated = QCoro::waitFor(store.rotateDeviceIdentity());
        QVERIFY(rotated != before);
        QCOMPARE(store.settings().deviceId, rotated);
        QCOMPARE(fixture.platform.secrets.value(entryKey), rotated);
        QCOMPARE(fixture.setting(QStringLiteral("device_id")), std::optional(text(rotated)));
        QCOMPARE(spy.count(), 1);
    }

    void anAccountTokenInTheSettingsMovesIntoTheKeychain() {
        StoreFixture fixture;
        fixture.putSetting(QStringLiteral("cloud_account_token"), QStringLiteral("tok-account"));
        test::TestStore& store = fixture.start();
        QCOMPARE(store.cloudAccountToken(), std::optional<QString>(QStringLiteral("tok-account")));
        QCOMPARE(fixture.platform.secrets.value(QStringLiteral("velto.cloud-account-token.v1")),
                 QStringLiteral("tok-account"));
        QVERIFY(!fixture.get("settings", "cloud_account_token"));
        // A deleted setting may leave its bytes in the file, so the file is compacted before its
        // raw content is searched.
        fixture.data.db->compact();
        QFile file(fixture.data.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("tok-account"));
    }

    // With nowhere to move it, the token stays in its setting and the store still answers with it.
    void withoutAKeychainALegacyTokenStaysWhereItIs() {
        StoreFixture fixture;
        fixture.platform.keychainAvailable = false;
        fixture.putSetting(QStringLiteral("cloud_account_token"), QStringLiteral("tok-account"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("keychain is unavailable")));
        test::TestStore& store = fixture.start();
        QCOMPARE(store.cloudAccountToken(), std::optional<QString>(QStringLiteral("tok-account")));
        QVERIFY(fixture.get("settings", "cloud_account_token"));
    }

    void tokensAreSetThroughTheKeychainOnly_data() {
        QTest::addColumn<QString>("secretKey");
        QTest::newRow("account") << QStringLiteral("velto.cloud-account-token.v1");
        QTest::newRow("session") << QStringLiteral("velto.device-session-token.v1");
    }

    void tokensAreSetThroughTheKeychainOnly() {
        QFETCH(QString, secretKey);
        StoreFixture fixture;
        test::TestStore& store = fixture.start();
        const bool account = secretKey.contains(u"account");
        const auto set = [&](test::TestStore& target, const QString& token) {
            if (account)
                QCoro::waitFor(target.setCloudAccountToken(token));
            else
                QCoro::waitFor(target.setDeviceSessionToken(token));
        };
        const auto held = [&] { return account ? store.cloudAccountToken() : store.deviceSessionToken(); };
        set(store, QStringLiteral("tok-123"));
        QCOMPARE(held(), std::optional<QString>(QStringLiteral("tok-123")));
        QCOMPARE(fixture.platform.secrets.value(secretKey), QStringLiteral("tok-123"));
        // After a restart only the token that was set may be present. For the session row account
        // is false, so this expects no account token and the next line expects a session token.
        QCOMPARE(fixture.start().cloudAccountToken().has_value(), account);
        QCOMPARE(fixture.store->deviceSessionToken().has_value(), !account);
        QFile file(fixture.data.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("tok-123"));
        // The restart made another store, so the test goes on with the fixture's current one, not
        // the reference from the first start.
        test::TestStore& again = *fixture.store;
        // Setting an empty token clears it: the getter then holds no value.
        QCoro::waitFor(account ? again.setCloudAccountToken(QString())
                               : again.setDeviceSessionToken(QString()));
        QVERIFY(!(account ? again.cloudAccountToken() : again.deviceSessionToken()));
    }
};

// The .moc include below is needed because a Q_OBJECT class is defined in a source file.
VELTO_TEST(StoreIdentityTest)
#include "tst_store_identity.moc"
