/*
 * Drives the invoicing settings screen through its widgets and checks what it shows and what it
 * saves. A scene collects records first, then opens the page for a role inside a navigator; after
 * that the tests click segments, cards and dialogs and read the visible rows back as plain
 * strings. The three lists cover tickets still without a document, documents, and cancellations,
 * the last of which joins cancelled invoices with voided tickets. Settings can be changed by an
 * administrator alone, while the lists also open for a cashier.
 */
#include "domain/fiscal/cfdi_catalog.h"
#include "features/config/facturacion_document_card.h"
#include "features/config/facturacion_page.h"
#include "features/config/facturacion_readiness_card.h"
#include "features/config/metodos_pago_card.h"
#include "features/config/metodos_pago_page.h"
#include "features/facturas/invoice_scene.h"
#include "support/double_click.h"
#include "support/screen_shots.h"
#include "widgets/double_click_guard.h"
#include "widgets/icon_glyph.h"
#include "widgets/page_navigator.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace velto;
using test::InvoiceScene;

namespace {

// Object names under which the scene looks up the open dialogs, so they must match the names the
// screen gives them.
const QString issuerDialog = QStringLiteral("issuerDialog");
const QString seriesDialog = QStringLiteral("fiscalSeriesDialog");

// Moments within one hour, given by their minute from 0 to 59. A higher minute is a later record,
// which is how the tests set the order of the rows.
DateTime at(int minute) {
    return DateTime::local(2026, 3, 2, 10, minute);
}

// Starts from the shared sample ticket and changes only its identity, time and customer, so these
// tickets keep the sample total of 116.00. A number of 0 stands for a ticket without one.
Sale saleNumbered(const QString& id, qint64 ticketNo, int minute,
                  const std::optional<QString>& customerId = std::nullopt) {
    Sale sale = test::ticketSeven(customerId);
    sale.id = id;
    sale.ticketNo = ticketNo;
    sale.createdAt = at(minute);
    return sale;
}

// The folio also decides the number on the card: folio 1 reads "F1". Only the creation time is
// replaced, so that rows sort by the chosen minute.
Invoice documentAt(const Sale& sale, qint64 folio, InvoiceStatus status, int minute) {
    Invoice invoice = test::documentOf(sale, folio, status);
    invoice.createdAt = at(minute);
    return invoice;
}

// The reason has three distinct states: absent, present but empty, and a text. The cancellations
// list treats them differently, so the parameter must stay optional.
Sale voidedSale(const QString& id, qint64 ticketNo, const std::optional<QString>& reason, int minute) {
    Sale sale = saleNumbered(id, ticketNo, minute);
    sale.voided = true;
    sale.voidReason = reason;
    return sale;
}

// The invoicing screen over a navigator in the scene's window.
struct FacturacionScene {
    // Holds the window, the store and the message bar. The two pointers below are null until
    // open() and point to widgets living inside that window, so the scene does not delete them.
    InvoiceScene invoices;
    PageNavigator* navigator = nullptr;
    FacturacionPage* page = nullptr;

    // Meant for use before open(), which starts the store with the records put so far.
    template <typename Record> void put(const Record& record) const { invoices.put(record); }

    // The store starts with what was put, `role` signed in, and the screen shows.
    test::TestStore& open(UserRole role = UserRole::admin) {
        // The store has to be started before the page is made, because the page takes a reference
        // to it. Call open() once per scene, since a Qt widget accepts only one layout.
        test::TestStore& store = invoices.start(role);
        navigator = new PageNavigator(&invoices.window);
        page = new FacturacionPage(store);
        navigator->setBase(page);
        auto* layout = new QVBoxLayout(&invoices.window);
        // Without margins the navigator fills the whole window, as the screen does in the
        // application.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        navigator->show();
        return store;
    }

