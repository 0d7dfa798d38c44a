#pragma once

#include "features/reportes/report_columns.h"

#include <QString>
#include <array>
#include <vector>

namespace velto {

// The numbers a report sorts by.
enum class ReportSortKey { date, amount, qty };

// What a row adds to its report's KPIs, where the cells alone do not tell: the sales and the orders
// keep dollars apart, the kardex tells entries from exits.
struct ReportTally {
    double amount = 0;
    double qty = 0;
    // Sales: a dollar line; orders: a dollar order; kardex: an exit.
    bool flagged = false;
};

// One line of a report: its cells as the table shows them (in the layout's cell order), the numbers
// it sorts by and its share of the KPIs.
struct ReportRow {
    std::vector<QString> cells;
    std::array<double, 3> sortNumbers{};
    ReportTally tally;

    double sortNumber(ReportSortKey key) const { return sortNumbers[static_cast<std::size_t>(key)]; }
};

// The rows of one kind, in the order their source lists them.
struct ReportRows {
    ReportKind kind = ReportKind::overview;
    std::vector<ReportRow> rows;

    const ReportLayout& layout() const { return reportLayout(kind); }
    // The row's text under the key; "" when the kind's rows have no such key.
    QString value(const ReportRow& row, const QString& key) const;
};

// A row from its cells and numbers.
ReportRow makeReportRow(std::vector<QString> cells, double date, double amount, double qty,
                        ReportTally tally = {});

} // namespace velto
