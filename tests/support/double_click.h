#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace velto::test {

// A user's double click in the middle of `target`, through the window as the system delivers it: the
// first click is handled, and what it opens has shown, before the second press lands on whatever lies
// under the pointer by then.
inline void doubleClickOn(const QWidget& target) {
    const QPoint at = target.mapToGlobal(target.rect().center());
    QWindow* first = target.window()->windowHandle();
    QTest::mouseClick(first, Qt::LeftButton, {}, first->mapFromGlobal(at));
    QCoreApplication::processEvents();
    // QTest moves its clock past the double-click time after every release; the second press of a
    // double click comes well within it, to the window that lies under the pointer by then.
    QTest::lastMouseTimestamp -= QGuiApplication::styleHints()->mouseDoubleClickInterval() - 80;
    const QWidget* under = QApplication::topLevelAt(at);
    QWindow* second = under != nullptr ? under->windowHandle() : first;
    QTest::mouseClick(second, Qt::LeftButton, {}, second->mapFromGlobal(at));
    QCoreApplication::processEvents();
}

} // namespace velto::test
