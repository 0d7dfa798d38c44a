/*
 * Checks how a row of form fields lays itself out for the width its parent gives it: side by side
 * from 440 px up, one above another below that. Each test builds a FormScene, adds fields and gaps
 * to its row, shows the window and waits until it is exposed before comparing geometry, since the
 * layouts settle when the window is shown. The last test narrows the parent while the row is
 * already on screen.
 */
#include "widgets/responsive_form_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using velto::ResponsiveFormRow;

namespace {

// A window of `windowWidth` whose left column gives the row exactly `givenWidth`, with a label under
// the row so its height shows.
struct FormScene {
    // The two widths are separate so a test can tell which one the row obeys: with 600 and 430 the
    // window would have room for fields side by side, but the column does not. The stretches take
    // the space left over, so that it does not go to the row.
    FormScene(int windowWidth, int givenWidth, Qt::Alignment crossAlignment = Qt::AlignVCenter) {
        window.resize(windowWidth, 500);
        auto* columnHolder = new QWidget(&window);
        columnHolder->setFixedWidth(givenWidth);
        auto* column = new QVBoxLayout(columnHolder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        row = new ResponsiveFormRow(crossAlignment);
        column->addWidget(row);
        below = new QLabel(QStringLiteral("Notas"));
        column->addWidget(below);
        column->addStretch(1);
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(columnHolder);
        layout->addStretch(1);
    }

    // mapTo needs the row to be an ancestor of the widget, so this works only for fields already
    // added to the row.
    QRect geometryIn(const QWidget* widget) const {
        return QRect(widget->mapTo(row, QPoint(0, 0)), widget->size());
    }

    QWidget window;
    ResponsiveFormRow* row;
    QLabel* below;
};

} // namespace

class TestResponsiveFormRow : public QObject {
    Q_OBJECT

private slots:
    void stacksByTheWidthItIsGiven_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("givenWidth");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("wide window, narrow parent") << 600 << 430 << true;
        QTest::newRow("just below 440") << 900 << 439 << true;
        QTest::newRow("exactly 440") << 900 << 440 << false;
        QTest::newRow("wide parent") << 900 << 700 << false;
    }

    // [field, 12 px gap, flexible field]
    void stacksByTheWidthItIsGiven() {
        QFETCH(int, windowWidth);
        QFETCH(int, givenWidth);
        QFETCH(bool, stacked);
        FormScene scene(windowWidth, givenWidth);
        auto* code = new QLineEdit;
        code->setObjectName(QStringLiteral("code"));
        auto* name = new QLineEdit;
        name->setObjectName(QStringLiteral("name"));
        scene.row->addField(code);
        scene.row->addGap(12);
        scene.row->addField(name, 1);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));

        // Confirms that the scene delivered the width before positions are judged by it.
        QCOMPARE(scene.row->width(), givenWidth);
        const QRect first = scene.geometryIn(code);
        const QRect second = scene.geometryIn(name);
        if (stacked) {
            QCOMPARE(first, QRect(0, 0, givenWidth, code->sizeHint().height()));
            // QRect::bottom() is top + height - 1, so the + 1 reaches the first free line: a field
            // 24 px high has bottom 23, and after the gap the next one starts at 36.
            QCOMPARE(second, QRect(0, first.bottom() + 1 + 12, givenWidth, name->sizeHint().height()));
        } else {
            QCOMPARE(first, QRect(QPoint(0, 0), code->sizeHint()));
            QCOMPARE(second.left(), first.right() + 1 + 12);
            // The stretched field runs to the row's last pixel, 699 for a width of 700.
            QCOMPARE(second.right(), givenWidth - 1);
            QCOMPARE(second.top(), first.top());
        }
        // The row asks its parent for the height it takes, so nothing below overlaps it.
        QCOMPARE(scene.below->geometry().top(), scene.row->geometry().top() + second.bottom() + 1);
    }

    void crossAlignmentPlacesShortFields_data() {
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<bool>("centred");
        // The values are wrapped because the type streamed into a row must match the column's
        // type, and Qt::AlignVCenter alone is a plain enum value.
        QTest::newRow("centre") << Qt::Alignment(Qt::AlignVCenter) << true;
        QTest::newRow("top") << Qt::Alignment(Qt::AlignTop) << false;
    }

    void crossAlignmentPlacesShortFields() {
        QFETCH(Qt::Alignment, alignment);
        QFETCH(bool, centred);
        FormScene scene(900, 600, alignment);
        auto* notes = new QPlainTextEdit;
        notes->setFixedHeight(120);
        auto* price = new QLineEdit;
        scene.row->addField(notes, 1);
        scene.row->addGap(12);
        scene.row->addField(price, 1);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));

        QCOMPARE(scene.row->height(), 120);
        QCOMPARE(notes->y(), 0);
        QCOMPARE(price->height(), price->sizeHint().height());
        // A price field 24 px high would sit at (120 - 24) / 2 = 48 when centred.
        QCOMPARE(price->y(), centred ? (120 - price->height()) / 2 : 0);
        // Two flexible fields of equal stretch share the width the gap leaves.
        QCOMPARE(notes->width() + 12 + price->width(), 600);
        // The gap leaves 588 px, 294 for each; the tolerance covers a remainder that cannot be
        // split evenly.
        QVERIFY(std::abs(notes->width() - price->width()) <= 1);
    }

    void followsItsParentAcrossTheThreshold() {
        FormScene scene(900, 500);
        auto* first = new QLineEdit;
        auto* second = new QLineEdit;
        scene.row->addField(first, 1);
        scene.row->addGap(16);
        scene.row->addField(second, 1);
        scene.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
        QCOMPARE(second->y(), first->y());

        scene.row->parentWidget()->setFixedWidth(400);
        // Stacked fields are 12 px apart although the gap added here is 16, so the stacked spacing
        // is not taken from the gap. The new layout arrives through the event loop, hence the
        // retry; once it succeeds the widths can be read directly.
        QTRY_COMPARE(second->y(), first->height() + 12);
        QCOMPARE(first->width(), 400);
        QCOMPARE(second->width(), 400);
    }
};

VELTO_TEST(TestResponsiveFormRow)
#include "tst_responsive_form_row.moc"
