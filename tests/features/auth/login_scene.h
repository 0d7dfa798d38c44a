/*
 * Puts the sign-in screen into a real, active window and drives it by widget name for the auth
 * tests. Users enter the fixture through start before the store starts, show then builds the
 * widgets on that store, and the helpers type, click and read back. The order counts: navigator,
 * bar and login stay null until show has run, and the lookups find nothing before it.
 */
#pragma once

#include "features/auth/login_page.h"
#include "support/cloud_store_scene.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace velto::test {

inline AppUser userWithPin(const QString& id, const QString& username, UserRole role, const QString& pin) {
    return withPin(AppUser(id, username, username, role, false), pin);
}

// The window as the shell builds it: pages pushed over the sign-in screen, the message bar over all,
// the store pointed at the stand-in cloud.
struct LoginScene {
    CloudStoreScene cloud;
    // Declared after cloud, so it is destroyed first and takes its pages along before cloud goes.
    QWidget window;
    PageNavigator* navigator = nullptr;
    MessageBar* bar = nullptr;
    LoginPage* login = nullptr;

    TestStore& start(const std::vector<AppUser>& users) {
        for (const AppUser& user : users)
            cloud.fixture.put(QStringLiteral("users"), user.id, user.toMap());
        return cloud.startStore();
    }
    TestStore& store() { return cloud.store(); }

    [[nodiscard]] bool show() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new PageNavigator(&window);
        layout->addWidget(navigator);
        login = new LoginPage(store(), navigator);
        navigator->setBase(login);
        bar = new MessageBar(window);
        window.resize(720, 760);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, so tests check this result first.
        return QTest::qWaitForWindowActive(&window);
    }

    // Null when no widget has the name; text, shown and type need an existing one.
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    QLineEdit* field(const QString& name) const { return find<QLineEdit>(name); }
    QPushButton* button(const QString& name) const { return find<QPushButton>(name); }
    QString text(const QString& labelName) const { return find<QLabel>(labelName)->text(); }
    bool shown(const QString& name) const { return find(name)->isVisible(); }

    // Sends key events, so a field's length limit cuts the text as it would for a person.
    void type(const QString& fieldName, const QString& text) const {
        QLineEdit* edit = field(fieldName);
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Clicks where the button is drawn, once the page it lies in has been laid out there.
    void click(const QString& buttonName) const {
        QPushButton* target = button(buttonName);
        const QPoint middle = target->rect().center();
        QVERIFY2(QTest::qWaitFor([&] { return window.childAt(target->mapTo(&window, middle)) == target; }),
                 qPrintable(buttonName + QStringLiteral(" cannot be reached")));
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, middle);
    }
};

} // namespace velto::test
