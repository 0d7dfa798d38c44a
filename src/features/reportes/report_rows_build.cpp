/*
 * Splits the building of a report's rows into slices: the constructor only picks out the period's
 * sales, and each call to step adds rows until its time is spent. The caller repeats step until it
 * returns true, then takes the result. Kinds other than sales ignore the budget.
 */
#include "features/reportes/report_rows_build.h"

#include "data/sales/tickets_between.h"
#include "data/store/velto_store.h"
#include "features/reportes/report_kind_rows.h"

#include <QElapsedTimer>

namespace velto {

ReportRowsBuild::ReportRowsBuild(VeltoStore& store, ReportKind kind, const ReportPeriod& period)
    : store(store)
    , range(period)
    , rows(std::make_shared<ReportRowSet>(kind)) {
    if (kind == ReportKind::sales) {
        salesWriter.emplace(store);
        sales = ticketsBetween(store.lists().sales, period.from(), period.to());
        salesLeft = sales.size();
    }
}

bool ReportRowsBuild::step(std::chrono::nanoseconds budget) {
    if (finished)
        return true;
    if (!salesWriter) {
        rows = std::make_shared<ReportRowSet>(reportKindRows(store, kind(), range));
        finished = true;
        return true;
    }
    if (salesLeft == 0) {
        finished = true;
        return true;
    }
    QElapsedTimer timer;
    timer.start();
    const auto add = [this](ReportRow row) { rows->append(std::move(row)); };
    do {
        // salesLeft counts the tickets left and sits one past the next: with 3 left, sales[2] is
        // read and 2 remain.
        const Sale& sale = sales[--salesLeft];
        if (!sale.voided)
            salesWriter->write(sale, add);
    } while (salesLeft > 0 && std::chrono::nanoseconds(timer.nsecsElapsed()) < budget);
    finished = salesLeft == 0;
    return finished;
}

double ReportRowsBuild::progress() const {
    // Answering here for an empty span avoids dividing by zero. Otherwise 50 tickets left of 200
    // give 0.75.
    if (finished || sales.empty())
        return finished ? 1.0 : 0.0;
    return double(sales.size() - salesLeft) / double(sales.size());
}

} // namespace velto
