/*
 * Reads invoice status names, with draft as the fallback, and derives the SAT motive code from a
 * reason's position.
 */
#include "domain/enums/invoice_status.h"

namespace velto {

InvoiceStatus parseInvoiceStatus(QStringView name) {
    return invoiceStatusNames.parse(name, InvoiceStatus::draft);
}

QString cfdiCancelMotive(CfdiCancelReason reason) {
    // notCarriedOut has value 2, so 2 + 1 padded to two digits gives "03"; reordering the enum
    // changes the codes.
    return QStringLiteral("%1").arg(int(reason) + 1, 2, 10, QLatin1Char('0'));
}

} // namespace velto
