/*
 * Test scene for the pages that list staff or places as cards: it starts the app for a business
 * kind and role, seeds records, and drives the page and its dialogs. Call open before page, cards,
 * card or addButton, since these look inside whatever page is on top of the navigator. Records go
 * into the fixture and reach the page through a store reload. Dialogs are looked up by object name
 * under the app, not under the page.
 */
#pragma once

#include "features/agenda/roster_card.h"
#include "support/app_scene.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QPushButton>
#include <QtTest>

namespace velto::test {

// The root over a business of one kind, with the staff or the places page pushed over the shell as the
// menu titles it.
struct RosterScene : AppScene {
    explicit RosterScene(BusinessKind kind, UserRole role = UserRole::admin)
        : AppScene(role, {1200, 800}, kind) {}

    void put(const StaffMember& member) {
        fixture.put(QStringLiteral("staff"), member.id, member.toMap());
        // The fixture is written directly, so without a reload the store's lists would not yet
        // hold the member.
        store().reload();
    }
    void put(const ServicePlace& place) {
        fixture.put(QStringLiteral("places"), place.id, place.toMap());
        store().reload();
    }
    std::optional<quarnel::Map> storedStaff(const QString& id) const {
        return fixture.get(QStringLiteral("staff"), id);
    }
    std::optional<quarnel::Map> storedPlace(const QString& id) const {
        return fixture.get(QStringLiteral("places"), id);
    }

    template <typename Page> Page& open() {
        auto* page = new Page(store());
        app->navigator().push(page, page->windowTitle());
        QCoreApplication::processEvents();
        return *page;
    }

    QWidget& page() const { return *app->navigator().top()->content(); }
    QList<RosterCard*> cards() const { return page().findChildren<RosterCard*>(Qt::FindChildrenRecursively); }
    QStringList names() const {
        QStringList shown;
        for (const RosterCard* card : cards())
            shown.append(card->name());
        return shown;
    }
    RosterCard* card(const QString& objectName) const { return page().findChild<RosterCard*>(objectName); }
    QPushButton* addButton() const { return page().findChild<QPushButton*>(QStringLiteral("rosterAdd")); }

    // The dialog of that name once shown, none when it does not open.
    ResponsiveDialog* dialog(const QString& name) const {
        // Looked up once: the dialog must already exist when this is called, and only its becoming
        // visible is waited for, up to a second.
        auto* shown = app->findChild<ResponsiveDialog*>(name);
        if (shown == nullptr || !QTest::qWaitFor([shown] { return shown->isVisible(); }, 1000))
            return nullptr;
        return shown;
    }
    ResponsiveDialog* openFrom(QWidget* target, const QString& dialogName) const {
        QTest::mouseClick(target, Qt::LeftButton);
        return dialog(dialogName);
    }
    // Presses the dialog's action with that text.
    static void press(ResponsiveDialog* dialog, const QString& text) {
        // Clicks the first button whose text matches exactly. With no match the failure is
        // recorded, but QFAIL returns only from here, so the calling test runs on.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no action ") + text));
    }
    bool noDialogLeft(const QString& name) const {
        // Looks the dialog up again on each poll, as a kept pointer would dangle once it is
        // deleted. A dialog that is merely hidden still counts as left.
        return QTest::qWaitFor([this, name] { return app->findChild<ResponsiveDialog*>(name) == nullptr; },
                               1000);
    }
    QString message() const { return app->messages().currentText(); }
};

} // namespace velto::test
