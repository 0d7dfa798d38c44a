/*
 * Checks the cash denomination pad at two levels. The sums and denomination lists are tested as
 * plain functions, from tables of counts to expected totals, and the widget is tested by clicking
 * its plus and minus buttons and reading its labels, both found by object name. Control runs in a
 * loop the tests have to close themselves: a press makes the pad emit countChanged, the owner
 * stores the count, and setCounts brings it back to the labels. A test that skips the last step
 * therefore still sees the old figures.
 */
#include "features/caja/efectivo/denom_pad.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace velto;


namespace {

// Stops the whole run when the button is missing. QVERIFY leaves a function with a plain return,
// so it can't be used in a helper that has to return a reference.
QToolButton& button(DenomPad& pad, const QString& name) {
    auto* found = pad.findChild<QToolButton*>(name);
    if (found == nullptr)
        qFatal("no button %s", qPrintable(name));
    return *found;
}

QString labelText(const DenomPad& pad, const QString& name) {
    const auto* label = pad.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QStringLiteral("<none>");
}

} // namespace

class DenomPadTest : public QObject {
    Q_OBJECT

private slots:
    void totalsAddEveryDenominationOfTheCurrencyToTheCent_data() {
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<DenomCounts>("counts");
        QTest::addColumn<double>("total");
        const MoneyCurrency mxn = MoneyCurrency::mxn;
        const MoneyCurrency usd = MoneyCurrency::usd;
        // 3 × 0.5 + 2 × 20 = 41.5. The odd number of halves keeps the cents in the result, while
        // the next row has an even number and lands on a whole 41.
        QTest::newRow("three halves and two twenties") << mxn << DenomCounts{{0.5, 3}, {20, 2}} << 41.5;
        QTest::newRow("two halves and two twenties") << mxn << DenomCounts{{0.5, 2}, {20, 2}} << 41.0;
        QTest::newRow("nothing counted") << mxn << DenomCounts{} << 0.0;
        // The notes and coins from 1000 down to 1 add up to 1888, and the half brings 1888.5, so
        // leaving out any single denomination changes the total.
        QTest::newRow("every peso denomination once")
            << mxn << DenomCounts{{1000, 1}, {500, 1}, {200, 1}, {100, 1}, {50, 1}, {20, 1},
                                  {10, 1},   {5, 1},   {2, 1},   {1, 1},   {0.5, 1}}
            << 1888.5;
        // 999 × 1000 + 999 × 0.5 = 999000 + 499.5, with both rows at the highest count a press can
        // reach.
        QTest::newRow("the most of every note") << mxn << DenomCounts{{1000, 999}, {0.5, 999}} << 999499.5;
        // Only 20 + 3 × 1 = 23 counts. The seven 2s and nine halves would add 18.5 if the sum ran
        // over the given keys instead of the denominations of the currency.
        QTest::newRow("dollars ignore a stray 2 and 0.5")
            << usd << DenomCounts{{2, 7}, {0.5, 9}, {20, 1}, {1, 3}} << 23.0;
        QTest::newRow("pesos ignore keys that are no peso denomination")
            << mxn << DenomCounts{{0.25, 4}, {3, 1}, {10, 2}} << 20.0;
    }
    void totalsAddEveryDenominationOfTheCurrencyToTheCent() {
        QFETCH(MoneyCurrency, currency);
        QFETCH(DenomCounts, counts);
        QFETCH(double, total);
        // QCOMPARE allows doubles a small relative difference, which shrinks to nothing at zero,
        // so the "nothing counted" row needs an exact 0.0.
        QCOMPARE(denomTotal(currency, counts), total);
    }

    void theDenominationsStandInTheirOrder() {
        // The extra parentheses keep the commas of the braced list from splitting it into several
        // macro arguments.
        QCOMPARE(denominationsOf(MoneyCurrency::mxn),
                 (std::vector<double>{1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5}));
        QCOMPARE(denominationsOf(MoneyCurrency::usd), (std::vector<double>{100, 50, 20, 10, 5, 1}));
        DenomPad dollars(MoneyCurrency::usd);
        QVERIFY(dollars.findChild<QToolButton*>(QStringLiteral("denomPlus-100")) != nullptr);
        QVERIFY(dollars.findChild<QToolButton*>(QStringLiteral("denomPlus-2")) == nullptr);
        QVERIFY(dollars.findChild<QToolButton*>(QStringLiteral("denomPlus-0.5")) == nullptr);
    }

