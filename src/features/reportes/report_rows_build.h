#pragma once

#include "features/reportes/report_period.h"
#include "features/reportes/report_pipeline.h"
#include "features/reportes/sales_report_rows.h"

#include <chrono>
#include <memory>
#include <optional>
#include <span>

namespace velto {

class VeltoStore;

// A kind's rows over a period built a slice at a time, so that a report of a hundred thousand tickets
// never holds the window: the sales a few tickets at a time, the other kinds whole in their first
// slice. It reads the store's lists where they are, so it is dropped when the store changes.
class ReportRowsBuild {
public:
    ReportRowsBuild(VeltoStore& store, ReportKind kind, const ReportPeriod& period);

    ReportKind kind() const { return rows->rows().kind; }
    const ReportPeriod& period() const { return range; }
    // Builds for about `budget`, at least one ticket; true once every row is built.
    bool step(std::chrono::nanoseconds budget);
    bool done() const { return finished; }
    // The share built so far, from 0 to 1.
    double progress() const;
    // Every row, once done.
    std::shared_ptr<const ReportRowSet> result() const { return rows; }

private:
    VeltoStore& store;
    ReportPeriod range;
    std::shared_ptr<ReportRowSet> rows;
    // The sales kind only: the period's tickets, oldest first, read from the newest.
    std::optional<SalesReportRowWriter> salesWriter;
    std::span<const Sale> sales;
    std::size_t salesLeft = 0;
    bool finished = false;
};

} // namespace velto
