/*
 * Places boxes of fixed size in a flow layout and checks where they land: left to right with a set
 * gap, on a new line when the width runs out, and centred or at the bottom within a line of mixed
 * heights.
 */
#include "widgets/flow_layout.h"

#include <QtTest>

using namespace velto;

namespace {

QWidget* fixedBox(QWidget& parent, int width, int height) {
    auto* box = new QWidget(&parent);
    box->setFixedSize(width, height);
    return box;
}

} // namespace

class FlowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void itemsWrapOntoANewLineWhenTheyDoNotFit() {
        QWidget host;
        auto* flow = new FlowLayout(10, Qt::AlignLeft, &host);
        flow->setContentsMargins(0, 0, 0, 0);
        QWidget* first = fixedBox(host, 100, 20);
        QWidget* second = fixedBox(host, 100, 20);
        QWidget* third = fixedBox(host, 100, 20);
        for (QWidget* box : {first, second, third})
            flow->addWidget(box);
        flow->setGeometry(QRect(0, 0, 250, 100));
        // The second box starts at 100 + 10 = 110 and ends at 210. The third would end at 320,
        // past the 250 available, so it opens a line at 20 + 10 = 30, and the two lines need 30 +
        // 20 = 50.
        QCOMPARE(second->geometry().topLeft(), QPoint(110, 0));
        QCOMPARE(third->geometry().topLeft(), QPoint(0, 30));
        QCOMPARE(flow->heightForWidth(250), 50);
    }

    void shorterItemsSitInTheMiddleOrOnTheBottomOfTheirLine_data() {
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("shortTop");
        // Boxes of 60 and 40 px leave 20 px spare beside the tall one: half above gives 10, all
        // above gives 20. The 0 means no vertical flag, which centres.
        QTest::newRow("middle") << 0 << 10;
        QTest::newRow("bottom") << int(Qt::AlignBottom) << 20;
    }

    void shorterItemsSitInTheMiddleOrOnTheBottomOfTheirLine() {
        QFETCH(int, vertical);
        QFETCH(int, shortTop);
        QWidget host;
        auto* flow = new FlowLayout(8, Qt::AlignLeft | Qt::Alignment(vertical), &host);
        flow->setContentsMargins(0, 0, 0, 0);
        QWidget* tall = fixedBox(host, 50, 60);
        QWidget* shortBox = fixedBox(host, 50, 40);
        flow->addWidget(tall);
        flow->addWidget(shortBox);
        flow->setGeometry(QRect(0, 0, 400, 100));
        QCOMPARE(tall->geometry().top(), 0);
        QCOMPARE(shortBox->geometry().top(), shortTop);
    }
};

VELTO_TEST(FlowLayoutTest)
#include "tst_flow_layout.moc"
