#pragma once

#include "data/invoices/invoice_request.h"
#include "domain/models/customers/customer.h"

namespace velto {

// The receptor data the customer holds, as they are sent for a document in `currency`.
InvoiceRequest receptorOfCustomer(const Customer& customer, MoneyCurrency currency);

// The customer with the receptor data of a document just made: RFC in capitals, names and postal code
// trimmed, the codes as sent; a blank e-mail keeps the one stored. Nothing else of the customer changes.
Customer withReceptor(Customer customer, const InvoiceRequest& request);

} // namespace velto