    test::TestStore& store() { return invoices.store(); }
    // Searches the whole window by object name and gives null if nothing matches. Callers such as
    // text() use the result directly, so the widget must exist.
    template <typename T = QWidget> T* find(const QString& name) const {
        return invoices.window.findChild<T*>(name);
    }
    QString text(const QString& name) const { return find<QLabel>(name)->text(); }
    QString message() const { return invoices.bar.currentText(); }
    // Segment names end in the numeric value of the list, so the numbering of the enum and the
    // names have to move together.
    QPushButton* segment(FacturacionPage::List list) const {
        return find<QPushButton>(QStringLiteral("facturacionSegment%1").arg(list));
    }
    // Clicks the segment like a user. The rows may change a moment later, which is why most tests
    // wait for them with QTRY_COMPARE.
    void show(FacturacionPage::List list) const { QTest::mouseClick(segment(list), Qt::LeftButton); }
    FacturacionDocumentCard* card(const QString& name) const { return find<FacturacionDocumentCard>(name); }
    // The cards and empty rows of the shown list, as "title | subtitle | trailing" or the row's text.
    QStringList rows() const {
        QStringList shown;
        // Only direct children count as rows; otherwise the labels inside a card would be listed
        // as rows of their own.
        for (QWidget* row : find("facturacionList")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isHidden() looks at the row's own state, so rows are read correctly even when a
            // parent is not on screen.
            if (row->isHidden())
                continue;
            // The parts are always joined with bars, so an empty trailing text still leaves its
            // separator, as in "Ticket #7  $116.00 | ... | ".
            if (auto* card = qobject_cast<FacturacionDocumentCard*>(row))
                shown << QStringList{card->title(), card->subtitle(), card->trailing()}.join(" | ");
            else if (auto* label = qobject_cast<QLabel*>(row))
                shown << label->text();
        }
        return shown;
    }
    // Gives the dialog found after the click, or null if none opened; the tests check it before
    // use.
    ResponsiveDialog* openIssuerDialog() const {
        QTest::mouseClick(find<QPushButton>("facturacionEditIssuer"), Qt::LeftButton);
        return invoices.dialog(issuerDialog);
    }
    ResponsiveDialog* openSeriesDialog() const {
        // The readiness card itself is the way to the series dialog, and for a cashier it does not
        // react.
        QTest::mouseClick(find("facturacionReadiness"), Qt::LeftButton);
        return invoices.dialog(seriesDialog);
    }
};

// Expected times go through the shared formatter, so the tests check which time is shown and not
// how a date is written.
QString when(int minute) {
    return formatDateTime(at(minute));
}

} // namespace

// Every test makes its own scene, so records, the signed-in role and open dialogs do not carry
// over.
class FacturacionPageTest : public QObject {
    Q_OBJECT

private slots:
    // Fills the store with one record for each special case and checks the counts and rows of all
    // three lists. Three plain tickets lack a document, one document is issued, and the
    // cancellations add two cancelled invoices to three voided tickets, which makes 5.
    void theCountsAndTheListsShowWhatTheStoreHolds() {
        FacturacionScene scene;
        scene.put(test::customerAna());
        scene.put(saleNumbered("s-ana", 7, 9, QStringLiteral("c-ana")));
        // No ticket number, a customer removed since.
        scene.put(saleNumbered("abcdef12-3456", 0, 8, QStringLiteral("c-gone")));
        scene.put(saleNumbered("s-walk-in", 8, 7));
        // A return belongs in none of the lists unless it is voided, so this one must not raise
        // the count of tickets without a document.
        Sale refund = saleNumbered("s-return", 9, 6);
        refund.isReturn = true;
        refund.originalSaleId = QStringLiteral("s-ana");
        scene.put(refund);
        Sale invoiced = saleNumbered("s-invoiced", 10, 5);
        // The ticket's status and the document are stored separately, so both are set to describe
        // an invoiced ticket, which must then leave the first list.
        invoiced.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        scene.put(invoiced);
        Invoice document = documentAt(invoiced, 1, InvoiceStatus::draft, 5);
        document.receptorRfc = QStringLiteral("GODE561231GR8");
        document.receptorName = QStringLiteral("ANA LOPEZ");
        scene.put(document);
        scene.put(voidedSale("s-void-reason", 11, QStringLiteral("Error de captura"), 4));
        scene.put(voidedSale("s-void-none", 12, std::nullopt, 3));
        // Voided after its document was cancelled: counted once as each.
        const Sale voidedInvoiced = voidedSale("s-void-empty", 13, QString(), 2);
        scene.put(voidedInvoiced);
        Invoice withReason = documentAt(voidedInvoiced, 2, InvoiceStatus::cancelled, 2);
        withReason.cancelReason = CfdiCancelReason::notCarriedOut;
        scene.put(withReason);
        // The ticket of this invoice is never stored, so the row has to be built from the document
        // alone.
        Invoice usd = documentAt(saleNumbered("s-gone", 14, 1), 3, InvoiceStatus::cancelled, 1);
        usd.currency = MoneyCurrency::usd;
        usd.total = 20;
        scene.put(usd);
        scene.open();

        QCOMPARE(scene.segment(FacturacionPage::withoutDocument)->text(),
                 QStringLiteral("Sin documento (3)"));
        QCOMPARE(scene.segment(FacturacionPage::documents)->text(), QStringLiteral("Documentos (1)"));
        QCOMPARE(scene.segment(FacturacionPage::cancellations)->text(), QStringLiteral("Cancelaciones (5)"));
        QVERIFY(scene.segment(FacturacionPage::withoutDocument)->isChecked());
        // Newest first. A ticket without a number shows the first eight characters of its id in
        // capitals, and a customer who can't be found reads "Mostrador", the same as a sale
        // without one.
        QCOMPARE(scene.rows(), (QStringList{
                                   "Ticket #7  $116.00 | " + when(9) + " · Ana López | ",
                                   "Ticket #ABCDEF12  $116.00 | " + when(8) + " · Mostrador | ",
                                   "Ticket #8  $116.00 | " + when(7) + " · Mostrador | ",
                               }));
        test::saveShots(scene.invoices.window, "facturacion");

        scene.show(FacturacionPage::documents);
        QVERIFY(scene.segment(FacturacionPage::documents)->isChecked());
        QTRY_COMPARE(scene.rows(),
                     QStringList{"F1  $116.00 | GODE561231GR8 · ANA LOPEZ | Documento interno"});

        scene.show(FacturacionPage::cancellations);
        // A cancelled invoice shows the code and text of its reason, or "Cancelada" without one.
        // For tickets, an absent reason drops the separator, while an empty one leaves " · " with
        // nothing after it.
        QTRY_COMPARE(scene.rows(),
                     (QStringList{
                         "Facturas canceladas",
                         "F2  $116.00 | 03 No se llevo a cabo la operacion | ",
                         "F3  US$20.00 | Cancelada | ",
                         "Tickets anulados",
                         "Ticket #11 · anulado  $116.00 | " + when(4) + " · Error de captura | ",
                         "Ticket #12 · anulado  $116.00 | " + when(3) + " | ",
                         "Ticket #13 · anulado  $116.00 | " + when(2) + " ·  | ",
                     }));
    }

