#pragma once

#include "domain/enums/invoice_status.h"
#include "domain/models/invoices/invoice.h"

#include <QString>
#include <array>

namespace velto {

// The SAT cancellation motives in their order, each with its code: "02 Errores sin relacion".
inline constexpr std::array cfdiCancelReasons{
    CfdiCancelReason::errorWithRelation, CfdiCancelReason::errorNoRelation, CfdiCancelReason::notCarriedOut,
    CfdiCancelReason::relatedGlobal};
QString cfdiCancelReasonText(CfdiCancelReason reason);

// Where a document stands, as its sheet says it: "Documento interno", "Validación fallida", ...
QString invoiceStatusLabel(InvoiceStatus status);

// "F" and the document's folio.
QString invoiceFolio(const Invoice& invoice);

} // namespace velto
