/*
 * Tests signing in by name and PIN, the lock after repeated failures, administrator authorisation
 * and signing out. startWithStaff stores four users before the store starts, and the tests then
 * call the store and read its state. unlockWithCredentials changes the current user and the
 * section, while authorizeAdmin only answers yes or no. Both work on the same failure count and
 * lock for each user, so failures in one affect the other.
 */
#include "core/clock.h"
#include "domain/security/pin_security.h"
#include "support/store_fixtures.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// The username doubles as the display name. The active flag is set after construction and decides
// whether the user can be found at all when signing in.
AppUser storedUser(const QString& id, const QString& username, UserRole role, const QString& pin,
                   bool active = true) {
    AppUser user = test::withPin(AppUser(id, username, username, role, false), pin);
    user.active = active;
    return user;
}

// A till with an administrator, a cashier, a kiosk and a former cashier, all with PINs.
TestStore& startWithStaff(StoreFixture& fixture) {
    // The PINs differ so that one user's PIN can be tried on another. The last user is an inactive
    // administrator, so a refusal of that name comes from the inactive state and not from the
    // role.
    for (const AppUser& user : {storedUser("u-admin", "ana.lopez", UserRole::admin, "4821"),
                                storedUser("u-cashier", "beto", UserRole::cashier, "5930"),
                                storedUser("u-kiosk", "kiosko", UserRole::kiosk, "7777"),
                                storedUser("u-gone", "carla", UserRole::admin, "1234", false)})
        fixture.put("users", user.id, user.toMap());
    return fixture.start();
}

} // namespace

