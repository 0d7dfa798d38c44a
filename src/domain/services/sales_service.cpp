/*
 * Guards checkout and voiding, and passes sales to the repository. The two checks throw a
 * StateError with the Spanish text and change nothing. markVoided edits the caller's sale and
 * checks nothing itself, so validateVoid has to run before it and save after it for the void to be
 * kept.
 */
#include "domain/services/sales_service.h"

#include "core/errors.h"

namespace velto {

SalesService::SalesService(std::unique_ptr<SalesRepository> salesRepository)
    : repository(std::move(salesRepository)) {}

// With a total of 100, cash of 99.9995 passes and 99.99 is refused; other payment methods skip the
// cash test.
void SalesService::validateCheckout(const std::vector<CartLine>& lines, PaymentMethod method, double received,
                                    double total) const {
    if (lines.empty())
        throw StateError(QStringLiteral("El ticket está vacío"));
    // A shortfall below a tenth of a cent is rounding, not missing cash.
    if (method == PaymentMethod::cash && received + 0.001 < total)
        throw StateError(QStringLiteral("El efectivo no cubre el total"));
}

void SalesService::validateVoid(bool isAdmin, const DateTime& periodStart, const Sale* sale) const {
    if (!isAdmin)
        throw StateError(QStringLiteral("Solo el admin puede anular un ticket"));
    // Has to come before the tests below, which read the sale through the pointer.
    if (sale == nullptr)
        throw StateError(QStringLiteral("No encuentro ese ticket"));
    if (sale->voided)
        throw StateError(QStringLiteral("Ese ticket ya esta anulado"));
    // A sale created exactly at periodStart can still be voided.
    if (sale->createdAt < periodStart)
        throw StateError(
            QStringLiteral("Ese ticket ya entro a un corte Y o Z. Anula antes de cerrar turno."));
}

void SalesService::markVoided(Sale& sale, const QString& reason, const DateTime& at,
                              const std::optional<QString>& byName) {
    const QString trimmed = reason.trimmed();
    sale.voided = true;
    // A reason made only of blanks is stored as none.
    sale.voidReason = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    sale.voidedAt = at;
    sale.voidedByName = byName;
}

void SalesService::save(const Sale& sale) {
    repository->save(sale);
}

} // namespace velto
