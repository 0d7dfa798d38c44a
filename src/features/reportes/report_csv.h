#pragma once

#include "features/reportes/report_columns.h"
#include "features/reportes/report_period.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace velto {

class ReportResult;

// A report as a file for a spreadsheet, and what the share sheet is told about it.
struct ReportExport {
    QByteArray bytes;
    QString fileName;
    QString mimeType = QStringLiteral("text/csv");
    // "Ventas · 2026-03-01 a 2026-03-31".
    QString shareText;
    QString title;
};

// Every run of characters other than ASCII letters and digits becomes one "-", without one at either end.
QString reportSlug(const QString& text);

// The header of the visible columns, then one line per row of the result, all pages, in its order.
ReportExport reportExport(const ReportResult& result, const std::vector<ReportColumn>& visible,
                          const ReportPeriod& period);

} // namespace velto
