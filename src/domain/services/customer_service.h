#pragma once

#include "domain/repositories/repositories.h"

#include <memory>

namespace velto {

// Saves customers and works out their loyalty points after a sale.
class CustomerService {
public:
    explicit CustomerService(std::unique_ptr<CustomerRepository> repository);

    void save(const Customer& customer);
    // Takes off the redeemed points (never below 0) and adds the points the sale earns; the sale's own
    // change writes the customer.
    static void applySaleLoyalty(Customer& customer, bool loyaltyEnabled, qint64 pointsRedeemed,
                                 double pesosPerPoint, double saleTotal);

private:
    std::unique_ptr<CustomerRepository> repository;
};

} // namespace velto
