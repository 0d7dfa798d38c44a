/*
 * Turns a sale into a one-page PDF receipt and hands it to the platform to print or share. The
 * parts are added to the canvas in the order they appear on paper: header, lines, totals,
 * payments. The subtotal is not read from the sale: addLines works it out while it prints the
 * lines, and addTotals prints it. Printing and sharing each build the PDF afresh, so both reflect
 * the store at that moment.
 */
#include "documents/ticket_pdf.h"

#include "core/format.h"
#include "core/rounding.h"
#include "data/sales/payment_labels.h"
#include "data/sales/ticket_title.h"
#include "data/store/velto_store.h"
#include "documents/pdf_canvas.h"

#include <QStringList>

namespace velto {

namespace {

// 80 mm wide; the roll's nominal length, which a longer ticket exceeds.
const QSizeF rollPage(226.77, 620);
// In points, on all four sides: the text gets 226.77 - 24 = 202.77 points of width.
constexpr double ticketPageMargin = 12;
const QColor brandBlue(22, 139, 255);
const QColor voidRed(244, 67, 54);
const QColor ruleGrey(158, 158, 158);
constexpr double ruleThickness = 0.5;

void addHeader(PdfCanvas& canvas, const VeltoStore& store, const Sale& sale) {
    canvas.addText(store.settings().businessName,
                   {.pointSize = 12, .bold = true, .alignment = Qt::AlignHCenter});
    canvas.addText(QStringLiteral("VELTO"),
                   {.pointSize = 8, .color = brandBlue, .alignment = Qt::AlignHCenter});
    canvas.addGap(4);
    canvas.addText(ticketTitle(sale), {.pointSize = 11, .bold = true, .alignment = Qt::AlignHCenter});
    // Decided when the PDF is built, so the notice is gone from a copy made after the sale was
    // stamped.
    if (!ticketIsFiscalCfdi(store, sale)) {
        canvas.addGap(2);
        canvas.addText(QStringLiteral("Ticket / comprobante de venta. No es CFDI"),
                       {.pointSize = 7, .bold = true, .alignment = Qt::AlignHCenter});
        canvas.addGap(2);
    }
    canvas.addText(formatDateTime(sale.createdAt), {.pointSize = 8, .alignment = Qt::AlignHCenter});
    canvas.addText(QStringLiteral("Cajero: ") + sale.userName.value_or(QStringLiteral("Caja")),
                   {.pointSize = 8});
    if (sale.customerId) {
        // The sale holds only the customer's id. If the store does not find it, the label is
        // printed with no name after it.
        const Customer* customer = store.customerById(sale.customerId);
        canvas.addText(QStringLiteral("Cliente: ") + (customer != nullptr ? customer->name : QString()),
                       {.pointSize = 8});
    }
}

// The lines, and their subtotal with each line's amount rounded before it is added.
double addLines(PdfCanvas& canvas, const Sale& sale) {
    const MoneyFormat& format = moneyFmt(sale.currency);
    double subtotal = 0;
    for (const SaleLine& line : sale.lines) {
        // The same rounded amount is printed and added, so the printed lines add up to the printed
        // subtotal.
        const double amount = roundMoney(line.unitPrice * line.qty);
        canvas.addText(line.name, {.pointSize = 9});
        canvas.addText(QStringLiteral("%1 x %2 = %3")
                           .arg(quantityText(line.qty), format.format(line.unitPrice), format.format(amount)),
                       {.pointSize = 9, .alignment = Qt::AlignRight});
        // Matches the literal text held in the line, so a different wording there would print this
        // extra line for base prices as well.
        if (line.priceSource && *line.priceSource != QStringLiteral("Precio base")) {
            // The listed price can be in another currency than the sale, so it has its own format.
            // Without a listed price the line's unit price is shown.
            const MoneyFormat& listed = moneyFmt(line.listedCurrency.value_or(sale.currency));
            canvas.addText(*line.priceSource + QStringLiteral(" · ") +
                               listed.format(line.listedUnitPrice.value_or(line.unitPrice)),
                           {.pointSize = 7});
        }
        canvas.addGap(4);
        // Rounded after each addition, so that the tiny errors of binary fractions do not build up
        // over a long ticket.
        subtotal = roundMoney(subtotal + amount);
    }
    return subtotal;
}

void addTotals(PdfCanvas& canvas, const Sale& sale, double subtotal) {
    const MoneyFormat& format = moneyFmt(sale.currency);
    const bool dollars = sale.currency == MoneyCurrency::usd;
    canvas.addText(QStringLiteral("Subtotal  ") + format.format(subtotal), {.pointSize = 9});
    if (sale.discountMxn > 0) {
        // The discount is held in pesos, while a dollar ticket prints dollars: 180 pesos at a rate
        // of 18 print as 10. The division needs a rate other than 0.
        const double discount = dollars ? roundMoney(sale.discountMxn / sale.exchangeRate) : sale.discountMxn;
        canvas.addText(QStringLiteral("Descuento  -") + format.format(discount), {.pointSize = 9});
    }
    // The total is the one held by the sale, not the subtotal less the discount worked out again.
    canvas.addText(QStringLiteral("TOTAL  ") + format.format(sale.total), {.pointSize = 12, .bold = true});
    if (dollars)
        canvas.addText(QStringLiteral("Equiv. ") + money().format(sale.mxnTotal()), {.pointSize = 8});
}

void addPayments(PdfCanvas& canvas, const Sale& sale) {
    const MoneyFormat& format = moneyFmt(sale.currency);
    canvas.addText(paymentLabels(sale.payments).join(QStringLiteral(", ")), {.pointSize = 8});
    // The change line goes with the amount received; a missing change prints as 0.
    if (sale.received) {
        canvas.addText(QStringLiteral("Recibido ") + format.format(*sale.received), {.pointSize = 8});
        canvas.addText(QStringLiteral("Cambio ") + format.format(sale.change.value_or(0)), {.pointSize = 8});
    }
    // Only the first payment's reference is printed, even when the sale has several payments.
    if (!sale.payments.empty() && sale.payments.front().reference)
        canvas.addText(QStringLiteral("Ref ") + *sale.payments.front().reference, {.pointSize = 8});
    // Both texts go into a single arg call, which fills the two places in one pass. With chained
    // calls, a name containing "%2" would itself be replaced by the reason.
    if (sale.voided)
        canvas.addText(QStringLiteral("ANULADO %1 %2")
                           .arg(sale.voidedByName.value_or(QString()), sale.voidReason.value_or(QString())),
                       {.pointSize = 8, .color = voidRed});
}

} // namespace

QByteArray buildTicketPdf(const VeltoStore& store, const Sale& sale) {
    // The page has to be able to grow: with the default overflow a long ticket would be shrunk to
    // the nominal length of the roll.
    PdfCanvas canvas(rollPage, ticketPageMargin, PdfCanvas::Overflow::growPage);
    addHeader(canvas, store, sale);
    canvas.addRule(ruleThickness, ruleGrey);
    const double subtotal = addLines(canvas, sale);
    canvas.addRule(ruleThickness, ruleGrey);
    addTotals(canvas, sale, subtotal);
    canvas.addGap(4);
    addPayments(canvas, sale);
    canvas.addGap(8);
    canvas.addText(QStringLiteral("Gracias"), {.pointSize = 9, .alignment = Qt::AlignHCenter});
    return canvas.toPdf(ticketTitle(sale));
}

PrintOutcome printTicketPdf(const VeltoStore& store, Platform& platform, const Sale& sale) {
    return platform.printPdf(buildTicketPdf(store, sale), QStringLiteral("Ticket ") + sale.folio());
}

bool shareTicketPdf(const VeltoStore& store, Platform& platform, const Sale& sale) {
    return platform.sharePdf(buildTicketPdf(store, sale), QStringLiteral("ticket-%1.pdf").arg(sale.folio()));
}

bool ticketIsFiscalCfdi(const VeltoStore& store, const Sale& sale) {
    // The sale's status alone is not enough: if the store returns no invoice for it, or one that
    // is not stamped, the ticket still prints as not being a CFDI.
    if (sale.fiscalStatus != TicketFiscalStatus::stamped)
        return false;
    const Invoice* newest = store.invoiceForSale(sale.id);
    return newest != nullptr && newest->isStamped();
}

} // namespace velto
