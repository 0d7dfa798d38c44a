/*
 * Builds the four stock reports from the store as it stands at the call: stock by location, low
 * stock, expiring lots and articles without sales. Each builder creates its own lookups, walks one
 * list of the store and turns what passes its conditions into rows, with the numbers behind the
 * cells passed beside their texts. Stock by location has two sources, the balances and, when none
 * of them is positive, the available stock of the catalog. The expiry and slow-moving reports also
 * depend on the current time.
 */
#include "features/reportes/stock_report_rows.h"

#include "core/clock.h"
#include "core/format.h"
#include "data/stock/stock_matching.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "features/reportes/report_lookups.h"

#include <QSet>
#include <algorithm>

namespace velto {

namespace {

// Services and products whose stock is not kept have nothing to list, so both conditions must
// hold.
bool reportIsStockedProduct(const CatalogItem& item) {
    return item.kind == ItemKind::product && item.stockMode != StockMode::none;
}

QString reportStockModeText(StockMode mode) {
    switch (mode) {
    case StockMode::lot:
        return QStringLiteral("Por lote");
    case StockMode::serial:
        return QStringLiteral("Serializado");
    case StockMode::normal:
    case StockMode::none:
        break;
    }
    return QStringLiteral("Normal");
}

// Both sources of the location report write their rows here, which keeps the cells the same for
// either. There is no date, so its number is 0, and the quantity also fills the place of the
// amount.
ReportRow stockReportPlaceRow(const CatalogItem& item, ReportLookups& lookups, const QString& warehouse,
                              const QString& location, double qty) {
    return makeReportRow({item.name, lookups.categoryOf(item.id), warehouse, location,
                          formatQtyTwoPlaces(qty), reportStockModeText(item.stockMode)},
                         0, qty, qty, {.qty = qty});
}

void addStockBalanceRows(const VeltoStore& store, ReportLookups& lookups, std::vector<ReportRow>& rows) {
    for (const StockBalance& balance : store.lists().stockBalances) {
        // Written as a negation so that a quantity that is not a number is skipped along with zero
        // and negative ones.
        if (!(balance.qty > 0))
            continue;
        // A balance can name an article the catalog no longer finds; it is skipped, since the row
        // needs the article's name and stock mode.
        const CatalogItem* item = store.itemById(balance.itemId);
        if (!item || !reportIsStockedProduct(*item))
            continue;
        rows.push_back(stockReportPlaceRow(
            *item, lookups, lookups.warehouseNameOf(balance.warehouseId).value_or(QStringLiteral("Bodega")),
            lookups.locationLabelOf(balance.locationId).value_or(QStringLiteral("General")), balance.qty));
    }
}

// Used when there are no positive balances to tell where the stock lies. Every article is then
// listed under the same warehouse and location, the default ones or, where the store has none, the
// fixed names "Principal" and "General".
void addAvailableStockRows(const VeltoStore& store, ReportLookups& lookups, std::vector<ReportRow>& rows) {
    const std::optional<Warehouse> warehouse = store.defaultWarehouse();
    const QString warehouseName = warehouse ? warehouse->name : QStringLiteral("Principal");
    const std::optional<WarehouseLocation> location =
        store.defaultLocationFor(warehouse ? warehouse->id : QString());
    const QString locationLabel = location ? location->pathLabel() : QStringLiteral("General");
    for (const CatalogItem& item : store.catalogItems()) {
        if (!reportIsStockedProduct(item))
            continue;
        const double available = store.availableStock(item);
        // An amount that is not a number is listed as well: only a known empty stock stays out.
        if (available <= 0)
            continue;
        rows.push_back(stockReportPlaceRow(item, lookups, warehouseName, locationLabel, available));
    }
}

} // namespace

ReportRows stockByLocationReportRows(const VeltoStore& store) {
    ReportLookups lookups(store);
    ReportRows report{ReportKind::stockByLocation, {}};
    addStockBalanceRows(store, lookups, report.rows);
    // The choice looks at the balances and not at the rows written: one positive balance is enough
    // to keep the catalog out, so the report never mixes both sources and counts no stock twice.
    const bool anyPositive = std::ranges::any_of(store.lists().stockBalances,
                                                 [](const StockBalance& balance) { return balance.qty > 0; });
    if (!anyPositive)
        addAvailableStockRows(store, lookups, report.rows);
    return report;
}

ReportRows lowStockReportRows(const VeltoStore& store) {
    ReportLookups lookups(store);
    ReportRows report{ReportKind::lowStock, {}};
    for (const CatalogItem& item : store.lowStockItems()) {
        // With a minimum of 5, an article with 3 available reads "Bajo mínimo" and one with 0 or
        // less "Agotado".
        const double available = store.availableStock(item);
        report.rows.push_back(
            makeReportRow({item.name, lookups.categoryOf(item.id), formatQtyTwoPlaces(available),
                           formatQtyTwoPlaces(store.replenishmentFor(item).minStock),
                           available > 0 ? QStringLiteral("Bajo mínimo") : QStringLiteral("Agotado")},
                          0, available, available));
    }
    return report;
}

ReportRows expiryReportRows(const VeltoStore& store) {
    constexpr qint64 microsPerDay = 86'400'000'000;
    ReportLookups lookups(store);
    ReportRows report{ReportKind::expiry, {}};
    for (const StockLot& lot : store.expiringLots(60)) {
        // One reading of the clock serves the whole row, so the days left and the state are judged
        // at the same moment. A lot without an expiry date takes that moment as its own and shows
        // 0 days.
        const DateTime moment = now();
        const DateTime expiresAt = lot.expiresAt.value_or(moment);
        // Whole days, the fraction dropped toward zero.
        const qint64 days =
            (expiresAt.microsecondsSinceEpoch() - moment.microsecondsSinceEpoch()) / microsPerDay;
        const CatalogItem* item = store.itemById(lot.itemId);
        // The days left go where the sales rows pass the amount. A lot whose article is not found
        // is still listed, under the article's id.
        report.rows.push_back(makeReportRow(
            {item ? item->name : lot.itemId, lot.code, formatDayKey(expiresAt), QString::number(days),
             formatQtyTwoPlaces(lot.qty),
             lot.warehouseId ? orDash(lookups.warehouseNameOf(*lot.warehouseId)) : reportDash(),
             unexpiredAt(lot, moment) ? QStringLiteral("Por caducar") : QStringLiteral("Caducado")},
            reportDateNumber(expiresAt), double(days), lot.qty));
    }
    return report;
}

ReportRows slowMovingReportRows(const VeltoStore& store) {
    const DateTime moment = now();
    // The ids sold are gathered first, so that each article needs one lookup instead of a search
    // through the tickets.
    QSet<QString> sold;
    // The window opens 2,592,000 seconds (30 days) before now and closes 86,400 seconds (one day)
    // after it, so a sale registered at this very moment falls inside.
    for (const Sale& sale : store.salesBetween(moment.addSeconds(-2'592'000), moment.addSeconds(86'400))) {
        if (sale.isReturn)
            continue;
        for (const SaleLine& line : sale.lines)
            sold.insert(line.itemId);
    }
    ReportLookups lookups(store);
    ReportRows report{ReportKind::slowMoving, {}};
    for (const CatalogItem& item : store.catalogItems()) {
        if (!reportIsStockedProduct(item) || sold.contains(item.id))
            continue;
        const double available = store.availableStock(item);
        // Unlike the catalog rows of the location report, an amount that is not a number stays out
        // here.
        if (!(available > 0))
            continue;
        report.rows.push_back(
            makeReportRow({item.name, lookups.categoryOf(item.id), formatQtyTwoPlaces(available),
                           QStringLiteral("Sin movimiento 30 días")},
                          0, available, available));
    }
    return report;
}

} // namespace velto