class StoreSignInTest : public QObject {
    Q_OBJECT

private slots:
    // An empty signedIn marks a refusal. Such rows expect the section clientes, which is where the
    // test body puts the store before the attempt.
    void signInTakesTheActiveUserOfTheTypedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<VeltoSection>("section");
        // Outer blanks are trimmed and case is ignored: "  ANA.Lopez " finds ana.lopez.
        QTest::newRow("capitals and blanks") << "  ANA.Lopez "
                                             << "4821"
                                             << "u-admin" << VeltoSection::home;
        QTest::newRow("cashier lands home") << "beto"
                                            << "5930"
                                            << "u-cashier" << VeltoSection::home;
        QTest::newRow("kiosk lands in caja") << "Kiosko"
                                             << "7777"
                                             << "u-kiosk" << VeltoSection::caja;
        QTest::newRow("wrong credential") << "ana.lopez"
                                          << "4822"
                                          << "" << VeltoSection::clientes;
        // The PIN is valid, but for beto: it is checked against the named user only.
        QTest::newRow("another user's credential") << "ana.lopez"
                                                   << "5930"
                                                   << "" << VeltoSection::clientes;
        QTest::newRow("empty credential") << "ana.lopez"
                                          << ""
                                          << "" << VeltoSection::clientes;
        QTest::newRow("inactive user") << "carla"
                                       << "1234"
                                       << "" << VeltoSection::clientes;
        QTest::newRow("inner blank is not trimmed") << "ana. lopez"
                                                    << "4821"
                                                    << "" << VeltoSection::clientes;
    }

    void signInTakesTheActiveUserOfTheTypedName() {
        QFETCH(QString, typed);
        QFETCH(QString, credential);
        QFETCH(QString, signedIn);
        QFETCH(VeltoSection, section);
        StoreFixture fixture;
        TestStore& store = startWithStaff(fixture);
        // No successful row lands in clientes, so finding the store still there shows that a
        // refusal leaves the section alone.
        store.setSection(VeltoSection::clientes);
        // The spy is created after setSection so that it counts only what the sign-in emits.
        QSignalSpy notified(&store, &VeltoStore::changed);

        QCOMPARE(store.unlockWithCredentials(typed, credential), !signedIn.isEmpty());
        QCOMPARE(store.state().currentUser ? store.state().currentUser->id : QString(), signedIn);
        QCOMPARE(store.state().section, section);
        QCOMPARE(notified.count(), signedIn.isEmpty() ? 0 : 1);
    }

    void theFifthFailureLocksTheUserForThirtySeconds() {
        StoreFixture fixture;
        TestStore& store = startWithStaff(fixture);
        DateTime clock = DateTime::local(2025, 9, 5, 9, 0);
        // The function captures clock by reference, so assigning to clock moves the store's time
        // without a new ScopedNow. The variable is declared first and therefore outlives it.
        const ScopedNow fixed([&clock] { return clock; });
        // Bound once and read after each attempt, so the checks below see the current counts.
        const QHash<QString, qint64>& failures = store.state().loginFailures;

        for (int attempt = 1; attempt <= 4; ++attempt) {
            QVERIFY(!store.unlockWithCredentials("ana.lopez", "0000"));
            QCOMPARE(failures.value("u-admin"), attempt);
        }
        QVERIFY(!store.unlockWithCredentials("ana.lopez", "0000"));
        // The fifth failure turns the count into a lock: the count reads 0 again and the lock ends
        // at 09:00:30, thirty seconds after the failure.
        QCOMPARE(failures.value("u-admin"), 0);
        QCOMPARE(store.state().loginLockedUntil.value("u-admin"), clock.addSeconds(30));

        // At 09:00:29 even the right PIN is refused, for authorisation as well as for sign-in, and
        // a wrong one is no longer counted.
        clock = clock.addSeconds(29);
        QVERIFY(!store.unlockWithCredentials("ana.lopez", "4821"));
        QVERIFY(!store.authorizeAdmin("ana.lopez", "4821"));
        QVERIFY(!store.unlockWithCredentials("ana.lopez", "0000"));
        QCOMPARE(failures.value("u-admin"), 0);
        // The lock belongs to one user; others can still sign in on the same till.
        QVERIFY(store.unlockWithCredentials("beto", "5930"));

        // At exactly 09:00:30 the user gets in again, so the stored end time is the first moment
        // that is no longer locked.
        clock = clock.addSeconds(1);
        QVERIFY(store.unlockWithCredentials("ana.lopez", "4821"));
        QCOMPARE(store.state().currentUser->id, QStringLiteral("u-admin"));
        // Success removes both entries. contains is needed here because value would also give 0
        // for a count that is still stored as zero.
        QVERIFY(!failures.contains("u-admin") && !store.state().loginLockedUntil.contains("u-admin"));
    }

    void aSuccessStartsTheCountAgain() {
        StoreFixture fixture;
        TestStore& store = startWithStaff(fixture);
        // The failures come from authorizeAdmin and the success from unlockWithCredentials, so
        // this also checks that the two share one count.
        for (int attempt = 0; attempt < 4; ++attempt)
            QVERIFY(!store.authorizeAdmin("ana.lopez", "0000"));
        QVERIFY(store.unlockWithCredentials("ana.lopez", "4821"));
        // Without the reset this would be the fifth failure and would lock the user; instead the
        // count stands at 1.
        QVERIFY(!store.unlockWithCredentials("ana.lopez", "0000"));
        QCOMPARE(store.state().loginFailures.value("u-admin"), 1);
        QVERIFY(store.state().loginLockedUntil.isEmpty());
    }

    void aNameNoActiveUserHasIsNotCounted() {
        StoreFixture fixture;
        TestStore& store = startWithStaff(fixture);
        // Six rounds are one more than the five failures that lock a user, so any counting would
        // leave either a count or a lock behind.
        for (int attempt = 0; attempt < 6; ++attempt) {
            QVERIFY(!store.unlockWithCredentials("nadie", "0000"));
            QVERIFY(!store.unlockWithCredentials("carla", "0000"));
            // A cashier is an active user, yet a failed authorisation under that name is not
            // counted, since only administrators are considered there.
            QVERIFY(!store.authorizeAdmin("beto", "0000"));
        }
        QVERIFY(store.state().loginFailures.isEmpty());
        QVERIFY(store.state().loginLockedUntil.isEmpty());
    }

    void anAdministratorAuthorisesWithoutSigningIn_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("credential");
        QTest::addColumn<bool>("authorised");
        QTest::newRow("administrator") << " Ana.Lopez"
                                       << "4821" << true;
        QTest::newRow("wrong credential") << "ana.lopez"
                                          << "1111" << false;
        // The PIN is the right one for beto, so the refusal rests on the role alone.
        QTest::newRow("cashier") << "beto"
                                 << "5930" << false;
        QTest::newRow("inactive administrator") << "carla"
                                                << "1234" << false;
    }

    void anAdministratorAuthorisesWithoutSigningIn() {
        QFETCH(QString, typed);
        QFETCH(QString, credential);
        QFETCH(bool, authorised);
        StoreFixture fixture;
        TestStore& store = startWithStaff(fixture);
        // Someone who is not an administrator is signed in first, so the last check can tell an
        // authorisation from a change of user.
        QVERIFY(store.unlockWithCredentials("kiosko", "7777"));

        QCOMPARE(store.authorizeAdmin(typed, credential), authorised);
        QCOMPARE(store.state().currentUser->id, QStringLiteral("u-kiosk"));
    }

    void lockSignsOutWithOneNotification() {
        StoreFixture fixture;
        TestStore& store = startWithStaff(fixture);
        QVERIFY(store.unlockWithCredentials("beto", "5930"));
        // Created after the sign-in, so the single notification expected below is the one from
        // lock.
        QSignalSpy notified(&store, &VeltoStore::changed);

        store.lock();
        QVERIFY(!store.state().currentUser);
        QVERIFY(store.state().ticket.cart.empty() && !store.state().ticket.ticketCustomer);
        QCOMPARE(notified.count(), 1);
    }
};

VELTO_TEST(StoreSignInTest)
#include "tst_store_sign_in.moc"
