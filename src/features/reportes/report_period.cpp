/*
 * Converts a range of whole days into a half-open span of local time and checks the ranges a user
 * may pick. Leaving out the end midnight lets adjacent periods meet without sharing a record.
 */
#include "features/reportes/report_period.h"

#include "core/format.h"

namespace velto {

namespace {

DateTime reportMidnightOf(QDate day) {
    return DateTime::local(day.year(), day.month(), day.day());
}

} // namespace

ReportPeriod ReportPeriod::monthOf(QDate day) {
    const QDate first(day.year(), day.month(), 1);
    // Going to the next month's 1st and back one day handles every month length: February 2024
    // ends on the 29th.
    return {first, first.addMonths(1).addDays(-1)};
}

DateTime ReportPeriod::from() const {
    return reportMidnightOf(first);
}

DateTime ReportPeriod::to() const {
    return reportMidnightOf(last.addDays(1));
}

bool ReportPeriod::contains(const DateTime& moment) const {
    return !(moment < from()) && moment < to();
}

QString ReportPeriod::text() const {
    return formatDayKey(first) + QStringLiteral(" — ") + formatDayKey(last);
}

QDate firstSelectableReportDay() {
    return {2020, 1, 1};
}

QDate lastSelectableReportDay(const DateTime& moment) {
    return moment.date().addDays(365);
}

// Both bounds are included, and a single-day period passes because first may equal last.
bool acceptsReportPeriod(QDate first, QDate last, const DateTime& moment) {
    return first.isValid() && last.isValid() && first <= last && first >= firstSelectableReportDay() &&
           last <= lastSelectableReportDay(moment);
}

} // namespace velto
