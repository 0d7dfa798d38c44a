/*
 * Builds a window with a SeguimientosPage on top, and makes the customers and follow-ups that
 * tests put into its store. A test constructs the scene, saves its data through store(), calls
 * open(), then finds widgets by object name or clicks inbox cards. Most helpers read the page that
 * open() stored in shown without checking it, so open() has to come first.
 */
#pragma once

#include "core/clock.h"
#include "features/seguimientos/follow_up_inbox_view.h"
#include "features/seguimientos/new_follow_up_dialog.h"
#include "features/seguimientos/seguimientos_page.h"
#include "support/app_scene.h"
#include "widgets/page_navigator.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace velto::test {

// Sunday 13 December 2026 at noon.
inline const DateTime workspaceNow = DateTime::local(2026, 12, 13, 12, 0);

// Only the phone can be left out: passing std::nullopt gives a customer without one, while
// omitting the argument gives the default number.
inline Customer workspaceCustomer(const QString& id, const QString& name,
                                  std::optional<QString> phone = QStringLiteral("3312345678")) {
    Customer customer;
    customer.id = id;
    customer.name = name;
    customer.phone = std::move(phone);
    customer.relationshipStartedAt = DateTime::local(2025, 1, 10, 9, 0);
    return customer;
}

inline CustomerFollowUp followUpFor(const QString& id, const QString& customerId, const QString& title,
                                    const DateTime& due, ContactChannel channel = ContactChannel::whatsapp) {
    CustomerFollowUp followUp;
    followUp.id = id;
    followUp.customerId = customerId;
    followUp.title = title;
    followUp.dueAt = due;
    followUp.channel = channel;
    return followUp;
}

// The workspace pushed over the application of a retail business called "Panadería Sol".
struct SeguimientosScene : AppScene {
    explicit SeguimientosScene(QSize window = {1366, 768}, UserRole role = UserRole::admin)
        : AppScene(role, window) {
        store().setBusinessName(QStringLiteral("Panadería Sol"));
    }

    // Events are processed after the push so that the page has been laid out before a test clicks
    // on it or measures its rows.
    SeguimientosPage* open(SeguimientosOpeners openers = {}) {
        auto* page = new SeguimientosPage(store(), std::move(openers));
        app->navigator().push(page, page->windowTitle());
        QCoreApplication::processEvents();
        shown = page;
        return page;
    }
    SeguimientosPage& page() { return *shown; }
    // On the page or among its actions.
    template <typename Widget> Widget* named(const char* name) {
        // The actions are searched separately because the page's own children may not include
        // them. The result is null when neither place has a widget of that type and name.
        auto* found = shown->findChild<Widget*>(QString::fromLatin1(name));
        return found != nullptr ? found : shown->actions()->findChild<Widget*>(QString::fromLatin1(name));
    }
    QString text(const char* name) {
        auto* label = named<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("missing");
    }
    QString chip(const char* name) { return named<QPushButton>(name)->text(); }
    // The titles the inbox lists, in order.
    QStringList inboxTitles() {
        FollowUpInboxModel& model = shown->inbox()->inbox();
        QStringList titles;
        for (int n = 0; n < model.rowCount(); ++n)
            titles.append(model.row(n).followUp.title);
        return titles;
    }
    // Clicks the point of the row's card: its action's button, or its text when none.
    void clickCard(int row, std::optional<InboxAction> action = std::nullopt) {
        FollowUpInboxView* view = shown->inbox();
        // An action passed here must be one the row shows, since its rectangle is dereferenced
        // unchecked. Without an action the click lands 80 pixels right and 20 down from the card's
        // corner, so a card at (0, 200) is clicked at (80, 220).
        const QPoint at = action ? view->actionRect(row, *action)->center()
                                 : view->visualRect(view->model()->index(row, 0)).topLeft() + QPoint(80, 20);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    NewFollowUpDialog* reminderDialog() { return app->findChild<NewFollowUpDialog*>(); }

    // Null until open() runs, and replaced by each later call.
    SeguimientosPage* shown = nullptr;
};

} // namespace velto::test
