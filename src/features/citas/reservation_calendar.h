#pragma once

#include "features/citas/calendar_state.h"
#include "features/citas/reservation_callbacks.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QStackedWidget;

namespace velto {

class AdaptiveAction;
class CalendarCanvas;
class CalendarToolbar;
class DragCarrier;
class MonthGrid;
class PageHeader;
class PlaceFilterRow;
class StaffPanel;
class TimelineView;
class VeltoStore;

// The business's appointments by day, week or month, filtered by place and staff. A tap on a free
// half hour books it, a tap on a block previews it, dragging a block moves the appointment.
class ReservationCalendar : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideFrom = 1000;
    static constexpr int dayViewBelow = 700;

    ReservationCalendar(VeltoStore& store, ReservationCallbacks callbacks, QWidget* parent = nullptr);
    ~ReservationCalendar() override;

    const ReservationCalendarState& state() const { return current; }
    // Books at that start with the staff member and the place preset when the filters leave one.
    void book(const DateTime& start);
    // Moves the appointment to that start; the same start writes nothing.
    void move(const Appointment& appointment, const DateTime& start);
    QCoro::Task<> preview(Appointment appointment);
    // Shows or hides the staff panel beside the calendar, or opens it in a bottom sheet on a narrower window.
    QCoro::Task<> toggleStaffPanel();

    TimelineView& timelineView() const { return *timeline; }
    MonthGrid& monthGrid() const { return *month; }
    StaffPanel& staffPanel() const { return *panel; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showAppointments();
    bool isWide() const;
    void connectCanvas(CalendarCanvas& canvas);
    void startDrag(const Appointment& appointment, QPoint grabOffset, QPoint globalPointer);
    void followDrag(QPoint globalPointer);
    void dropDrag(QPoint globalPointer);
    // The canvas shown under the pointer, none elsewhere.
    CalendarCanvas* canvasAt(QPoint globalPointer) const;
    QCoro::Task<> charge(Appointment appointment);

    VeltoStore& store;
    ReservationCallbacks callbacks;
    ReservationCalendarState current;
    PageHeader* header;
    AdaptiveAction* teamAction;
    StaffPanel* panel;
    QWidget* panelDivider;
    CalendarToolbar* toolbar;
    PlaceFilterRow* places;
    QStackedWidget* views;
    TimelineView* timeline;
    QScrollArea* monthScroll;
    MonthGrid* month;
    QPointer<StaffPanel> sheetPanel;
    // The appointment being dragged and the card that follows the pointer.
    std::optional<Appointment> dragged;
    QPointer<DragCarrier> carrier;
};

} // namespace velto
