#pragma once

namespace velto {

// The report a reports page opens on.
enum class ReportKind {
    overview,
    sales,
    purchases,
    purchaseOrders,
    kardex,
    stockByLocation,
    lowStock,
    expiry,
    slowMoving,
    production,
    productionConsumption,
    productionCapacity
};

} // namespace velto
