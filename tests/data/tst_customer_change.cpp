/*
 * Tests how a customer edit is queued for the cloud: the hash, the idempotency key built on it,
 * the merging of a second edit into one that is still waiting, and the record that is stored. The
 * key joins customer id, base version and a hash of the compared fields, so the same edit on the
 * same base gives the same key. The expected hashes are fixed numbers, which means that a change
 * to the JSON text or the hash shows up here at once.
 */
#include "data/customer_change.h"

#include <QtTest>

using namespace velto;

namespace {

// "email" is left out on purpose and has to be hashed as null. "city" is there as a field that the
// key does not look at.
quarnel::Map customerPayload(const quarnel::Value& name, const quarnel::Value& phone,
                             const quarnel::Value& notes, const quarnel::Value& rfc) {
    return quarnel::Map{{QStringLiteral("id"), QStringLiteral("c1")},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("phone"), phone},
                        {QStringLiteral("notes"), notes},
                        {QStringLiteral("rfc"), rfc},
                        {QStringLiteral("city"), QStringLiteral("Puebla")}};
}

} // namespace

class CustomerChangeTest : public QObject {
    Q_OBJECT

private slots:
    // In UTF-8 "ñ" takes two bytes, so "año" hashes four bytes; hashing its three UTF-16 units
    // would give another number. Both results lie below 2147483648, as they must with 31 bits.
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
    void theKeyHashesTheComparedFieldsAsCompactJson_data() {
        // The rows fix the exact text that is hashed: field order, no spaces, null for a missing
        // field, and which characters are escaped. A difference in any of these gives another key
        // for the same edit.
        QTest::addColumn<quarnel::Map>("payload");
        QTest::addColumn<QString>("key");
        // {"name":"Ana","phone":null,"email":null,"notes":null,"rfc":null}
        QTest::newRow("plain text and missing fields")
            << customerPayload(QStringLiteral("Ana"), {}, {}, {}) << "c1:7:542301400";
        // {"name":"José \"Pepe\"","phone":"55\\01","email":null,
        //  "notes":"a\tb\nc\u0001\b\f\r","rfc":"XAXX010101000"} (one line)
        QTest::newRow("quotes, backslashes and control characters escaped")
            << customerPayload(QString::fromUtf8("José \"Pepe\""), QStringLiteral("55\\01"),
                               QStringLiteral("a\tb\nc\x01\b\f\r"), QStringLiteral("XAXX010101000"))
            << "c1:7:1212715942";
        // {"name":"x\ud800y","phone":null,"email":null,"notes":"😀","rfc":null}
        QTest::newRow("a lone surrogate escaped, a pair written as itself")
            << customerPayload(QStringLiteral("x") + QChar(0xd800) + QLatin1Char('y'), {},
                               QString::fromUtf8("😀"), {})
            << "c1:7:1414331288";
    }
    void theKeyHashesTheComparedFieldsAsCompactJson() {
        QFETCH(quarnel::Map, payload);
        QFETCH(QString, key);
        // Id and base version are the same for each row, so the keys start with "c1:7:" and differ
        // only in the hash.
        QCOMPARE(customerIdempotencyKey(7, QStringLiteral("c1"), payload), key);
    }

    void onlyTheComparedFieldsChangeTheKey() {
        const quarnel::Map payload = customerPayload(QStringLiteral("Ana"), {}, {}, {});
        quarnel::Map otherCity = payload;
        otherCity.insert(QStringLiteral("city"), QStringLiteral("Oaxaca"));
        quarnel::Map otherPhone = payload;
        otherPhone.insert(QStringLiteral("phone"), QStringLiteral("5512345678"));
        const QString key = customerIdempotencyKey(0, QStringLiteral("c1"), payload);

        QCOMPARE(customerIdempotencyKey(0, QStringLiteral("c1"), otherCity), key);
        QVERIFY(customerIdempotencyKey(0, QStringLiteral("c1"), otherPhone) != key);
        // The same payload on another base version is another change, so it needs a key of its
        // own.
        QVERIFY(customerIdempotencyKey(1, QStringLiteral("c1"), payload) != key);
    }

    void aChangeSavedAgainKeepsTheFirstBaseVersionAndAttempts() {
        const quarnel::Map first = customerPayload(QStringLiteral("Ana"), {}, {}, {});
        PendingCustomerChange existing = queueCustomerChange(QStringLiteral("u-1"), "c1", first, nullptr, 3);
        // Set by hand, since a new change starts at 0 and could not show that the count is carried
        // over.
        existing.attempts = 2;
        const quarnel::Map second = customerPayload(QStringLiteral("Ana María"), {}, {}, {});

        const PendingCustomerChange bySomeoneElse = queueCustomerChange("u-2", "c1", second, &existing, 5);
        // The waiting change was built on version 3, so that stays its base although 5 is passed
        // in with the second edit.
        QCOMPARE(bySomeoneElse.baseVersion, qint64(3));
        QCOMPARE(bySomeoneElse.attempts, qint64(2));
        QCOMPARE(bySomeoneElse.payload, second);
        // The key is made anew from the second payload, but with the kept version 3.
        QCOMPARE(bySomeoneElse.idempotencyKey, customerIdempotencyKey(3, "c1", second));
        QCOMPARE(bySomeoneElse.actorUserId, std::optional<QString>("u-2"));

        const PendingCustomerChange byNobody = queueCustomerChange(std::nullopt, "c1", second, &existing, 5);
        // An edit without a user keeps the user of the waiting change instead of clearing it.
        QCOMPARE(byNobody.actorUserId, std::optional<QString>("u-1"));

        const PendingCustomerChange fresh = queueCustomerChange(std::nullopt, "c1", second, nullptr, 5);
        // With no waiting change to take over from, the version passed in is used.
        QCOMPARE(fresh.baseVersion, qint64(5));
        QCOMPARE(fresh.attempts, qint64(0));
        QVERIFY(!fresh.actorUserId);
    }

    void theQueueRecordHoldsTheFieldsInOrderThenOriginAndDone() {
        PendingCustomerChange change = queueCustomerChange("u-1", "c1", {}, nullptr, 4);
        change.conflictId = QStringLiteral("k-9");
        const quarnel::Map map = change.toMap();
        // Compares the order of the keys too, so a field moved or added in toMap() fails here.
        QCOMPARE(map.keys(), (std::vector<QString>{"customerId", "baseVersion", "idempotencyKey", "payload",
                                                   "attempts", "actorUserId", "conflictId", "remotePayload",
                                                   "conflictCreatedAt", "origin", "done"}));
        QCOMPARE(map.value(u"baseVersion"), quarnel::Value(4));
        QCOMPARE(map.value(u"conflictId"), quarnel::Value(QStringLiteral("k-9")));
        // A field that was never set is written as null and not left out; its key is in the list
        // above.
        QCOMPARE(map.value(u"remotePayload"), quarnel::Value());
        QCOMPARE(map.value(u"origin"), quarnel::Value(QStringLiteral("pos")));
        QCOMPARE(map.value(u"done"), quarnel::Value(false));
    }
};

VELTO_TEST(CustomerChangeTest)
#include "tst_customer_change.moc"
