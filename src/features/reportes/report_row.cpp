#include "features/reportes/report_row.h"

#include <cmath>
#include <limits>

namespace velto {

namespace {

// A number that is not one sorts after every other, so that the sort's order stays strict.
double reportComparableSortNumber(double number) {
    return std::isnan(number) ? std::numeric_limits<double>::infinity() : number;
}

} // namespace

QString ReportRows::value(const ReportRow& row, const QString& key) const {
    const qsizetype at = layout().cellOf(key);
    return at < 0 || at >= qsizetype(row.cells.size()) ? QString() : row.cells[static_cast<std::size_t>(at)];
}

ReportRow makeReportRow(std::vector<QString> cells, double date, double amount, double qty,
                        ReportTally tally) {
    return {std::move(cells),
            {reportComparableSortNumber(date), reportComparableSortNumber(amount),
             reportComparableSortNumber(qty)},
            tally};
}

} // namespace velto
