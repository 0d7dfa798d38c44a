/*
 * Builds the plain text of a ticket as a list of lines, joined with newlines at the end. The lines
 * are added in reading order: heading, customer and rate, articles, totals, payments, then the
 * void and fiscal marks. Amounts are in the sale's currency, except the peso equivalent of a
 * dollar sale and listed prices that carry their own currency.
 */
#include "core/format.h"
#include "core/rounding.h"
#include "data/sales/payment_labels.h"
#include "data/sales/ticket_title.h"
#include "data/store/velto_store.h"

#include <QStringList>

namespace velto {

namespace {

const QString separator = QStringLiteral("----------------");

QString ticketRateText(double rate) {
    return QString::number(rate, 'f', 4);
}

} // namespace

QString VeltoStore::ticketText(const Sale& sale) const {
    const MoneyFormat& format = moneyFmt(sale.currency);
    const bool usd = sale.currency == MoneyCurrency::usd;
    QStringList lines{current.settings.businessName, ticketTitle(sale)};

    const Invoice* invoice = invoiceForSale(sale.id);
    // The notice is dropped only when the sale is marked as stamped and its invoice is found and
    // stamped too. If either says otherwise, it is printed.
    if (sale.fiscalStatus != TicketFiscalStatus::stamped || !invoice || !invoice->isStamped())
        lines << QStringLiteral("Ticket / comprobante de venta. No es CFDI");
    lines << (usd ? QStringLiteral("USD") : QStringLiteral("MXN")) + QStringLiteral("  ") +
                 formatDateTime(sale.createdAt);
    lines << QStringLiteral("Cajero: ") + sale.userName.value_or(QStringLiteral("Caja"));
    if (sale.customerId) {
        const Customer* customer = customerById(sale.customerId);
        lines << QStringLiteral("Cliente: ") + (customer ? customer->name : QString());
    }
    if (sale.exchangeRate != 1) {
        const QString book =
            sale.exchangeBook == FxBook::internal ? QStringLiteral("Interno") : QStringLiteral("DOF");
        lines << QStringLiteral("TC %1 %2  DOF %3")
                     .arg(book, ticketRateText(sale.exchangeRate), ticketRateText(sale.dofRate));
    }

    lines << separator;
    double subtotal = 0;
    for (const SaleLine& line : sale.lines) {
        // Each line is rounded before it is added, so the subtotal is the sum of the line totals
        // shown, not of the raw products.
        const double lineTotal = roundMoney(line.unitPrice * line.qty);
        lines << line.name;
        lines << QStringLiteral("  %1 x %2 = %3")
                     .arg(quantityText(line.qty), format.format(line.unitPrice), format.format(lineTotal));
        // The base price goes unmentioned. Other sources print with the listed price, falling back
        // to the sale's currency and the line's unit price where none was recorded.
        if (line.priceSource && *line.priceSource != QStringLiteral("Precio base")) {
            const MoneyFormat& listed = moneyFmt(line.listedCurrency.value_or(sale.currency));
            lines << QStringLiteral("  ") + *line.priceSource + QStringLiteral(" · ") +
                         listed.format(line.listedUnitPrice.value_or(line.unitPrice));
        }
        subtotal = roundMoney(subtotal + lineTotal);
    }
    lines << separator;

    lines << QStringLiteral("Subtotal  ") + format.format(subtotal);
    if (sale.discountMxn > 0) {
        // The discount is held in pesos, so a dollar ticket divides it by its rate: 180 pesos at a
        // rate of 18 print as 10 dollars. It is only shown here; the total below comes from the
        // sale as stored.
        const double discount = usd ? roundMoney(sale.discountMxn / sale.exchangeRate) : sale.discountMxn;
        lines << QStringLiteral("Descuento  -") + format.format(discount);
    }
    lines << QStringLiteral("Total  ") + format.format(sale.total);
    if (usd)
        lines << QStringLiteral("Equiv. ") + money().format(sale.mxnTotal());

    lines << paymentLabels(sale.payments).join(QStringLiteral(", "));
    if (sale.received) {
        lines << QStringLiteral("Recibido ") + format.format(*sale.received);
        lines << QStringLiteral("Cambio ") + format.format(sale.change.value_or(0));
    }
    // Only the first payment's reference is printed, even when the sale was paid in several parts.
    if (!sale.payments.empty() && sale.payments.front().reference)
        lines << QStringLiteral("Ref: ") + *sale.payments.front().reference;
    if (sale.voided)
        lines << QStringLiteral("ANULADO %1 %2")
                     .arg(sale.voidedByName.value_or(QString()), sale.voidReason.value_or(QString()));
    if (sale.fiscalStatus != TicketFiscalStatus::none)
        lines << ticketFiscalStatusLabel(sale.fiscalStatus);
    lines << QStringLiteral("Gracias.");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace velto
