#include "checkout_scene.h"
#include "documents/ticket_pdf.h"
#include "support/domain_metatypes.h"
#include "support/pdf_probe.h"

#include <QtTest>

using namespace velto;
using test::CheckoutScene;
using test::pdfInfo;
using test::pdfLines;
using test::savePdfShot;


namespace {

// The ticket document of `sale`, read back through the store it was put in.
QByteArray documentOf(CheckoutScene& scene, const Sale& sale) {
    scene.put(sale);
    scene.start();
    return buildTicketPdf(scene.store(), scene.sale(sale.id));
}

QStringList linesOf(const Sale& sale) {
    CheckoutScene scene;
    return pdfLines(documentOf(scene, sale));
}

QString shown(const QStringList& lines) {
    return QStringLiteral("\nin:\n") + lines.join(QLatin1Char('\n'));
}

bool hasLineStarting(const QStringList& lines, const QString& start) {
    return std::ranges::any_of(lines, [&](const QString& line) { return line.startsWith(start); });
}

// Width and height of the first page in points, from "226.77 x 620 pts".
QSizeF pageSizeOf(const QByteArray& pdf) {
    const QStringList parts = pdfInfo(pdf, QStringLiteral("Page size")).split(QLatin1Char(' '));
    return parts.size() >= 3 ? QSizeF(parts[0].toDouble(), parts[2].toDouble()) : QSizeF();
}

} // namespace

