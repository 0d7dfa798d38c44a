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
        break;
    }
    return QStringLiteral("Otro");
}

QString quoteStatusLabel(QuoteStatus status) {
    switch (status) {
    case QuoteStatus::draft:
        return QStringLiteral("Borrador");
    case QuoteStatus::sent:
        return QStringLiteral("Enviada");
    case QuoteStatus::accepted:
        return QStringLiteral("Aceptada");
    case QuoteStatus::converted:
        return QStringLiteral("En caja / cobrada");
    case QuoteStatus::cancelled:
        break;
    }
    return QStringLiteral("Cancelada");
}

QString quoteQtyText(double qty) {
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}

bool isPendingQuote(QuoteStatus status) {
    return status == QuoteStatus::draft || status == QuoteStatus::sent || status == QuoteStatus::accepted;
}

} // namespace velto
