#pragma once

#include <QString>

// The one article and its main balance that the stock ledger's and the transfers' tests move.
namespace velto::test {

inline const QString stockItemId = QStringLiteral("i-1");
inline const QString mainStockKey = QStringLiteral("i-1|wh_main|loc_main");
inline const QString notEnoughStock = QStringLiteral("No hay suficiente existencia en esa bodega/ubicación.");

} // namespace velto::test
