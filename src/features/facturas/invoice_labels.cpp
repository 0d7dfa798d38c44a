/*
 * Turns cancellation motives, document states and folios into the Spanish texts shown to the user,
 * without keeping any state. The cancel dialog and the PDF share these functions, so a changed
 * wording shows in both.
 */
#include "features/facturas/invoice_labels.h"

namespace velto {

QString cfdiCancelReasonText(CfdiCancelReason reason) {
    switch (reason) {
    case CfdiCancelReason::errorWithRelation:
        return QStringLiteral("01 Errores con relacion");
    case CfdiCancelReason::errorNoRelation:
        return QStringLiteral("02 Errores sin relacion");
    case CfdiCancelReason::notCarriedOut:
        return QStringLiteral("03 No se llevo a cabo la operacion");
    case CfdiCancelReason::relatedGlobal:
        return QStringLiteral("04 Relacionada en factura global");
    }
    // Reached only by a value outside the cases above, which gives an empty text. Without a
    // default branch, the compiler can warn when a new enumerator has no case.
    return {};
}

QString invoiceStatusLabel(InvoiceStatus status) {
    switch (status) {
    case InvoiceStatus::draft:
        return QStringLiteral("Documento interno");
    case InvoiceStatus::validationFailed:
        return QStringLiteral("Validación fallida");
    case InvoiceStatus::submitting:
        return QStringLiteral("Enviando a PAC");
    case InvoiceStatus::stamped:
        return QStringLiteral("CFDI timbrado");
    case InvoiceStatus::rejected:
        return QStringLiteral("Rechazado por PAC");
    case InvoiceStatus::cancelRequested:
        return QStringLiteral("Cancelación solicitada");
    case InvoiceStatus::cancelled:
        return QStringLiteral("Cancelado");
    case InvoiceStatus::cancelRejected:
        return QStringLiteral("Cancelación rechazada");
    }
    return {};
}

QString invoiceFolio(const Invoice& invoice) {
    return QStringLiteral("F") + QString::number(invoice.folio);
}

} // namespace velto
