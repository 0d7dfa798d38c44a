/*
 * Builds the plain text of a quote for sharing: a heading, one row per quote line, the total and
 * any notes, joined by line breaks. Amounts stay in the quote's own currency, with no conversion.
 */
#include "core/format.h"
#include "data/store/velto_store.h"

#include <QLocale>

namespace velto {

namespace {

const MoneyFormat& moneyFormatOf(MoneyCurrency currency) {
    return currency == MoneyCurrency::usd ? moneyUsd() : money();
}

// "2" for a whole quantity, else its shortest decimal text ("1.5").
QString quotedQtyText(double qty) {
    return QString::number(qty, 'f', QLocale::FloatingPointShortest);
}

} // namespace

QString VeltoStore::quoteShareText(const Quote& quote) const {
    const MoneyFormat& format = moneyFormatOf(quote.currency);
    const QString rule = QStringLiteral("\u2014");
    const Customer* customer = customerById(quote.customerId);
    // Without a known customer the third row is empty but still there.
    QStringList lines{current.settings.businessName, QStringLiteral("Cotización: ") + quote.title,
                      customer ? QStringLiteral("Para: ") + customer->name : QString(), rule};
    for (const QuoteLine& line : quote.lines)
        lines.append(quotedQtyText(line.qty) + QStringLiteral(" \u00D7 ") + line.name + QStringLiteral("  ") +
                     format.format(line.qty * line.unitPrice));
    lines.append(rule);
    // The total is the quote's own figure, not a sum of the rows above.
    lines.append(QStringLiteral("Total: ") + format.format(quote.total));
    if (quote.notes && !quote.notes->isEmpty())
        lines.append(*quote.notes);
    // trimmed() cuts whitespace at both ends, including the line break just added and any that end
    // the notes.
    return (lines.join(u'\n') + u'\n').trimmed();
}

} // namespace velto
