#pragma once

#include "domain/models/invoices/invoice.h"
#include "platform/platform.h"

#include <QByteArray>

namespace velto {

class VeltoStore;

// The invoice document as one US Letter page that says plainly it is no stamped CFDI, with the lines of
// its ticket as the store holds it now.
QByteArray buildInvoicePdf(const VeltoStore& store, const Invoice& invoice);

// Hand the document to the print dialog (job "Factura F<folio>") or to the user as
// "factura-F<folio>.pdf" (false when the user cancelled or the platform could not).
PrintOutcome printInvoicePdf(const VeltoStore& store, Platform& platform, const Invoice& invoice);
bool shareInvoicePdf(const VeltoStore& store, Platform& platform, const Invoice& invoice);

} // namespace velto
