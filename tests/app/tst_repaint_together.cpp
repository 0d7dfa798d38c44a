#include "app/repaint_together.h"
#include "support/grouped_test.h"

#include <QPainter>
#include <QtTest>

using namespace velto;

namespace {

class CountedPaints : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// A see-through cover over the whole window, as a dialog's dim is.
class Cover : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 96)); }
};

} // namespace

class RepaintTogetherTest : public QObject {
    Q_OBJECT

private slots:
    // The page changes, and a queued call (as a sale's flow resumes) then shows a cover over the window:
    // one repaint takes both in, so the page is painted once.
    void aChangeAndACoverShownByAQueuedCallArePaintedOnce() {
        QWidget window;
        window.resize(400, 300);
        auto* page = new CountedPaints(&window);
        page->setGeometry(window.rect());
        RepaintTogether together;
        window.installEventFilter(&together);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(page->paints > 0);
        QTest::qWait(50);
        page->paints = 0;

        page->update();
        QMetaObject::invokeMethod(
            &window,
            [&window] {
                auto* cover = new Cover(&window);
                cover->setGeometry(window.rect());
                cover->show();
            },
            Qt::QueuedConnection);
        QTRY_VERIFY(page->paints > 0);
        QTest::qWait(100);
        QCOMPARE(page->paints, 1);
    }
};

VELTO_TEST(RepaintTogetherTest)
#include "tst_repaint_together.moc"
