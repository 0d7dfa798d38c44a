#pragma once

#include "features/reportes/report_row.h"

#include <QString>
#include <vector>

namespace velto {

// One KPI card: its label and its value text.
struct ReportKpi {
    QString label;
    QString value;

    bool operator==(const ReportKpi&) const = default;
};

// The KPIs of the kept rows of a report, given by their positions in `rows`.
std::vector<ReportKpi> reportKpis(const ReportRows& rows, const std::vector<int>& kept);

} // namespace velto
