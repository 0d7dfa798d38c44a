#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;
struct Recipe;

// One ingredient of the batch as the stock stands: whether it is covered, and the line shown.
struct PreviewRow {
    bool ok = false;
    QString text{};
};

// What a batch of the recipe scaled to a quantity would take and cost, worked out from memory.
struct BatchPreview {
    std::vector<PreviewRow> rows{};
    double estimatedCost = 0;
    // Some ingredient's cost is not from goods receipts.
    bool estimated = false;

    qsizetype shortCount() const;
};

// A quantity of the batch page: whole without decimals, any other with three ("2.500"); an unlimited
// one reads "Sin límite".
QString batchQty(double qty);
// A typed number with a comma taken as the decimal point; none when it does not read.
std::optional<double> readTypedNumber(const QString& text);
// No rows without a positive quantity.
BatchPreview previewBatch(const VeltoStore& store, const Recipe& recipe, double plannedQty);

} // namespace velto
