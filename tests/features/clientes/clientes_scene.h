/*
 * Sets the stage for tests of the customers section: a started application, already on that
 * section, with accessors for what is on screen. The accessors look widgets up afresh on each
 * call, in the widget tree or through the navigator's top page, so they follow pages being pushed
 * and dismissed. `page` and `title` dereference what they find without a check.
 */
#pragma once

#include "features/clientes/clientes_page.h"
#include "features/clientes/customer_editor_page.h"
#include "support/app_scene.h"
#include "widgets/page_navigator.h"

#include <QLabel>
#include <QtTest>

namespace velto::test {

// Only builds the record; the caller still has to save it to the store.
inline Customer storedCustomer(const QString& id, const QString& name,
                               std::optional<QString> phone = std::nullopt,
                               std::optional<QString> email = std::nullopt) {
    Customer customer;
    customer.id = id;
    customer.name = name;
    customer.phone = std::move(phone);
    customer.email = std::move(email);
    customer.relationshipStartedAt = DateTime::local(2025, 1, 10, 9, 0);
    return customer;
}

// The application on the customers section of a business of `kind`, an administrator signed in.
struct ClientesScene : AppScene {
    explicit ClientesScene(QSize window = {1366, 768}, BusinessKind kind = BusinessKind::retail)
        : AppScene(UserRole::admin, window, kind, VeltoSection::clientes) {
        QCoreApplication::processEvents();
    }

    ClientesPage& page() { return *app->findChild<ClientesPage*>(); }
    QString title() { return page().findChild<QLabel*>(QStringLiteral("clientesTitle"))->text(); }
    // The editor on top of the window, or nullptr.
    CustomerEditorPage* editor() {
        PushedPage* top = app->navigator().top();
        return top != nullptr ? qobject_cast<CustomerEditorPage*>(top->content()) : nullptr;
    }
    QString topTitle() {
        PushedPage* top = app->navigator().top();
        // Empty when nothing is pushed over the section.
        return top != nullptr ? top->findChild<QLabel*>(QStringLiteral("pageTitle"))->text() : QString();
    }
};

} // namespace velto::test
