/*
 * Renders invoices to PDF bytes with buildInvoicePdf and checks the text and page facts read back
 * from them. Each test starts an InvoiceScene and passes its store along with an Invoice made by
 * letterOf. That invoice is not put in the store, so the document's own data come from the
 * argument, while the rows come from the ticket stored under the sale. pdfLines gives the text as
 * lines, and pdfInfo gives single facts such as the page count.
 */
#include "features/facturas/invoice_pdf.h"
#include "invoice_scene.h"
#include "support/pdf_probe.h"

#include <QtTest>

using namespace velto;
using test::InvoiceScene;
using test::pdfInfo;
using test::pdfLines;
using test::savePdfShot;

namespace {

// A draft with folio 12 whose fixed values are quoted in the expected lines of the tests, so a
// change here has to be made in those strings too. Regime and use are set as bare codes; the
// printed names after them come from the PDF builder.
Invoice letterOf(const Sale& sale) {
    Invoice invoice = test::documentOf(sale, 12, InvoiceStatus::draft);
    invoice.uuid = QStringLiteral("UUID-INT-12");
    invoice.issuerZip = QStringLiteral("06600");
    invoice.issuerRegime = QStringLiteral("601");
    invoice.receptorName = QStringLiteral("ANA LOPEZ");
    invoice.receptorRfc = QStringLiteral("GODE561231GR8");
    invoice.receptorZip = QStringLiteral("06600");
    invoice.cfdiUse = QStringLiteral("G03");
    return invoice;
}

} // namespace

class InvoicePdfTest : public QObject {
    Q_OBJECT

private slots:
    // The rows add up as printed: 2.0 at 45.00 is 90.00, and 26.00 more gives the total of 116.00.
    void aLiveDocumentIsOneLetterPageThatIsNoCfdi() {
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        scene.put(sale);
        scene.start();
        const QByteArray pdf = buildInvoicePdf(scene.store(), letterOf(sale));

        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        // 612 x 792 points is US Letter, 8.5 x 11 inches at 72 points each. Only the start is
        // compared, so text after the size does not matter.
        QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")),
                 qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
        const QStringList lines = pdfLines(pdf);
        // The two title lines and the closing line are checked by position. Those in between only
        // have to be present as whole lines, in whatever order.
        QCOMPARE(lines.value(0), QStringLiteral("FACTURA"));
        QCOMPARE(lines.value(1), QStringLiteral("Folio interno F12 (sin PAC / no es CFDI SAT)"));
        for (const char* expected :
             {"Emisor Abarrotes Lupita", "RFC emisor EKU9003173C9", "CP emisor 06600",
              "Regimen 601 General de Ley PM", "Receptor ANA LOPEZ", "RFC receptor GODE561231GR8",
              "CP receptor 06600", "Uso CFDI G03 Gastos en general", "Fecha 2 mar 2026 10:00",
              "Ticket origen #7", "UUID interno UUID-INT-12", "Cant. Descripcion P. unit Importe",
              "2.0 Café $45.00 $90.00", "1.0 Pan $26.00 $26.00", "TOTAL $116.00"})
            QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
        QCOMPARE(lines.last(),
                 QStringLiteral("Documento interno de VELTO. El timbrado SAT llega cuando conectes el PAC."));
        // These lines belong to dollar and cancelled documents, so a live peso document must have
        // none of them.
        for (const QString& line : lines) {
            QVERIFY2(!line.startsWith(QStringLiteral("Tipo de cambio")), qPrintable(line));
            QVERIFY2(!line.startsWith(QStringLiteral("Equiv.")), qPrintable(line));
            QVERIFY2(!line.startsWith(QStringLiteral("CANCELADA")), qPrintable(line));
        }
        savePdfShot(pdf, QStringLiteral("invoice-pdf"));
    }

    // Only the invoice is changed to cancelled; the stored ticket is the same as for a live
    // document.
    void aCancelledDocumentSaysSoWithItsMotive() {
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        scene.put(sale);
        scene.start();
        Invoice invoice = letterOf(sale);
        invoice.status = InvoiceStatus::cancelled;
        invoice.cancelReason = CfdiCancelReason::notCarriedOut;
        invoice.cancelledByName = QStringLiteral("Lupita Admin");
        const QByteArray pdf = buildInvoicePdf(scene.store(), invoice);

        const QStringList lines = pdfLines(pdf);
        QCOMPARE(lines.value(0), QStringLiteral("FACTURA CANCELADA"));
        const qsizetype total = lines.indexOf(QStringLiteral("TOTAL $116.00"));
        const qsizetype cancelled =
            lines.indexOf(QStringLiteral("CANCELADA 03 No se llevo a cabo la operacion Lupita Admin"));
        // indexOf gives -1 for a missing line, so these two checks prove that both lines exist as
        // well as their order.
        QVERIFY(total > 0);
        QVERIFY(cancelled > total);
        savePdfShot(pdf, QStringLiteral("invoice-pdf-cancelled"));
    }

