#pragma once

#include "features/reportes/report_columns.h"
#include "features/reportes/report_period.h"

#include <vector>

class QWidget;

namespace velto {

class Platform;
class ReportResult;

// Hands the report's CSV of the visible columns to the share sheet. A dismissed sheet shows nothing;
// a failure shows "No se pudo exportar: " and its text under the screen, while it is shown.
void exportReport(QWidget& screen, Platform& platform, const ReportResult& result,
                  const std::vector<ReportColumn>& visible, const ReportPeriod& period);

} // namespace velto
