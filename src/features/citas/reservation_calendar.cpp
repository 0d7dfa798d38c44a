/*
 * Runs the calendar around one shared state, current, holding the date, the view and the filters.
 * The toolbar, place filter and staff panel write to it and emit stateChanged; refresh then brings
 * them all into line and hands the filtered appointments to the month grid or the timeline,
 * whichever the view calls for. Both canvases report previews and drags to the same handlers.
 * Changes to appointments go to the store or the callbacks. Previewing, charging and the panel's
 * sheet are coroutines, so after each wait they check that the calendar is still there and look up
 * the appointment they need again.
 */
#include "features/citas/reservation_calendar.h"

#include "core/clock.h"
#include "data/store/velto_store.h"
#include "features/agenda/stored_appointment.h"
#include "features/caja/ticket_replacement.h"
#include "features/citas/appointment_look.h"
#include "features/citas/appointment_preview.h"
#include "features/citas/calendar_dates.h"
#include "features/citas/calendar_layout.h"
#include "features/citas/calendar_legend.h"
#include "features/citas/calendar_toolbar.h"
#include "features/citas/month_grid.h"
#include "features/citas/place_filter_row.h"
#include "features/citas/staff_panel.h"
#include "features/citas/timeline_body.h"
#include "features/citas/timeline_view.h"
#include "theme/velto_theme.h"
#include "widgets/adaptive_action.h"
#include "widgets/drag/drag_carrier.h"
#include "widgets/failure_text.h"
#include "widgets/labels/elided_label.h"
#include "widgets/message_bar.h"
#include "widgets/page_header.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace velto {

namespace {

// The margins come off on both sides, which leaves 196 for the summary before it wraps.
constexpr int cardWidth = 220;
constexpr int cardMargin = 12;
// The staff panel's sheet: most of the window's height, as wide as a phone's sheet at most.
constexpr AdaptiveSheetCaps staffSheetCaps{.dialogInsetX = 40,
                                           .dialogInsetY = 28,
                                           .maxWidth = 560,
                                           .dialogHeightShare = 0.85,
                                           .sheetHeightShare = 0.85};

// The card that follows the pointer while an appointment is dragged.
QWidget* dragCard(const QString& summary, const VeltoTheme& theme) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("dragCard"));
    card->setFixedWidth(cardWidth);
    card->setStyleSheet(QStringLiteral("QFrame#dragCard { background: %1; border-radius: 8px; }")
                            .arg(theme.card.name(QColor::HexArgb)));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 90));
    card->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    auto* text = new QLabel(summary, card);
    text->setWordWrap(true);
    layout->addWidget(text);
    // The width is fixed, so this settles the height that the wrapped text needs.
    card->adjustSize();
    return card;
}

// The one id the filter leaves showing, or none when several or no ids remain. Of a, b and c with
// a and c hidden it gives b; with only a hidden two remain and it gives nothing. A list of one id
// that isn't hidden gives that id, even with no filter set.
std::optional<QString> onlyOneLeft(const std::vector<QString>& ids, const std::set<FilterId>& hidden) {
    std::optional<QString> left;
    int count = 0;
    for (const QString& id : ids) {
        if (hidden.contains(id))
            continue;
        left = id;
        ++count;
    }
    return count == 1 ? left : std::nullopt;
}

} // namespace

