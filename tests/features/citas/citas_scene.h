#pragma once

#include "core/clock.h"
#include "features/citas/citas_page.h"
#include "features/citas/month_grid.h"
#include "features/citas/reservation_calendar.h"
#include "features/citas/timeline_body.h"
#include "features/citas/timeline_view.h"
#include "support/app_scene.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <vector>

namespace velto::test {

// Sunday 14 June 2026 at noon: the week of the tests runs from Monday 8 to Sunday 14.
inline DateTime calendarNow() {
    return DateTime::local(2026, 6, 14, 12, 0);
}

inline DateTime onDay(int day, int hour, int minute, int month = 6) {
    return DateTime::local(2026, month, day, hour, minute);
}

inline Appointment booking(const QString& id, const DateTime& start, std::optional<qint64> minutes,
                           std::optional<QString> staffId = std::nullopt,
                           std::optional<QString> placeId = std::nullopt) {
    Appointment made;
    made.id = id;
    made.startAt = start;
    made.serviceItemId = QStringLiteral("svc-corte");
    made.durationMinutes = minutes;
    made.staffId = std::move(staffId);
    made.placeId = std::move(placeId);
    return made;
}

inline StaffMember stylist(const QString& id, const QString& name, bool active = true) {
    StaffMember made;
    made.id = id;
    made.name = name;
    made.active = active;
    return made;
}

inline ServicePlace chair(const QString& id, const QString& name) {
    ServicePlace made;
    made.id = id;
    made.name = name;
    made.kind = PlaceKind::station;
    return made;
}

// What the calendar asked its page to open.
struct OpenedRecord {
    QString what;
    DateTime start;
    std::optional<QString> staffId;
    std::optional<QString> placeId;
    QString appointmentId;
};

// A salon with the clock fixed, the calendar pushed over the shell with recording callbacks.
struct CitasScene : AppScene {
    ScopedNow clock{calendarNow()};
    std::vector<OpenedRecord> opened;

    explicit CitasScene(QSize window = {1200, 900})
        : AppScene(UserRole::admin, window, BusinessKind::salon) {}

    template <typename Record> void put(const QString& table, const Record& record) {
        fixture.put(table, record.id, record.toMap());
    }
    void put(const StaffMember& member) { put(QStringLiteral("staff"), member); }
    void put(const ServicePlace& place) { put(QStringLiteral("places"), place); }
    void put(const Appointment& appointment) { put(QStringLiteral("appointments"), appointment); }
    void put(const CatalogItem& item) { put(QStringLiteral("items"), item); }
    void put(const Customer& customer) { put(QStringLiteral("customers"), customer); }
    void reload() {
        store().reload();
        QCoreApplication::processEvents();
    }
    std::optional<Appointment> stored(const QString& id) const {
        const auto map = fixture.get(QStringLiteral("appointments"), id);
        return map ? std::optional(Appointment::fromMap(*map)) : std::nullopt;
    }

    ReservationCallbacks recorder() {
        return {
            .create =
                [this](const DateTime& start, const std::optional<QString>& staffId,
                       const std::optional<QString>& placeId) {
                    opened.push_back({QStringLiteral("create"), start, staffId, placeId, {}});
                },
            .edit =
                [this](const Appointment& a) {
                    opened.push_back({QStringLiteral("edit"), {}, {}, {}, a.id});
                },
            .whatsApp =
                [this](const Appointment& a) {
                    opened.push_back({QStringLiteral("whatsApp"), {}, {}, {}, a.id});
                },
        };
    }

    ReservationCalendar& open() {
        reload();
        auto* page = new CitasPage(store(), recorder());
        app->navigator().push(page, page->windowTitle());
        QCoreApplication::processEvents();
        return page->calendar();
    }
    ReservationCalendar& calendar() const {
        return qobject_cast<CitasPage*>(app->navigator().top()->content())->calendar();
    }
    TimelineBody& body() const { return calendar().timelineView().body(); }
    MonthGrid& month() const { return calendar().monthGrid(); }
    QString message() const { return app->messages().currentText(); }

    // A control of the calendar's page, its title bar's actions included.
    template <typename Widget = QPushButton> Widget* find(const QString& name) const {
        return app->navigator().top()->findChild<Widget*>(name);
    }
    void click(const QString& name) const {
        auto* button = find<QAbstractButton>(name);
        QVERIFY2(button != nullptr, qPrintable(name));
        button->click();
        QCoreApplication::processEvents();
    }
    // Scrolls the timeline so that the hour is at the top of its body.
    void scrollTo(int hour) const {
        calendar().timelineView().verticalScroll().verticalScrollBar()->setValue(hour * 72);
        QCoreApplication::processEvents();
    }

    // The block rectangle of the appointment in a timeline column, in the body's coordinates.
    std::optional<QRectF> blockOf(const QString& id, int column) const {
        for (const PlacedBlock& block : body().blocksOf(column)) {
            if (block.appointment->id == id)
                return block.rect.translated(body().columnLeft(column), 0);
        }
        return std::nullopt;
    }
    QStringList idsIn(int column) const {
        QStringList ids;
        for (const PlacedBlock& block : body().blocksOf(column))
            ids.append(block.appointment->id);
        return ids;
    }
};

// Presses at `from`, moves past the drag distance and to `to`, and releases there: all in the
// canvas's coordinates, the canvas keeping the pointer as a pressed widget does.
inline void dragOn(QWidget& canvas, QPoint from, QPoint to) {
    const auto send = [&canvas](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(canvas.mapToGlobal(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 2), Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

inline void tapOn(QWidget& canvas, QPoint at) {
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

} // namespace velto::test
