/*
 * Checks a growth percentage between two amounts and its signed text in whole percent; an absent
 * percentage stands for a base that cannot be compared against.
 */
#include "core/growth.h"
#include "support/value_metatypes.h"

#include <QTest>

using namespace velto;

class TestGrowth : public QObject {
    Q_OBJECT

private slots:
    // Only a base of sales gives a percentage: nothing, or returns only, give none.
    void growthNeedsABaseAboveZero_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("base");
        QTest::addColumn<std::optional<double>>("expected");
        const std::optional<double> none;
        QTest::newRow("from nothing") << 80.0 << 0.0 << none;
        QTest::newRow("nothing either time") << 0.0 << 0.0 << none;
        QTest::newRow("from returns only") << 80.0 << -30.0 << none;
        // The change is divided by the base: (90 - 100) / 100 is -10%.
        QTest::newRow("fall") << 90.0 << 100.0 << std::optional(-10.0);
        QTest::newRow("doubled") << 80.0 << 40.0 << std::optional(100.0);
        // Only the base has to be positive. A negative current amount is allowed and can pass
        // -100%: (-50 - 100) / 100 is -150%.
        QTest::newRow("down to returns") << -50.0 << 100.0 << std::optional(-150.0);
    }
    void growthNeedsABaseAboveZero() {
        QFETCH(double, current);
        QFETCH(double, base);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(growthPercent(current, base), expected);
    }

    void growthIsWrittenWhole_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("text");
        QTest::newRow("half up") << 12.5 << "+13%";
        QTest::newRow("unchanged") << 0.0 << "+0%";
        // The sign comes from the value before rounding, so -0.3 keeps its minus as "-0%", while
        // an exact zero is written "+0%".
        QTest::newRow("a fall that rounds to nothing") << -0.3 << "-0%";
        QTest::newRow("fall") << -8.0 << "-8%";
    }
    void growthIsWrittenWhole() {
        QFETCH(double, percent);
        QFETCH(QString, text);
        QCOMPARE(growthText(percent), text);
    }
};

VELTO_TEST(TestGrowth)
#include "tst_growth.moc"
