/*
 * Stores the loyalty settings and turns redeemed points into a peso discount on the open ticket.
 * setLoyaltyRedeem limits the points when they are entered, and cartLoyaltyDiscountMxn limits them
 * again on each read, because the cart may have shrunk in between.
 */
#include "core/rounding.h"
#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

void VeltoStore::setLoyaltySettings(bool enabled, qint64 pesosPerPoint) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el admin configura lealtad"));
    StoreSettings& profile = current.settings;
    profile.loyaltyEnabled = enabled;
    profile.loyaltyPesosPerPoint = std::clamp<qint64>(pesosPerPoint, 1, 1000);
    putSetting(QStringLiteral("loyalty_enabled"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
    putSetting(QStringLiteral("loyalty_pesos_per_point"), QString::number(profile.loyaltyPesosPerPoint));
    emit changed();
}

double VeltoStore::cartLoyaltyDiscountMxn() const {
    const OpenTicket& ticket = current.ticket;
    const double remaining =
        std::max(0.0, roundMoney(cartGrossMxn() - promoDiscountMxn() - ticket.cartManualDiscountMxn));
    // With 120 points redeemed and 80.50 left to pay, the discount is 80.50.
    return roundMoney(std::clamp(static_cast<double>(ticket.loyaltyRedeem), 0.0, remaining));
}

void VeltoStore::setLoyaltyRedeem(qint64 points) {
    OpenTicket& ticket = current.ticket;
    const qint64 available = ticket.ticketCustomer ? ticket.ticketCustomer->loyaltyPoints : 0;
    // One point is one peso: no more points than whole pesos left after the other discounts.
    const double payable = roundMoney(cartGrossMxn() - promoDiscountMxn() - ticket.cartManualDiscountMxn);
    // With 200.75 payable and 350 points available the limit is 200; without a customer it is 0.
    const qint64 limit = std::max<qint64>(0, std::min(static_cast<qint64>(std::floor(payable)), available));
    ticket.loyaltyRedeem = std::clamp<qint64>(points, 0, limit);
    emit changed();
}

} // namespace velto
