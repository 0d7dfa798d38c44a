/*
 * Checks the built-in payment methods and how a list of methods is stored as a setting and read
 * back. The tests take the defaults, change some entries, pass them through
 * paymentMethodsToSetting and paymentMethodsFromSetting, and compare whole definitions. An unknown
 * legacy method falls back to clip, while a malformed list or a wrongly typed field throws
 * quarnel::Error.
 */
#include "domain/models/sales/payment_method.h"
#include "support/value_metatypes.h"

#include <QTest>

using namespace velto;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;

// Each private slot runs as its own test, and legacyMethodIsLenient runs once per row of its
// "_data" twin.
class TestPaymentMethod : public QObject {
    Q_OBJECT

private slots:
    void defaultsAreTheSixBuiltInMethods() {
        const std::vector<PaymentMethodDefinition> methods = PaymentMethodDefinition::defaults();
        QStringList ids;
        QStringList activeIds;
        for (const PaymentMethodDefinition& method : methods) {
            ids.append(method.id);
            if (method.active)
                activeIds.append(method.id);
            // The defaults share one sort order, so their sequence comes from the position in the
            // list, which the id comparison below fixes.
            QCOMPARE(method.sortOrder, 0);
            // Only cash hands back change.
            QCOMPARE(method.allowsChange, method.legacyMethod == PaymentMethod::cash);
        }
        QCOMPARE(ids,
                 (QStringList{"cash", "debit-card", "credit-card", "transfer", "cheque", "clip-terminal"}));
        // Five of the six are active; clip-terminal is listed but switched off.
        QCOMPARE(activeIds, (QStringList{"cash", "debit-card", "credit-card", "transfer", "cheque"}));
        QCOMPARE(methods[0], (PaymentMethodDefinition{"cash", "Efectivo", PaymentMethod::cash, "01", true,
                                                      true, false, 0}));
        QCOMPARE(methods[1].name, QStringLiteral("Tarjeta débito"));
        QCOMPARE(methods[1].satFormaPago, QStringLiteral("28"));
        QCOMPARE(methods[2].name, QStringLiteral("Tarjeta crédito"));
        QCOMPARE(methods[2].satFormaPago, QStringLiteral("04"));
        QCOMPARE(methods[3].legacyMethod, PaymentMethod::transfer);
        QVERIFY(methods[3].requiresReference);
        QCOMPARE(methods[4].name, QStringLiteral("Cheque nominativo"));
        QVERIFY(methods[4].requiresReference);
        // The inactive entry also has an empty satFormaPago, so code that uses a method's code
        // must cope with an empty text.
        QCOMPARE(methods[5], (PaymentMethodDefinition{"clip-terminal", "Clip / terminal", PaymentMethod::clip,
                                                      "", false, false, false, 0}));
    }

    // Callers may edit the list they get. If defaults() handed out shared data, the rename to
    // "Contado" would show up in the next call.
    void defaultsAreAFreshList() {
        std::vector<PaymentMethodDefinition> changed = PaymentMethodDefinition::defaults();
        changed[0].name = QStringLiteral("Contado");
        QCOMPARE(PaymentMethodDefinition::defaults()[0].name, QStringLiteral("Efectivo"));
    }

    void roundTripsThroughTheSetting() {
        std::vector<PaymentMethodDefinition> methods = PaymentMethodDefinition::defaults();
        // The changes move away from the defaults in ways that a careless reader could undo: an
        // active clip method, a negative sort order, and an added method whose id matches no
        // built-in one.
        methods[5].active = true;
        methods[5].satFormaPago = QStringLiteral("04");
        methods[5].sortOrder = -1;
        methods.push_back({"vales", "Vales", PaymentMethod::transfer, "08", true, false, true, 9});
        const Map setting = paymentMethodsToSetting(methods);
        QCOMPARE(setting.keys(), std::vector<QString>{"methods"});
        const Map first = setting.value(u"methods").toList().at(0).toMap();
        QCOMPARE(first.keys(), (std::vector<QString>{"id", "name", "legacyMethod", "satFormaPago", "active",
                                                     "allowsChange", "requiresReference", "sortOrder"}));
        QCOMPARE(first.value(u"legacyMethod"), Value("cash"));
        // The vectors are compared in order, so storing must not sort: the entry with sort order
        // -1 stays at index 5.
        QCOMPARE(paymentMethodsFromSetting(setting), methods);
        QCOMPARE(paymentMethodsSettingKey(QStringLiteral("b-1")), QStringLiteral("payment_methods:b-1"));
    }

    // Missing, unknown and non-text values give clip, so a method saved with an unfamiliar name
    // still loads. The number 0 is not taken as an enumerator's position.
    void legacyMethodIsLenient_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << Value() << int(PaymentMethod::clip);
        QTest::newRow("unknown") << Value("card") << int(PaymentMethod::clip);
        QTest::newRow("number") << Value(0) << int(PaymentMethod::clip);
        QTest::newRow("cheque") << Value("cheque") << int(PaymentMethod::cheque);
    }
    void legacyMethodIsLenient() {
        QFETCH(Value, stored);
        QFETCH(int, expected);
        // Apart from the stored legacy method just id and name are given, so the checks below also
        // pin the defaults: active, no change, no reference, empty code, sort order 0.
        const PaymentMethodDefinition method =
            PaymentMethodDefinition::fromMap(Map{{"id", "m"}, {"name", "M"}, {"legacyMethod", stored}});
        QCOMPARE(int(method.legacyMethod), expected);
        QVERIFY(method.active);
        QVERIFY(!method.allowsChange);
        QVERIFY(!method.requiresReference);
        QCOMPARE(method.satFormaPago, QString());
        QCOMPARE(method.sortOrder, 0);
    }

    // In contrast to an invoice's concepts, a bad entry is not skipped here. A missing list, a map
    // in its place, a plain text entry, or an entry with an id but no name rejects the whole
    // setting.
    void rejectsBrokenSettings() {
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, paymentMethodsFromSetting(Map{}));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, paymentMethodsFromSetting(Map{{"methods", Map{}}}));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, paymentMethodsFromSetting(Map{{"methods", List{"cash"}}}));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error,
                                 paymentMethodsFromSetting(Map{{"methods", List{Map{{"id", "cash"}}}}}));
        // The text "true" does not count as a boolean, nor the number 1 as a code, although
        // leaving these keys out is allowed.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, PaymentMethodDefinition::fromMap(
                                                     Map{{"id", "m"}, {"name", "M"}, {"active", "true"}}));
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, PaymentMethodDefinition::fromMap(
                                                     Map{{"id", "m"}, {"name", "M"}, {"satFormaPago", 1}}));
    }
};

VELTO_TEST(TestPaymentMethod)
#include "tst_payment_method.moc"
