/*
 * Tests what a store does to its users while starting. It creates two demo users when there are
 * none, hashes plain PINs, fills in missing usernames and, once the cloud directory is in use,
 * removes demo users without sales. Most tests write user rows and settings first, call start and
 * then compare the stored rows, because this work happens during the start itself.
 */
#include "domain/security/pin_security.h"
#include "support/store_fixtures.h"

#include <QRegularExpression>
#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;
using test::withPin;

namespace {

// The user id is what ties a sale to a user. It may be empty, for a sale that names nobody.
Sale saleBy(const QString& id, const QString& userId) {
    Sale sale;
    sale.id = id;
    sale.createdAt = DateTime::local(2025, 9, 5, 12, 0);
    sale.ticketNo = 1;
    sale.userId = userId;
    return sale;
}

QStringList userIds(const StoreFixture& fixture) {
    QStringList ids;
    for (const auto& snapshot : fixture.storeRef("users").find(*fixture.data.db))
        ids.append(snapshot.key().toText());
    return ids;
}

} // namespace

class StoreUserSetupTest : public QObject {
    Q_OBJECT

private slots:
    void aFirstRunCreatesTheTwoDemoUsersOnce() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // A copy of the list, so the iterators found below stay valid while the store signs a user
        // in and changes its own state.
        const std::vector<AppUser> users = store.lists().users;
        QCOMPARE(users.size(), std::size_t(2));
        const auto admin = std::ranges::find(users, UserRole::admin, &AppUser::role);
        const auto cashier = std::ranges::find(users, UserRole::cashier, &AppUser::role);
        QVERIFY(admin != users.end() && cashier != users.end());
        for (const AppUser& user : users) {
            // The ids are generated UUIDs and cannot be known beforehand, which is why the users
            // are looked up by role.
            QVERIFY(!QUuid::fromString(user.id).isNull());
            QVERIFY(user.isDemo && user.active && user.hasHashedPin());
            QCOMPARE(user.version, 1);
            QCOMPARE(user.baseVersion, 0);
            QCOMPARE(user.username, user.name.toLower());
        }
        QVERIFY(admin->isOwner && !cashier->isOwner);
        // The demo PINs come from macros, so this test follows whatever values the build sets.
        QVERIFY(PinSecurity::verifyPassword(*admin, QStringLiteral(VELTO_DEMO_ADMIN_PIN)));
        QVERIFY(PinSecurity::verifyPassword(*cashier, QStringLiteral(VELTO_DEMO_CASHIER_PIN)));
        QVERIFY(store.unlockWithCredentials(admin->username, QStringLiteral(VELTO_DEMO_ADMIN_PIN)));

