/*
 * Builds the report file and passes it to the platform's share sheet, both inside one try block,
 * so a failure in either step reaches the user as a message.
 */
#include "features/reportes/report_export.h"

#include "features/reportes/report_csv.h"
#include "features/reportes/report_pipeline.h"
#include "platform/platform.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"

#include <exception>

namespace velto {

void exportReport(QWidget& screen, Platform& platform, const ReportResult& result,
                  const std::vector<ReportColumn>& visible, const ReportPeriod& period) {
    try {
        const ReportExport file = reportExport(result, visible, period);
        // What the sheet answers is not used: a dismissed sheet is no failure.
        platform.shareFile(file.bytes, file.fileName, file.mimeType, file.shareText, file.title);
    } catch (const std::exception& failure) {
        // Only exceptions derived from std::exception end here; another thrown type would pass on
        // to the caller.
        showMessage(&screen, QStringLiteral("No se pudo exportar: ") + failureText(failure));
    }
}

} // namespace velto
