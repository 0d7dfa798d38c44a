/*
 * Saves promotions and turns the live ones into a single peso discount for the open ticket.
 * promoDiscountMxn scores each live promotion against the cart and then combines the scores. It
 * works from the current cart and clock on every call, so the discount follows both.
 */
#include "core/clock.h"
#include "core/rounding.h"
#include "data/sales/ticket_pesos.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

bool promoCovers(const Promo& promo, const CartLine& line) {
    return !promo.itemId || *promo.itemId == line.item.id;
}

// Only whole units are given away: a fraction of a unit never counts towards a group.
double freeUnits(const Promo& promo, double qty) {
    // Buy 3, pay 2 with a quantity of 7.5: 7 whole units hold 2 full groups, so 2 units are free.
    const double groups = std::trunc(std::floor(qty) / static_cast<double>(promo.buyQty));
    return groups * static_cast<double>(promo.buyQty - promo.payQty);
}

} // namespace

void VeltoStore::savePromo(const Promo& promo) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador puede guardar promociones"));
    stores.promos.record(promo.id).put(db(), promo.toMap());
    reload();
}

std::vector<Promo> VeltoStore::activePromos() const {
    // The time is read once, so all promotions are judged at the same moment.
    const DateTime moment = now();
    std::vector<Promo> live;
    std::ranges::copy_if(current.lists.promos, std::back_inserter(live),
                         [&](const Promo& promo) { return promo.isLiveAt(moment); });
    return live;
}

double VeltoStore::promoDiscountMxn() const {
    const std::vector<Promo> live = activePromos();
    if (live.empty())
        return 0;
    const OpenTicket& ticket = current.ticket;
    const double rate = rateFor(ticket.ticketFxBook);
    const double gross = cartGrossMxn();

    // Scores stay unrounded; only the final discount is rounded.
    const auto scoreOf = [&](const Promo& promo) {
        if (promo.kind == PromoKind::percentTicket)
            return gross * promo.percent / 100;
        // Without this check a buyQty of zero would be a divisor in freeUnits.
        if (promo.kind == PromoKind::nx1 && promo.buyQty <= 0)
            return 0.0;
        double score = 0;
        for (const CartLine& line : ticket.cart) {
            if (!promoCovers(promo, line))
                continue;
            // A percentage works on the line total, while free units are worth the line's unit
            // price, both in pesos at the ticket's rate.
            score += promo.kind == PromoKind::percentItem ? totalMxn(line, rate) * promo.percent / 100
                                                          : freeUnits(promo, line.qty) * unitMxn(line, rate);
        }
        return score;
    };

    // The best exclusive promotion combines with every non-exclusive one.
    double bestExclusive = 0;
    double others = 0;
    for (const Promo& promo : live) {
        // Exclusive scores of 30 and 50 with a non-exclusive 10 give 50 + 10 = 60. On a gross of
        // 45 the clamp below would make that 45.
        const double score = scoreOf(promo);
        if (promo.exclusive)
            bestExclusive = std::max(bestExclusive, score);
        else
            others += score;
    }
    return roundMoney(std::clamp(bestExclusive + others, 0.0, gross));
}

} // namespace velto
