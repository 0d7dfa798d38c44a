/*
 * Checks where a wheel turn over a drop-down or number field ends up when the form sits in a
 * scroll area: in the field's value or in the page's scroll position. One WheelGuard filters the
 * whole application's events for the entire run, while each test builds a fresh form scrolled to
 * 400. The outcomes are told apart by the field values and by the scroll bar passing 400.
 */
#include "app/wheel_guard.h"
#include "support/grouped_test.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace velto;

namespace {

// A tall form in a scroll area: a name field on top, a drop-down and a number field half-way down.
struct WheelForm {
    // setWidget hands the form to this area, so the raw pointers below stay valid as long as the
    // struct lives.
    QScrollArea area;
    QLineEdit* name = nullptr;
    QComboBox* combo = nullptr;
    QSpinBox* spin = nullptr;

    WheelForm() {
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        name = new QLineEdit(form);
        column->addWidget(name);
        column->addSpacing(600);
        combo = new QComboBox(form);
        combo->addItems({QStringLiteral("Pieza"), QStringLiteral("Caja"), QStringLiteral("Kilogramo")});
        column->addWidget(combo);
        spin = new QSpinBox(form);
        spin->setValue(5);
        column->addWidget(spin);
        column->addSpacing(600);
        area.setWidget(form);
        area.resize(300, 300);
        area.show();
        // A scroll bar clamps to its range, so 400 is set only once the tall form is in place and
        // the area has its size.
        area.verticalScrollBar()->setValue(400);
    }
};

// Sends one notch down (-120). sendEvent delivers before it returns and passes through the
// application's event filters, so callers can check the result at once.
void turnWheelDown(QWidget* over) {
    const QPointF middle = QPointF(over->rect().center());
    QWheelEvent wheel(middle, over->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
}

} // namespace

class WheelGuardTest : public QObject {
    Q_OBJECT

    WheelGuard guard;

private slots:
    void initTestCase() { qApp->installEventFilter(&guard); }
    void cleanupTestCase() { qApp->removeEventFilter(&guard); }

    void anUnfocusedFieldScrollsThePageAndKeepsItsValue() {
        WheelForm form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.area));
        form.name->setFocus();
        QTRY_VERIFY(form.name->hasFocus());
        // StrongFocus, unlike WheelFocus, leaves out the wheel, so a turn over the field cannot
        // focus it first.
        QCOMPARE(form.combo->focusPolicy(), Qt::StrongFocus);
        turnWheelDown(form.combo);
        turnWheelDown(form.spin);
        QCOMPARE(form.combo->currentIndex(), 0);
        QCOMPARE(form.spin->value(), 5);
        QVERIFY(form.area.verticalScrollBar()->value() > 400);
    }

    void aFocusedFieldTakesTheWheelUnlessItIsAClosedList_data() {
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("turns");
        QTest::newRow("drop-down") << true << false;
        QTest::newRow("number") << false << true;
    }

    void aFocusedFieldTakesTheWheelUnlessItIsAClosedList() {
        QFETCH(bool, list);
        QFETCH(bool, turns);
        WheelForm form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.area));
        form.area.activateWindow();
        QWidget* field = list ? static_cast<QWidget*>(form.combo) : form.spin;
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        turnWheelDown(field);
        // Just one side may move: the number row leaves 5 while the page stays at 400, the
        // drop-down row keeps index 0 while the page scrolls.
        QCOMPARE(form.combo->currentIndex() != 0 || form.spin->value() != 5, turns);
        QCOMPARE(form.area.verticalScrollBar()->value() > 400, !turns);
    }
};

VELTO_TEST(WheelGuardTest)
#include "tst_wheel_guard.moc"
