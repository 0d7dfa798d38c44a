#pragma once

namespace velto {

// What one inventory unit of an ingredient costs, in pesos and unrounded.
struct IngredientUnitCost {
    double cost = 0;
    // Not from goods receipts: a supplier's listed price, or nothing known at all.
    bool estimated = true;
};

} // namespace velto
