/*
 * Checks that cash sessions and cash moves survive the trip through their map form, that absent
 * keys take defaults, and that malformed maps throw. A round trip fills the object, writes it,
 * compares the exact key list, reads it back and writes it again, so a field lost in either
 * direction shows up. The other cases mostly start from a minimal map and change one entry, so a
 * failing row points at that entry. Each _data slot fills the rows that Qt Test hands, one at a
 * time, to the slot of the same name.
 */
#include "domain/models/cash/cash_move.h"
#include "domain/models/cash/cash_session.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::Map;
using quarnel::Value;

namespace {

// Holds just the id and the opening time. sessionDefaults reads it without error, so the remaining
// keys are optional.
Map sessionMap() {
    return Map{{"id", "cs-1"}, {"openedAt", "2025-09-05T08:00:00.000"}};
}

Map moveMap() {
    return Map{{"id", "m-1"}, {"createdAt", "2025-09-05T09:00:00.000"}, {"kind", "cashOut"}, {"amount", 150}};
}

} // namespace

class TestCashSession : public QObject {
    Q_OBJECT

private slots:
    void sessionRoundTrips() {
        CashSession session;
        session.id = QStringLiteral("cs-9");
        // The last argument is not zero, so the openedAt comparison below fails if the text form
        // drops the finest digits.
        session.openedAt = DateTime::local(2025, 9, 5, 8, 0, 0, 0, 7);
        session.deviceId = QStringLiteral("dev-1");
        session.userId = QStringLiteral("u-1");
        session.userName = QStringLiteral("Ana");
        session.openingMxn = 500;
        session.openingUsd = 20.5;
        session.closedAt = DateTime::local(2025, 9, 5, 16, 0);
        session.closingCutId = QStringLiteral("cut-1");
        const Map map = session.toMap();
        // Vectors compare element by element, so the order in which keys are written is checked as
        // well as their presence.
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "openedAt", "deviceId", "userId", "userName",
                                                   "openingMxn", "openingUsd", "closedAt", "closingCutId"}));
        const CashSession read = CashSession::fromMap(map);
        QCOMPARE(read.toMap(), map);
        QCOMPARE(read.openedAt, session.openedAt);
        QVERIFY(!read.isOpen());
    }

    void sessionDefaults() {
        const CashSession session = CashSession::fromMap(sessionMap());
        QCOMPARE(session.deviceId, QString());
        QCOMPARE(session.userId, QString());
        QCOMPARE(session.userName, QString());
        QCOMPARE(session.openingMxn, 0.0);
        QCOMPARE(session.openingUsd, 0.0);
        QVERIFY(session.isOpen());
        // Text that is not a date counts as no closing time and leaves the session open, whereas a
        // number under the same key throws in sessionRejects.
        QVERIFY(CashSession::fromMap(with(sessionMap(), "closedAt", "a las 4")).isOpen());
    }

    // An unreadable openedAt is refused although an unreadable closedAt is tolerated. Amounts are
    // not parsed from text: "500" is an error, not 500.
    void sessionRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("opened not a date") << with(sessionMap(), "openedAt", "hoy");
        QTest::newRow("numeric id") << with(sessionMap(), "id", 1);
        QTest::newRow("numeric closedAt") << with(sessionMap(), "closedAt", 1);
        QTest::newRow("text opening") << with(sessionMap(), "openingMxn", "500");
        QTest::newRow("numeric device") << with(sessionMap(), "deviceId", 3);
    }
    void sessionRejects() {
        QFETCH(Map, map);
        // The macro also accepts classes derived from quarnel::Error, so the rows do not tell one
        // kind of refusal from another.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, CashSession::fromMap(map));
    }

    void moveRoundTrips() {
        CashMove move;
        move.id = QStringLiteral("m-9");
        move.createdAt = DateTime::local(2025, 9, 5, 9, 30, 15, 1, 2);
        move.kind = CashMoveKind::fund;
        move.currency = MoneyCurrency::usd;
        move.amount = 20;
        move.reason = cashMoveKindWord(CashMoveKind::fund);
        move.userId = QStringLiteral("u-1");
        move.userName = QStringLiteral("Ana");
        move.notes = QStringLiteral("Cambio");
        move.cashSessionId = QStringLiteral("cs-1");
        const Map map = move.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "createdAt", "kind", "currency", "amount", "reason",
                                                   "userId", "userName", "notes", "cashSessionId"}));
        // The reason is written as the display word, not as the name of the enum value.
        QCOMPARE(map.value(u"reason"), Value("Fondo"));
        const CashMove read = CashMove::fromMap(map);
        QCOMPARE(read.toMap(), map);
        QCOMPARE(read.createdAt, move.createdAt);
    }

    void moveCurrency() {
        const CashMove pesos = CashMove::fromMap(moveMap());
        QCOMPARE(pesos.currency, MoneyCurrency::mxn);
        QCOMPARE(pesos.reason, QString());
        QCOMPARE(pesos.amount, 150.0);
        QCOMPARE(CashMove::fromMap(with(moveMap(), "currency", "usd")).currency, MoneyCurrency::usd);
        // A null currency behaves like a missing one and gives pesos. Other unknown content
        // throws, as moveRejects shows.
        QCOMPARE(CashMove::fromMap(with(moveMap(), "currency", Value())).currency, MoneyCurrency::mxn);
    }

    void moveRejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("currency in upper case") << with(moveMap(), "currency", "USD");
        QTest::newRow("other currency") << with(moveMap(), "currency", "eur");
        QTest::newRow("numeric currency") << with(moveMap(), "currency", 1);
        QTest::newRow("unknown kind") << with(moveMap(), "kind", "retiro");
        // This row and the next omit a required key, while the others put a bad value under a key.
        QTest::newRow("no kind") << Map{{"id", "m"}, {"createdAt", "2025-09-05"}, {"amount", 1}};
        QTest::newRow("no amount") << Map{{"id", "m"}, {"createdAt", "2025-09-05"}, {"kind", "fund"}};
        QTest::newRow("created not a date") << with(moveMap(), "createdAt", "ahorita");
    }
    void moveRejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, CashMove::fromMap(map));
    }

    // These words can end up in data: moveRoundTrips stores the one for fund as a reason, so
    // changing a word changes what new moves record.
    void kindWords() {
        QCOMPARE(cashMoveKindWord(CashMoveKind::cashIn), QStringLiteral("Entrada"));
        QCOMPARE(cashMoveKindWord(CashMoveKind::cashOut), QStringLiteral("Retiro"));
        QCOMPARE(cashCutTypeLabel(CashCutType::z), QStringLiteral("Corte Z"));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in a source
// file and not in a header.
VELTO_TEST(TestCashSession)
#include "tst_cash_session.moc"