    void aDollarDocumentShowsItsRateAndPesosAndConvertsAPesoTicket_data() {
        QTest::addColumn<double>("saleRate");
        QTest::addColumn<bool>("dollarSale");
        QTest::addColumn<QStringList>("expected");
        // Row prices are divided by the document's rate of 20: 45 / 20 = 2.25, 90 / 20 = 4.50 and
        // 26 / 20 = 1.30.
        QTest::newRow("peso ticket, dollar document")
            << 1.0 << false
            << QStringList{"Tipo de cambio 20.0000", "2.0 Café US$2.25 US$4.50", "1.0 Pan US$1.30 US$1.30",
                           "TOTAL US$5.80", "Equiv. $116.00"};
        // The ticket is already in dollars, so its prices print undivided. The total still reads
        // 5.80 because it comes from the invoice and is not summed from the rows.
        QTest::newRow("dollar ticket, dollar document")
            << 20.0 << true
            << QStringList{"Tipo de cambio 20.0000", "2.0 Café US$45.00 US$90.00", "TOTAL US$5.80",
                           "Equiv. $116.00"};
    }

    void aDollarDocumentShowsItsRateAndPesosAndConvertsAPesoTicket() {
        QFETCH(double, saleRate);
        QFETCH(bool, dollarSale);
        QFETCH(QStringList, expected);
        InvoiceScene scene;
        Sale sale = test::ticketSeven();
        sale.exchangeRate = saleRate;
        if (dollarSale)
            sale.currency = MoneyCurrency::usd;
        scene.put(sale);
        scene.start();
        Invoice invoice = letterOf(sale);
        invoice.currency = MoneyCurrency::usd;
        invoice.exchangeRate = 20;
        // Both totals are set by hand and must agree with the rate: 5.8 x 20 = 116.
        invoice.total = 5.8;
        invoice.totalMxn = 116;

        const QStringList lines = pdfLines(buildInvoicePdf(scene.store(), invoice));
        for (const QString& line : expected)
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" in:\n") + lines.join('\n')));
    }

    // The sale is not put in the scene, so the builder finds no ticket: its number prints as a
    // dash and no rows follow the table header.
    void aDocumentWithoutItsTicketOrWithUnknownCodesStillPrints() {
        InvoiceScene scene;
        scene.start();
        Invoice invoice = letterOf(test::ticketSeven());
        // Codes without a known name print alone, and a receptor without a zip loses that line
        // altogether.
        invoice.issuerRegime = QStringLiteral("999");
        invoice.cfdiUse = QStringLiteral("Z99");
        invoice.receptorZip.reset();

        const QStringList lines = pdfLines(buildInvoicePdf(scene.store(), invoice));
        QVERIFY(lines.contains(QStringLiteral("Ticket origen -")));
        QVERIFY(lines.contains(QStringLiteral("Regimen 999")));
        QVERIFY(lines.contains(QStringLiteral("Uso CFDI Z99")));
        const qsizetype header = lines.indexOf(QStringLiteral("Cant. Descripcion P. unit Importe"));
        QVERIFY(header > 0);
        // The total directly after the header shows that the table is empty.
        QCOMPARE(lines.value(header + 1), QStringLiteral("TOTAL $116.00"));
        for (const QString& line : lines)
            QVERIFY2(!line.startsWith(QStringLiteral("CP receptor")), qPrintable(line));
    }

    void aLongTicketStaysOnOnePageWithEveryRow() {
        InvoiceScene scene;
        Sale sale = test::ticketSeven();
        sale.lines.clear();
        // The numbers are padded to three digits so that no name is part of another; unpadded,
        // "Artículo 1" would also be found inside "Artículo 12".
        for (int row = 1; row <= 120; ++row)
            sale.lines.push_back(
                test::saleLine(QStringLiteral("Artículo %1").arg(row, 3, 10, QLatin1Char('0')), 1, 1));
        scene.put(sale);
        scene.start();
        const QByteArray pdf = buildInvoicePdf(scene.store(), letterOf(sale));

        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        // Searched as one text because each row line also carries its quantity and prices.
        const QString text = pdfLines(pdf).join('\n');
        for (int row = 1; row <= 120; ++row) {
            const QString name = QStringLiteral("Artículo %1").arg(row, 3, 10, QLatin1Char('0'));
            QVERIFY2(text.contains(name), qPrintable(name));
        }
        // The closing sentence at the very end shows that the page was not cut short after the
        // rows.
        QVERIFY(text.endsWith(
            QStringLiteral("Documento interno de VELTO. El timbrado SAT llega cuando conectes el PAC.")));
        savePdfShot(pdf, QStringLiteral("invoice-pdf-long"));
    }
};

VELTO_TEST(InvoicePdfTest)
#include "tst_invoice_pdf.moc"
