/*
 * Turns the rows left after filtering into the KPI cards shown with a report. reportKpis adds up
 * the tallies of the kept rows once, in a single KeptReportTally, and then picks the cards for the
 * report's kind from those sums. The sums are split by each tally's flag, whose meaning depends on
 * the kind: dollar rows for sales and purchase orders, exits for the kardex. Numbers become text
 * only at the end, so no sum is made from rounded values.
 */
#include "features/reportes/report_kpis.h"

#include "core/format.h"
#include "domain/units/quantity_format.h"

namespace velto {

namespace {

// The sums of the kept rows' tallies: of all of them, of the flagged ones and of the others.
struct KeptReportTally {
    // The flagged and plain parts add up to the totals. A row counts in exactly one of them.
    qsizetype count = 0;
    double amount = 0;
    double qty = 0;
    double flaggedAmount = 0;
    double flaggedQty = 0;
    qsizetype flaggedCount = 0;
    double plainAmount = 0;
    double plainQty = 0;
};

// The positions in `kept` index rows.rows directly and are not checked, so they must come from the
// same ReportRows. An empty list gives zero in each sum.
KeptReportTally keptReportTally(const ReportRows& rows, const std::vector<int>& kept) {
    KeptReportTally sums;
    sums.count = qsizetype(kept.size());
    for (const int at : kept) {
        const ReportTally& tally = rows.rows[static_cast<std::size_t>(at)].tally;
        sums.amount += tally.amount;
        sums.qty += tally.qty;
        if (tally.flagged) {
            sums.flaggedAmount += tally.amount;
            sums.flaggedQty += tally.qty;
            ++sums.flaggedCount;
        } else {
            sums.plainAmount += tally.amount;
            sums.plainQty += tally.qty;
        }
    }
    return sums;
}

QString kpiCountText(qsizetype count) {
    return QString::number(count);
}

// The peso rows' amount, then the dollar rows' apart when there are any: each the sum of its rows.
std::vector<ReportKpi> amountKpis(const KeptReportTally& sums) {
    // Pesos and dollars are never added together. Rows of 100 and 50 pesos and one of 20 dollars
    // give an "Importe" of 150 and an "Importe USD" of 20. The peso card is present even when its
    // sum is zero, while the dollar card depends on the number of flagged rows, not on their
    // amount.
    std::vector<ReportKpi> kpis{{QStringLiteral("Importe"), money().format(sums.plainAmount)}};
    if (sums.flaggedCount > 0)
        kpis.push_back({QStringLiteral("Importe USD"), moneyUsd().format(sums.flaggedAmount)});
    return kpis;
}

std::vector<ReportKpi> salesReportKpis(const KeptReportTally& sums) {
    std::vector<ReportKpi> kpis = amountKpis(sums);
    kpis.push_back({QStringLiteral("Líneas"), kpiCountText(sums.count)});
    // Lines and units cover both currencies, since a quantity can be added whatever the price was
    // in.
    kpis.push_back({QStringLiteral("Unidades"), formatQtyTwoPlaces(sums.qty)});
    return kpis;
}

std::vector<ReportKpi> purchaseOrderReportKpis(const KeptReportTally& sums) {
    std::vector<ReportKpi> kpis = amountKpis(sums);
    kpis.push_back({QStringLiteral("Órdenes"), kpiCountText(sums.count)});
    return kpis;
}

// Here the flag separates exits from entries. The exits are subtracted, so the exit rows'
// quantities have to be positive: 10 in and 4 out give a net of 6.
std::vector<ReportKpi> kardexReportKpis(const KeptReportTally& sums) {
    const double entries = sums.plainQty;
    const double exits = sums.flaggedQty;
    return {{QStringLiteral("Entradas"), formatQtyTwoPlaces(entries)},
            {QStringLiteral("Salidas"), formatQtyTwoPlaces(exits)},
            {QStringLiteral("Neto del periodo"), formatQtyTwoPlaces(entries - exits)}};
}

} // namespace

// The cards follow the search and the category because only kept rows are summed. The overview
// returns none here; its figures come from reportOverviewFigures.
std::vector<ReportKpi> reportKpis(const ReportRows& rows, const std::vector<int>& kept) {
    const KeptReportTally sums = keptReportTally(rows, kept);
    switch (rows.kind) {
    case ReportKind::overview:
        return {};
    case ReportKind::sales:
        return salesReportKpis(sums);
    case ReportKind::purchases:
        return {{QStringLiteral("Costo"), money().format(sums.amount)},
                {QStringLiteral("Líneas"), kpiCountText(sums.count)}};
    case ReportKind::purchaseOrders:
        return purchaseOrderReportKpis(sums);
    case ReportKind::kardex:
        return kardexReportKpis(sums);
    case ReportKind::stockByLocation:
        return {{QStringLiteral("Artículos"), kpiCountText(sums.count)},
                {QStringLiteral("Unidades"), formatQtyTwoPlaces(sums.qty)}};
    case ReportKind::lowStock:
    case ReportKind::slowMoving:
        return {{QStringLiteral("Artículos"), kpiCountText(sums.count)}};
    case ReportKind::expiry:
        return {{QStringLiteral("Lotes"), kpiCountText(sums.count)}};
    case ReportKind::production:
        return {{QStringLiteral("Lotes"), kpiCountText(sums.count)},
                {QStringLiteral("Unidades"), formatQtyTwoPlaces(sums.qty)},
                {QStringLiteral("Costo"), money().format(sums.amount)}};
    case ReportKind::productionConsumption:
        return {{QStringLiteral("Líneas"), kpiCountText(sums.count)},
                {QStringLiteral("Costo insumos"), money().format(sums.amount)}};
    case ReportKind::productionCapacity:
        break;
    }
    return {{QStringLiteral("Productos"), kpiCountText(sums.count)}};
}

} // namespace velto
