#pragma once

#include "features/citas/calendar_state.h"

#include <QScrollArea>

class QHBoxLayout;
class QLabel;

namespace velto {

class VeltoStore;

// The places filter: "Todos", a chip per active place and "Sin espacio", in a row that scrolls sideways.
class PlaceFilterRow : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int rowHeight = 52;

    PlaceFilterRow(const VeltoStore& store, ReservationCalendarState& state, QWidget* parent = nullptr);

    void refresh();

signals:
    void stateChanged();

private:
    void toggle(const FilterId& id);

    const VeltoStore& store;
    ReservationCalendarState& state;
    QWidget* chips;
    QHBoxLayout* row;
    QString shownKey;
};

} // namespace velto
