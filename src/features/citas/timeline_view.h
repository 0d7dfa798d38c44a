#pragma once

#include "domain/models/customers/appointment.h"

#include <QDate>
#include <QWidget>
#include <vector>

class QScrollArea;

namespace velto {

class DayHeadings;
class TimelineBody;
class VeltoStore;

// The day and week views: a row of day headings over the timeline's body, which scrolls up and down;
// both scroll sideways together when the columns are wider than the window.
class TimelineView : public QWidget {
    Q_OBJECT

public:
    explicit TimelineView(const VeltoStore& store, QWidget* parent = nullptr);

    // Shows the days from `firstDay`, one per entry of `byDay`.
    void setDays(QDate firstDay, std::vector<std::vector<const Appointment*>> byDay);

    TimelineBody& body() const { return *timelineBody; }
    QScrollArea& verticalScroll() const { return *bodyScroll; }
    QScrollArea& horizontalScroll() const { return *sideScroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QScrollArea* sideScroll;
    QScrollArea* bodyScroll;
    QWidget* content;
    DayHeadings* headings;
    TimelineBody* timelineBody;
    QDate first;
    bool positioned = false;
    std::vector<std::vector<const Appointment*>> days;
};

} // namespace velto
