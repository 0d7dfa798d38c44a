/*
 * Tests the user operations that need the cloud: publishing local users to the business directory
 * and recovering an administrator's password by a mailed code. CloudStore starts a real store
 * against a test cloud that records requests and keeps a directory and recovery codes. The tests
 * check both sides, what the cloud received and what the local stores hold afterwards. Refusals
 * decided locally must send nothing, and a cloud error must leave the local users unchanged.
 */
#include "data/cloud/velto_account_api.h"
#include "data/cloud/velto_sync_api.h"
#include "support/cloud_fixture.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;
using test::withPin;

namespace {

const QString ownerEmail = QStringLiteral("duena@example.com");

// A store started over the stand-in, with a device session and the given users stored.
struct CloudStore {
    // Declared before the fixture, so it is destroyed after it: the store inside the fixture goes
    // away while the cloud it talks to still exists.
    test::CloudFixture cloud;
    StoreFixture fixture;

    // The order matters: users are stored first so that init finds them, the cloud origin has to
    // be in the options before the store is built, and the session token is set once init has
    // finished. Each waitFor blocks until its task is done.
    TestStore& start(const std::vector<AppUser>& users) {
        for (const AppUser& user : users)
            fixture.put("users", user.id, user.toMap());
        StoreOptions options = fixture.options();
        options.cloudOrigin = cloud.cloud.origin();
        fixture.store = std::make_unique<TestStore>(fixture.platform, options);
        QCoro::waitFor(fixture.store->init());
        QCoro::waitFor(fixture.store->setDeviceSessionToken(QStringLiteral("tok-device")));
        return *fixture.store;
    }
    // Reads the database rather than the store's own list, so it shows what was saved. The user
    // must exist, because the result of get is dereferenced unchecked.
    AppUser stored(const QString& id) const { return AppUser::fromMap(*fixture.get("users", id)); }
};

AppUser admin(const QString& id, const QString& name, bool owner = false) {
    AppUser user = withPin(AppUser(id, name, name.toLower(), UserRole::admin, false), "4821");
    user.isOwner = owner;
    return user;
}

} // namespace

class StoreUserCloudTest : public QObject {
    Q_OBJECT

private slots:
    void publishingSendsTheReadyUsersAndTakesTheDirectoryVersions() {
        CloudStore cloudStore;
        AppUser ana = admin("u-ana", "Ana");
        ana.version = 2;
        // Neither the demo user nor the one without a hashed PIN counts as ready, which is why the
        // directory below ends up with one user out of three.
        const AppUser demo = withPin(AppUser("u-demo", "Demo", "demo", UserRole::cashier, true), "1111");
        const AppUser unhashed("u-none", "Sin clave", "sinclave", UserRole::cashier, false);
        TestStore& store = cloudStore.start({ana, demo, unhashed});
        store.setCurrentUser(ana);

        const quarnel::Map answer = QCoro::waitFor(store.publishLocalUsersToCloud());
        QCOMPARE(answer.value(u"directorySize"), quarnel::Value(1));
        const auto sent = cloudStore.cloud.cloud.receivedOn(u"/v1/pos-users/publish");
        QCOMPARE(sent.size(), std::size_t(1));
        // The request is authorised by the device's session token, not by the signed-in user.
        QCOMPARE(sent.front().header("authorization"), std::optional<QByteArray>("Bearer tok-device"));
        QCOMPARE(cloudStore.cloud.cloud.directory().keys(), QStringList{"u-ana"});
        const quarnel::Map published = cloudStore.cloud.cloud.directory().value("u-ana");
        QCOMPARE(published.value(u"displayName"), quarnel::Value("Ana"));
        QVERIFY(!published.contains(u"pin"));
        // This setting is written after a successful publish. At later starts it makes the store
        // drop demo users without sales and create no new ones.
        QCOMPARE(cloudStore.fixture.setting("pos_directory_cloud"), std::optional(quarnel::Value("1")));
        // The base version records the version the directory holds, here the 2 that was published.
        QCOMPARE(cloudStore.stored("u-ana").baseVersion, 2);

        // A later local version meets the directory's: the directory's version is taken.
        AppUser ahead = cloudStore.stored("u-ana");
        ahead.version = 7;
        cloudStore.fixture.put("users", ahead.id, ahead.toMap());
        // The row was changed behind the store's back, so the store has to reload before it can
        // publish version 7.
        store.reload();
        const quarnel::Map again = QCoro::waitFor(store.publishLocalUsersToCloud());
        QCOMPARE(again.value(u"results").toList().at(0).toMap().value(u"status"), quarnel::Value("exists"));
        // The directory answers "exists" and keeps its version 2, and the local 7 gives way to it,
        // so both version fields end at 2.
        QCOMPARE(cloudStore.stored("u-ana").version, 2);
        QCOMPARE(cloudStore.stored("u-ana").baseVersion, 2);
    }

    void publishingIsRefusedBeforeAnythingIsSent_data() {
        QTest::addColumn<QString>("refusal");
        // The tags are compared in the test body to choose what to break, so renaming one here
        // means changing it there too.
        QTest::newRow("cashier") << "Sólo un Admin puede publicar usuarios al negocio";
        QTest::newRow("no session") << "Conecta esta caja a la nube para publicar usuarios";
        QTest::newRow("no ready users") << "No hay usuarios locales para publicar";
    }

