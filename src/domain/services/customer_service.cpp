/*
 * Passes customers to the repository and updates loyalty balances in memory, without saving them.
 */
#include "domain/services/customer_service.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
// A balance no real customer reaches; it keeps the subtraction and the addition far from overflow.
constexpr qint64 maxLoyaltyPoints = qint64(1) << 40;
} // namespace

CustomerService::CustomerService(std::unique_ptr<CustomerRepository> customerRepository)
    : repository(std::move(customerRepository)) {}

void CustomerService::save(const Customer& customer) {
    repository->save(customer);
}

void CustomerService::applySaleLoyalty(Customer& customer, bool loyaltyEnabled, qint64 pointsRedeemed,
                                       double pesosPerPoint, double saleTotal) {
    // Redeemed points come off first: a balance of 30 with 50 redeemed and 12 earned goes to 0,
    // then 12.
    if (pointsRedeemed > 0)
        customer.loyaltyPoints =
            std::clamp(customer.loyaltyPoints - pointsRedeemed, qint64(0), maxLoyaltyPoints);
    const double earned = loyaltyEnabled && pesosPerPoint > 0 ? std::floor(saleTotal / pesosPerPoint) : 0.0;
    // A total of 259 at 10 pesos per point earns 25. The cap comes before the cast, which is
    // undefined for values beyond qint64.
    if (earned > 0)
        customer.loyaltyPoints += qint64(std::min(earned, double(maxLoyaltyPoints)));
}

} // namespace velto
