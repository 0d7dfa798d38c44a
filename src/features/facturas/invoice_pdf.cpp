/*
 * Lays out an invoice document as a PDF and hands the bytes to the platform for printing or
 * sharing. Issuer, receptor, total and cancellation come from the invoice itself, while the
 * concept lines come from its ticket, looked up in the store at each build. Rows are added to one
 * canvas from top to bottom, so the order of the calls is the order on the page. Both printing and
 * sharing build the document anew, so each shows what the store holds at that moment.
 */
#include "features/facturas/invoice_pdf.h"

#include "core/format.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "documents/pdf_canvas.h"
#include "domain/fiscal/cfdi_catalog.h"
#include "features/facturas/invoice_labels.h"
#include "platform/platform.h"

#include <algorithm>

namespace velto {

namespace {

// Canvas sizes are in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches, and the margin of 36
// is half an inch.
const QSizeF letterPage(612, 792);
constexpr double invoicePageMargin = 36;
constexpr double labelColumn = 120;
const QColor folioGrey(97, 97, 97);
const QColor footerGrey(117, 117, 117);
const QColor tableLine(189, 189, 189);
const QColor cancelledRed(244, 67, 54);

// Null when the store's list does not hold the ticket. The pointer leads into that list, so it
// must not be kept across a change to the sales.
const Sale* saleOf(const VeltoStore& store, const Invoice& invoice) {
    const NewestFirst<Sale>& sales = store.lists().sales;
    const auto found = std::ranges::find(sales, invoice.saleId, &Sale::id);
    return found != sales.end() ? &*found : nullptr;
}

// The ticket's amounts are in the ticket's currency; a document in the other one takes them at its own
// rate, to the cent.
double inInvoiceCurrency(double amount, MoneyCurrency saleCurrency, const Invoice& invoice) {
    // A rate of zero or less leaves the amount as it is, which also keeps the division below from
    // dividing by zero. The rate counts pesos per dollar: at 20, a ticket amount of 100 MXN
    // becomes 5 USD, and 5 USD becomes 100 MXN.
    if (saleCurrency == invoice.currency || invoice.exchangeRate <= 0)
        return amount;
    return roundMoney(invoice.currency == MoneyCurrency::usd ? amount / invoice.exchangeRate
                                                             : amount * invoice.exchangeRate);
}

void addLabelRow(PdfCanvas& canvas, const QString& label, const QString& value) {
    const PdfTextStyle text{.pointSize = 9};
    canvas.addRow(PdfGrid{.widths = {labelColumn, 0}}, {{label, text}, {value, text}});
    canvas.addGap(2);
}

void addConcepts(PdfCanvas& canvas, const Invoice& invoice, const Sale* sale) {
    const PdfGrid grid{.widths = {50, 0, 80, 80}, .padding = 4, .borderWidth = 0.4, .borderColor = tableLine};
    const PdfTextStyle header{.pointSize = 8, .bold = true};
    canvas.addRow(grid, {{QStringLiteral("Cant."), header},
                         {QStringLiteral("Descripcion"), header},
                         {QStringLiteral("P. unit"), header},
                         {QStringLiteral("Importe"), header}});
    // Without its ticket the document keeps the table header alone; the total below still prints,
    // as it is the invoice's own.
    if (sale == nullptr)
        return;
    const PdfTextStyle text{.pointSize = 8};
    for (const SaleLine& line : sale->lines) {
        const double unit = inInvoiceCurrency(line.unitPrice, sale->currency, invoice);
        // Converted from the full line amount, not from the rounded unit price, so the rounding
        // error is not multiplied by the quantity. Three pieces at 10 MXN with a rate of 18 show a
        // unit of 0.56 USD and an amount of 1.67, where 3 x 0.56 would give 1.68.
        const double amount = inInvoiceCurrency(line.qty * line.unitPrice, sale->currency, invoice);
        canvas.addRow(grid, {{quantityText(line.qty), text},
                             {line.name, text},
                             {moneyOf(invoice.currency, unit), text},
                             {moneyOf(invoice.currency, amount), text}});
    }
}

} // namespace

QByteArray buildInvoicePdf(const VeltoStore& store, const Invoice& invoice) {
    const Sale* sale = saleOf(store, invoice);
    // Only the final state counts: a document whose cancellation was merely requested, or was
    // rejected, still prints under the plain title.
    const bool cancelled = invoice.status == InvoiceStatus::cancelled;
    const bool dollars = invoice.currency == MoneyCurrency::usd;
    PdfCanvas canvas(letterPage, invoicePageMargin);

    canvas.addText(cancelled ? QStringLiteral("FACTURA CANCELADA") : QStringLiteral("FACTURA"),
                   {.pointSize = 16, .bold = true});
    canvas.addText(QStringLiteral("Folio interno %1  (sin PAC / no es CFDI SAT)").arg(invoiceFolio(invoice)),
                   {.pointSize = 8, .color = folioGrey});
    canvas.addGap(8);

    addLabelRow(canvas, QStringLiteral("Emisor"), invoice.issuerName);
    addLabelRow(canvas, QStringLiteral("RFC emisor"), invoice.issuerRfc);
    // Optional issuer and receptor data drop their whole row when absent, while a missing ticket
    // below keeps its row with a dash.
    if (invoice.issuerZip)
        addLabelRow(canvas, QStringLiteral("CP emisor"), *invoice.issuerZip);
    if (invoice.issuerRegime)
        addLabelRow(canvas, QStringLiteral("Regimen"), CfdiCatalog::regimeLabel(*invoice.issuerRegime));
    canvas.addGap(8);

    addLabelRow(canvas, QStringLiteral("Receptor"), invoice.receptorName);
    addLabelRow(canvas, QStringLiteral("RFC receptor"), invoice.receptorRfc);
    if (invoice.receptorZip)
        addLabelRow(canvas, QStringLiteral("CP receptor"), *invoice.receptorZip);
    addLabelRow(canvas, QStringLiteral("Uso CFDI"), CfdiCatalog::useLabel(invoice.cfdiUse));
    addLabelRow(canvas, QStringLiteral("Fecha"), formatDateTime(invoice.createdAt));
    addLabelRow(canvas, QStringLiteral("Ticket origen"),
                sale != nullptr ? QStringLiteral("#") + sale->folio() : QStringLiteral("-"));
    addLabelRow(canvas, QStringLiteral("UUID interno"), invoice.uuid);
    // Four decimals are always written, so a rate of 17.5 reads 17.5000.
    if (dollars)
        addLabelRow(canvas, QStringLiteral("Tipo de cambio"), QString::number(invoice.exchangeRate, 'f', 4));
    canvas.addGap(12);

    addConcepts(canvas, invoice, sale);
    canvas.addGap(12);

    canvas.addText(QStringLiteral("TOTAL ") + moneyOf(invoice.currency, invoice.total),
                   {.pointSize = 12, .bold = true, .alignment = Qt::AlignRight});
    // The peso equivalent is the one stored on the invoice, not worked out again from the rate
    // printed above.
    if (dollars)
        canvas.addText(QStringLiteral("Equiv. ") + money().format(invoice.totalMxn),
                       {.pointSize = 9, .alignment = Qt::AlignRight});
    if (cancelled) {
        canvas.addGap(12);
        const QString reason = invoice.cancelReason ? cfdiCancelReasonText(*invoice.cancelReason) : QString();
        // Both texts go in through one arg call, so a percent sign inside the motive or the name
        // is not taken for a placeholder. Either may be empty.
        canvas.addText(
            QStringLiteral("CANCELADA %1 %2").arg(reason, invoice.cancelledByName.value_or(QString())),
            {.pointSize = 10, .color = cancelledRed});
    }
    canvas.addStretch();
    canvas.addText(
        QStringLiteral("Documento interno de VELTO. El timbrado SAT llega cuando conectes el PAC."),
        {.pointSize = 8, .color = footerGrey});
    return canvas.toPdf(QStringLiteral("Factura ") + invoiceFolio(invoice));
}

PrintOutcome printInvoicePdf(const VeltoStore& store, Platform& platform, const Invoice& invoice) {
    return platform.printPdf(buildInvoicePdf(store, invoice),
                             QStringLiteral("Factura ") + invoiceFolio(invoice));
}

// The folio text already carries its F, so folio 12 is offered as factura-F12.pdf.
bool shareInvoicePdf(const VeltoStore& store, Platform& platform, const Invoice& invoice) {
    return platform.sharePdf(buildInvoicePdf(store, invoice),
                             QStringLiteral("factura-%1.pdf").arg(invoiceFolio(invoice)));
}

} // namespace velto
