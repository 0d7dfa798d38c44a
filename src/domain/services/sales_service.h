#pragma once

#include "domain/enums/payment_method.h"
#include "domain/models/sales/cart_line.h"
#include "domain/repositories/repositories.h"

#include <memory>
#include <vector>

namespace velto {

// The checks before a sale is recorded or voided, and the saving of sales.
class SalesService {
public:
    explicit SalesService(std::unique_ptr<SalesRepository> repository);

    // Refuses an empty ticket, and cash that falls short of the total by more than 0.001.
    void validateCheckout(const std::vector<CartLine>& lines, PaymentMethod method, double received,
                          double total) const;
    // Refuses a void by a non-admin, of a missing or voided sale, or of a sale from before the period.
    void validateVoid(bool isAdmin, const DateTime& periodStart, const Sale* sale) const;
    // Marks the sale voided in place; it is not saved here.
    static void markVoided(Sale& sale, const QString& reason, const DateTime& at,
                           const std::optional<QString>& byName);
    void save(const Sale& sale);

private:
    std::unique_ptr<SalesRepository> repository;
};

} // namespace velto
