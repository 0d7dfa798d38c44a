#include "features/citas/calendar_toolbar.h"

#include "core/clock.h"
#include "features/citas/calendar_dates.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/responsive_dialog.h"
#include "widgets/segment_choice.h"
#include "widgets/still_shown.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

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
    connect(today, &QPushButton::clicked, this, [this] { select(now().date()); });
    auto* previous = new IconButton(QStringLiteral("chevron_left"), QStringLiteral("Anterior"), this);
    previous->setObjectName(QStringLiteral("calendarPrevious"));
    connect(previous, &QToolButton::clicked, this,
            [this] { select(navigatedDate(this->state.selectedDate, this->state.view, -1)); });
    auto* next = new IconButton(QStringLiteral("chevron_right"), QStringLiteral("Siguiente"), this);
    next->setObjectName(QStringLiteral("calendarNext"));
    connect(next, &QToolButton::clicked, this,
            [this] { select(navigatedDate(this->state.selectedDate, this->state.view, 1)); });
    title->setObjectName(QStringLiteral("calendarTitle"));
    title->setProperty("veltoRole", QStringLiteral("text"));
    connect(title, &QPushButton::clicked, this, [this] { pickDate(); });

    QWidget* segments = segmentRow(views, QStringLiteral("calendarView"),
                                   {{QStringLiteral("Día"), static_cast<int>(ReservationView::day)},
                                    {QStringLiteral("Semana"), static_cast<int>(ReservationView::week)},
                                    {QStringLiteral("Mes"), static_cast<int>(ReservationView::month)}},
                                   this);
    segments->setMinimumWidth(390);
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
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* picker = new QCalendarWidget(body);
    picker->setObjectName(QStringLiteral("calendarDatePicker"));
    picker->setMinimumDate(QDate(2020, 1, 1));
    picker->setMaximumDate(QDate(2100, 1, 1));
    picker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    picker->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    // After the locale, which brings its own first day.
    picker->setFirstDayOfWeek(Qt::Monday);
    picker->setSelectedDate(state.selectedDate);
    column->addWidget(picker);
    const QPointer<QWidget> shown(this);
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(this, QStringLiteral("Ir a la fecha"), body);
    dialog->setObjectName(QStringLiteral("calendarDateDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Aceptar"), dialogConfirmed, true);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog == nullptr)
        co_return;
    const QDate picked = picker->selectedDate();
    dialog->deleteLater();
    if (answer == dialogConfirmed && stillShown(shown))
        select(picked);
}

} // namespace velto
