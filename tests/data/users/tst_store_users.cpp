/*
 * Drives the store's user and business-kind operations against a StoreFixture database and checks
 * three things: the refusal text, the record left in storage, and the state held in memory.
 * Records put into the fixture before start() are the users the store begins with, so the tests
 * seed first and start afterwards. Helpers then build a user carrying a typed credential and read
 * a saved one straight from storage, bypassing the store. A refused save is expected to leave
 * storage as it was, while an accepted one raises the record's version.
 */
#include "core/clock.h"
#include "domain/security/pin_security.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;
using test::withPin;

namespace {

// Shared by startAsAdmin() and the test that changes the administrator; the expected list in the
// publishing test repeats the same text, so change both together.
const QString adminId = QStringLiteral("u-admin");

// One stored administrator, signed in.
TestStore& startAsAdmin(StoreFixture& fixture) {
    // withPin() yields a user that already has a hash, so this record is written directly and does
    // not pass through saveUser(). The put has to come before start(), and the same user is then
    // signed in, which gives saveUser() an administrator to act for.
    const AppUser admin = withPin(AppUser(adminId, "Ana López", "ana.lopez", UserRole::admin, false), "4821");
    fixture.put("users", admin.id, admin.toMap());
    TestStore& store = fixture.start();
    store.setCurrentUser(admin);
    return store;
}

// Builds the user as an edit form would hand it over: the credential is plain text in pin and
// there is no hash yet. The id is fixed, so tests find the result under "u-new"; a test that needs
// to edit an existing user overwrites the id.
AppUser newUser(const QString& name, const QString& username, const QString& credential) {
    AppUser user(QStringLiteral("u-new"), name, username, UserRole::cashier, false);
    user.pin = credential;
    return user;
}

// Reads the database record, not the store's list, so a change kept only in memory would not
// satisfy the tests that use it. Gives nullopt when there is no record with that id.
std::optional<AppUser> storedUser(const StoreFixture& fixture, const QString& id) {
    const auto map = fixture.get("users", id);
    return map ? std::optional(AppUser::fromMap(*map)) : std::nullopt;
}

} // namespace

class StoreUsersTest : public QObject {
    Q_OBJECT

private slots:
    // Four ASCII digits are taken as a PIN and anything else needs at least eight characters. An
    // empty error column means the save must succeed.
    void theTypedCredentialBecomesAPinOrAPassword_data() {
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("error");
        const QString tooShort = QStringLiteral("La contraseña debe tener al menos 8 caracteres");
        QTest::newRow("four digits") << "0482"
                                     << "";
        QTest::newRow("eight characters") << "pan dulce"
                                          << "";
        // Five digits are too many for a PIN and too few for a password, so the password message
        // applies.
        QTest::newRow("five characters") << "12345" << tooShort;
        QTest::newRow("seven characters") << "secreto" << tooShort;
        // Length four alone does not make a PIN; the characters must be digits as well.
        QTest::newRow("four letters") << "abcd" << tooShort;
        // These are digits in Unicode terms, so a check based on QChar::isDigit() would let them
        // through as a PIN.
        QTest::newRow("four digits that are not ASCII") << QString::fromUtf8("١٢٣٤") << tooShort;
        // An empty credential has its own message for a new user. For an existing user it means
        // keeping the current hash, as the editing test shows.
        QTest::newRow("nothing typed") << "" << QStringLiteral("El usuario requiere una contraseña");
    }

    void theTypedCredentialBecomesAPinOrAPassword() {
        QFETCH(QString, credential);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = startAsAdmin(fixture);

        // refusal() gives an empty string when the call goes through, so one comparison serves
        // accepted and refused rows alike.
        QCOMPARE(refusal([&] { store.saveUser(newUser("Beto", "beto", credential)); }), error);
        const auto saved = storedUser(fixture, "u-new");
        QCOMPARE(saved.has_value(), error.isEmpty());
        // Refused rows end here, after the check above has shown that nothing was stored for them.
        if (!saved)
            return;
        QVERIFY(saved->hasHashedPin());
        QVERIFY(PinSecurity::verifyPassword(*saved, credential));
        // The plain credential must not reach storage: the record may hold the hash but no "pin"
        // key.
        QVERIFY(!fixture.get("users", "u-new")->contains(u"pin"));
        // Signs in with the text as typed, which shows that the saved hash also works through the
        // store's own unlock path, for a PIN and for a password.
        QVERIFY(store.unlockWithCredentials("beto", credential));
    }