    // A return voided on another device is still a return: marked and signed as "Tickets" shows it, in
    // its own currency as every ticket here.
    void aVoidedReturnReadsAsAReturn() {
        FacturacionScene scene;
        Sale refund = voidedSale("s-void-return", 15, QStringLiteral("Duplicada"), 4);
        refund.isReturn = true;
        refund.originalSaleId = QStringLiteral("s-sold");
        // The amount is stored as positive, and the row must still show -$22.00 because the ticket
        // is a return.
        refund.total = 22;
        refund.totalMxn = 22;
        scene.put(refund);
        Sale dollars = voidedSale("s-void-usd", 16, std::nullopt, 3);
        dollars.currency = MoneyCurrency::usd;
        dollars.total = 10;
        // The peso value differs from the total on purpose: the row must show US$10.00 and not
        // 175.00.
        dollars.totalMxn = 175;
        scene.put(dollars);
        scene.open();

        scene.show(FacturacionPage::cancellations);
        QTRY_COMPARE(scene.rows(), (QStringList{
                                       "Facturas canceladas",
                                       "Sin facturas canceladas",
                                       "Tickets anulados",
                                       "Devolución #15 · anulada  -$22.00 | " + when(4) + " · Duplicada | ",
                                       "Ticket #16 · anulado  US$10.00 | " + when(3) + " | ",
                                   }));
    }

    void emptyListsSayThereIsNothing() {
        FacturacionScene scene;
        scene.open();
        // The page opens on the tickets without a document, so no segment has to be pressed for
        // this check.
        QCOMPARE(scene.rows(), QStringList{"Nada pendiente de documento interno"});
        scene.show(FacturacionPage::documents);
        QTRY_COMPARE(scene.rows(), QStringList{"Aún no hay documentos"});
        scene.show(FacturacionPage::cancellations);
        // The cancellations keep both headings when empty, each with its own sentence, because
        // either half can be empty alone.
        QTRY_COMPARE(scene.rows(), (QStringList{"Facturas canceladas", "Sin facturas canceladas",
                                                "Tickets anulados", "Sin tickets anulados"}));
        QCOMPARE(scene.segment(FacturacionPage::cancellations)->text(), QStringLiteral("Cancelaciones (0)"));
    }

