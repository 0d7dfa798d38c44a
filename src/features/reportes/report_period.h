#pragma once

#include "core/date_time.h"

#include <QDate>
#include <QString>

namespace velto {

// The days a report covers, both included.
struct ReportPeriod {
    QDate first;
    QDate last;

    // The month of that day, from its 1st to its last day.
    static ReportPeriod monthOf(QDate day);

    // Local midnight starting the first day.
    DateTime from() const;
    // Local midnight starting the day after the last one.
    DateTime to() const;
    // Whether a record created at that moment belongs to the period.
    bool contains(const DateTime& moment) const;
    // "2026-03-01 — 2026-03-31", the text of the period button.
    QString text() const;

    bool operator==(const ReportPeriod&) const = default;
};

// The period picker's bounds: from 2020-01-01 to one year (365 days) after the current moment.
QDate firstSelectableReportDay();
QDate lastSelectableReportDay(const DateTime& moment);
// Whether the picker may confirm that range at that moment: first not after last, both within bounds.
bool acceptsReportPeriod(QDate first, QDate last, const DateTime& moment);

} // namespace velto