class TicketPdfTest : public QObject {
    Q_OBJECT

private slots:
    void aTicketIsOneRollPageWithItsTextsInOrder() {
        CheckoutScene scene;
        scene.put(test::customerAna());
        Sale sale = test::ticketTwelve();
        sale.customerId = QStringLiteral("c-ana");
        SaleLine wholesale = test::saleLine(QStringLiteral("Azúcar"), 2.5, 30);
        wholesale.priceSource = QStringLiteral("Mayoreo");
        wholesale.listedUnitPrice = 2;
        wholesale.listedCurrency = MoneyCurrency::usd;
        SaleLine base = test::saleLine(QStringLiteral("Pan"), 1, 5);
        base.priceSource = QStringLiteral("Precio base");
        sale.lines.push_back(wholesale);
        sale.lines.push_back(base);
        sale.total = 170;
        const QByteArray pdf = documentOf(scene, sale);

        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        // The writer gives pages in whole points: the 80 mm width comes out as 227.
        const QSizeF page = pageSizeOf(pdf);
        QVERIFY2(qAbs(page.width() - 226.77) < 0.5, qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
        QCOMPARE(page.height(), 620.0);
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Ticket #12"));
        const QStringList expected{test::businessName,
                                   QStringLiteral("VELTO"),
                                   QStringLiteral("Ticket #12"),
                                   QStringLiteral("Ticket / comprobante de venta. No es CFDI"),
                                   QStringLiteral("2 mar 2026 10:00"),
                                   QStringLiteral("Cajero: Beto"),
                                   QStringLiteral("Cliente: Ana López"),
                                   QStringLiteral("Café"),
                                   QStringLiteral("2.0 x $45.00 = $90.00"),
                                   QStringLiteral("Azúcar"),
                                   QStringLiteral("2.5 x $30.00 = $75.00"),
                                   QStringLiteral("Mayoreo · US$2.00"),
                                   QStringLiteral("Pan"),
                                   QStringLiteral("1.0 x $5.00 = $5.00"),
                                   QStringLiteral("Subtotal $170.00"),
                                   QStringLiteral("TOTAL $170.00"),
                                   QStringLiteral("Efectivo"),
                                   QStringLiteral("Recibido $100.00"),
                                   QStringLiteral("Cambio $10.00"),
                                   QStringLiteral("Gracias")};
        const QStringList lines = pdfLines(pdf);
        QCOMPARE(lines, expected);
        savePdfShot(pdf, QStringLiteral("ticket-pdf"));
    }

    void lineAmountsAreRoundedBeforeTheSubtotalAddsThem() {
        Sale sale = test::ticketTwelve();
        sale.lines = {test::saleLine(QStringLiteral("Clavo"), 1, 0.333),
                      test::saleLine(QStringLiteral("Tuerca"), 1, 0.333)};
        sale.total = 0.67;
        const QStringList lines = linesOf(sale);
        QCOMPARE(lines.count(QStringLiteral("1.0 x $0.33 = $0.33")), 2);
        QVERIFY2(lines.contains(QStringLiteral("Subtotal $0.66")), qPrintable(shown(lines)));
        QVERIFY2(lines.contains(QStringLiteral("TOTAL $0.67")), qPrintable(shown(lines)));
    }

    void theDiscountAndThePesoEquivalentFollowTheCurrency_data() {
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<double>("discountMxn");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("equivalent");
        const MoneyCurrency usd = MoneyCurrency::usd;
        const MoneyCurrency mxn = MoneyCurrency::mxn;
        QTest::newRow("dollars, 185 pesos off at 18.5") << usd << 185.0 << "Descuento -US$10.00"
                                                        << "TOTAL US$50.00"
                                                        << "Equiv. $925.00";
        QTest::newRow("dollars, nothing off") << usd << 0.0 << ""
                                              << "TOTAL US$50.00"
                                              << "Equiv. $925.00";
        QTest::newRow("pesos, 185 off") << mxn << 185.0 << "Descuento -$185.00"
                                        << "TOTAL $50.00"
                                        << "";
        QTest::newRow("pesos, a negative discount") << mxn << -5.0 << ""
                                                    << "TOTAL $50.00"
                                                    << "";
    }

    void theDiscountAndThePesoEquivalentFollowTheCurrency() {
        QFETCH(MoneyCurrency, currency);
        QFETCH(double, discountMxn);
        QFETCH(QString, discount);
        QFETCH(QString, total);
        QFETCH(QString, equivalent);
        Sale sale = test::ticketTwelve();
        sale.currency = currency;
        sale.exchangeRate = currency == MoneyCurrency::usd ? 18.5 : 1;
        sale.discountMxn = discountMxn;
        sale.total = 50;
        sale.totalMxn = currency == MoneyCurrency::usd ? 925 : 50;
        const QStringList lines = linesOf(sale);

        const qsizetype totalAt = lines.indexOf(total);
        QVERIFY2(totalAt > 0, qPrintable(total + shown(lines)));
        if (discount.isEmpty())
            QVERIFY2(!hasLineStarting(lines, QStringLiteral("Descuento")), qPrintable(shown(lines)));
        else
            QCOMPARE(lines.value(totalAt - 1), discount);
        if (equivalent.isEmpty())
            QVERIFY2(!hasLineStarting(lines, QStringLiteral("Equiv.")), qPrintable(shown(lines)));
        else
            QCOMPARE(lines.value(totalAt + 1), equivalent);
    }

    void theTitleSaysVoidedOrReturned_data() {
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("title");
        QTest::newRow("sale") << false << false << "Ticket #12";
        QTest::newRow("return") << true << false << "DEVOLUCION #12";
        QTest::newRow("voided sale") << false << true << "TICKET ANULADO #12";
        QTest::newRow("voided return") << true << true << "TICKET ANULADO #12";
    }

    void theTitleSaysVoidedOrReturned() {
        QFETCH(bool, isReturn);
        QFETCH(bool, voided);
        QFETCH(QString, title);
        CheckoutScene scene;
        Sale sale = test::ticketTwelve();
        sale.isReturn = isReturn;
        sale.voided = voided;
        if (voided) {
            sale.voidedByName = QStringLiteral("Lupita Admin");
            sale.voidReason = QStringLiteral("Error de captura");
        }
        const QByteArray pdf = documentOf(scene, sale);
        const QStringList lines = pdfLines(pdf);

        QCOMPARE(lines.value(2), title);
        // The document's own title keeps the two blanks the line shows.
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")).simplified(), title);
        if (voided) {
            QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("ANULADO Lupita Admin Error de captura"));
            savePdfShot(pdf, QStringLiteral("ticket-pdf-voided"));
        } else {
            QVERIFY2(!hasLineStarting(lines, QStringLiteral("ANULADO")), qPrintable(shown(lines)));
        }
    }

