#pragma once

#include "features/citas/reservation_callbacks.h"

#include <QWidget>

namespace velto {

class ReservationCalendar;
class VeltoStore;

// The appointments section: the reservation calendar, whose bookings, edits and WhatsApp requests go
// to the callbacks its opener gives.
class CitasPage : public QWidget {
    Q_OBJECT

public:
    CitasPage(VeltoStore& store, ReservationCallbacks callbacks, QWidget* parent = nullptr);

    ReservationCalendar& calendar() const { return *shown; }

private:
    ReservationCalendar* shown;
};

} // namespace velto