ReservationCalendar::ReservationCalendar(VeltoStore& store, ReservationCallbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , callbacks(std::move(callbacks))
    , header(new PageHeader(QMargins(24, 16, 16, 8), this))
    , teamAction(new AdaptiveAction(
          QStringLiteral("Calendarios del equipo"), QStringLiteral("groups"), [this] { toggleStaffPanel(); },
          false, this))
    , panel(nullptr)
    , panelDivider(new QFrame(this))
    , toolbar(nullptr)
    , places(nullptr)
    , views(new QStackedWidget(this))
    , timeline(new TimelineView(store, views))
    , monthScroll(new QScrollArea(views))
    , month(new MonthGrid(store)) {
    setObjectName(QStringLiteral("reservationCalendar"));
    // Set before the panel, toolbar and place filter are built: they hold a reference to current,
    // and the panel already reads the date in its constructor.
    current.selectedDate = now().date();
    panel = new StaffPanel(store, current, this);
    panel->setFixedWidth(StaffPanel::wideWidth);
    toolbar = new CalendarToolbar(current, this);
    places = new PlaceFilterRow(store, current, this);

    header->title().setObjectName(QStringLiteral("calendarPageTitle"));
    teamAction->setObjectName(QStringLiteral("calendarTeam"));
    auto* newBooking = new AdaptiveAction(
        QStringLiteral("Nueva reserva"), QStringLiteral("add"),
        [this] { book(slotStart(current.selectedDate, 18)); }, true, this);
    newBooking->setObjectName(QStringLiteral("calendarNewBooking"));
    header->addAction(teamAction);
    header->addAction(newBooking);

    panelDivider->setProperty("veltoRole", QStringLiteral("verticalDivider"));
    monthScroll->setObjectName(QStringLiteral("monthScroll"));
    monthScroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the grid, which was made without a parent. It isn't told
    // to resize its widget, so the grid keeps the fixed size setMonth gives it and scrolls when
    // that is larger than the viewport.
    monthScroll->setWidget(month);
    views->addWidget(timeline);
    views->addWidget(monthScroll);

    auto* calendarColumn = new QVBoxLayout;
    calendarColumn->setContentsMargins(16, 8, 16, 0);
    calendarColumn->setSpacing(8);
    calendarColumn->addWidget(toolbar);
    calendarColumn->addWidget(places);
    calendarColumn->addWidget(calendarLegend(this));
    calendarColumn->addWidget(views, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(panel);
    body->addWidget(panelDivider);
    body->addLayout(calendarColumn, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header);
    page->addLayout(body, 1);

    connect(toolbar, &CalendarToolbar::stateChanged, this, &ReservationCalendar::refresh);
    connect(places, &PlaceFilterRow::stateChanged, this, &ReservationCalendar::refresh);
    connect(panel, &StaffPanel::stateChanged, this, &ReservationCalendar::refresh);
    connect(panel, &StaffPanel::bookRequested, this, [this] { book(slotStart(current.selectedDate, 18)); });
    connect(&timeline->body(), &TimelineBody::slotTapped, this, &ReservationCalendar::book);
    connect(month, &MonthGrid::dayOpened, this, [this](QDate day) {
        // Both are set before the one refresh, so the day view opens directly on the day tapped.
        current.selectedDate = day;
        current.view = ReservationView::day;
        refresh();
    });
    // Both canvases are wired for good, though the stack shows one at a time; canvasAt leaves out
    // the hidden one.
    connectCanvas(timeline->body());
    connectCanvas(*month);
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

ReservationCalendar::~ReservationCalendar() {
    // The carrier is built on the window, not on this widget, so a drag cut short is cleared away
    // here. The pointer is null when no card is left, and deleting null does nothing.
    delete carrier;
}

void ReservationCalendar::connectCanvas(CalendarCanvas& canvas) {
    connect(&canvas, &CalendarCanvas::previewRequested, this,
            [this](const Appointment& appointment) { preview(appointment); });
    connect(&canvas, &CalendarCanvas::dragStarted, this, &ReservationCalendar::startDrag);
    connect(&canvas, &CalendarCanvas::dragMoved, this, &ReservationCalendar::followDrag);
    connect(&canvas, &CalendarCanvas::dragDropped, this, &ReservationCalendar::dropDrag);
}

bool ReservationCalendar::isWide() const {
    // Measured on the whole window, so showing or hiding the panel can't change the answer.
    return window()->width() >= wideFrom;
}

void ReservationCalendar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once only, at the first show: a window 640 wide starts in the day view, one of 700 keeps the
    // view it has. Later shows leave the user's choice of view alone.
    if (!current.firstLayoutDone) {
        current.firstLayoutDone = true;
        if (window()->width() < dayViewBelow)
            current.view = ReservationView::day;
    }
    refresh();
}

void ReservationCalendar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel's place beside the calendar and the month's cell size both depend on the width.
    refresh();
}

// Brings each part into line with current and the store. It also runs in answer to the parts' own
// stateChanged, so the refresh of a part must not emit that signal, or the two would call each
// other without end.
void ReservationCalendar::refresh() {
    const GiroConfig& vocab = store.vocab();
    setWindowTitle(vocab.agendaLabel);
    header->title().setFullText(vocab.agendaLabel);
    const bool panelBeside = isWide() && current.staffPanelShown;
    panel->setVisible(panelBeside);
    panelDivider->setVisible(panelBeside);
    panel->refresh();
    // Set while the panel is open in a sheet, and null again by itself once that panel is
    // destroyed. Both panels work on the same current, so either may have changed what the other
    // shows.
    if (sheetPanel != nullptr)
        sheetPanel->refresh();
    toolbar->refresh();
    places->refresh();
    showAppointments();
}

void ReservationCalendar::showAppointments() {
    const std::vector<const Appointment*> visible = visibleAppointments(store.lists().appointments, current);
    if (current.view == ReservationView::month) {
        views->setCurrentWidget(monthScroll);
        // The grid scrolls down, so its width leaves room for that scroll bar.
        const QSize area =
            monthScroll->viewport()->size() - QSize(monthScroll->verticalScrollBar()->sizeHint().width(), 0);
        // The cells share out the viewport but never go below their least size. An area of 985 by
        // 700 gives a width of 140; the height of 116 is raised to 125, so the grid is 750 tall
        // and scrolls.
        const QSize cell(std::max(MonthGrid::minCellWidth, area.width() / 7),
                         std::max(MonthGrid::minCellHeight, area.height() / 6));
        // The lists begin at the grid's first cell, which may lie in the month before, because
        // setMonth works out the same first day for itself.
        month->setMonth(
            current.selectedDate,
            appointmentsByDay(visible, monthGridStart(current.selectedDate), MonthGrid::cellCount), cell);
        return;
    }
    views->setCurrentWidget(timeline);
    const int dayCount = current.view == ReservationView::week ? 7 : 1;
    // The same first day goes to the grouping and to the timeline, or appointments would stand
    // under the wrong dates.
    const QDate first = firstShownDay(current.selectedDate, current.view);
    timeline->setDays(first, appointmentsByDay(visible, first, dayCount));
}

void ReservationCalendar::book(const DateTime& start) {
    // Only active staff and places are counted, so an inactive one left unhidden doesn't prevent a
    // preset. The filters' entry for "none" is no id and plays no part either.
    std::vector<QString> staffIds;
    for (const StaffMember& member : store.activeStaff())
        staffIds.push_back(member.id);
    std::vector<QString> placeIds;
    for (const ServicePlace& place : store.activePlaces())
        placeIds.push_back(place.id);
    // Calling an empty std::function throws, so a calendar given no create callback ignores the
    // request.
    if (callbacks.create)
        callbacks.create(start, onlyOneLeft(staffIds, current.hiddenStaff),
                         onlyOneLeft(placeIds, current.hiddenPlaces));
}

void ReservationCalendar::move(const Appointment& appointment, const DateTime& start) {
    if (start == appointment.startAt)
        return;
    // The new start goes into a copy, which leaves the caller's appointment as it was. If the
    // store refuses it, the user sees the reason and not the message that the booking was moved.
    Appointment moved = appointment.copyWith(start);
    try {
        store.saveAppointment(moved);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        return;
    }
    showMessage(this, QStringLiteral("Reserva reprogramada. Confirma el nuevo horario con el cliente."));
}

// Takes its appointment by value: the coroutine goes on after its caller has returned, when a
// reference could have become invalid.
QCoro::Task<> ReservationCalendar::preview(Appointment appointment) {
    const QPointer<QWidget> shown(this);
    const std::optional<PreviewChoice> choice = co_await askAppointmentPreview(*this, store, appointment);
    // The calendar may have been closed during the wait, so this comes before any use of its
    // members. No choice means the preview was dismissed.
    if (!stillShown(shown) || !choice)
        co_return;
    // Acted on as stored now: writing back the copy shown would undo what a sync changed meanwhile.
    std::optional<Appointment> stored = storedAppointment(store, appointment.id);
    // Deleted while the preview was open, so nothing is left to act on.
    if (!stored)
        co_return;
    switch (*choice) {
    case PreviewChoice::edit:
        if (callbacks.edit)
            callbacks.edit(*stored);
        break;
    case PreviewChoice::whatsApp:
        if (callbacks.whatsApp)
            callbacks.whatsApp(*stored);
        break;
    case PreviewChoice::confirm:
        // A refused confirmation shows nothing; the block simply keeps its colour.
        try {
            store.markClientConfirmed(*stored);
        } catch (const std::exception&) {
        }
        break;
    case PreviewChoice::charge:
        // Not awaited: the charge runs on as a task of its own while this one ends.
        charge(*stored);
        break;
    }
}

// Asks how to charge, puts the appointment on a ticket and goes to the till. Cancelling or a
// refusal by the store leaves the user on the calendar.
QCoro::Task<> ReservationCalendar::charge(Appointment appointment) {
    const QPointer<QWidget> shown(this);
    const ChargeWay way = co_await makeWayToCharge(*this, store, ChargedRecord::of(store, appointment));
    if (way == ChargeWay::cancelled || !stillShown(shown))
        co_return;
    // Looked up after the wait, like in preview. If it is gone, loading a ticket anew has no
    // purpose and ends here; any other way skips the adding below but still goes on to the till.
    const std::optional<Appointment> stored = storedAppointment(store, appointment.id);
    if (way == ChargeWay::loadAnew && !stored)
        co_return;
    try {
        // The ticket it goes to may charge only the opportunity the appointment was booked out of.
        if (way == ChargeWay::loadAnew)
            store.chargeAppointment(*stored);
        else if (stored)
            store.addAppointmentToTicket(*stored);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        co_return;
    }
    if (store.state().section != VeltoSection::caja)
        store.setSection(VeltoSection::caja);
    // Opened from the menu, the calendar lies over the shell: it steps aside for the till.
    if (PushedPage* pushed = PushedPage::of(this))
        pushed->dismiss();
}

QCoro::Task<> ReservationCalendar::toggleStaffPanel() {
    // On a wide window this only flips a flag, which lasts while the window is narrower: the panel
    // is back beside the calendar once there is room.
    if (isWide()) {
        current.staffPanelShown = !current.staffPanelShown;
        refresh();
        co_return;
    }
    const QPointer<QWidget> shown(this);
    auto* panelInSheet = new StaffPanel(store, current);
    // The panel takes the sheet's whole height, which holds its picker and list.
    panelInSheet->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Lets refresh reach this second panel for as long as the sheet has it.
    sheetPanel = panelInSheet;
    connect(panelInSheet, &StaffPanel::stateChanged, this, &ReservationCalendar::refresh);
    connect(panelInSheet, &StaffPanel::bookRequested, this,
            [this] { book(slotStart(current.selectedDate, 18)); });
    auto* sheet = new AdaptiveSheet(*this, panelInSheet, staffSheetCaps);
    sheet->setObjectName(QStringLiteral("staffPanelSheet"));
    // Narrower than where the panel stands beside the calendar, it rises from the bottom.
    sheet->setSheetBelow(wideFrom);
    co_await sheet->open();
    // The sheet may stay open for long, and the calendar may be gone when it closes.
    if (stillShown(shown))
        refresh();
}

// --- Dragging: the card follows the pointer over the window; the canvas under it takes the drop.

void ReservationCalendar::startDrag(const Appointment& appointment, QPoint grabOffset, QPoint globalPointer) {
    // Removes the card of an earlier drag that never came to a drop, so that two can't be on
    // screen.
    delete carrier;
    // A copy, because the store may change and the canvases may be filled anew before the drop.
    dragged = appointment;
    carrier = new DragCarrier(
        *window(), dragCard(appointmentSummary(store, appointment), VeltoTheme::of(this)), grabOffset);
    carrier->follow(globalPointer);
    timeline->body().setDraggedId(appointment.id);
    month->setDraggedId(appointment.id);
}

CalendarCanvas* ReservationCalendar::canvasAt(QPoint globalPointer) const {
    for (CalendarCanvas* canvas :
         {static_cast<CalendarCanvas*>(&timeline->body()), static_cast<CalendarCanvas*>(month)}) {
        // visibleRegion leaves out what is scrolled away or clipped by a parent. The month grid
        // can be taller than its viewport, and a bare check of its rectangle would accept a
        // pointer over the widgets around it.
        if (canvas->isVisible() && canvas->visibleRegion().contains(canvas->mapFromGlobal(globalPointer)))
            return canvas;
    }
    return nullptr;
}

void ReservationCalendar::followDrag(QPoint globalPointer) {
    if (carrier != nullptr)
        carrier->follow(globalPointer);
    CalendarCanvas* target = canvasAt(globalPointer);
    // Each canvas is told, also the one not under the pointer: the empty value takes back the tint
    // of a canvas just left.
    for (CalendarCanvas* canvas :
         {static_cast<CalendarCanvas*>(&timeline->body()), static_cast<CalendarCanvas*>(month)})
        canvas->setDropHover(canvas == target ? std::optional(canvas->mapFromGlobal(globalPointer))
                                              : std::nullopt);
}

void ReservationCalendar::dropDrag(QPoint globalPointer) {
    // Read before the card is deleted on the next line. Without a card the pointer stands in for
    // its corner.
    const QPoint cardTop = carrier != nullptr ? carrier->topLeftGlobal() : globalPointer;
    delete carrier;
    // Emptied before anything is saved, so the drag is over by the time the store reports the
    // change.
    const std::optional<Appointment> moving = std::exchange(dragged, std::nullopt);
    for (CalendarCanvas* canvas :
         {static_cast<CalendarCanvas*>(&timeline->body()), static_cast<CalendarCanvas*>(month)}) {
        // Comes before the early return below, so that a drop outside the canvases also clears the
        // tint and the dragged look.
        canvas->setDropHover(std::nullopt);
        canvas->setDraggedId(QString());
    }
    CalendarCanvas* target = canvasAt(globalPointer);
    if (!moving || target == nullptr)
        return;
    // Each canvas decides what a drop means: the month grid goes by the pointer alone and ignores
    // the card's top. No start means no move.
    const std::optional<DateTime> start =
        target->dropStart(target->mapFromGlobal(globalPointer), target->mapFromGlobal(cardTop), *moving);
    if (start)
        move(*moving, *start);
}

} // namespace velto
