/*
 * Shows the users page in a real window over a store started from seeded records, and drives it
 * with simulated clicks and keys. `start` must come first, since `show` builds the page from the
 * store it made; `find`, `card`, `message` and the editor helpers need `show` to have run.
 * `openEditor` clicks and leaves the waiting to `shownEditor`, whose editor is then handed to
 * `type` and `press`.
 */
#pragma once

#include "features/usuarios/user_card.h"
#include "features/usuarios/user_editor.h"
#include "features/usuarios/usuarios_page.h"
#include "support/cloud_store_scene.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace velto::test {

inline AppUser storedUser(const QString& id, const QString& name, const QString& username, UserRole role) {
    return withPin(AppUser(id, name, username, role, false), QStringLiteral("4821"));
}

// The users screen in a window with its message bar, over a store pointed at the stand-in cloud.
struct UsersScene {
    CloudStoreScene cloud;
    QWidget window;
    MessageBar* bar = nullptr;
    UsuariosPage* page = nullptr;

    TestStore& start(const std::vector<AppUser>& users) {
        for (const AppUser& user : users)
            cloud.fixture.put(QStringLiteral("users"), user.id, user.toMap());
        return cloud.startStore();
    }
    TestStore& store() { return cloud.store(); }
    // Reads the fixture rather than the store, so it shows what was really written there. The id
    // must exist, because the result is dereferenced unchecked.
    AppUser stored(const QString& id) const {
        return AppUser::fromMap(*cloud.fixture.get(QStringLiteral("users"), id));
    }
    void signInAs(const QString& id) { store().setCurrentUser(stored(id)); }

    [[nodiscard]] bool show(QSize size = {900, 720}) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* navigator = new PageNavigator(&window);
        layout->addWidget(navigator);
        page = new UsuariosPage(store(), navigator);
        navigator->setBase(page);
        bar = new MessageBar(window);
        window.resize(size);
        window.show();
        window.activateWindow();
        // False when the window does not become active in time; key events and `setFocus` depend
        // on an active window.
        return QTest::qWaitForWindowActive(&window);
    }

    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    UserCard* card(const QString& userId) const { return find<UserCard>(UserCard::objectNameFor(userId)); }
    QString message() const { return bar->currentText(); }

    // The editor once it shows, after a click on the card of `userId` or, without one, on "Usuario".
    UserEditor* openEditor(const QString& userId = {}) const {
        if (userId.isEmpty())
            QTest::mouseClick(find<QPushButton>(QStringLiteral("addUser")), Qt::LeftButton);
        else
            QTest::mouseClick(card(userId), Qt::LeftButton);
        return shownEditor();
    }
    UserEditor* shownEditor() const {
        auto* editor = find<UserEditor>(QStringLiteral("userEditor"));
        // The editor is looked up once, so it must exist right after the click; only its becoming
        // visible is waited for.
        if (editor == nullptr || !QTest::qWaitFor([editor] { return editor->isVisible(); }))
            return nullptr;
        return editor;
    }
    static void type(UserEditor* editor, const QString& field, const QString& text) {
        auto* edit = editor->findChild<QLineEdit*>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    static void press(QWidget* dialog, const QString& text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // `QFAIL` records the failure and leaves this helper only, so the calling test runs on.
        QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
    }
};

} // namespace velto::test
