/*
 * Gives the Spanish label shown for each quote status.
 */
#include "domain/enums/quote_status.h"

namespace velto {

QString quoteStatusLabel(QuoteStatus status) {
    switch (status) {
    case QuoteStatus::draft:
        return QStringLiteral("Borrador");
    case QuoteStatus::sent:
        return QStringLiteral("Enviada");
    case QuoteStatus::accepted:
        return QStringLiteral("Aceptada");
    case QuoteStatus::converted:
        // One status covers both a quote waiting at the till and one already paid, so the label
        // names both.
        return QStringLiteral("En caja / cobrada");
    case QuoteStatus::cancelled:
        break;
    }
    // Cancelled leaves the switch to end here, as would a value outside the enum.
    return QStringLiteral("Cancelada");
}

} // namespace velto
