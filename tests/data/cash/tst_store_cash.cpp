/*
 * Checks how the store opens cashier shifts, records, lists and deletes cash moves, and saves
 * payment methods, including the exact Spanish text of its refusals. The helpers build plain
 * records, which a test either writes straight to storage with putRecord or passes to the store.
 * Records written behind the store's back need a reload() before the store is asked about them,
 * and a user must be signed in before an operation that is meant to succeed. Results are then
 * compared on both sides, in the stored records and in the lists the store holds in memory.
 * Refusal tests also check that storage was left as it was.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "support/cash_fixtures.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;
using MethodList = std::vector<PaymentMethodDefinition>;
using test::ana;
using test::beto;
using test::cashDayNow;
using test::cashDayStart;
using test::cashUser;
using test::numberedIds;
using test::putRecord;
using test::recordCount;


namespace {

// Reference instant for the records. The tests place shifts, moves and cuts by adding seconds or
// single microseconds to it, so that order and boundaries are exact.
const DateTime tenOClock = DateTime::local(2025, 9, 5, 10, 0);

// "ana", "beto" or "kiosk".
AppUser userOrKiosk(const QString& key) {
    if (key == QStringLiteral("ana"))
        return ana;
    if (key == QStringLiteral("beto"))
        return beto;
    // Any other key ends here, the empty one too, so callers that use "" for nobody must test for
    // it before calling.
    return cashUser("u-kiosk", "Kiosco", UserRole::kiosk);
}

// Builds a shift record without going through the store, so a test can have shifts of other users
// and devices. A closed one gets both the closing time, an hour after opening, and a cut id made
// from its own: "s-closed" gets "cut-s-closed". No cut record with that id is written.
CashSession shiftOpenOrClosed(const QString& id, const AppUser& owner, const QString& deviceId,
                              const DateTime& openedAt, bool open = true) {
    CashSession session;
    session.id = id;
    session.openedAt = openedAt;
    session.deviceId = deviceId;
    session.userId = owner.id;
    session.userName = owner.name;
    if (!open) {
        session.closedAt = openedAt.addSeconds(3600);
        session.closingCutId = QStringLiteral("cut-") + id;
    }
    return session;
}

// Builds a move of 50 that belongs to beto and sets no shift id on it. The listing and period
// tests vary createdAt, which is what they turn on.
CashMove storedMove(const QString& id, const DateTime& createdAt, MoneyCurrency currency = MoneyCurrency::mxn,
                    CashMoveKind kind = CashMoveKind::cashIn) {
    CashMove move;
    move.id = id;
    move.createdAt = createdAt;
    move.kind = kind;
    move.currency = currency;
    move.amount = 50;
    move.reason = QStringLiteral("Cambio");
    move.userId = beto.id;
    move.userName = beto.name;
    return move;
}

// Builds a cut whose creation time equals the end of its period, so a test that places a cut at
// 10:00 need not care which of the two times the store reads. The start is the same for all cuts.
CashCut cut(const QString& id, CashCutType type, const DateTime& to) {
    CashCut made;
    made.id = id;
    made.type = type;
    made.from = cashDayStart;
    made.to = to;
    made.createdAt = to;
    return made;
}

// Reduces a list to its ids, keeping the order, so one comparison checks both which moves are
// present and how they are sorted.
QStringList idsOf(const std::vector<CashMove>& moves) {
    QStringList ids;
    for (const CashMove& move : moves)
        ids.append(move.id);
    return ids;
}

QStringList idsOf(const std::vector<PaymentMethodDefinition>& methods) {
    QStringList ids;
    for (const PaymentMethodDefinition& method : methods)
        ids.append(method.id);
    return ids;
}

// A sequence of ids "<prefix>-1", "<prefix>-2", ... in place of random UUIDs.
PaymentMethodDefinition method(const QString& id, const QString& name,
                               PaymentMethod legacy = PaymentMethod::transfer,
                               const QString& sat = QStringLiteral("03")) {
    // The defaults make a method that passes validation: it has a SAT form, and it neither gives
    // change nor is inactive unless wrapped in one of the helpers below. A test then spells out
    // just the part it is about.
    PaymentMethodDefinition made;
    made.id = id;
    made.name = name;
    made.legacyMethod = legacy;
    made.satFormaPago = sat;
    return made;
}

// Takes its argument by value and returns the altered copy, as the next two helpers do, so calls
// can be nested inside an initializer list, as in sortedAt(inactive(method("off", "Apagado")), 0).
PaymentMethodDefinition inactive(PaymentMethodDefinition made) {
    made.active = false;
    return made;
}

PaymentMethodDefinition withChange(PaymentMethodDefinition made) {
    made.allowsChange = true;
    return made;
}

PaymentMethodDefinition sortedAt(PaymentMethodDefinition made, qint64 order) {
    made.sortOrder = order;
    return made;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own StoreFixture, so no records or signed-in user
// carry over and the order of the tests does not matter.
class StoreCashTest : public QObject {
    Q_OBJECT

private slots:
    // --- Shifts.

    void theShiftGettersFollowTheSignedInUserAndThisDevice() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const QString here = store.settings().deviceId;
        // The two shifts that must be passed over are newer than ana's: 300 and 200 seconds after
        // ten against 100. Picking the latest shift without looking at device and open state would
        // therefore give the wrong one.
        putRecord(fixture, shiftOpenOrClosed("s-elsewhere", beto, "otra-caja", tenOClock.addSeconds(300)));
        putRecord(fixture, shiftOpenOrClosed("s-closed", beto, here, tenOClock.addSeconds(200), false));
        putRecord(fixture, shiftOpenOrClosed("s-ana", ana, here, tenOClock.addSeconds(100)));
        store.reload();

        // With nobody signed in there is no current shift, yet the device still has an open one.
        // The two getters answer different questions: whose shift, and which till.
        QVERIFY(!store.currentCashSession());
        QCOMPARE(store.openCashSessionOnThisDevice()->id, QStringLiteral("s-ana"));

        store.setCurrentUser(beto);
        // Beto has an open shift on another device and a closed one here. Neither counts as his
        // current shift.
        QVERIFY(!store.currentCashSession());
        QCOMPARE(store.openCashSessionOnThisDevice()->id, QStringLiteral("s-ana"));

        store.setCurrentUser(ana);
        QCOMPARE(store.currentCashSession()->id, QStringLiteral("s-ana"));
    }

    void aShiftOpenedOnAnotherDeviceBlocksNothingHere() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        putRecord(fixture, shiftOpenOrClosed("s-restored", beto, "otra-caja", tenOClock));
        store.reload();
        store.setCurrentUser(beto);
        QVERIFY(!store.openCashSessionOnThisDevice());

        // Beto's shift on the other device stays open in storage. Opening one here must neither be
        // refused because of it nor hand back the old record, which the id check below rules out.
        const CashSession opened = store.openCashSession(500, 0);
        QVERIFY(opened.id != QStringLiteral("s-restored"));
        QCOMPARE(store.currentCashSession()->id, opened.id);
    }

    // An empty signedIn means nobody signs in, and an empty openShiftOf means no shift is stored
    // beforehand. A kiosk user gets the same message as nobody at all.
    void openingAShiftIsRefused_data() {
        QTest::addColumn<QString>("signedIn");
        QTest::addColumn<QString>("openShiftOf");
        QTest::addColumn<QString>("error");
        const QString signIn = QStringLiteral("Inicia sesión de cajero para abrir turno");
        QTest::newRow("nobody signed in") << ""
                                          << "" << signIn;
        QTest::newRow("kiosk") << "kiosk"
                               << "" << signIn;
        QTest::newRow("own shift open") << "beto"
                                        << "beto"
                                        << "Ya tienes un turno abierto en esta caja";
        QTest::newRow("another user's shift open")
            << "beto"
            << "ana" << QStringLiteral("Esta caja ya tiene un turno abierto por Ana López");
        // Being an administrator gives no exemption: one open shift blocks the till for other
        // users, and the message names its holder.
        QTest::newRow("an administrator with another user's shift open")
            << "ana"
            << "beto" << QStringLiteral("Esta caja ya tiene un turno abierto por Beto Ruiz");
    }

    void openingAShiftIsRefused() {
        QFETCH(QString, signedIn);
        QFETCH(QString, openShiftOf);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        if (!openShiftOf.isEmpty()) {
            putRecord(fixture, shiftOpenOrClosed("s-open", userOrKiosk(openShiftOf),
                                                 store.settings().deviceId, tenOClock));
            store.reload();
        }
        if (!signedIn.isEmpty())
            store.setCurrentUser(userOrKiosk(signedIn));
        // The count before the attempt is 0 or 1 depending on the row, so the test compares
        // against it instead of a fixed number.
        const qsizetype before = recordCount(fixture, "cash_sessions");

        QCOMPARE(refusal([&] { store.openCashSession(100, 10); }), error);
        QCOMPARE(recordCount(fixture, "cash_sessions"), before);
    }

    void openingAShiftStoresTheFloatsToCents() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.setCurrentUser(beto);
        // Clock and id source are pinned before the shift is opened, so the opening time can be
        // compared exactly and the record can be fetched as "s-1".
        const ScopedNow fixed(cashDayNow);
        const ScopedIdSource ids(numberedIds("s"));

        // Both floats lie exactly halfway between two cents and have an exact binary form, so the
        // results show the rounding rule: halves go away from zero. 100.125 becomes 100.13 and
        // -0.125 becomes -0.13, where rounding halves to even would give 100.12 and -0.12. A
        // negative float is accepted.
        const CashSession opened = store.openCashSession(100.125, -0.125);
        const CashSession stored = CashSession::fromMap(*fixture.get("cash_sessions", "s-1"));
        QCOMPARE(stored.openingMxn, 100.13);
        QCOMPARE(stored.openingUsd, -0.13);
        QCOMPARE(stored.openedAt, cashDayNow);
        QCOMPARE(stored.deviceId, store.settings().deviceId);
        QCOMPARE(stored.userId, beto.id);
        QCOMPARE(stored.userName, beto.name);
        QVERIFY(stored.isOpen());
        QVERIFY(!stored.closingCutId);
        // The returned shift must already hold the rounded values, so a caller can use it without
        // reading the record again.
        QVERIFY(opened.toMap() == stored.toMap());
        QCOMPARE(store.currentCashSession()->id, QStringLiteral("s-1"));
    }

    // --- Cash moves.

    void aCashMoveIsRefused_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("error");
        const QString notPositive = QStringLiteral("El importe tiene que ser mayor a cero");
        // The amount is valid here, so the missing user alone causes the refusal.
        QTest::newRow("nobody signed in")
            << false << 50.0 << QStringLiteral("Inicia sesión para mover efectivo");
        QTest::newRow("zero") << true << 0.0 << notPositive;
        // 0.004 is above zero but comes to 0.00 in cents, so testing the raw amount for being
        // positive would not be enough.
        QTest::newRow("below half a cent") << true << 0.004 << notPositive;
        QTest::newRow("negative") << true << -20.0 << notPositive;
        // Comparisons with NaN are false, so a check written as "amount <= 0" would let it
        // through. This row requires it to be refused like zero.
        QTest::newRow("not a number") << true << std::numeric_limits<double>::quiet_NaN() << notPositive;
    }

    void aCashMoveIsRefused() {
        QFETCH(bool, signedIn);
        QFETCH(double, amount);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        if (signedIn)
            store.setCurrentUser(beto);

        QCOMPARE(refusal([&] {
                     store.addCashMove(CashMoveKind::cashIn, MoneyCurrency::mxn, amount, "Cambio", "");
                 }),
                 error);
        QCOMPARE(recordCount(fixture, "cash_moves"), qsizetype(0));
    }

    void aCashMoveIsStoredUnderTheUsersOpenShift() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.setCurrentUser(beto);
        // The shift is opened before the numbered ids are installed. Otherwise it would use up
        // "m-1", and the move fetched below would have another id.
        const CashSession opened = store.openCashSession(500, 0);
        const ScopedNow fixed(cashDayNow);
        const ScopedIdSource ids(numberedIds("m"));

        // One call covers several clean-ups: 0.125 is stored as 0.13, the reason loses its outer
        // blanks, and notes made up of blanks are stored as null instead of an empty text.
        const CashMove made =
            store.addCashMove(CashMoveKind::cashOut, MoneyCurrency::usd, 0.125, "  Pago de gas  ", "  ");
        const auto map = *fixture.get("cash_moves", "m-1");
        QVERIFY(map == made.toMap());
        const CashMove stored = CashMove::fromMap(map);
        QCOMPARE(stored.kind, CashMoveKind::cashOut);
        QCOMPARE(stored.currency, MoneyCurrency::usd);
        QCOMPARE(stored.amount, 0.13);
        QCOMPARE(stored.reason, QStringLiteral("Pago de gas"));
        QVERIFY(map.value(u"notes").isNull());
        QCOMPARE(stored.createdAt, cashDayNow);
        QCOMPARE(stored.userId, std::optional(beto.id));
        QCOMPARE(stored.userName, std::optional(beto.name));
        QCOMPARE(stored.cashSessionId, std::optional(opened.id));
        // There is no reload() in between, so the store must have updated its own list when it
        // saved the move.
        QCOMPARE(idsOf(store.lists().cashMoves), QStringList{"m-1"});
    }

    // Each kind has its own default word, used when the reason is empty once trimmed.
    void aBlankReasonTakesTheKindsWord_data() {
        QTest::addColumn<CashMoveKind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fund") << CashMoveKind::fund << "Fondo";
        QTest::newRow("cash in") << CashMoveKind::cashIn << "Entrada";
        QTest::newRow("cash out") << CashMoveKind::cashOut << "Retiro";
    }

    void aBlankReasonTakesTheKindsWord() {
        QFETCH(CashMoveKind, kind);
        QFETCH(QString, reason);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.setCurrentUser(beto);

        // The tab in the reason checks that other whitespace counts as blank too. The notes are
        // trimmed but kept, since "nota" remains.
        const CashMove made = store.addCashMove(kind, MoneyCurrency::mxn, 10, " \t ", " nota ");
        const CashMove stored = CashMove::fromMap(*fixture.get("cash_moves", made.id));
        QCOMPARE(stored.reason, reason);
        QCOMPARE(stored.notes, std::optional<QString>("nota"));
    }

    void aMoveWithoutOwnShiftCarriesNone() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // The open shift on this till belongs to ana while beto records the move. A move is tied
        // to the shift of the user who makes it, so it must not fall under hers.
        putRecord(fixture, shiftOpenOrClosed("s-ana", ana, store.settings().deviceId, tenOClock));
        store.reload();
        store.setCurrentUser(beto);

        const CashMove made = store.addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, 200, "", "");
        QVERIFY(!made.cashSessionId);
        QVERIFY(fixture.get("cash_moves", made.id)->value(u"cashSessionId").isNull());
    }

    void movesAreListedNewestFirstAndTakenFromStartToJustBeforeTheEnd() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const DateTime t = tenOClock;
        // The records are written out of time order and with mixed kinds and currencies, so the
        // expected lists can come neither from insertion order nor from a filter on one currency.
        putRecord(fixture, storedMove("m-early", t.addMicroseconds(-1), MoneyCurrency::usd));
        putRecord(fixture, storedMove("m-start", t, MoneyCurrency::mxn, CashMoveKind::fund));
        putRecord(fixture,
                  storedMove("m-middle", t.addSeconds(60), MoneyCurrency::usd, CashMoveKind::cashOut));
        putRecord(fixture, storedMove("m-end", t.addSeconds(120)));
        putRecord(fixture, storedMove("m-last", t.addSeconds(120).addMicroseconds(-1)));
        store.reload();

        QCOMPARE(idsOf(store.lists().cashMoves),
                 (QStringList{"m-end", "m-last", "m-middle", "m-start", "m-early"}));
        // The range includes its start and excludes its end. "m-start" at exactly ten is in and
        // "m-end" at exactly 120 seconds later is out, while "m-last", one microsecond before the
        // end, is in.
        QCOMPARE(idsOf(store.cashMovesBetween(t, t.addSeconds(120))),
                 (QStringList{"m-last", "m-middle", "m-start"}));
        // "m-start" lies exactly at t, yet a range whose start and end are equal holds nothing,
        // because the end is excluded.
        QVERIFY(store.cashMovesBetween(t, t).empty());
    }

    // --- Deleting a move.

    void onlyAnAdministratorDeletesAMove_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("error");
        const QString adminOnly =
            QStringLiteral("Solo el administrador puede borrar movimientos de efectivo");
        // Nobody signed in gets a message of its own. The other roles that are refused share the
        // administrator one, and the row without an error text expects the delete to succeed.
        QTest::newRow("nobody signed in") << "" << QStringLiteral("Inicia sesión para mover efectivo");
        QTest::newRow("cashier") << "cashier" << adminOnly;
        QTest::newRow("kiosk") << "kiosk" << adminOnly;
        QTest::newRow("warehouse") << "wms" << adminOnly;
        QTest::newRow("admin") << "admin"
                               << "";
    }

    void onlyAnAdministratorDeletesAMove() {
        QFETCH(QString, role);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const ScopedNow fixed(cashDayNow);
        // No shift or cut is stored, so the running period is the whole day of the pinned clock.
        // The move at ten falls inside it, which leaves the role as the only thing that can stop
        // the delete.
        putRecord(fixture, storedMove("m-1", tenOClock));
        store.reload();
        if (!role.isEmpty())
            store.signIn(userRoleNames.parseStrict(role));

        QCOMPARE(refusal([&] { store.deleteCashMove("m-1"); }), error);
        // The record must survive exactly when an error is expected. The next line asks the same
        // of the list in memory.
        QCOMPARE(fixture.get("cash_moves", "m-1").has_value(), !error.isEmpty());
        QCOMPARE(store.lists().cashMoves.size(), std::size_t(error.isEmpty() ? 0 : 1));
    }

    // The limit is the first instant of the period still open to deletion. It comes from the
    // administrator's own open shift, else from the newest cut Y or Z, else from the start of the
    // day. A cut X closes nothing, and another user's shift is ignored.
    void aMoveIsDeletedOnlyFromTheRunningPeriod_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<DateTime>("limit");
        QTest::newRow("own shift, opened after the last cut Z") << "shift" << tenOClock;
        QTest::newRow("the newest cut Y") << "cut y" << tenOClock;
        QTest::newRow("a cut Z") << "cut z" << tenOClock;
        QTest::newRow("only a cut X: today") << "cut x" << cashDayStart;
        QTest::newRow("another user's shift: today") << "other shift" << cashDayStart;
        QTest::newRow("nothing: today") << "" << cashDayStart;
    }

    void aMoveIsDeletedOnlyFromTheRunningPeriod() {
        QFETCH(QString, period);
        QFETCH(DateTime, limit);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        const QString here = store.settings().deviceId;
        const ScopedNow fixed(cashDayNow);
        if (period == "shift") {
            // This cut ends at nine and the shift opens at ten. A move just before ten is after
            // the cut but still refused, which shows that the shift sets the limit.
            putRecord(fixture, cut("c-z", CashCutType::z, tenOClock.addSeconds(-3600)));
            putRecord(fixture, shiftOpenOrClosed("s-ana", ana, here, tenOClock));
        } else if (period == "cut y") {
            // Three cuts end at 9:00 (Z), 10:00 (Y) and 10:30 (X). The limit has to be 10:00: the
            // later of Y and Z wins, and the still later X does not move it.
            putRecord(fixture, cut("c-z", CashCutType::z, tenOClock.addSeconds(-3600)));
            putRecord(fixture, cut("c-y", CashCutType::y, tenOClock));
            putRecord(fixture, cut("c-x", CashCutType::x, tenOClock.addSeconds(1800)));
        } else if (period == "cut z") {
            putRecord(fixture, cut("c-z", CashCutType::z, tenOClock));
        } else if (period == "cut x") {
            putRecord(fixture, cut("c-x", CashCutType::x, tenOClock));
        } else if (period == "other shift") {
            putRecord(fixture, shiftOpenOrClosed("s-beto", beto, here, tenOClock));
        }
        // The two moves are one microsecond apart on either side of the limit, so the test fixes
        // the boundary itself: a move exactly at the limit can still be deleted.
        putRecord(fixture, storedMove("m-at-limit", limit));
        putRecord(fixture, storedMove("m-before", limit.addMicroseconds(-1)));
        store.reload();
        store.setCurrentUser(ana);

        // The refused delete comes first, with both moves present. The last check then confirms
        // that the successful delete removed its own move and no other.
        QCOMPARE(refusal([&] { store.deleteCashMove("m-before"); }),
                 QStringLiteral("Ese movimiento ya quedó en un corte cerrado"));
        QVERIFY(fixture.get("cash_moves", "m-before"));
        store.deleteCashMove("m-at-limit");
        QVERIFY(!fixture.get("cash_moves", "m-at-limit"));
        QCOMPARE(idsOf(store.lists().cashMoves), QStringList{"m-before"});
    }

    void deletingAnUnknownMoveChangesNothing() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        putRecord(fixture, storedMove("m-1", now()));
        store.reload();
        store.signIn(UserRole::admin);
        // The spy is created after reload() and the sign-in, so that signals from those steps are
        // not counted. Just the delete below is measured.
        const QSignalSpy notified(&store, &VeltoStore::changed);

        // An unknown id is ignored without an error: an exception here would fail the test, and
        // neither a signal nor a change in storage may follow.
        store.deleteCashMove("m-otro");
        QCOMPARE(notified.count(), 0);
        QCOMPARE(recordCount(fixture, "cash_moves"), qsizetype(1));
    }

    // --- Payment methods.

    void paymentMethodsAreSavedAsGivenAndReadBack() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        // The list is valid but close to the limits. Ids are compared exactly, so "vales" and
        // "vales " are two methods. The blanks around the name " Vales " must survive saving, and
        // an empty SAT form is allowed on "clip" because it is inactive.
        const MethodList methods{
            withChange(method("cash", "Efectivo", PaymentMethod::cash, "01")),
            method("vales", " Vales ", PaymentMethod::transfer, "08"),
            method("vales ", "Vales de despensa", PaymentMethod::transfer, "29"),
            inactive(method("clip", "Clip", PaymentMethod::clip, "")),
        };

        store.savePaymentMethods(methods);
        // The setting is stored per business, with the business id as part of the key.
        const QString key = QStringLiteral("payment_methods:") + store.settings().businessId;
        const auto record = fixture.get("settings", key);
        QVERIFY(record);
        QVERIFY(*record == paymentMethodsToSetting(methods));
        QVERIFY(store.state().paymentMethods == methods);
        // Saving must not queue an outbox event of this type.
        QVERIFY(fixture.outboxOfType("business_setting.saved").empty());

        // Starting the same fixture again gives a store that has to load the methods from storage,
        // so this checks the round trip and not just the copy in memory.
        QVERIFY(fixture.start().state().paymentMethods == methods);
    }

    void savingPaymentMethodsIsRefused_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<MethodList>("methods");
        QTest::addColumn<QString>("error");
        // The rows about roles use this acceptable list, so the role is their only ground for
        // refusal.
        const MethodList valid{method("cash", "Efectivo", PaymentMethod::cash, "01")};
        const QString unique = QStringLiteral("Cada método necesita un nombre e identificador único");
        QTest::newRow("nobody signed in") << "" << valid << "Solo el administrador configura métodos de pago";
        QTest::newRow("cashier") << "cashier" << valid << "Solo el administrador configura métodos de pago";
        QTest::newRow("blank id") << "admin" << MethodList{method("  ", "Vales")} << unique;
        QTest::newRow("blank name") << "admin" << MethodList{method("vales", " ")} << unique;
        // The names differ here, so the repeated id is the only clash. The next row does the
        // reverse, with different ids and names that match once trimmed and compared without case.
        QTest::newRow("repeated id") << "admin"
                                     << MethodList{method("vales", "Vales"), method("vales", "Otros")}
                                     << unique;
        QTest::newRow("name repeated in another case with blanks")
            << "admin" << MethodList{method("a", "Vales"), method("b", "  vALES ")} << unique;
        // A SAT form of blanks counts as missing. The message quotes the name as given, with its
        // outer blanks.
        QTest::newRow("active without SAT form")
            << "admin" << MethodList{method("vales", " Vales ", PaymentMethod::transfer, " ")}
            << QStringLiteral("Asigna una forma de pago SAT al método activo \" Vales \"");
        QTest::newRow("change on a method that is not cash")
            << "admin" << MethodList{withChange(method("tarjeta", "Tarjeta", PaymentMethod::debitCard, "28"))}
            << "Solo efectivo puede entregar cambio";
        // Each method here breaks a different rule: "A" gives change without being cash, "B" has
        // no SAT form and "C" repeats the id "a". The error is the one for "A", so methods are
        // checked one after another, not one rule at a time over the whole list.
        QTest::newRow("the first failing method decides")
            << "admin"
            << MethodList{withChange(method("a", "A", PaymentMethod::cheque, "02")),
                          method("b", "B", PaymentMethod::transfer, ""), method("a", "C")}
            << "Solo efectivo puede entregar cambio";
    }

    void savingPaymentMethodsIsRefused() {
        QFETCH(QString, role);
        QFETCH(MethodList, methods);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        if (!role.isEmpty())
            store.signIn(userRoleNames.parseStrict(role));

        QCOMPARE(refusal([&] { store.savePaymentMethods(methods); }), error);
        // A refused save writes no record at all, and the store goes on with the default methods.
        QVERIFY(!fixture.get("settings", QStringLiteral("payment_methods:") + store.settings().businessId));
        QVERIFY(store.state().paymentMethods == PaymentMethodDefinition::defaults());
    }

    void theActiveMethodsFollowTheirSortOrder() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // Nothing has been saved yet, so these are the active ones among the defaults, in their
        // order.
        QCOMPARE(idsOf(store.activePaymentMethods()),
                 (QStringList{"cash", "debit-card", "credit-card", "transfer", "cheque"}));

        store.signIn(UserRole::admin);
        // Orders are -1 for "e", 1 for "c" and "d", and 2 for "b". The tie between "c" and "d"
        // keeps their order in the saved list, so the sort has to be stable. "off" with order 0
        // would come second but is dropped as inactive.
        store.savePaymentMethods({sortedAt(method("b", "B"), 2), sortedAt(method("c", "C"), 1),
                                  sortedAt(inactive(method("off", "Apagado")), 0),
                                  sortedAt(method("d", "D"), 1), sortedAt(method("e", "E"), -1)});
        QCOMPARE(idsOf(store.activePaymentMethods()), (QStringList{"e", "c", "d", "b"}));
    }

    void anEmptyListLeavesNoActiveMethods() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);

        // An empty list is a valid choice, distinct from never having saved. It is written as a
        // record with an empty "methods" list, and the store must not fall back to the defaults.
        store.savePaymentMethods({});
        const auto record =
            fixture.get("settings", QStringLiteral("payment_methods:") + store.settings().businessId);
        QVERIFY(record);
        QVERIFY(*record == paymentMethodsToSetting({}));
        QCOMPARE(record->value(u"methods").toList().size(), qsizetype(0));
        QVERIFY(store.state().paymentMethods.empty());
        QVERIFY(store.activePaymentMethods().empty());
    }
};

// The class carries Q_OBJECT but is declared in a .cpp file, so the code moc generates for it has
// to be included at the end, after the class is complete.
VELTO_TEST(StoreCashTest)
#include "tst_store_cash.moc"
