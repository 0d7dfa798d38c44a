/*
 * Checks how cash text becomes a number and how a line edit restricts and decorates what is typed.
 * The parsing rows hand strings straight to readCashAmount, while the other tests drive a real
 * QLineEdit through key events, the clipboard and its child labels. The field is looser than the
 * parser: it lets both marks stand together, yet the parser rows expect 0 for text holding two
 * marks.
 */
#include "features/caja/cash_amount_field.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace velto;

class CashAmountFieldTest : public QObject {
    Q_OBJECT

private slots:
    void readsOneDecimalMarkAndNothingElse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("amount");
        QTest::newRow("a decimal comma") << "345,5" << 345.5;
        QTest::newRow("a decimal point") << "12.5" << 12.5;
        QTest::newRow("blanks around it") << " 12.5 " << 12.5;
        QTest::newRow("a mark with nothing after it") << "800." << 800.0;
        QTest::newRow("cents without units") << ",50" << 0.5;
        // Two marks give 0 instead of a guess at which one starts the cents, so this is read
        // neither as 2345.5 nor as 2.345.
        QTest::newRow("points as thousands, comma for cents") << "2.345,50" << 0.0;
        QTest::newRow("commas as thousands, point for cents") << "2,345.50" << 0.0;
        QTest::newRow("two points") << "1.000.00" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks only") << "   " << 0.0;
        QTest::newRow("a mark alone") << "," << 0.0;
        QTest::newRow("an exponent") << "1e3" << 0.0;
        QTest::newRow("not a number") << "nan" << 0.0;
    }
    void readsOneDecimalMarkAndNothingElse() {
        QFETCH(QString, text);
        QFETCH(double, amount);
        QCOMPARE(readCashAmount(text), amount);
    }

    void theFieldKeepsOutLettersSignsAndBlanks_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits and both marks") << "1.234,5"
                                               << "1.234,5";
        QTest::newRow("a minus sign") << "-50"
                                      << "50";
        QTest::newRow("a plus sign") << "+50"
                                     << "50";
        // keyClicks sends one character at a time, so a refused key drops out alone and the next
        // ones still land: "1e3x" leaves "13".
        QTest::newRow("letters") << "1e3x"
                                 << "13";
        QTest::newRow("a blank and a currency sign") << "$ 20"
                                                     << "20";
    }
    void theFieldKeepsOutLettersSignsAndBlanks() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QLineEdit field;
        acceptCashAmountsOnly(field);
        QTest::keyClicks(&field, typed);
        QCOMPARE(field.text(), kept);
    }

    void pastedTextThatBreaksTheRuleIsRefusedWhole() {
        QLineEdit field;
        acceptCashAmountsOnly(field);
        QTest::keyClicks(&field, "15");
        // A paste arrives as one piece, so the minus sign costs the 3 as well and "15" stays,
        // whereas typing "-3" would have added the 3.
        QApplication::clipboard()->setText(QStringLiteral("-3"));
        field.paste();
        QCOMPARE(field.text(), QStringLiteral("15"));
        QApplication::clipboard()->setText(QStringLiteral(",75"));
        field.paste();
        QCOMPARE(field.text(), QStringLiteral("15,75"));
    }

    void thePrefixStandsBeforeTheTypedTextAndCanChange() {
        QLineEdit field;
        field.resize(240, 40);
        showCashPrefix(field, QStringLiteral("$"));
        const int pesoMargin = field.textMargins().left();
        QVERIFY(pesoMargin > 0);
        showCashPrefix(field, QStringLiteral("US$"));
        // A second call has to reuse the label of the first; one label per call would make this
        // count 2.
        const QList<QLabel*> signs = field.findChildren<QLabel*>();
        QCOMPARE(signs.size(), 1);
        QCOMPARE(signs.front()->text(), QStringLiteral("US$"));
        QVERIFY(field.textMargins().left() > pesoMargin);
        // The prefix lives in the label, not in the text, so the field still counts as empty.
        QCOMPARE(field.text(), QString());
    }
};

VELTO_TEST(CashAmountFieldTest)
#include "tst_cash_amount_field.moc"
