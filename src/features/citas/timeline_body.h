#pragma once

#include "features/citas/calendar_canvas.h"
#include "features/citas/calendar_layout.h"

#include <QDate>
#include <vector>

namespace velto {

// The 24 hours of one or seven days: an hour gutter, then a column per day with its half-hour slots,
// the appointment blocks in lanes and, on today's column, a line at the current time that passes under
// the blocks.
class TimelineBody : public CalendarCanvas {
    Q_OBJECT

public:
    explicit TimelineBody(const VeltoStore& store, QWidget* parent = nullptr);

    // Lays out the days' appointments (each day's sorted by start) in columns `columnWidth` wide.
    void setDays(QDate firstDay, const std::vector<std::vector<const Appointment*>>& byDay,
                 double columnWidth);

    std::optional<Hit> blockAt(QPoint at) const override;
    std::optional<DateTime> dropStart(QPoint pointer, QPoint cardTop,
                                      const Appointment& dragged) const override;

    int dayCount() const { return static_cast<int>(columns.size()); }
    QDate dayOf(int column) const { return columns.at(column).day; }
    double columnWidth() const { return span; }
    // The blocks of one column, in its own coordinates.
    const std::vector<PlacedBlock>& blocksOf(int column) const { return columns.at(column).blocks; }
    // Where a column starts, in this widget's coordinates.
    double columnLeft(int column) const;

signals:
    // A tap on a free slot: that day and half hour.
    void slotTapped(const DateTime& start);

protected:
    void paintEvent(QPaintEvent* event) override;
    void emptyTapped(QPoint at) override;
    QRectF dropTint(QPoint at) const override;

private:
    struct Column {
        QDate day;
        std::vector<PlacedBlock> blocks;
    };

    // The column under an x, none over the gutter or past the last one.
    std::optional<int> columnAt(int x) const;
    void paintColumn(QPainter& painter, int index, const QRect& exposed) const;
    void paintNowLine(QPainter& painter, const Column& column, double left) const;

    std::vector<Column> columns;
    double span = timeline::minColumnWidth;
    // The current time as the columns were built, for today's line.
    DateTime builtAt;
};

} // namespace velto
