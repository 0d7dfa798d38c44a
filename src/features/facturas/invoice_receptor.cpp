/*
 * Converts between the fiscal data stored on a customer and the request sent for a document, in
 * both directions. Neither function touches the store: saving the returned customer is up to the
 * caller.
 */
#include "features/facturas/invoice_receptor.h"

namespace velto {

InvoiceRequest receptorOfCustomer(const Customer& customer, MoneyCurrency currency) {
    // Missing texts become empty ones, but the regime stays optional, so its absence reaches the
    // request as such.
    return InvoiceRequest{.receptorRfc = customer.rfc.value_or(QString()),
                          .receptorName = customer.legalName.value_or(QString()),
                          .receptorZip = customer.fiscalZip.value_or(QString()),
                          .receptorRegime = customer.taxRegime,
                          .cfdiUse = customer.cfdiUse.value_or(QString()),
                          .email = customer.email.value_or(QString()),
                          .currency = currency};
}

Customer withReceptor(Customer customer, const InvoiceRequest& request) {
    customer.rfc = request.receptorRfc.trimmed().toUpper();
    customer.legalName = request.receptorName.trimmed();
    const QString zip = request.receptorZip.trimmed();
    // A blank postal code clears the stored one, unlike the blank e-mail below, which leaves it
    // alone.
    customer.fiscalZip = zip.isEmpty() ? std::nullopt : std::optional<QString>(zip);
    customer.taxRegime = request.receptorRegime;
    customer.cfdiUse = request.cfdiUse;
    if (const QString email = request.email.trimmed(); !email.isEmpty())
        customer.email = email;
    return customer;
}

} // namespace velto