    void aVoidWithoutNameOrReasonStillHasItsLine() {
        Sale sale = test::ticketTwelve();
        sale.voided = true;
        const QStringList lines = linesOf(sale);
        QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("ANULADO"));
    }

    void paymentsAreLabelledByMethodAndOnlyTheFirstReferenceShows_data() {
        QTest::addColumn<std::vector<SalePayment>>("payments");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("reference");
        const SalePayment cash = test::paidBy(PaymentMethod::cash, "cash", "Efectivo");
        const SalePayment transfer =
            test::paidBy(PaymentMethod::transfer, "transfer", "Transferencia", QStringLiteral("SPEI-88"));
        QTest::newRow("cash then a transfer with a reference")
            << std::vector{cash, transfer} << "Efectivo, Transferencia"
            << "";
        QTest::newRow("a transfer with a reference first")
            << std::vector{transfer, cash} << "Transferencia, Efectivo"
            << "Ref SPEI-88";
        QTest::newRow("a renamed built-in method keeps its fixed label")
            << std::vector{test::paidBy(PaymentMethod::clip, "clip-terminal", "Terminal del banco")}
            << "Clip / tarjeta"
            << "";
        QTest::newRow("a method the business added shows its own label")
            << std::vector{test::paidBy(PaymentMethod::clip, "vales", "Vales de despensa"),
                           test::paidBy(PaymentMethod::debitCard, "debit-card", "Débito")}
            << "Vales de despensa, Tarjeta débito"
            << "";
        QTest::newRow("the cheque by its fixed name")
            << std::vector{test::paidBy(PaymentMethod::cheque, "cheque", "Cheque nominativo")} << "Cheque"
            << "";
        QTest::newRow("payments of before configurable methods")
            << std::vector{test::paidWith(1, std::nullopt)} << "Efectivo"
            << "";
    }

    void paymentsAreLabelledByMethodAndOnlyTheFirstReferenceShows() {
        QFETCH(std::vector<SalePayment>, payments);
        QFETCH(QString, labels);
        QFETCH(QString, reference);
        Sale sale = test::ticketTwelve();
        sale.payments = payments;
        const QStringList lines = linesOf(sale);

        const qsizetype labelsAt = lines.indexOf(labels);
        QVERIFY2(labelsAt > 0, qPrintable(labels + shown(lines)));
        QCOMPARE(lines.value(labelsAt + 1), QStringLiteral("Recibido $100.00"));
        if (reference.isEmpty())
            QVERIFY2(!hasLineStarting(lines, QStringLiteral("Ref")), qPrintable(shown(lines)));
        else
            QCOMPARE(lines.value(labelsAt + 3), reference);
    }

    void onlyAStampedSaleWithAStampedNewestDocumentIsACfdi_data() {
        QTest::addColumn<TicketFiscalStatus>("fiscalStatus");
        QTest::addColumn<std::vector<Invoice>>("documents");
        QTest::addColumn<bool>("cfdi");
        const Sale sale = test::ticketTwelve();
        Invoice stamped = test::documentOf(sale, 3, InvoiceStatus::stamped);
        stamped.uuid = QStringLiteral("6F1A2B3C-0000-4000-8000-000000000012");
        Invoice blankUuid = stamped;
        blankUuid.uuid = QStringLiteral("  ");
        Invoice cancelled = stamped;
        cancelled.status = InvoiceStatus::cancelled;
        Invoice newerCancelled = cancelled;
        newerCancelled.id = QStringLiteral("inv-4");
        newerCancelled.folio = 4;
        newerCancelled.createdAt = stamped.createdAt.addSeconds(60);
        const auto stampedStatus = TicketFiscalStatus::stamped;
        QTest::newRow("no document") << TicketFiscalStatus::none << std::vector<Invoice>{} << false;
        QTest::newRow("stamped, its document stamped") << stampedStatus << std::vector{stamped} << true;
        QTest::newRow("stamped, its document without uuid")
            << stampedStatus << std::vector{blankUuid} << false;
        QTest::newRow("stamped, its document cancelled") << stampedStatus << std::vector{cancelled} << false;
        QTest::newRow("stamped, a newer document cancelled")
            << stampedStatus << std::vector{stamped, newerCancelled} << false;
        QTest::newRow("stamped without a document") << stampedStatus << std::vector<Invoice>{} << false;
        QTest::newRow("pending, its document stamped")
            << TicketFiscalStatus::pendingCfdi << std::vector{stamped} << false;
    }

    void onlyAStampedSaleWithAStampedNewestDocumentIsACfdi() {
        QFETCH(TicketFiscalStatus, fiscalStatus);
        QFETCH(std::vector<Invoice>, documents);
        QFETCH(bool, cfdi);
        CheckoutScene scene;
        Sale sale = test::ticketTwelve();
        sale.fiscalStatus = fiscalStatus;
        for (const Invoice& document : documents)
            scene.put(document);
        const QStringList lines = pdfLines(documentOf(scene, sale));

        QCOMPARE(ticketIsFiscalCfdi(scene.store(), scene.sale(sale.id)), cfdi);
        QCOMPARE(lines.contains(QStringLiteral("Ticket / comprobante de venta. No es CFDI")), !cfdi);
    }

    void withoutATicketNumberTheFolioComesFromTheId() {
        CheckoutScene scene;
        Sale sale = test::ticketTwelve();
        sale.id = QStringLiteral("9f3c2a7b-51d4-4e6a-8f00-1234567890ab");
        sale.ticketNo = 0;
        const QByteArray pdf = documentOf(scene, sale);
        const Sale& stored = scene.sale(sale.id);

        QCOMPARE(pdfLines(pdf).value(2), QStringLiteral("Ticket #9F3C2A7B"));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Ticket #9F3C2A7B"));
        QCOMPARE(printTicketPdf(scene.store(), scene.platform(), stored), PrintOutcome::printed);
        QVERIFY(shareTicketPdf(scene.store(), scene.platform(), stored));
        const std::vector<test::RecordingPlatform::Request> requests =
            test::requestsOf(scene.platform(), {QStringLiteral("printPdf"), QStringLiteral("sharePdf")});
        QCOMPARE(requests.size(), 2u);
        QCOMPARE(requests[0].kind, QStringLiteral("printPdf"));
        QCOMPARE(requests[0].texts, QStringList{QStringLiteral("Ticket 9F3C2A7B")});
        QCOMPARE(requests[1].kind, QStringLiteral("sharePdf"));
        QCOMPARE(requests[1].texts, QStringList{QStringLiteral("ticket-9F3C2A7B.pdf")});
        for (const auto& request : requests)
            QCOMPARE(pdfLines(request.bytes).value(2), QStringLiteral("Ticket #9F3C2A7B"));
    }

    void thePrintAnswerIsPassedOn_data() {
        QTest::addColumn<PrintOutcome>("outcome");
        QTest::newRow("printed") << PrintOutcome::printed;
        QTest::newRow("cancelled") << PrintOutcome::cancelled;
        QTest::newRow("failed") << PrintOutcome::failed;
    }

    void thePrintAnswerIsPassedOn() {
        QFETCH(PrintOutcome, outcome);
        CheckoutScene scene;
        scene.put(test::ticketTwelve());
        scene.start();
        scene.platform().printOutcomes = {outcome};
        QCOMPARE(printTicketPdf(scene.store(), scene.platform(), scene.sale(QStringLiteral("s-12"))),
                 outcome);
    }

    void aTicketLongerThanTheRollMakesItsOnePageLonger() {
        CheckoutScene scene;
        Sale sale = test::ticketTwelve();
        sale.lines.clear();
        for (int row = 1; row <= 60; ++row)
            sale.lines.push_back(test::saleLine(QStringLiteral("Artículo %1").arg(row), 1, 1));
        sale.total = 60;
        const QByteArray pdf = documentOf(scene, sale);

        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        const QSizeF page = pageSizeOf(pdf);
        QVERIFY2(qAbs(page.width() - 226.77) < 0.5, qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
        QVERIFY2(page.height() > 620, qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
        const QStringList lines = pdfLines(pdf);
        for (int row = 1; row <= 60; ++row)
            QVERIFY2(lines.contains(QStringLiteral("Artículo %1").arg(row)),
                     qPrintable(QString::number(row)));
        QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("Cambio $10.00"));
        QCOMPARE(lines.last(), QStringLiteral("Gracias"));
        savePdfShot(pdf, QStringLiteral("ticket-pdf-long"));
    }
};

VELTO_TEST(TicketPdfTest)
#include "tst_ticket_pdf.moc"
