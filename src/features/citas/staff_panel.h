#pragma once

#include "features/citas/calendar_state.h"

#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QVBoxLayout;

namespace velto {

class VeltoStore;

// The calendar's staff filter: "Crear reserva", a month picker of the selected date, a search over
// the staff and a tick per member (inactive ones too) and for "Sin asignar".
class StaffPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideWidth = 245;

    StaffPanel(const VeltoStore& store, ReservationCalendarState& state, QWidget* parent = nullptr);

    // Shows the state and the store's staff again.
    void refresh();

signals:
    // The panel changed the state: the calendar redraws.
    void stateChanged();
    void bookRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildRows();
    QString rowsKey() const;
    void setHidden(const FilterId& id, bool hidden);

    const VeltoStore& store;
    ReservationCalendarState& state;
    QCalendarWidget* picker;
    QLineEdit* search;
    QWidget* rows;
    QVBoxLayout* rowLayout;
    QString shownKey;
};

} // namespace velto
