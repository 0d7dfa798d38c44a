/*
 * Turns production batches and capacities from the store into report rows. The batch report and
 * the consumption report draw on one shared selection, so both cover the same batches in the same
 * order, while the capacity report takes no period. Each result carries its report kind even when
 * it has no rows. Cells are placed by position, so every list of cells must follow the column
 * order of its kind's layout in report_columns.cpp.
 */
#include "features/reportes/production_report_rows.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "features/reportes/report_lookups.h"

namespace velto {

namespace {

// The applied batches of the period, in the store's order; none while production is off.
std::vector<ProductionBatch> reportedProductionBatches(const VeltoStore& store, const ReportPeriod& period) {
    std::vector<ProductionBatch> batches;
    if (!store.settings().preparesProducts)
        return batches;
    // The period is half open: a batch made exactly at from is kept, one made exactly at to is
    // left out.
    const DateTime from = period.from();
    const DateTime to = period.to();
    // Matching batches are moved into the result instead of copied, which is why the loop variable
    // is not const.
    for (ProductionBatch& batch : store.operationalProductionBatches()) {
        if (!(batch.createdAt < from) && batch.createdAt < to)
            batches.push_back(std::move(batch));
    }
    return batches;
}

} // namespace

ReportRows productionReportRows(const VeltoStore& store, const ReportPeriod& period) {
    ReportLookups lookups(store);
    ReportRows report{ReportKind::production, {}};
    for (const ProductionBatch& batch : reportedProductionBatches(store, period)) {
        // percentOverheadCost is added as money, not applied as a rate: 100 of ingredients, 20
        // fixed and 10 from the percentage make 130.
        const double totalCost = batch.ingredientCost + batch.fixedOverheadCost + batch.percentOverheadCost;
        report.rows.push_back(makeReportRow(
            {lookups.dateTimeText(batch.createdAt), batch.finishedItemName, orDash(batch.lotCode),
             orDash(batch.userName), batch.warehouseName, formatQtyTwoPlaces(batch.plannedQty),
             formatQtyTwoPlaces(batch.actualQty), money().format(batch.unitCost), money().format(totalCost),
             QStringLiteral("v") + QString::number(batch.recipeVersion)},
            reportDateNumber(batch.createdAt), totalCost, batch.actualQty,
            {.amount = totalCost, .qty = batch.actualQty}));
    }
    return report;
}

ReportRows productionConsumptionReportRows(const VeltoStore& store, const ReportPeriod& period) {
    ReportLookups lookups(store);
    ReportRows report{ReportKind::productionConsumption, {}};
    for (const ProductionBatch& batch : reportedProductionBatches(store, period)) {
        // Worked out once per batch because its consumption rows share them; a batch without
        // consumptions adds no row.
        const QString date = lookups.dateTimeText(batch.createdAt);
        const double dateNumber = reportDateNumber(batch.createdAt);
        for (const ProductionConsumption& consumption : batch.consumptions) {
            // 4 units at 2.50 give 10. The last argument carries this amount alone, whereas the
            // production report also passes a qty there.
            const double amount = consumption.unitCost * consumption.qty;
            report.rows.push_back(
                makeReportRow({date, batch.finishedItemName, consumption.name, orDash(consumption.lotCode),
                               batch.warehouseName, formatQtyTwoPlaces(consumption.qty),
                               money().format(consumption.unitCost), money().format(amount)},
                              dateNumber, amount, consumption.qty, {.amount = amount}));
        }
    }
    return report;
}

ReportRows productionCapacityReportRows(const VeltoStore& store) {
    ReportRows report{ReportKind::productionCapacity, {}};
    if (!store.settings().preparesProducts)
        return report;
    for (const ProductionCapacity& capacity : store.productionCapacities()) {
        // Without a named limiting ingredient the cell shows the general word instead of staying
        // blank.
        const QString limit =
            capacity.limitingIngredient.isEmpty() ? QStringLiteral("Insumos") : capacity.limitingIngredient;
        // A capacity has no date, so 0 takes that place, and maxUnits is passed for both figures
        // after it.
        report.rows.push_back(makeReportRow(
            {capacity.itemName, formatQtyTwoPlaces(capacity.maxUnits), limit,
             capacity.maxUnits > 0 ? QStringLiteral("Listo para preparar") : QStringLiteral("Sin capacidad")},
            0, capacity.maxUnits, capacity.maxUnits));
    }
    return report;
}

} // namespace velto