    // A save without a credential merges into the stored record. Hash, salt and baseVersion stay,
    // version goes from 3 to 4, and the demo mark is cleared even though the edited user still
    // carries it.
    void editingWithoutACredentialKeepsTheHashAndRaisesTheVersion() {
        StoreFixture fixture;
        AppUser cashier = withPin(AppUser("u-beto", "Beto", "beto", UserRole::cashier, true), "5930");
        cashier.version = 3;
        cashier.baseVersion = 2;
        fixture.put("users", cashier.id, cashier.toMap());
        TestStore& store = startAsAdmin(fixture);
        const DateTime fixedNow = DateTime::local(2025, 9, 5, 9, 30);
        // Has to be in force before saveUser() so that updatedAt can be compared with an exact
        // time.
        const ScopedNow fixed(fixedNow);

        // The empty username must keep "beto". Were it made from the new name, as it is for a new
        // user, the result would be "alberto".
        AppUser edited(cashier.id, "Alberto", "", UserRole::cashier, true);
        store.saveUser(edited);
        const AppUser saved = *storedUser(fixture, cashier.id);
        QCOMPARE(saved.pinHash, cashier.pinHash);
        QCOMPARE(saved.pinSalt, cashier.pinSalt);
        QCOMPARE(saved.name, QStringLiteral("Alberto"));
        QCOMPARE(saved.username, QStringLiteral("beto"));
        QCOMPARE(saved.version, 4);
        QCOMPARE(saved.baseVersion, 2);
        QVERIFY(!saved.isDemo);
        // Compares instants, because the stored time is UTC while fixedNow is local. The check
        // after it confirms the trailing "Z" in the stored text.
        QCOMPARE(saved.updatedAt->microsecondsSinceEpoch(), fixedNow.microsecondsSinceEpoch());
        QCOMPARE(fixture.get("users", cashier.id)->value(u"updatedAt").toText().right(1),
                 QStringLiteral("Z"));
        // The list in memory must follow the rename without a reload, with Alberto now ahead of
        // Ana López.
        QCOMPARE(store.lists().users.front().name, QStringLiteral("Alberto"));
    }

    void savingTheSignedInUserReplacesIt() {
        StoreFixture fixture;
        TestStore& store = startAsAdmin(fixture);
        // A copy, so the signed-in user in the store stays unchanged until saveUser() replaces it.
        AppUser self = *store.state().currentUser;
        self.name = QStringLiteral("Ana María López");
        self.pin = QStringLiteral("nueva clave");
        store.saveUser(self);
        QCOMPARE(store.state().currentUser->name, QStringLiteral("Ana María López"));
        // The administrator was stored at version 1, so one save gives 2, and the signed-in copy
        // must show it along with the new name and hash.
        QCOMPARE(store.state().currentUser->version, 2);
        QVERIFY(PinSecurity::verifyPassword(*store.state().currentUser, "nueva clave"));
    }

