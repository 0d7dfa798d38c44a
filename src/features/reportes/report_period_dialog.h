#pragma once

#include "core/date_time.h"
#include "features/reportes/report_period.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

// "Periodo del reporte": two calendars, the first and the last day, bounded from 2020-01-01 to a year
// after `now`. Completes with the confirmed period, or nothing when the dialog was dismissed.
QCoro::Task<std::optional<ReportPeriod>> askReportPeriod(QWidget& screen, ReportPeriod current, DateTime now);

} // namespace velto
