/*
 * Holds the fixed facts about each report kind: its Spanish label, its plain name, whether it
 * belongs to production and whether the category choice applies to it. These lookups keep no state
 * and do not depend on one another. reportKindChoices draws on them to build the selector: it
 * walks the list of kinds in order, leaves out production kinds the business does not use, and
 * labels the rest.
 */
#include "features/reportes/report_kinds.h"

#include <array>

namespace velto {

namespace {

// This order is the order of the selector's entries. A kind missing from the list never reaches
// the selector, and the array's size is deduced, so the compiler does not point out a gap.
constexpr std::array everyReportKind{
    ReportKind::overview,
    ReportKind::sales,
    ReportKind::purchases,
    ReportKind::purchaseOrders,
    ReportKind::kardex,
    ReportKind::stockByLocation,
    ReportKind::lowStock,
    ReportKind::expiry,
    ReportKind::slowMoving,
    ReportKind::production,
    ReportKind::productionConsumption,
    ReportKind::productionCapacity,
};

} // namespace

QString reportKindLabel(ReportKind kind) {
    switch (kind) {
    case ReportKind::overview:
        return QStringLiteral("Panorama general");
    case ReportKind::sales:
        return QStringLiteral("Reporte de ventas");
    case ReportKind::purchases:
        return QStringLiteral("Reporte de compras");
    case ReportKind::purchaseOrders:
        return QStringLiteral("Órdenes de compra");
    case ReportKind::kardex:
        return QStringLiteral("Kardex de inventario");
    case ReportKind::stockByLocation:
        return QStringLiteral("Existencia por bodega");
    case ReportKind::lowStock:
        return QStringLiteral("Inventario bajo");
    case ReportKind::expiry:
        return QStringLiteral("Caducidades");
    case ReportKind::slowMoving:
        return QStringLiteral("Sin movimiento");
    case ReportKind::production:
        return QStringLiteral("Producción");
    case ReportKind::productionConsumption:
        return QStringLiteral("Consumo de insumos");
    case ReportKind::productionCapacity:
        break;
    }
    return QStringLiteral("Capacidad de preparación");
}

// Unlike the labels, these names hold only ASCII letters, with no spaces or accents, which suits a
// file name. Changing one changes the names of exported files.
QString reportKindName(ReportKind kind) {
    switch (kind) {
    case ReportKind::overview:
        return QStringLiteral("overview");
    case ReportKind::sales:
        return QStringLiteral("sales");
    case ReportKind::purchases:
        return QStringLiteral("purchases");
    case ReportKind::purchaseOrders:
        return QStringLiteral("purchaseOrders");
    case ReportKind::kardex:
        return QStringLiteral("kardex");
    case ReportKind::stockByLocation:
        return QStringLiteral("stockByLocation");
    case ReportKind::lowStock:
        return QStringLiteral("lowStock");
    case ReportKind::expiry:
        return QStringLiteral("expiry");
    case ReportKind::slowMoving:
        return QStringLiteral("slowMoving");
    case ReportKind::production:
        return QStringLiteral("production");
    case ReportKind::productionConsumption:
        return QStringLiteral("productionConsumption");
    case ReportKind::productionCapacity:
        break;
    }
    return QStringLiteral("productionCapacity");
}

bool isProductionReport(ReportKind kind) {
    return kind == ReportKind::production || kind == ReportKind::productionConsumption ||
           kind == ReportKind::productionCapacity;
}

// filterReport looks for the "category" cell only on these kinds, so a category picked earlier
// does not empty a report of another kind. A kind added here needs a column with that key in its
// layout.
bool filtersByCategory(ReportKind kind) {
    return kind == ReportKind::sales || kind == ReportKind::purchases || kind == ReportKind::kardex;
}

std::vector<ReportKindChoice> reportKindChoices(bool preparesProducts, ReportKind shown) {
    std::vector<ReportKindChoice> choices;
    for (const ReportKind kind : everyReportKind) {
        // With production off and sales on screen, the nine other kinds are listed. With
        // production off and the production report on screen there are ten entries, the tenth with
        // enabled set to false, so the selector can still show the current kind.
        const bool offered = preparesProducts || !isProductionReport(kind);
        if (offered || kind == shown)
            choices.push_back({kind, reportKindLabel(kind), offered});
    }
    return choices;
}

} // namespace velto
