/*
 * Gives a quote's source and quantity their display text and tells open statuses from closed ones.
 */
#include "features/cotizaciones/quote_texts.h"

#include <QLocale>

namespace velto {

QString quoteSourceLabel(QuoteSource source) {
    switch (source) {
    case QuoteSource::whatsapp:
        return QStringLiteral("WhatsApp");
    case QuoteSource::phone:
        return QStringLiteral("Teléfono");
    case QuoteSource::visit:
        return QStringLiteral("Visita");
    case QuoteSource::email:
        return QStringLiteral("Correo");
    case QuoteSource::other:
        // Shares the final return with values outside the enum; having no default lets compilers
        // point out a new enumerator.
        break;
    }
    return QStringLiteral("Otro");
}

QString quoteQtyText(double qty) {
    // The 'f' format keeps very large or small quantities out of exponent notation.
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}

bool isPendingQuote(QuoteStatus status) {
    return status == QuoteStatus::draft || status == QuoteStatus::sent || status == QuoteStatus::accepted;
}

} // namespace velto