    // The last column holds either the expected user name or the refusal text. A made name is
    // lower case, each run of characters other than a-z and 0-9 becomes one dot, and dots at the
    // ends are dropped: in "José Pérez" the "é" and the blank together give one dot, hence
    // "jos.p.rez".
    void theUserNameIsTypedOrMadeFromTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("username");
        const QString refused = QStringLiteral("El usuario debe tener entre 3 y 40 caracteres sin espacios");
        QTest::newRow("accented letters become dots") << "José Pérez"
                                                      << ""
                                                      << "jos.p.rez";
        QTest::newRow("blanks at the ends leave no dots") << "  Ana María  "
                                                          << ""
                                                          << "ana.mar.a";
        // The underscore turns into a dot here, though a typed name may keep it, as "ana_l-2" does
        // below.
        QTest::newRow("runs become one dot") << "Luis -- Gómez_2"
                                             << ""
                                             << "luis.g.mez.2";
        QTest::newRow("signs at the ends dropped") << "¡¡Beto!!"
                                                   << ""
                                                   << "beto";
        // Typed names are trimmed and put in lower case before they are checked, and are otherwise
        // kept as they are.
        QTest::newRow("typed in capitals with blanks") << "Ana"
                                                       << "  Ana_L-2 "
                                                       << "ana_l-2";
        // The made name "al" has two characters, so the limit of three applies to made names as
        // well as typed ones.
        QTest::newRow("name too short") << "Al"
                                        << "" << refused;
        QTest::newRow("typed with a blank inside") << "Ana"
                                                   << "ana lopez" << refused;
        QTest::newRow("typed too long") << "Ana" << QString(41, u'a') << refused;
        // Forty is the longest length accepted; the row above goes one past it.
        QTest::newRow("typed forty") << "Ana" << QString(40, u'a') << QString(40, u'a');
        // Three characters long, so it is the accent that gets it refused; a typed name is not
        // repaired with dots.
        QTest::newRow("typed with an accent") << "Ana"
                                              << "ána" << refused;
    }

    void theUserNameIsTypedOrMadeFromTheName() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, username);
        StoreFixture fixture;
        TestStore& store = startAsAdmin(fixture);
        const QString error = refusal([&] { store.saveUser(newUser(name, typed, "0482")); });
        const auto saved = storedUser(fixture, "u-new");
        // Compares the stored name if there is one and the refusal text otherwise, so a wrong
        // refusal shows its message in the failure.
        QCOMPARE(saved ? saved->username : error, username);
    }

    void aUserNameTakenInAnyCaseIsRefused_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another user, capitals") << "u-new"
                                                << "BETO" << true;
        // Deactivating a user does not free the name.
        QTest::newRow("another user, inactive holder") << "u-new"
                                                       << "carla" << true;
        // Here the name matches only the record being edited, which must not count as a clash.
        QTest::newRow("the same user") << "u-beto"
                                       << "Beto" << false;
        QTest::newRow("a free name") << "u-new"
                                     << "beto2" << false;
    }

    void aUserNameTakenInAnyCaseIsRefused() {
        QFETCH(QString, id);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        StoreFixture fixture;
        AppUser former = withPin(AppUser("u-carla", "Carla", "carla", UserRole::cashier, false), "1111");
        former.active = false;
        for (const AppUser& user :
             {withPin(AppUser("u-beto", "Beto", "beto", UserRole::cashier, false), "5930"), former})
            fixture.put("users", user.id, user.toMap());
        TestStore& store = startAsAdmin(fixture);
        AppUser user = newUser("Otro", typed, "0482");
        // With "u-beto" the save is an edit of the stored user; with "u-new" it adds one.
        user.id = id;
        const qsizetype before = store.lists().users.size();

        QCOMPARE(refusal([&] { store.saveUser(user); }),
                 refused ? QStringLiteral("Ese nombre de usuario ya está registrado") : QString());
        // The list grows by one only for an accepted new user. An accepted edit replaces its
        // entry, and a refusal leaves the list alone.
        QCOMPARE(store.lists().users.size(), before + (!refused && id == "u-new" ? 1 : 0));
    }

    // Nobody signed in may change users only while there are none; a cashier is ignored.
    void whoMayChangeUsersAndTheBusinessKind_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<std::optional<UserRole>>("signedIn");
        QTest::addColumn<bool>("usersExist");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("changed");
        const QString signInFirst =
            QStringLiteral("Inicia sesión como administrador para cambiar los usuarios");
        const QString kindSignIn = QStringLiteral("Inicia sesión como administrador para cambiar el giro");
        const std::optional<UserRole> nobody;
        // Gives eight rows, four callers for each of the two operations, named like "saveUser,
        // cashier". Both follow the same rules and differ only in the message.
        for (const QString operation : {"saveUser", "setBusinessKind"}) {
            const QString locked = operation == "saveUser" ? signInFirst : kindSignIn;
            const auto row = [&](const char* who, std::optional<UserRole> role, bool usersExist,
                                 const QString& error, bool changed) {
                QTest::addRow("%s, %s", qPrintable(operation), who)
                    << operation << role << usersExist << error << changed;
            };
            row("locked till", nobody, true, locked, false);
            row("first set-up", nobody, false, "", true);
            // No error and no change: the call returns quietly, which is why the changed column
            // exists apart from the error.
            row("cashier", std::optional(UserRole::cashier), true, "", false);
            row("administrator", std::optional(UserRole::admin), true, "", true);
        }
    }

    void whoMayChangeUsersAndTheBusinessKind() {
        QFETCH(QString, operation);
        QFETCH(std::optional<UserRole>, signedIn);
        QFETCH(bool, usersExist);
        QFETCH(QString, error);
        QFETCH(bool, changed);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // start() leaves users in place, so the first set-up case has to delete them, and reload()
        // is needed for the store to drop the ones it has already loaded.
        if (!usersExist) {
            fixture.storeRef("users").deleteRecords(*fixture.data.db);
            store.reload();
        }
        if (signedIn)
            store.signIn(*signedIn);

        if (operation == "saveUser") {
            const auto before = store.lists().users.size();
            QCOMPARE(refusal([&] { store.saveUser(newUser("Dueña", "duena", "secreto123")); }), error);
            QCOMPARE(store.lists().users.size(), before + (changed ? 1 : 0));
        } else {
            QCOMPARE(refusal([&] { store.setBusinessKind(BusinessKind::salon); }), error);
            // Retail is the kind before the call. Refused and ignored calls must leave it both in
            // the loaded settings and in the stored one.
            QCOMPARE(store.settings().businessKind, changed ? BusinessKind::salon : BusinessKind::retail);
            QCOMPARE(
                fixture.setting("business_kind"),
                std::optional(quarnel::Value(changed ? QStringLiteral("salon") : QStringLiteral("retail"))));
        }
    }

    void theCloudDirectoryRefusesLocalChanges() {
        StoreFixture fixture;
        TestStore& store = startAsAdmin(fixture);
        // Written after start() and without a reload, yet the very next saveUser() must obey it,
        // even for an administrator.
        fixture.putSetting("pos_directory_cloud", QStringLiteral("1"));
        QCOMPARE(refusal([&] { store.saveUser(newUser("Beto", "beto", "0482")); }),
                 QStringLiteral("El equipo del POS se administra en ") +
                     QStringLiteral(VELTO_PORTAL_ADDRESS) +
                     QStringLiteral(" (Equipo POS). Los cambios desde esta caja no se sincronizan."));
        QVERIFY(!fixture.get("users", "u-new"));
    }

    // Refused only if no other active administrator exists and the change takes away the role or
    // the active mark. A rename keeps both, so it passes even when alone.
    void theLastActiveAdministratorStays_data() {
        QTest::addColumn<bool>("otherAdminActive");
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("refused");
        QTest::newRow("deactivated, alone") << false << UserRole::admin << false << true;
        QTest::newRow("made cashier, alone") << false << UserRole::cashier << true << true;
        QTest::newRow("made kiosk, alone") << false << UserRole::kiosk << true << true;
        QTest::newRow("renamed, alone") << false << UserRole::admin << true << false;
        QTest::newRow("deactivated, another admin") << true << UserRole::admin << false << false;
        QTest::newRow("made cashier, another admin") << true << UserRole::cashier << true << false;
    }

    void theLastActiveAdministratorStays() {
        QFETCH(bool, otherAdminActive);
        QFETCH(UserRole, role);
        QFETCH(bool, active);
        QFETCH(bool, refused);
        StoreFixture fixture;
        AppUser other = withPin(AppUser("u-other", "Otra", "otra", UserRole::admin, false), "1111");
        // The other administrator is stored in all rows, so the "alone" ones also show that an
        // inactive administrator does not count.
        other.active = otherAdminActive;
        fixture.put("users", other.id, other.toMap());
        TestStore& store = startAsAdmin(fixture);

        AppUser changedAdmin = *store.state().currentUser;
        changedAdmin.name = QStringLiteral("Ana L.");
        changedAdmin.role = role;
        changedAdmin.active = active;
        QCOMPARE(refusal([&] { store.saveUser(changedAdmin); }),
                 refused ? QStringLiteral("No se puede desactivar ni quitar el rol de administrador al "
                                          "último administrador activo")
                         : QString());
        const AppUser saved = *storedUser(fixture, adminId);
        // The stored version tells the outcomes apart: still 1 after a refusal, 2 after one
        // accepted save.
        QCOMPARE(saved.version, refused ? 1 : 2);
        QCOMPARE(saved.role, refused ? UserRole::admin : role);
    }

    // A user without a hash and a demo user are left out; an inactive user is kept, so a
    // deactivation can still be published.
    void onlyRealUsersWithAHashAreReadyToPublish() {
        StoreFixture fixture;
        AppUser legacy("u-legacy", "Sin clave", "sinclave", UserRole::cashier, false);
        AppUser demo = withPin(AppUser("u-demo", "Demo", "demo", UserRole::cashier, true), "1111");
        AppUser former = withPin(AppUser("u-former", "Antes", "antes", UserRole::cashier, false), "2222");
        former.active = false;
        for (const AppUser& user : {legacy, demo, former})
            fixture.put("users", user.id, user.toMap());
        const TestStore& store = startAsAdmin(fixture);
        QStringList ready;
        for (const AppUser& user : store.localUsersReadyToPublish())
            ready.append(user.id);
        // Order counts in this comparison: "u-admin" comes first although it was stored last.
        QCOMPARE(ready, (QStringList{"u-admin", "u-former"}));
    }
};

VELTO_TEST(StoreUsersTest)
#include "tst_store_users.moc"
