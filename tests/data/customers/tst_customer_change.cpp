/*
 * Pins the idempotency key of a customer change and the rules for putting a change in the queue.
 * Tables of fixed values check stableHash first and then customerIdempotencyKey, which applies a
 * hash to the payload's JSON text, so a change in either the hash or the JSON writing breaks a
 * row. The later tests take queueCustomerChange through a first save, a second save over a queued
 * change and the map form of the record. They share no state: each builds its own payloads.
 */
#include "data/customers/customer_change.h"

#include <QtTest>

using namespace velto;

namespace {

// Keeps id and city fixed, so two payloads made here with different names differ in the name
// alone.
quarnel::Map customerPayload(const QString& name) {
    return quarnel::Map{{QStringLiteral("id"), QStringLiteral("c1")},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("city"), QStringLiteral("Puebla")}};
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. The column names given there must match those in QFETCH.
class CustomerChangeTest : public QObject {
    Q_OBJECT

private slots:
    // Both expected values are below 2147483648, so the top bit of the quint32 is clear. "año" is
    // three UTF-16 units but four UTF-8 bytes, since ñ takes two, which tells a hash over bytes
    // from one over QChars.
    void theStableHashIsThirtyOneBitFnvOverUtf8_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("hash");
        QTest::newRow("ascii") << "abc" << quint32(440920331);
        QTest::newRow("accented letters hash their UTF-8 bytes")
            << QString::fromUtf8("año") << quint32(1096786001);
    }
    void theStableHashIsThirtyOneBitFnvOverUtf8() {
        QFETCH(QString, text);
        QFETCH(quint32, hash);
        QCOMPARE(stableHash(text), hash);
    }

    // Each expected hash was taken by hand over the JSON text in the comment above its row.
    void theKeyHashesTheWholePayloadAsCompactJson_data() {
        // An expected key reads customer id, base version, hash: "c1:7:1209621715" is customer c1
        // on version 7. The hash covers the JSON text without spaces and with the keys in the
        // map's own order, so writing the same fields in another order would give other bytes.
        QTest::addColumn<quarnel::Map>("payload");
        QTest::addColumn<QString>("key");
        // {"id":"c1","name":"Ana","phone":null,"loyaltyPoints":12,"allowOffers":false,"city":"Puebla"}
        QTest::newRow("text, null, integer and boolean in the map's order")
            << quarnel::Map{{"id", "c1"},          {"name", "Ana"},        {"phone", {}},
                            {"loyaltyPoints", 12}, {"allowOffers", false}, {"city", "Puebla"}}
            << "c1:7:1209621715";
        // {"id":"c1","name":"José \"Pepe\"","phone":"55\\01","notes":"a\tb\nc\u0001\b\f\r"}
        QTest::newRow("quotes, backslashes and control characters escaped")
            << quarnel::Map{{"id", "c1"},
                            {"name", QString::fromUtf8("José \"Pepe\"")},
                            {"phone", "55\\01"},
                            {"notes", "a\tb\nc\x01\b\f\r"}}
            << "c1:7:632854935";
        // {"id":"c1","name":"x\ud800y","notes":"😀"}
        QTest::newRow("a lone surrogate escaped, a pair written as itself")
            << quarnel::Map{{"id", "c1"},
                            {"name", QStringLiteral("x") + QChar(0xd800) + QLatin1Char('y')},
                            {"notes", QString::fromUtf8("😀")}}
            << "c1:7:2068560997";
        // {"id":"c1","productPriceRules":[{"itemId":"i-1","price":10.5}],"tags":[]}
        QTest::newRow("nested lists and maps")
            << quarnel::Map{{"id", "c1"},
                            {"productPriceRules",
                             quarnel::List{quarnel::Map{{"itemId", "i-1"}, {"price", 10.5}}}},
                            {"tags", quarnel::List{}}}
            << "c1:7:1061997602";
    }
    void theKeyHashesTheWholePayloadAsCompactJson() {
        QFETCH(quarnel::Map, payload);
        QFETCH(QString, key);
        QCOMPARE(customerIdempotencyKey(7, QStringLiteral("c1"), payload), key);
    }

