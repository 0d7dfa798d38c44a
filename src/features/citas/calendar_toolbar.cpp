/*
 * Lets the user move the calendar's date and switch its view by writing into a
 * ReservationCalendarState held by reference, which must outlive the toolbar. A change is stored
 * first and then announced with stateChanged. The toolbar does not update itself at that point:
 * the title and the chosen segment follow only when refresh() is called.
 */
#include "features/citas/calendar_toolbar.h"

#include "core/clock.h"
#include "features/citas/calendar_dates.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/segment_choice.h"
#include "widgets/still_shown.h"

#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>

namespace velto {

namespace {

constexpr int toolbarSpacing = 8;

} // namespace

CalendarToolbar::CalendarToolbar(ReservationCalendarState& state, QWidget* parent)
    : QWidget(parent)
    , state(state)
    , title(new QPushButton(this)) {
    setObjectName(QStringLiteral("calendarToolbar"));
    auto* today = new QPushButton(QStringLiteral("Hoy"), this);
    today->setObjectName(QStringLiteral("calendarToday"));
    // The clock is read at each click, so the button stays right on a page left open past
    // midnight.
    connect(today, &QPushButton::clicked, this, [this] { select(now().date()); });
    auto* previous = new IconButton(QStringLiteral("chevron_left"), QStringLiteral("Anterior"), this);
    previous->setObjectName(QStringLiteral("calendarPrevious"));
    // Inside these lambdas `this->state` means the member, since the constructor's parameter of
    // the same name hides it.
    connect(previous, &QToolButton::clicked, this,
            [this] { select(navigatedDate(this->state.selectedDate, this->state.view, -1)); });
    auto* next = new IconButton(QStringLiteral("chevron_right"), QStringLiteral("Siguiente"), this);
    next->setObjectName(QStringLiteral("calendarNext"));
    connect(next, &QToolButton::clicked, this,
            [this] { select(navigatedDate(this->state.selectedDate, this->state.view, 1)); });
    title->setObjectName(QStringLiteral("calendarTitle"));
    title->setProperty("veltoRole", QStringLiteral("text"));
    connect(title, &QPushButton::clicked, this, [this] { pickDate(); });

    // This call has to set `views` before the connect below uses it. The segment ids are the
    // values of ReservationView, which the click handler casts back.
    QWidget* segments = segmentRow(views, QStringLiteral("calendarView"),
                                   {{QStringLiteral("Día"), static_cast<int>(ReservationView::day)},
                                    {QStringLiteral("Semana"), static_cast<int>(ReservationView::week)},
                                    {QStringLiteral("Mes"), static_cast<int>(ReservationView::month)}},
                                   this);
    segments->setMinimumWidth(390);
    // idClicked reports clicks, not buttons checked from code, so marking the chosen segment that
    // way does not count as a new choice.
    connect(views, &QButtonGroup::idClicked, this, [this](int id) {
        this->state.view = static_cast<ReservationView>(id);
        emit stateChanged();
    });

    auto* row = new FlowLayout(toolbarSpacing, Qt::AlignLeft, this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(today);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(title);
    row->addWidget(segments);
    // Comes last because it needs both the title and the button group.
    refresh();
}

void CalendarToolbar::refresh() {
    title->setText(monthTitle(state.selectedDate));
    showChosenSegment(*views, static_cast<int>(state.view));
}

void CalendarToolbar::select(QDate day) {
    state.selectedDate = day;
    emit stateChanged();
}

QCoro::Task<> CalendarToolbar::pickDate() {
    // The toolbar can be destroyed while the picker is open, so a guarded pointer is taken before
    // the wait.
    const QPointer<QWidget> shown(this);
    const QDate selected = state.selectedDate;
    const QString title = QStringLiteral("Ir a la fecha");
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide.
    const std::optional<QDate> picked =
        co_await velto::pickDate(*this, title, QDate(2020, 1, 1), QDate(2100, 1, 1), selected);
    // A dismissed picker changes nothing, and no member is touched after the wait until the
    // toolbar is known to be still shown.
    if (picked && stillShown(shown))
        select(*picked);
}

} // namespace velto
