#pragma once

#include "domain/enums/money_currency.h"
#include "domain/models/cash/cash_cut.h"

#include <optional>

namespace velto {

class VeltoStore;

// What the day's cuts Y took out of the drawer, in each currency. A cut Z counts that money as the day's:
// its count and its withdrawal hold it, besides what the drawer holds and what the Z itself takes.
struct ShiftCutTakings {
    double mxn = 0;
    double usd = 0;

    double of(MoneyCurrency currency) const { return currency == MoneyCurrency::mxn ? mxn : usd; }
    // What the cut itself took of that currency, apart from the cuts Y's part of its withdrawal.
    double takenAtCut(const CashCut& cut, MoneyCurrency currency) const;
};

// What the cuts Y between those moments took out.
ShiftCutTakings shiftCutTakingsWithin(const VeltoStore& store, const DateTime& from, const DateTime& to);
// The takings of the cuts Y within a cut Z's period; none for a cut X or Y, and for a cut Z whose
// withdrawal does not hold them (one saved before the day's count took them in).
std::optional<ShiftCutTakings> shiftCutTakingsOf(const VeltoStore& store, const CashCut& cut);

} // namespace velto
