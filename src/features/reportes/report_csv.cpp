/*
 * Builds the CSV bytes of a report together with its file name and share text. Header, number
 * flags and cells all follow the same list of visible columns, so they stay aligned.
 */
#include "features/reportes/report_csv.h"

#include "core/format.h"
#include "documents/csv_writer.h"
#include "features/reportes/report_kinds.h"
#include "features/reportes/report_pipeline.h"

namespace velto {

namespace {

// Spelled out as ASCII ranges because QChar::isLetterOrNumber() would also accept accented
// letters.
bool slugKeepsChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

QByteArray reportCsvBytes(const ReportResult& result, const std::vector<ReportColumn>& visible) {
    std::vector<bool> numeric;
    QStringList header;
    for (const ReportColumn& column : visible) {
        numeric.push_back(column.numeric);
        header.append(column.label);
    }
    CsvWriter writer(std::move(numeric));
    writer.addLine(header);
    for (qsizetype at = 0; at < result.rowCount(); ++at) {
        QStringList cells;
        cells.reserve(qsizetype(visible.size()));
        // Values are fetched by key, so hidden columns leave no gap and shift nothing.
        for (const ReportColumn& column : visible)
            cells.append(result.value(at, column.key));
        writer.addLine(cells);
    }
    return writer.bytes();
}

} // namespace

QString reportSlug(const QString& text) {
    QString slug;
    bool inRun = false;
    // inRun stays true through a run of dropped characters, so it yields one dash: "A / B" becomes
    // "A-B" and "Producción" becomes "Producci-n".
    for (const QChar c : text) {
        if (slugKeepsChar(c)) {
            slug += c;
            inRun = false;
        } else if (!inRun) {
            slug += u'-';
            inRun = true;
        }
    }
    if (slug.startsWith(u'-'))
        slug.remove(0, 1);
    if (slug.endsWith(u'-'))
        slug.chop(1);
    return slug;
}

ReportExport reportExport(const ReportResult& result, const std::vector<ReportColumn>& visible,
                          const ReportPeriod& period) {
    const QString firstDay = formatDayKey(period.first);
    ReportExport file;
    file.bytes = reportCsvBytes(result, visible);
    // replace() changes its string, so it works on a copy; the share text below still uses
    // firstDay as it was formatted.
    file.fileName = QStringLiteral("velto-") + reportSlug(reportKindName(result.kind())) + u'-' +
                    QString(firstDay).replace(u'/', u'-') + QStringLiteral(".csv");
    file.shareText =
        result.title() + QStringLiteral(" · ") + firstDay + QStringLiteral(" a ") + formatDayKey(period.last);
    file.title = result.title();
    return file;
}

} // namespace velto
