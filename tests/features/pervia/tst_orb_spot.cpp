#include "features/pervia/orb_spot.h"

#include <QtTest>

using namespace velto;

Q_DECLARE_METATYPE(std::vector<QRect>)

namespace orb_spot_test {

// An area of 600 x 400 with a margin of 20, the orb of 80 x 80 belonging at its bottom-right corner.
const QRect area(0, 0, 600, 400);
const QRect bounds = area.adjusted(20, 20, -20, -20);
const QRect corner(bounds.right() + 1 - 80, bounds.bottom() + 1 - 80, 80, 80);
constexpr int gap = 12;

// The rectangles of a row of buttons 40 high along the area's width, from `left`, at `top`.
std::vector<QRect> buttonRow(int left, int top) {
    std::vector<QRect> row;
    for (int x = left; x + 100 <= area.width(); x += 110)
        row.emplace_back(x, top, 100, 40);
    return row;
}

} // namespace orb_spot_test

using namespace orb_spot_test;

class OrbSpotTest : public QObject {
    Q_OBJECT

private slots:
    void theOrbStandsNearestItsCornerClearOfWhatIsKept_data() {
        QTest::addColumn<std::vector<QRect>>("kept");
        QTest::addColumn<QPoint>("spot");
        QTest::newRow("nothing kept") << std::vector<QRect>{} << corner.topLeft();
        QTest::newRow("kept away from the corner")
            << std::vector<QRect>{QRect(20, 20, 100, 40)} << corner.topLeft();
        const QRect foot(20, corner.top() + 30, 560, 60);
        QTest::newRow("a foot along the bottom: above it")
            << std::vector<QRect>{foot} << QPoint(corner.left(), foot.top() - gap - 80);
        const QRect column(corner.left() + 20, 20, 60, 360);
        QTest::newRow("a column along the right edge: beside it")
            << std::vector<QRect>{column} << QPoint(column.left() - gap - 80, corner.top());
        std::vector<QRect> rows = buttonRow(20, corner.top() + 40);
        const std::vector<QRect> upper = buttonRow(20, corner.top() - 60);
        rows.insert(rows.end(), upper.begin(), upper.end());
        QTest::newRow("two rows of buttons: above both")
            << rows << QPoint(corner.left(), corner.top() - 60 - gap - 80);
        // Up is as near as left: at the same distance the orb keeps to the right edge.
        const QRect small(corner.left() + 40, corner.top() + 40, 40, 40);
        QTest::newRow("a small button in the corner: just above it")
            << std::vector<QRect>{small} << QPoint(corner.left(), small.top() - gap - 80);
    }

    void theOrbStandsNearestItsCornerClearOfWhatIsKept() {
        QFETCH(std::vector<QRect>, kept);
        QFETCH(QPoint, spot);
        const QPoint found = clearSpot(corner, bounds, kept, gap);
        QCOMPARE(found, spot);
        QVERIFY(bounds.contains(QRect(found, corner.size())));
        for (const QRect& taken : kept)
            QVERIFY(!taken.intersects(QRect(found, corner.size())));
    }

    // With no place left clear, the orb covers as little as it can, and stays in the area.
    void withNoPlaceClearTheOrbCoversTheFewest() {
        // Upright strips closer together than the orb is wide, and a button in the corner besides.
        std::vector<QRect> kept{QRect(corner.left() + 10, corner.top() + 10, 20, 20)};
        for (int left = 20; left < 580; left += 100)
            kept.emplace_back(left, 20, 30, 360);
        const auto coveredAt = [&kept](const QPoint& at) {
            const QRect placed(at, corner.size());
            return std::ranges::count_if(kept,
                                         [&placed](const QRect& taken) { return taken.intersects(placed); });
        };
        const QPoint found = clearSpot(corner, bounds, kept, gap);
        QVERIFY(bounds.contains(QRect(found, corner.size())));
        auto fewest = coveredAt(corner.topLeft());
        for (int left = bounds.left(); left <= corner.left(); ++left) {
            for (int top = bounds.top(); top <= corner.top(); top += 10)
                fewest = std::min(fewest, coveredAt(QPoint(left, top)));
        }
        QVERIFY(fewest > 0);
        QVERIFY(coveredAt(corner.topLeft()) > fewest);
        QCOMPARE(coveredAt(found), fewest);
    }
};

VELTO_TEST(OrbSpotTest)
#include "tst_orb_spot.moc"
