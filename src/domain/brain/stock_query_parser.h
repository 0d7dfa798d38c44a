#pragma once

#include <QString>
#include <optional>

namespace velto {

// A question about how much of an article there is, optionally in one warehouse.
struct StockQueryRequest {
    QString itemText{};
    std::optional<QString> warehouseText{};

    bool operator==(const StockQueryRequest&) const = default;
};

// The request of a stock question («¿Cuántas aguas tengo?», «existencia de arroz en bodega norte»);
// none for any other text, questions about what to buy included.
std::optional<StockQueryRequest> parseStockQuery(const QString& text);

} // namespace velto