    // The cancelled status has no row here, because those documents appear in the cancellations
    // and not in this list.
    void everyDocumentStatusHasItsLabel_data() {
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("draft") << InvoiceStatus::draft << "Documento interno";
        QTest::newRow("failed validation") << InvoiceStatus::validationFailed << "Validación fallida";
        QTest::newRow("submitting") << InvoiceStatus::submitting << "Enviando a PAC";
        QTest::newRow("stamped") << InvoiceStatus::stamped << "CFDI timbrado";
        QTest::newRow("rejected") << InvoiceStatus::rejected << "Rechazado por PAC";
        QTest::newRow("cancel requested") << InvoiceStatus::cancelRequested << "Cancelación solicitada";
    }

    void everyDocumentStatusHasItsLabel() {
        QFETCH(InvoiceStatus, status);
        QFETCH(QString, label);
        FacturacionScene scene;
        Sale sale = test::ticketSeven();
        // Marks the ticket as having a document, in line with the invoice stored for it.
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        scene.put(sale);
        scene.put(test::documentOf(sale, 7, status));
        scene.open();
        scene.show(FacturacionPage::documents);
        QCOMPARE(scene.card("invoice-inv-7")->trailing(), label);
    }

    void theIssuerCardShowsTheProfile() {
        FacturacionScene scene;
        test::TestStore& store = scene.open();
        QCOMPARE(scene.text("facturacionIssuerTitle"), QStringLiteral("Abarrotes Lupita"));
        QCOMPARE(scene.text("facturacionIssuerSubtitle"),
                 test::issuerRfc + " · " + CfdiCatalog::regimeLabel(QStringLiteral("601")));
        // Compared with what the store reports, so the test follows the readiness rules instead of
        // repeating them.
        QCOMPARE(scene.find<FacturacionReadinessCard>("facturacionReadiness")->subtitle(),
                 store.fiscalReadinessIssues().join(" · "));
        QCOMPARE(scene.find<SettingsCard>("facturacionPaymentMethods")->subtitle(),
                 QStringLiteral("%1 activos · relación con c_FormaPago SAT")
                     .arg(store.activePaymentMethods().size()));

        // Without an RFC, and the notification rebuilds the card.
        store.setIssuer(QString(), QStringLiteral("601"), QString(), QString());
        // The label is looked up again by name, because the rebuilt card may hold a new one. A
        // missing RFC replaces the whole line, even though a regime is still set.
        QCOMPARE(scene.text("facturacionIssuerSubtitle"), QStringLiteral("Falta RFC emisor"));
    }

    // A disabled look is not enough, so the test also presses both cards as a cashier and checks
    // that nothing opens. The document list has to keep working for the same role.
    void aNonAdminOnlyReadsTheSettingsButStillOpensTheLists() {
        FacturacionScene scene;
        Sale sale = test::ticketSeven();
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        scene.put(sale);
        scene.put(test::documentOf(sale, 7, InvoiceStatus::draft));
        scene.open(UserRole::cashier);

        QVERIFY(!scene.find<QPushButton>("facturacionEditIssuer")->isEnabled());
        auto* readiness = scene.find<FacturacionReadinessCard>("facturacionReadiness");
        QVERIFY(!readiness->isOpenable());
        QVERIFY(readiness->findChild<IconGlyph*>("readinessTune")->isHidden());
        // Both would open at once.
        QTest::mouseClick(readiness, Qt::LeftButton);
        QTest::mouseClick(scene.find("facturacionPaymentMethods"), Qt::LeftButton);
        QVERIFY(scene.invoices.shownDialogs().isEmpty());
        // A depth of 0 means that no page lies over the base page, so the payment methods did not
        // open.
        QCOMPARE(scene.navigator->depth(), 0);

        scene.show(FacturacionPage::documents);
        QTest::mouseClick(scene.card("invoice-inv-7"), Qt::LeftButton);
        QVERIFY(scene.invoices.dialog("invoiceActionsSheet"));
    }

    void anAdminOpensThePaymentMethods() {
        FacturacionScene scene;
        scene.open();
        // The counterpart of the cashier's case: the same glyph is visible to an administrator.
        QVERIFY(!scene.find<IconGlyph>("readinessTune")->isHidden());
        QTest::mouseClick(scene.find("facturacionPaymentMethods"), Qt::LeftButton);
        // The payment methods come as a page pushed on the navigator, not as a dialog, so the
        // depth goes from 0 to 1.
        QCOMPARE(scene.navigator->depth(), 1);
        QVERIFY(qobject_cast<MetodosPagoPage*>(scene.navigator->top()->content()));
    }