    void publishingIsRefusedBeforeAnythingIsSent() {
        QFETCH(QString, refusal);
        CloudStore cloudStore;
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Each row begins with a state that could be published, an administrator with a PIN and a
        // session, and then takes away exactly one condition.
        TestStore& store = cloudStore.start({admin("u-ana", "Ana")});
        store.setCurrentUser(cloudStore.stored("u-ana"));
        if (tag == "cashier")
            store.signIn(UserRole::cashier);
        if (tag == "no session")
            QCoro::waitFor(store.setDeviceSessionToken(QString()));
        if (tag == "no ready users") {
            AppUser demo = cloudStore.stored("u-ana");
            demo.isDemo = true;
            cloudStore.fixture.put("users", demo.id, demo.toMap());
            // Without the reload the store would still hold the user as it was before it became a
            // demo user.
            store.reload();
        }
        QCOMPARE(test::errorOf<StateError>(store.publishLocalUsersToCloud()), std::optional(refusal));
        QVERIFY(cloudStore.cloud.cloud.received().empty());
    }

    void aCloudErrorReachesTheCallerAndChangesNothing() {
        CloudStore cloudStore;
        TestStore& store = cloudStore.start({admin("u-ana", "Ana")});
        store.setCurrentUser(cloudStore.stored("u-ana"));
        // The error text in the response body becomes the message of the exception the caller
        // gets.
        cloudStore.cloud.cloud.answerWith("/v1/pos-users/publish",
                                          {.status = 500, .body = R"({"error":"caído"})"});
        QCOMPARE(test::errorOf<cloud::VeltoSyncException>(store.publishLocalUsersToCloud()),
                 std::optional(QStringLiteral("caído")));
        // Neither the directory setting nor the base version is written, so a failed publish can
        // be repeated from the same state.
        QVERIFY(!cloudStore.fixture.setting("pos_directory_cloud"));
        QCOMPARE(cloudStore.stored("u-ana").baseVersion, 0);
    }

    // The owner, else the first active administrator, gets the new password and loses its lock.
    void aRecoveryCodeGivesTheOwnerANewPassword_data() {
        QTest::addColumn<bool>("ownerMarked");
        QTest::addColumn<QString>("recovered");
        QTest::newRow("owner marked") << true << "u-zoe";
        QTest::newRow("no owner, first by name") << false << "u-ana";
    }

    void aRecoveryCodeGivesTheOwnerANewPassword() {
        QFETCH(bool, ownerMarked);
        QFETCH(QString, recovered);
        CloudStore cloudStore;
        // Bea carries the owner mark but is inactive, so she must be passed over in both rows.
        // Without that, the second row would recover her instead of falling back to Ana.
        AppUser former = admin("u-bea", "Bea", true);
        former.active = false;
        TestStore& store =
            cloudStore.start({admin("u-ana", "Ana"), admin("u-zoe", "Zoe", ownerMarked), former});
        const QString username = cloudStore.stored(recovered).username;
        // Five failures lock the user, so the sign-in after the recovery succeeds only if the lock
        // is lifted along with the password change.
        for (int attempt = 0; attempt < 5; ++attempt)
            QVERIFY(!store.unlockWithCredentials(username, "0000"));
        const AppUser before = cloudStore.stored(recovered);

        // Fails the test on a warning with six digits in a row, which keeps a recovery code of
        // that form out of the log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\d{6}")));
        // The address is typed with blanks and capitals, but the code is found under the plain
        // lower-case one, so it is normalised on the way.
        QCoro::waitFor(store.requestAdminPasswordRecovery(QStringLiteral("  Duena@Example.com ")));
        const auto code = cloudStore.cloud.cloud.recoveryCode(ownerEmail);
        QVERIFY(code);
        const quarnel::Map asked =
            cloudStore.cloud.cloud.receivedOn(u"/v1/password-recovery/request").front().json();
        QCOMPARE(asked.value(u"businessId"), quarnel::Value(store.settings().businessId));
        QCOMPARE(asked.value(u"deviceKey"), quarnel::Value(store.settings().deviceId));

        QCoro::waitFor(store.recoverAdminPassword(*code, ownerEmail, QStringLiteral("nueva-clave")));
        QVERIFY(store.unlockWithCredentials(username, "nueva-clave"));
        // The new password is stored without raising the user's version.
        QCOMPARE(cloudStore.stored(recovered).version, before.version);
        const QString other = recovered == "u-ana" ? "u-zoe" : "u-ana";
        QVERIFY(PinSecurity::verifyPassword(cloudStore.stored(other), "4821"));
    }

    void recoveryRefusals() {
        CloudStore cloudStore;
        TestStore& store =
            cloudStore.start({withPin(AppUser("u-beto", "Beto", "beto", UserRole::cashier, false), "1111")});
        // "corta" has five characters where eight are required. The length is checked before
        // anything is sent, so the code is not used up.
        QCOMPARE(test::errorOf<StateError>(store.recoverAdminPassword("123456", ownerEmail, "corta")),
                 std::optional(QStringLiteral("La contraseña debe tener al menos 8 caracteres")));
        QVERIFY(cloudStore.cloud.cloud.received().empty());

        // No administrator is stored here either, yet the error is about the code: the cloud
        // judges the code before the store looks for a user.
        QCOMPARE(test::errorOf<cloud::VeltoApiException>(
                     store.recoverAdminPassword("000000", ownerEmail, "nueva-clave")),
                 std::optional(QStringLiteral("Código inválido o vencido")));

        // With a valid code the cloud has no objection, and the refusal now comes from the store,
        // which never gives the password to a cashier.
        QCoro::waitFor(store.requestAdminPasswordRecovery(ownerEmail));
        const QString code = *cloudStore.cloud.cloud.recoveryCode(ownerEmail);
        QCOMPARE(test::errorOf<StateError>(store.recoverAdminPassword(code, ownerEmail, "nueva-clave")),
                 std::optional(QStringLiteral("No existe un administrador local para recuperar")));
        QVERIFY(PinSecurity::verifyPassword(cloudStore.stored("u-beto"), "1111"));
    }
};

VELTO_TEST(StoreUserCloudTest)
#include "tst_store_user_cloud.moc"