    // The pad keeps no count: it reports what a press makes of the count it was given.
    void aPressReportsTheNextCountWithinItsBounds_data() {
        QTest::addColumn<double>("denomination");
        QTest::addColumn<int>("given");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("reported");
        QTest::newRow("plus from none") << 20.0 << 0 << "denomPlus" << 1;
        QTest::newRow("plus on a half") << 0.5 << 3 << "denomPlus" << 4;
        QTest::newRow("minus") << 500.0 << 2 << "denomMinus" << 1;
        QTest::newRow("plus at 999 stays") << 100.0 << 999 << "denomPlus" << 999;
        QTest::newRow("minus at 0 stays") << 1.0 << 0 << "denomMinus" << 0;
    }
    void aPressReportsTheNextCountWithinItsBounds() {
        QFETCH(double, denomination);
        QFETCH(int, given);
        QFETCH(QString, pressed);
        QFETCH(int, reported);
        DenomPad pad(MoneyCurrency::mxn);
        // The 10 row is counted too, so the signal has to carry the count of the row that was
        // pressed and not that of another one.
        pad.setCounts({{denomination, given}, {10, 5}});
        QSignalSpy changes(&pad, &DenomPad::countChanged);
        // QString::number writes 20.0 as "20" and 0.5 as "0.5", which is how the object names of
        // the buttons end.
        QTest::mouseClick(&button(pad, pressed + "-" + QString::number(denomination)), Qt::LeftButton);
        // A press at a bound is reported as well: plus at 999 emits once with 999, and minus at 0
        // emits once with 0.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.front().at(0).toDouble(), denomination);
        QCOMPARE(changes.front().at(1).toInt(), reported);
        // Until the owner gives the new counts the pad still shows the old ones.
        QCOMPARE(labelText(pad, "denomCount-" + QString::number(denomination)), QString::number(given));
    }

    void pressesBuildOnTheCountsTheOwnerGivesBack() {
        DenomPad pad(MoneyCurrency::mxn);
        DenomCounts counts;
        // Plays the owner: it keeps the count and hands the whole map back while the signal is
        // still being delivered, so the next press starts from the new figure.
        connect(&pad, &DenomPad::countChanged, &pad, [&](double denomination, int count) {
            counts[denomination] = count;
            pad.setCounts(counts);
        });
        for (int press = 0; press < 3; ++press)
            QTest::mouseClick(&button(pad, "denomPlus-0.5"), Qt::LeftButton);
        QTest::mouseClick(&button(pad, "denomPlus-20"), Qt::LeftButton);
        QTest::mouseClick(&button(pad, "denomPlus-20"), Qt::LeftButton);
        QTest::mouseClick(&button(pad, "denomMinus-20"), Qt::LeftButton);
        QTest::mouseClick(&button(pad, "denomPlus-20"), Qt::LeftButton);
        // The 20 row goes 1, 2, 1, 2 and the half row 1, 2, 3, which gives 40 + 1.50 in the total
        // label.
        QCOMPARE(counts, (DenomCounts{{0.5, 3}, {20, 2}}));
        QCOMPARE(labelText(pad, "denomTotal"), QStringLiteral("$41.50"));
        QCOMPARE(labelText(pad, "denomSubtotal-0.5"), QStringLiteral("$1.50"));
    }

    void thePadShowsTheCountsItIsGivenWithSubtotalsAndTotal() {
        DenomPad pad(MoneyCurrency::usd);
        // The forty halves are no dollar denomination and must not reach the total: 12 × 100 + 3 ×
        // 1 = 1,203.00, not 1,223.00.
        pad.setCounts({{100, 12}, {1, 3}, {0.5, 40}});
        QCOMPARE(labelText(pad, "denomCount-100"), QStringLiteral("12"));
        QCOMPARE(labelText(pad, "denomSubtotal-100"), QStringLiteral("US$1,200.00"));
        QCOMPARE(labelText(pad, "denomCount-50"), QStringLiteral("0"));
        QCOMPARE(labelText(pad, "denomSubtotal-50"), QStringLiteral("US$0.00"));
        QCOMPARE(labelText(pad, "denomSubtotal-1"), QStringLiteral("US$3.00"));
        QCOMPARE(labelText(pad, "denomTotal"), QStringLiteral("US$1,203.00"));
        // An empty map replaces the earlier counts instead of merging with them, so each row falls
        // back to 0.
        pad.setCounts({});
        QCOMPARE(labelText(pad, "denomCount-100"), QStringLiteral("0"));
        QCOMPARE(labelText(pad, "denomTotal"), QStringLiteral("US$0.00"));
        pad.resize(360, pad.sizeHint().height());
        pad.setCounts({{100, 12}, {20, 3}, {1, 999}});
        test::saveShots(pad, QStringLiteral("denom-pad-usd"));
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output has to be included after it.
VELTO_TEST(DenomPadTest)
#include "tst_denom_pad.moc"