    // The arguments of setIssuer are name, regime, RFC and postal code. The test types a new RFC
    // and postal code, leaves the regime as the dialog offers it, and expects all three in the
    // settings.
    void theIssuerDialogSavesWhatWasTyped() {
        FacturacionScene scene;
        test::TestStore& store = scene.open();
        // A regime outside the catalogue opens on 612.
        store.setIssuer(QStringLiteral("Abarrotes Lupita"), QStringLiteral("999"),
                        QStringLiteral("EKU9003173C9"), QStringLiteral("06600"));
        ResponsiveDialog* dialog = scene.openIssuerDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QComboBox*>("issuerRegimeChoice")->currentData().toString(),
                 QStringLiteral("612"));
        QCOMPARE(dialog->findChild<QLineEdit*>("issuerNameField")->text(),
                 QStringLiteral("Abarrotes Lupita"));
        auto* rfc = dialog->findChild<QLineEdit*>("issuerRfcField");
        // Selecting the old text first makes the typed text replace it instead of being added to
        // it.
        rfc->selectAll();
        QTest::keyClicks(rfc, "lulc800101aa1");
        // Lower case was typed, so the field itself turns the RFC into capitals before anything is
        // saved.
        QCOMPARE(rfc->text(), QStringLiteral("LULC800101AA1"));
        auto* zip = dialog->findChild<QLineEdit*>("issuerZipField");
        zip->selectAll();
        QTest::keyClicks(zip, "44100");
        InvoiceScene::confirm(*dialog);

