/*
 * Splits a cut's withdrawal into what shift cuts had already taken and what the cut took itself,
 * using sums the store gives for a period.
 */
#include "features/reportes/cortes/shift_cut_takings.h"

#include "core/rounding.h"
#include "data/store/velto_store.h"

namespace velto {

double ShiftCutTakings::takenAtCut(const CashCut& cut, MoneyCurrency currency) const {
    return roundMoney(cut.side(currency).withdrawal - of(currency));
}

ShiftCutTakings shiftCutTakingsWithin(const VeltoStore& store, const DateTime& from, const DateTime& to) {
    return {.mxn = store.withdrawnByShiftCuts(MoneyCurrency::mxn, from, to),
            .usd = store.withdrawnByShiftCuts(MoneyCurrency::usd, from, to)};
}

std::optional<ShiftCutTakings> shiftCutTakingsOf(const VeltoStore& store, const CashCut& cut) {
    if (cut.type != CashCutType::z)
        return std::nullopt;
    const ShiftCutTakings takings = shiftCutTakingsWithin(store, cut.from, cut.to);
    for (const MoneyCurrency currency : {MoneyCurrency::mxn, MoneyCurrency::usd}) {
        // Takings of 500 against a withdrawal of 300 leave -200, so the withdrawal cannot include
        // them. One such currency discards both; the margin absorbs rounding noise.
        if (takings.takenAtCut(cut, currency) < -0.001)
            return std::nullopt;
    }
    return takings;
}

} // namespace velto