    // Each row replaces one value of the base payload: the phone goes from null to text, the
    // points from 0 to 3, the price rules from an empty list to one rule.
    void anyChangedFieldChangesTheKey_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<quarnel::Value>("value");
        QTest::newRow("a compared field") << "phone" << quarnel::Value("5512345678");
        QTest::newRow("an address field") << "city" << quarnel::Value("Oaxaca");
        QTest::newRow("points") << "loyaltyPoints" << quarnel::Value(3);
        QTest::newRow("a consent flag") << "allowOffers" << quarnel::Value(true);
        QTest::newRow("price rules") << "productPriceRules"
                                     << quarnel::Value(quarnel::List{quarnel::Map{{"itemId", "i-1"}}});
    }
    void anyChangedFieldChangesTheKey() {
        QFETCH(QString, field);
        QFETCH(quarnel::Value, value);
        // Holds every field named in the rows, so a row changes a value and never merely adds a
        // key.
        const quarnel::Map payload{{"id", "c1"},
                                   {"name", "Ana"},
                                   {"phone", {}},
                                   {"city", "Puebla"},
                                   {"loyaltyPoints", 0},
                                   {"allowOffers", false},
                                   {"productPriceRules", quarnel::List{}}};
        quarnel::Map changed = payload;
        changed.insert(field, value);
        const QString key = customerIdempotencyKey(0, QStringLiteral("c1"), payload);

        // A copy gives the same key, so the key depends on content and not on which map object is
        // passed.
        QCOMPARE(customerIdempotencyKey(0, QStringLiteral("c1"), quarnel::Map(payload)), key);
        QVERIFY(customerIdempotencyKey(0, QStringLiteral("c1"), changed) != key);
        // The payload is untouched here and the base version alone moves from 0 to 1, which is
        // enough for a new key.
        QVERIFY(customerIdempotencyKey(1, QStringLiteral("c1"), payload) != key);
    }

    void aChangeSavedAgainKeepsTheFirstBaseVersionAndAttempts() {
        const quarnel::Map first = customerPayload(QStringLiteral("Ana"));
        PendingCustomerChange existing = queueCustomerChange(QStringLiteral("u-1"), "c1", first, nullptr, 3);
        // A queued change starts with zero attempts, so two are set by hand to show that they
        // survive the next save.
        existing.attempts = 2;
        const quarnel::Map second = customerPayload(QStringLiteral("Ana María"));

        // The second save passes version 5, but the queued change began on 3 and keeps it: the
        // edit still builds on what was read at version 3. The payload and actor are the new ones,
        // and the key is taken again from version 3 with the new payload.
        const PendingCustomerChange bySomeoneElse = queueCustomerChange("u-2", "c1", second, &existing, 5);
        QCOMPARE(bySomeoneElse.baseVersion, qint64(3));
        QCOMPARE(bySomeoneElse.attempts, qint64(2));
        QCOMPARE(bySomeoneElse.payload, second);
        QCOMPARE(bySomeoneElse.idempotencyKey, customerIdempotencyKey(3, "c1", second));
        QCOMPARE(bySomeoneElse.actorUserId, std::optional<QString>("u-2"));

        // A save without an actor leaves the queued one in place. It is merged with the original
        // record, not with bySomeoneElse, hence "u-1".
        const PendingCustomerChange byNobody = queueCustomerChange(std::nullopt, "c1", second, &existing, 5);
        QCOMPARE(byNobody.actorUserId, std::optional<QString>("u-1"));

        // With nothing queued, the version passed in becomes the base and a missing actor stays
        // missing.
        const PendingCustomerChange fresh = queueCustomerChange(std::nullopt, "c1", second, nullptr, 5);
        QCOMPARE(fresh.baseVersion, qint64(5));
        QCOMPARE(fresh.attempts, qint64(0));
        QVERIFY(!fresh.actorUserId);
    }

    void theQueueRecordHoldsTheFieldsInOrderThenOriginAndDone() {
        PendingCustomerChange change = queueCustomerChange("u-1", "c1", {}, nullptr, 4);
        change.conflictId = QStringLiteral("k-9");
        const quarnel::Map map = change.toMap();
        // Unset fields keep their place in the record: remotePayload is listed here although its
        // value is null, as checked below.
        QCOMPARE(map.keys(), (std::vector<QString>{"customerId", "baseVersion", "idempotencyKey", "payload",
                                                   "attempts", "actorUserId", "conflictId", "remotePayload",
                                                   "conflictCreatedAt", "origin", "done"}));
        QCOMPARE(map.value(u"baseVersion"), quarnel::Value(4));
        QCOMPARE(map.value(u"conflictId"), quarnel::Value(QStringLiteral("k-9")));
        QCOMPARE(map.value(u"remotePayload"), quarnel::Value());
        QCOMPARE(map.value(u"origin"), quarnel::Value(QStringLiteral("pos")));
        QCOMPARE(map.value(u"done"), quarnel::Value(false));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp needs its
// generated code compiled in the same file.
VELTO_TEST(CustomerChangeTest)
#include "tst_customer_change.moc"