        // Nobody touched the regime choice, yet confirming replaces the stored 999 with the 612
        // that the dialog showed.
        QTRY_COMPARE(store.settings().issuerRegime, QStringLiteral("612"));
        QCOMPARE(store.settings().issuerRfc, QStringLiteral("LULC800101AA1"));
        QCOMPARE(store.settings().issuerZip, QStringLiteral("44100"));
        QCOMPARE(scene.text("facturacionIssuerSubtitle"),
                 "LULC800101AA1 · " + CfdiCatalog::regimeLabel(QStringLiteral("612")));
    }

    void dismissingTheIssuerDialogSavesNothing() {
        FacturacionScene scene;
        test::TestStore& store = scene.open();
        store.setIssuer(QStringLiteral("Abarrotes Lupita"), QStringLiteral("999"),
                        QStringLiteral("EKU9003173C9"), QStringLiteral("06600"));
        // A QPointer turns null when the dialog is deleted, which lets the test wait for it to be
        // really gone.
        const QPointer<ResponsiveDialog> dialog = scene.openIssuerDialog();
        QVERIFY(dialog);
        auto* rfc = dialog->findChild<QLineEdit*>("issuerRfcField");
        rfc->selectAll();
        QTest::keyClicks(rfc, "LULC800101AA1");
        QTest::keyClick(rfc, Qt::Key_Escape);
        QTRY_VERIFY(dialog.isNull());
        // The dialog showed 612 for this unknown regime, but merely opening it must not write that
        // value; 999 stays until someone confirms.
        QCOMPARE(store.settings().issuerRegime, QStringLiteral("999"));
        QCOMPARE(store.settings().issuerRfc, QStringLiteral("EKU9003173C9"));
        QCOMPARE(scene.message(), QString());
    }

    void theSeriesDialogSavesOrShowsTheRefusal_data() {
        QTest::addColumn<bool>("stillAdmin");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        // The typed " tijuana " is stored without the outer spaces and in capitals, and a
        // successful save shows no message.
        QTest::newRow("saved") << true << "TIJUANA"
                               << "";
        // A refused save keeps the earlier series "A" and tells the user why.
        QTest::newRow("refused") << false << "A"
                                 << "Solo el administrador configura facturación";
    }

    void theSeriesDialogSavesOrShowsTheRefusal() {
        QFETCH(bool, stillAdmin);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        FacturacionScene scene;
        test::TestStore& store = scene.open();
        store.setFiscalSeries(QStringLiteral("A"));
        ResponsiveDialog* dialog = scene.openSeriesDialog();
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>("fiscalSeriesField");
        QCOMPARE(field->text(), QStringLiteral("A"));
        field->selectAll();
        QTest::keyClicks(field, " tijuana ");
        // The role changes while the dialog is already open, because a cashier could not open it.
        // The refusal therefore has to come at the moment of saving.
        if (!stillAdmin)
            store.signIn(UserRole::cashier);
        const QPointer<ResponsiveDialog> closing(dialog);
        QTest::keyClick(field, Qt::Key_Return);
        // The dialog closes in both cases, so after a refusal the message is what tells the user
        // that nothing was saved.
        QTRY_VERIFY(closing.isNull());
        QCOMPARE(store.settings().fiscalSeries, stored);
        QCOMPARE(scene.message(), message);
    }

    void aTapOnATicketWithoutDocumentStartsItsInvoice() {
        FacturacionScene scene;
        scene.put(test::ticketSeven());
        scene.open();
        // This ticket has no customer, so the form for the receiver's data comes first. With a
        // customer whose data is complete, the next test goes straight to the confirmation.
        QTest::mouseClick(scene.card("awaitingSale-s-7"), Qt::LeftButton);
        ResponsiveDialog* form = scene.invoices.dialog("invoiceReceptorDialog");
        QVERIFY(form);
        form->reject();
    }

    // One confirm makes one document: the actions sheet that opens under the pointer takes no press of
    // the same double click.
    void aDoubleClickOnConfirmarMakesOneDocumentAndPressesNothingInItsSheet() {
        // Installed on the application so that it sees the presses for every widget. It is
        // declared before the scene and so outlives it, and Qt drops the filter when the guard is
        // destroyed.
        DoubleClickGuard guard;
        qApp->installEventFilter(&guard);
        FacturacionScene scene;
        // The ticket names "c-ana", and the customer stored next has complete data, so the tap
        // leads directly to the confirmation.
        scene.put(test::ticketSeven(QStringLiteral("c-ana")));
        scene.put(test::completeAna());
        scene.open();
        QTest::mouseClick(scene.card("awaitingSale-s-7"), Qt::LeftButton);
        ResponsiveDialog* confirm = scene.invoices.dialog(QStringLiteral("invoiceConfirmDialog"));
        QVERIFY(confirm);
        QPushButton* confirmar = nullptr;
        for (QPushButton* button : confirm->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Confirmar"))
                confirmar = button;
        }
        QVERIFY(confirmar);
        // Taken before the click, because the dialog and its button may be gone afterwards.
        const QPoint pointer = confirmar->mapToGlobal(confirmar->rect().center());

        test::doubleClickOn(*confirmar);

        ResponsiveDialog* sheet = scene.invoices.dialog(test::invoiceActionsSheet);
        QVERIFY(sheet);
        // The sheet's stamping lies where the second press landed.
        QCOMPARE(QApplication::widgetAt(pointer)->objectName(), QStringLiteral("invoiceStampButton"));
        // One invoice means that the second press did not confirm again, and the draft status on
        // the next line means that it did not start the stamping either.
        QCOMPARE(scene.store().lists().invoices.size(), size_t(1));
        QCOMPARE(scene.store().invoiceForSale(QStringLiteral("s-7"))->status, InvoiceStatus::draft);
        sheet->reject();
    }

    // Both statuses must open the same sheet, each from the list where such a document is shown.
    void aTapOnADocumentOpensItsActions_data() {
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<int>("list");
        QTest::newRow("issued") << InvoiceStatus::draft << int(FacturacionPage::documents);
        QTest::newRow("cancelled") << InvoiceStatus::cancelled << int(FacturacionPage::cancellations);
    }

    void aTapOnADocumentOpensItsActions() {
        QFETCH(InvoiceStatus, status);
        QFETCH(int, list);
        FacturacionScene scene;
        Sale sale = test::ticketSeven();
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        scene.put(sale);
        scene.put(test::documentOf(sale, 7, status));
        scene.open();
        scene.show(static_cast<FacturacionPage::List>(list));
        FacturacionDocumentCard* card = scene.card("invoice-inv-7");
        // Opens the card with the keyboard instead of the mouse, so this also covers users who
        // move by focus.
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Return);
        ResponsiveDialog* sheet = scene.invoices.dialog("invoiceActionsSheet");
        QVERIFY(sheet);
        // The title has to name the document that was opened: folio 7 reads "F7".
        QVERIFY(sheet->windowTitle().contains(QStringLiteral("F7")));
        sheet->reject();
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp file
// and has no header for moc to read.
VELTO_TEST(FacturacionPageTest)
#include "tst_facturacion_page.moc"
