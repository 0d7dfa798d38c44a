#pragma once

#include <QString>

namespace velto {

// What the available ingredients allow of a finished article (built by the store).
struct ProductionCapacity {
    QString itemName{};
    // Quantity of the finished article, rounded to 2 decimals; 0 when an ingredient's unit does not
    // convert or when no ingredient line limits it.
    double maxUnits = 0;
    // The limiting ingredient line, "Insumos" when none limits, or the article whose unit does not convert.
    QString limitingIngredient{};
};

} // namespace velto
