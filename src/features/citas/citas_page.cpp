/*
 * Fills a widget with one ReservationCalendar, edge to edge, and keeps its own window title equal
 * to the calendar's: copied once at construction, then again whenever the calendar signals a
 * change.
 */
#include "features/citas/citas_page.h"

#include "features/citas/reservation_calendar.h"

#include <QVBoxLayout>

namespace velto {

CitasPage::CitasPage(VeltoStore& store, ReservationCallbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , shown(new ReservationCalendar(store, std::move(callbacks), this)) {
    setObjectName(QStringLiteral("citasPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown);
    setWindowTitle(shown->windowTitle());
    connect(shown, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

} // namespace velto
