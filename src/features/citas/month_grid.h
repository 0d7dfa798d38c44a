#pragma once

#include "features/citas/calendar_canvas.h"

#include <QDate>
#include <QSize>
#include <vector>

namespace velto {

// Six weeks of a month, Monday first: each cell with its day, its first three appointments as compact
// blocks and "+N más" for the rest. The header or that text opens the day.
class MonthGrid : public CalendarCanvas {
    Q_OBJECT

public:
    static constexpr int cellCount = 42;
    static constexpr int minCellWidth = 110;
    static constexpr int minCellHeight = 125;
    static constexpr int shownPerCell = 3;

    explicit MonthGrid(const VeltoStore& store, QWidget* parent = nullptr);

    // `byDay` holds the appointments of the 42 days from the grid's first cell, each sorted by start.
    void setMonth(QDate selected, const std::vector<std::vector<const Appointment*>>& byDay, QSize cell);

    std::optional<Hit> blockAt(QPoint at) const override;
    std::optional<DateTime> dropStart(QPoint pointer, QPoint cardTop,
                                      const Appointment& dragged) const override;

    QDate firstDay() const { return first; }
    QRect cellRect(int index) const;
    // The compact blocks of a cell, in this widget's coordinates.
    std::vector<Hit> blocksOf(int index) const;
    // The "+N más" text of a cell; empty when every appointment shows.
    QString moreText(int index) const;
    QRect headerRect(int index) const;

signals:
    void dayOpened(QDate day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void emptyTapped(QPoint at) override;
    QRectF dropTint(QPoint at) const override;

private:
    std::optional<int> cellAt(QPoint at) const;
    QRect moreRect(int index) const;
    void paintCell(QPainter& painter, int index) const;

    QDate first;
    int month = 0;
    QSize cell{minCellWidth, minCellHeight};
    std::vector<std::vector<const Appointment*>> days;
};

} // namespace velto
