/*
 * Makes the rows of the kardex report for a period from one of two sources. Recorded stock
 * movements are used when the period has at least one; otherwise the rows are put together from
 * purchases and sales. All three row builders fill the same twelve cells in the same order, with a
 * dash where their source has no value, so the report looks alike either way. One lookups object
 * serves all the rows of a run.
 */
#include "features/reportes/kardex_report_rows.h"

#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "features/reportes/report_lookups.h"

#include <cmath>
#include <limits>

namespace velto {

namespace {

// There is no default case, so a compiler can warn when a new type lacks a text. The last type
// leaves the switch by break and shares the final return, which gives the function a result on
// every path.
QString kardexMovementTypeText(StockMovementType type) {
    switch (type) {
    case StockMovementType::receipt:
        return QStringLiteral("Entrada");
    case StockMovementType::sale:
        return QStringLiteral("Venta");
    case StockMovementType::saleReturn:
        return QStringLiteral("Devolución de venta");
    case StockMovementType::saleVoid:
        return QStringLiteral("Cancelación de venta");
    case StockMovementType::waste:
        return QStringLiteral("Merma");
    case StockMovementType::returnOut:
        return QStringLiteral("Devolución");
    case StockMovementType::adjustment:
        return QStringLiteral("Ajuste");
    case StockMovementType::transferOut:
        return QStringLiteral("Salida por traslado");
    case StockMovementType::transferIn:
        return QStringLiteral("Entrada por traslado");
    case StockMovementType::countAdjust:
        return QStringLiteral("Ajuste por conteo");
    case StockMovementType::opening:
        return QStringLiteral("Inventario inicial");
    case StockMovementType::productionConsume:
        return QStringLiteral("Consumo por preparación");
    case StockMovementType::productionOutput:
        break;
    }
    return QStringLiteral("Entrada por preparación");
}

std::vector<StockMovement> kardexMovementsWithin(VeltoStore& store, const ReportPeriod& period) {
    MovementQuery query;
    query.from = period.from();
    query.until = period.to();
    // Asks for the largest possible limit so that a long period is not cut short.
    query.limit = std::numeric_limits<int>::max();
    return store.stockMovements(query);
}

// The sign of the quantity picks the column: -3 puts a dash under entries, 3 under exits and 3 in
// the last cell, and flags the row. Zero counts as an entry. The row's money amount is 0, unlike
// in the rows made from purchases and sales.
ReportRow kardexMovementRow(const StockMovement& movement, ReportLookups& lookups) {
    const double q = movement.qty;
    const bool entry = q >= 0;
    const QString dash = reportDash();
    return makeReportRow(
        {lookups.dateTimeText(movement.createdAt), kardexMovementTypeText(movement.type), movement.itemName,
         lookups.categoryOf(movement.itemId), orDash(movement.warehouseName), orDash(movement.locationName),
         orDash(movement.lotCode), orDash(movement.serial), orDash(movement.userName),
         entry ? formatQtyTwoPlaces(q) : dash, entry ? dash : formatQtyTwoPlaces(-q),
         formatQtyTwoPlaces(std::abs(q))},
        reportDateNumber(movement.createdAt), 0, std::abs(q), {.qty = std::abs(q), .flagged = !entry});
}

void addKardexReceiptRows(const VeltoStore& store, const ReportPeriod& period, ReportLookups& lookups,
                          std::vector<ReportRow>& rows) {
    const DateTime from = period.from();
    const DateTime to = period.to();
    const QString dash = reportDash();
    for (const Purchase& receipt : store.lists().purchases) {
        // The period includes its start and excludes its end, so a purchase made exactly at `to`
        // belongs to the next period and is not listed twice.
        if (receipt.createdAt < from || !(receipt.createdAt < to))
            continue;
        const QString date = lookups.dateTimeText(receipt.createdAt);
        for (const PurchaseLine& line : receipt.lines) {
            const QString qty = formatQtyTwoPlaces(line.qty);
            // One row per purchase line, always as an entry. The supplier takes the cell where
            // movements show the user, and the amount is cost times quantity: 4 units at 12.50
            // give 50.
            rows.push_back(makeReportRow(
                {date, QStringLiteral("Entrada"), line.name, lookups.categoryOf(line.itemId),
                 orDash(receipt.warehouseName), orDash(receipt.locationName), dash, dash,
                 receipt.supplierName, qty, dash, qty},
                reportDateNumber(receipt.createdAt), line.unitCost * line.qty, line.qty, {.qty = line.qty}));
        }
    }
}

// One row per ticket line, with the folio in the cell where movements show the user. A returned
// ticket brings goods back, so its quantity goes under entries and its row is not flagged; a
// normal sale goes under exits and is flagged. The amount uses the sale price, not the cost.
void addKardexTicketRows(const VeltoStore& store, const ReportPeriod& period, ReportLookups& lookups,
                         std::vector<ReportRow>& rows) {
    const QString dash = reportDash();
    for (const Sale& sale : store.salesBetween(period.from(), period.to())) {
        const QString date = lookups.dateTimeText(sale.createdAt);
        const QString type = sale.isReturn ? QStringLiteral("Devolución") : QStringLiteral("Salida");
        const QString reference = QStringLiteral("Ticket ") + sale.folio();
        for (const SaleLine& line : sale.lines) {
            const QString qty = formatQtyTwoPlaces(line.qty);
            rows.push_back(
                makeReportRow({date, type, line.name, lookups.categoryOf(line.itemId), dash, dash, dash, dash,
                               reference, sale.isReturn ? qty : dash, sale.isReturn ? dash : qty, qty},
                              reportDateNumber(sale.createdAt), line.qty * line.unitPrice, line.qty,
                              {.qty = line.qty, .flagged = !sale.isReturn}));
        }
    }
}

} // namespace

ReportRows kardexReportRows(VeltoStore& store, const ReportPeriod& period) {
    ReportLookups lookups(store);
    ReportRows report{ReportKind::kardex, {}};
    const std::vector<StockMovement> movements = kardexMovementsWithin(store, period);
    // A single movement is enough to leave purchases and tickets out; the two sources are never
    // mixed in one report.
    if (!movements.empty()) {
        report.rows.reserve(movements.size());
        for (const StockMovement& movement : movements)
            report.rows.push_back(kardexMovementRow(movement, lookups));
        return report;
    }
    // Purchases come first and tickets after them, so these rows are grouped by source and not
    // merged by date.
    addKardexReceiptRows(store, period, lookups, report.rows);
    addKardexTicketRows(store, period, lookups, report.rows);
    return report;
}

} // namespace velto
