/*
 * Confirms a charge on the given screen with the sale's ticket number.
 */
#include "features/caja/sale_charged.h"

#include "widgets/message_bar.h"

namespace velto {

void saleCharged(QWidget& screen, const Sale& sale) {
    showMessage(&screen, QStringLiteral("Venta cobrada · Ticket #") + sale.folio());
}

} // namespace velto
