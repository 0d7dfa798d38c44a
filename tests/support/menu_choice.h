#pragma once

#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace velto::test {

// Presses a button that opens its menu, as a user does, and clicks the entry of that text once the menu
// shows. The choice may take the button away with its card, so the press is let go over the window.
// Whether the menu showed that entry.
inline bool chooseFromMenu(QToolButton& button, const QString& entry) {
    QMenu* menu = button.menu();
    if (menu == nullptr)
        return false;
    QWidget* window = button.window();
    const QPoint letGo = button.mapTo(window, button.rect().center());
    bool chosen = false;
    const QMetaObject::Connection shown = QObject::connect(menu, &QMenu::aboutToShow, [menu, &chosen, entry] {
        QTimer::singleShot(0, menu, [menu, &chosen, entry] {
            for (QAction* action : menu->actions()) {
                if (action->text() == entry) {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    return;
                }
            }
            menu->close();
        });
    });
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    if (chosen)
        QTest::mouseRelease(window, Qt::LeftButton, {}, letGo);
    else
        QObject::disconnect(shown);
    return chosen;
}

} // namespace velto::test
