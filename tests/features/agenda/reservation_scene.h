/*
 * Provides the shared setting for the agenda's screen tests: a running app scene at a fixed time,
 * plus short builders for the records it shows. A test builds records with the free functions,
 * writes them with put, drives the screen, then reads the outcome back through stored, the dialogs
 * or the message bar. The waiting helpers spin the event loop with a time limit, so a screen that
 * never responds yields null or false instead of hanging.
 */
#pragma once

#include "core/clock.h"
#include "support/app_scene.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QtTest>

namespace velto::test {

// The clock of the agenda's screen tests: Thursday 5 March 2026, 09:10.
inline const DateTime agendaNow = DateTime::local(2026, 3, 5, 9, 10);

// Days fall in March 2026, the month of agendaNow, so onDay(5, 9, 10) is that same moment.
inline DateTime onDay(int day, int hour, int minute = 0) {
    return DateTime::local(2026, 3, day, hour, minute);
}

// A salon whose administrator is signed in, the clock fixed at agendaNow; the records are put into its
// database as the test needs them.
struct AgendaScene : AppScene {
    // Base classes are constructed before members, so AppScene's constructor has already run when
    // this is set.
    ScopedNow clock{agendaNow};

    explicit AgendaScene(int width = 1200)
        : AppScene(UserRole::admin, {width, 800}, BusinessKind::salon) {}

    // Writes through the fixture, then reloads the store so the app works with the new record. The
    // typed overloads below all end here and differ only in the collection they choose.
    void put(const QString& storeName, const QString& id, const quarnel::Map& record) {
        fixture.put(storeName, id, record);
        store().reload();
    }
    void put(const CatalogItem& item) { put(QStringLiteral("items"), item.id, item.toMap()); }
    void put(const StaffMember& member) { put(QStringLiteral("staff"), member.id, member.toMap()); }
    void put(const ServicePlace& place) { put(QStringLiteral("places"), place.id, place.toMap()); }
    void put(const Customer& customer) { put(QStringLiteral("customers"), customer.id, customer.toMap()); }
    void put(const Appointment& booking) { put(QStringLiteral("appointments"), booking.id, booking.toMap()); }
    void put(const SalesOpportunity& deal) {
        put(QStringLiteral("sales_opportunities"), deal.id, deal.toMap());
    }

    // Reads from the fixture, not from the app's store, so a test sees what was actually saved; an
    // unknown id gives nullopt.
    std::optional<Appointment> stored(const QString& id) const {
        const auto map = fixture.get(QStringLiteral("appointments"), id);
        return map ? std::optional(Appointment::fromMap(*map)) : std::nullopt;
    }
    std::optional<Customer> storedCustomer(const QString& id) const {
        const auto map = fixture.get(QStringLiteral("customers"), id);
        return map ? std::optional(Customer::fromMap(*map, agendaNow)) : std::nullopt;
    }

    // The dialog of that name once shown; none when it does not open.
    ResponsiveDialog* dialog(const QString& name) const {
        ResponsiveDialog* shown = nullptr;
        // The result is discarded because the return below checks visibility again. The lookup is
        // repeated on each poll, as the dialog may be created only after the wait begins.
        [[maybe_unused]] const bool appeared = QTest::qWaitFor(
            [&] {
                shown = app->findChild<ResponsiveDialog*>(name);
                return shown != nullptr && shown->isVisible();
            },
            1000);
        return shown != nullptr && shown->isVisible() ? shown : nullptr;
    }
    // Takes the first descendant button whose text matches exactly, including any mnemonic
    // ampersand, or null when there is none.
    static QPushButton* action(const ResponsiveDialog& dialog, const QString& text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    QString message() const { return app->messages().currentText(); }
    // The task is held by reference and must outlive the wait of up to two seconds; false means it
    // was still running.
    static bool finishes(const QCoro::Task<>& task) {
        return QTest::qWaitFor([&task] { return task.isReady(); }, 2000);
    }
};

// The SKU is derived from the id, so "corte" becomes "SKU-corte". Passing nullopt for minutes
// leaves the service without a duration.
inline CatalogItem salonService(const QString& id, const QString& name, std::optional<qint64> minutes) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::service, 200, BusinessKind::salon);
    item.durationMinutes = minutes;
    return item;
}

inline StaffMember stylist(const QString& id, const QString& name,
                           std::optional<QString> title = std::nullopt) {
    StaffMember member;
    member.id = id;
    member.name = name;
    member.title = std::move(title);
    return member;
}

inline ServicePlace chair(const QString& id, const QString& name) {
    ServicePlace place;
    place.id = id;
    place.name = name;
    place.kind = PlaceKind::station;
    return place;
}

inline Customer client(const QString& id, const QString& name, std::optional<QString> phone = std::nullopt) {
    Customer customer;
    customer.id = id;
    customer.name = name;
    customer.phone = std::move(phone);
    return customer;
}

// Every booking refers to the service "corte", so a test that needs that service to exist must put
// a salonService with this id.
inline Appointment booking(const QString& id, const DateTime& start, qint64 minutes, const QString& staffId,
                           const QString& placeId) {
    Appointment made;
    made.id = id;
    made.startAt = start;
    made.serviceItemId = QStringLiteral("corte");
    made.durationMinutes = minutes;
    made.staffId = staffId;
    made.placeId = placeId;
    return made;
}

} // namespace velto::test