        const QStringList first = userIds(fixture);
        // A later start finds its users as it would write them: it commits nothing for them.
        const qint64 usersRevision = fixture.data.db->storeRevision(QStringLiteral("users"));
        fixture.start();
        QCOMPARE(userIds(fixture), first);
        // An equal revision proves more than equal ids: rewriting the same rows with the same
        // content would be caught too.
        QCOMPARE(fixture.data.db->storeRevision(QStringLiteral("users")), usersRevision);
    }

    void aStoredPlainPinIsHashedAtStart_data() {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("kept");
        QTest::newRow("four digits") << "4821" << true;
        QTest::newRow("five digits") << "48213" << false;
        QTest::newRow("letters") << "clave" << false;
        QTest::newRow("three digits") << "482" << false;
    }

    // A PIN that is not four digits leaves the user without a credential until an administrator sets
    // one; the start goes on and the log never carries the PIN.
    void aStoredPlainPinIsHashedAtStart() {
        QFETCH(QString, pin);
        QFETCH(bool, kept);
        StoreFixture fixture;
        quarnel::Map legacy = AppUser("u-old", "Beto", "beto", UserRole::cashier, false).toMap();
        // The plain PIN is added to the map by hand, giving a stored row that holds a PIN but no
        // hash.
        legacy.insert(QStringLiteral("pin"), pin);
        fixture.put("users", "u-old", legacy);
        const AppUser admin = withPin(AppUser("u-admin", "Ana", "ana", UserRole::admin, false), "1111");
        fixture.put("users", admin.id, admin.toMap());
        if (!kept) {
            // The lookahead at the start rejects a message that contains the PIN anywhere; the
            // rest requires the user's id in quotes and the reason. The PIN is escaped so that it
            // is matched literally.
            const QString logged =
                QStringLiteral("^(?!.*%1).*\"u-old\".*not four digits").arg(QRegularExpression::escape(pin));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
        }

        TestStore& store = fixture.start();
        const quarnel::Map stored = *fixture.get("users", "u-old");
        // The plain PIN is gone from the row in either case, whether it was hashed or refused.
        QVERIFY(!stored.contains(u"pin"));
        QCOMPARE(AppUser::fromMap(stored).hasHashedPin(), kept);
        QCOMPARE(store.unlockWithCredentials("beto", pin), kept);
        if (kept)
            return;

        // The user left without a credential is repaired the ordinary way: with an administrator
        // signed in, saving a new plain PIN of four digits is enough to make sign-in work.
        store.setCurrentUser(admin);
        AppUser reset = AppUser::fromMap(stored);
        reset.pin = QStringLiteral("2468");
        store.saveUser(reset);
        QVERIFY(store.unlockWithCredentials("beto", "2468"));
    }

    void missingUserNamesAreMadeFromTheNameAndNumbered() {
        StoreFixture fixture;
        // The first three names all reduce to "ana.l.pez": case is dropped, and a run of blanks or
        // the accented letter turns into one dot. "Al" and the blank name are too short to use and
        // fall back to the id.
        const QHash<QString, QString> names{{"u-1", "Ana López"}, {"u-2", "Ana  López"}, {"u-3", "ana lópez"},
                                            {"u-4", "Al"},        {"u-5", "Beto"},       {"abcdef-6", "  "}};
        // QHash yields its entries in no fixed order, so the numbers expected below must come from
        // the order of the stored ids, not from the order of writing.
        for (auto entry = names.cbegin(); entry != names.cend(); ++entry)
            fixture.put(
                "users", entry.key(),
                withPin(AppUser(entry.key(), entry.value(), "", UserRole::cashier, false), "1111").toMap());
        // An existing name in capitals is kept as it is but still counts as taken, so Beto gets
        // "beto2".
        fixture.put("users", "u-0",
                    withPin(AppUser("u-0", "Roberto", "BETO", UserRole::admin, false), "1111").toMap());

        fixture.start();
        const auto usernameOf = [&](const QString& id) {
            return fixture.get("users", id)->value(u"username").toText();
        };
        QCOMPARE(usernameOf("u-0"), QStringLiteral("BETO"));
        QCOMPARE(usernameOf("u-1"), QStringLiteral("ana.l.pez"));
        QCOMPARE(usernameOf("u-2"), QStringLiteral("ana.l.pez2"));
        QCOMPARE(usernameOf("u-3"), QStringLiteral("ana.l.pez3"));
        QCOMPARE(usernameOf("u-4"), QStringLiteral("user-u-4"));
        QCOMPARE(usernameOf("u-5"), QStringLiteral("beto2"));
        // The fallback uses at most the first four characters of the id: "abcdef-6" gives "abcd",
        // while "u-4" is short enough to stay whole.
        QCOMPARE(usernameOf("abcdef-6"), QStringLiteral("user-abcd"));
    }

    void theCloudDirectoryRetiresDemoUsersWithoutSales() {
        StoreFixture fixture;
        fixture.putSetting("pos_directory_cloud", QStringLiteral("1"));
        // One user for each case: a demo user with a sale, a demo user without one, and a real
        // user who has no sale but must stay.
        for (const AppUser& user :
             {withPin(AppUser("u-seller", "Mariana", "mariana", UserRole::admin, true), "1111"),
              withPin(AppUser("u-idle", "Jorge", "jorge", UserRole::cashier, true), "2222"),
              withPin(AppUser("u-real", "Ana", "ana", UserRole::admin, false), "3333")})
            fixture.put("users", user.id, user.toMap());
        fixture.put("sales", "s-1", saleBy("s-1", QStringLiteral("u-seller")).toMap());
        // A sale without a user must not keep any demo user alive, so Jorge is still removed.
        fixture.put("sales", "s-2", saleBy("s-2", QString()).toMap());

        fixture.start();
        QCOMPARE(userIds(fixture), (QStringList{"u-real", "u-seller"}));
    }

    void theCloudDirectoryMakesNoDemoUsers() {
        StoreFixture fixture;
        fixture.putSetting("pos_directory_cloud", QStringLiteral("1"));
        // The same empty database without the setting would get the two demo users of the first
        // test.
        QVERIFY(fixture.start().lists().users.empty());
        QVERIFY(userIds(fixture).isEmpty());
    }
};

VELTO_TEST(StoreUserSetupTest)
#include "tst_store_user_setup.moc"
