/*
 * Drives the dialogs that lead from a ticket to its invoice, and checks both what is shown and
 * what ends up in the store. Each test puts its records in an InvoiceScene, starts it and builds a
 * Road, which runs showInvoiceSale as a coroutine that waits while a dialog is open. The test then
 * fills in, confirms or closes that dialog, looks up the next one by its object name, and reads
 * the store and the message bar. A dialog still open at the end is closed through finishWith, so
 * that the coroutine ends before the scene goes away.
 */
#include "core/clock.h"
#include "features/facturas/invoice_receptor.h"
#include "features/facturas/invoice_sheet.h"
#include "invoice_scene.h"
#include "support/dialog_refusal.h"
#include "support/screen_shots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace velto;
using test::invoiceActionsSheet;
using test::InvoiceScene;
using test::TestStore;

namespace {

// Object names of the two dialogs that can come before the document's own sheet; scene.dialog and
// shownDialogs work with these names.
const QString receptorDialog = QStringLiteral("invoiceReceptorDialog");
const QString confirmDialog = QStringLiteral("invoiceConfirmDialog");

// The name must be the object name of a line edit in the dialog, because findChild gives null
// otherwise and the callers use the result directly.
QLineEdit* field(ResponsiveDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

// Same condition on the name as for field. The tests read the chosen code from currentData and the
// visible wording from currentText.
QComboBox* choice(ResponsiveDialog& dialog, const char* name) {
    return dialog.findChild<QComboBox*>(QLatin1String(name));
}

// Sends real key events instead of calling setText, so the field's own handling of input runs,
// such as turning an RFC into capitals. Selecting all first lets one Backspace clear the old text;
// an empty text therefore just empties the field.
void typeInto(QLineEdit* line, const QString& text) {
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

// The ticket's road up to its first dialog.
struct Road {
    // The coroutine works with this scene's window, store and platform, so the scene must outlive
    // the Road. The tests ensure it by declaring the scene first.
    InvoiceScene& scene;
    QCoro::Task<> task;

    // A QCoro task starts running at once, so by the end of the constructor it has reached its
    // first wait, or its end if no dialog was needed.
    Road(InvoiceScene& scene, const Sale& sale)
        : scene(scene)
        , task(showInvoiceSale(scene.window, scene.store(), scene.platform(), sale)) {}

    // Closes the dialog and waits for the road's end.
    bool finishWith(ResponsiveDialog* dialog) {
        // A null dialog is allowed and leaves only the waiting. qWaitFor runs the event loop,
        // which lets the coroutine continue after the dialog closes, and returns false at its
        // timeout, so a road that is stuck fails the test instead of hanging it.
        if (dialog != nullptr)
            dialog->reject();
        return QTest::qWaitFor([this] { return task.isReady(); });
    }
};

} // namespace

class InvoiceSheetTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names the first dialog that must open for one combination of issuer RFC, customer
    // and earlier document. The document is decisive first, then the issuer's RFC, then how
    // complete the customer is.
    void theRoadDependsOnTheDocumentTheIssuerAndTheCustomer_data() {
        QTest::addColumn<QString>("issuerRfc");
        // Empty for a ticket without a customer; otherwise it picks which version of Ana's record
        // is stored.
        QTest::addColumn<QString>("customer");
        QTest::addColumn<int>("earlierStatus"); // -1: no document yet
        // Object name of the expected dialog, or empty when none may open.
        QTest::addColumn<QString>("opens");
        const int none = -1;
        // Statuses travel as plain numbers so that -1 can stand beside them for no document.
        const int draft = int(InvoiceStatus::draft);
        const int cancelled = int(InvoiceStatus::cancelled);
        const int failed = int(InvoiceStatus::validationFailed);
        QTest::newRow("a live document opens its sheet at once")
            << test::issuerRfc << "" << draft << invoiceActionsSheet;
        // A document that failed validation still counts as the ticket's document; a cancelled one
        // does not, as a later row shows.
        QTest::newRow("also one that failed validation")
            << test::issuerRfc << "" << failed << invoiceActionsSheet;
        // This RFC has just 9 characters, which would stop a new request, but an existing document
        // is opened before the RFC matters.
        QTest::newRow("a live document even without an issuer RFC") << "EKU900317"
                                                                    << "" << draft << invoiceActionsSheet;
        QTest::newRow("only a cancelled document asks again")
            << test::issuerRfc << "" << cancelled << receptorDialog;
        // This row and the next one fix the limit: 12 characters are enough to ask for the
        // receptor, 11 are not.
        QTest::newRow("an issuer RFC of 12 characters asks")
            << test::issuerRfc << "" << none << receptorDialog;
        QTest::newRow("an issuer RFC of 11 characters records the request") << "EKU9003173C"
                                                                            << "" << none << "";
        // With all fiscal data on record there is nothing to type, so the form is replaced by a
        // confirmation.
        QTest::newRow("a complete customer only confirms")
            << test::issuerRfc << "complete" << none << confirmDialog;
        QTest::newRow("an incomplete customer fills the form")
            << test::issuerRfc << "incomplete" << none << receptorDialog;
    }

    // Runs one row up to its first dialog and closes it again, which must leave the store as it
    // was. The row without a dialog is checked separately and returns early.
    void theRoadDependsOnTheDocumentTheIssuerAndTheCustomer() {
        QFETCH(QString, issuerRfc);
        QFETCH(QString, customer);
        QFETCH(int, earlierStatus);
        QFETCH(QString, opens);
        InvoiceScene scene;
        const Sale sale = test::ticketSeven(
            customer.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("c-ana")));
        scene.put(sale);
        if (!customer.isEmpty())
            scene.put(customer == "complete" ? test::completeAna() : test::customerAna());
        if (earlierStatus >= 0)
            scene.put(test::documentOf(sale, 3, InvoiceStatus(earlierStatus)));
        TestStore& store = scene.start(UserRole::admin, issuerRfc);
        // Counted after the start so that an earlier document put in by the row is included.
        const qsizetype documentsBefore = qsizetype(store.lists().invoices.size());

        Road road(scene, sale);
        if (opens.isEmpty()) {
            // Checked without running the event loop: with no dialog to wait for, the road must
            // already have ended.
            QVERIFY(road.task.isReady());
            QCOMPARE(scene.shownDialogs(), QStringList());
            // The wish for an invoice is kept on the ticket itself, while the number of documents
            // stays the same.
            QCOMPARE(scene.sale(sale.id).invoiceStatus, SaleInvoiceStatus::requested);
            QCOMPARE(scene.sale(sale.id).fiscalStatus, TicketFiscalStatus::pendingCfdi);
            QCOMPARE(scene.bar.currentText(),
                     QStringLiteral("Solicitud de factura registrada. Captura el RFC del negocio en Más → "
                                    "Facturación para poder emitir el CFDI."));
            QCOMPARE(qsizetype(store.lists().invoices.size()), documentsBefore);
            return;
        }
        ResponsiveDialog* dialog = scene.dialog(opens);
        QVERIFY(dialog != nullptr);
        QCOMPARE(scene.shownDialogs(), QStringList{opens});
        // The earlier document was made with folio 3, so F3 in the title shows that it was opened
        // and not replaced by a new one.
        if (opens == invoiceActionsSheet)
            QVERIFY(dialog->windowTitle().endsWith(QStringLiteral(" F3")));
        QVERIFY(road.finishWith(dialog));
        QCOMPARE(qsizetype(store.lists().invoices.size()), documentsBefore);
        // Opening and closing a dialog is not yet a request, so the ticket's status must not move.
        QCOMPARE(scene.sale(sale.id).invoiceStatus, SaleInvoiceStatus::notRequested);
    }

    // A cancelled document neither blocks a new one nor gives its folio back: F3 stays used and
    // the new document becomes F4.
    void aTicketWithOnlyACancelledDocumentGetsANewFolio() {
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        scene.put(sale);
        scene.put(test::documentOf(sale, 3, InvoiceStatus::cancelled));
        // New folios continue from this setting. The cancelled document is written straight into
        // the database, so the last number used has to be set by hand to match it.
        scene.fixture.putSetting(QStringLiteral("last_invoice_no"), QStringLiteral("3"));
        scene.start();

        Road road(scene, sale);
        ResponsiveDialog* form = scene.dialog(receptorDialog);
        QVERIFY(form != nullptr);
        // The generic RFC is enough on its own; the other text fields can stay empty.
        typeInto(field(*form, "receptorRfcField"), QStringLiteral("XAXX010101000"));
        InvoiceScene::confirm(*form);

        ResponsiveDialog* sheet = scene.dialog(invoiceActionsSheet);
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Documento interno F4"));
        // Both documents belong to this ticket, and the lookup must give the new one, not the
        // cancelled one.
        const Invoice* made = scene.store().invoiceForSale(sale.id);
        QCOMPARE(made->folio, qint64(4));
        // The ticket must also point to the new document by its id.
        QCOMPARE(scene.sale(sale.id).invoiceId, std::optional<QString>(made->id));
        QCOMPARE(scene.bar.currentText(),
                 QStringLiteral("Factura pendiente de emisión para ticket #7. No hay CFDI "
                                "timbrado todavía. La venta sigue registrada."));
        QVERIFY(road.finishWith(sheet));
    }

    // No field is typed and no currency is picked here, so everything in the new document comes
    // from the customer's record and from the way the ticket was paid.
    void aCompleteCustomerConfirmsInTheSuggestedCurrency() {
        InvoiceScene scene;
        Sale sale = test::ticketSeven(QStringLiteral("c-ana"));
        // Mostly dollars: 5 dollars at 20 outweigh the 16 pesos.
        sale.exchangeRate = 20;
        // 16 pesos plus 5 x 20 = 100 pesos make up the ticket's total of 116.
        sale.payments = {test::paidWith(16, QStringLiteral("01")),
                         test::paidWith(5, QStringLiteral("03"), MoneyCurrency::usd)};
        scene.put(sale);
        scene.put(test::completeAna());
        scene.start();

        Road road(scene, sale);
        ResponsiveDialog* dialog = scene.dialog(confirmDialog);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Confirmar factura · ticket #7"));
        // The ticket is in pesos, so the confirmation shows its peso total even though the
        // document will be made in dollars.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("invoiceConfirmTotal"))->text(),
                 QStringLiteral("Total $116.00"));
        // The texts of all labels are gathered and compared whole, so the check does not depend on
        // how these lines are laid out or named.
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        for (const char* line : {"RFC: GODE561231GR8", "Razón social: ANA LOPEZ", "CP fiscal: 06600",
                                 "Régimen: 612", "Uso CFDI: G01"})
            QVERIFY2(texts.contains(QString::fromUtf8(line)), line);
        test::saveShots(*dialog, QStringLiteral("invoice-confirm"));
        InvoiceScene::confirm(*dialog);

        ResponsiveDialog* sheet = scene.dialog(invoiceActionsSheet);
        QVERIFY(sheet != nullptr);
        const Invoice* made = scene.store().invoiceForSale(sale.id);
        // The larger share was paid in dollars, 100 against 16 pesos, and that decides the
        // document's currency.
        QCOMPARE(made->currency, MoneyCurrency::usd);
        QCOMPARE(made->receptorRfc, QStringLiteral("GODE561231GR8"));
        QCOMPARE(made->receptorName, QStringLiteral("ANA LOPEZ"));
        QCOMPARE(made->cfdiUse, QStringLiteral("G01"));
        QCOMPARE(made->receptorRegime, std::optional<QString>(QStringLiteral("612")));
        QCOMPARE(made->email, std::optional<QString>(QStringLiteral("ana@correo.mx")));
        QVERIFY(road.finishWith(sheet));
    }

    // Runs as a cashier, so it also shows that this role can make a document.
    void aTicketWithoutCustomerStartsAnEmptyFormAndSavesNoCustomer() {
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        scene.put(sale);
        scene.start(UserRole::cashier);

        Road road(scene, sale);
        ResponsiveDialog* form = scene.dialog(receptorDialog);
        QVERIFY(form != nullptr);
        QCOMPARE(form->windowTitle(), QStringLiteral("Datos fiscales · ticket #7"));
        for (const char* name :
             {"receptorRfcField", "receptorNameField", "receptorZipField", "receptorEmailField"})
            QVERIFY2(field(*form, name)->text().isEmpty(), name);
        // What a form starts with when there is no customer to take values from.
        QCOMPARE(choice(*form, "cfdiUseChoice")->currentData().toString(), QStringLiteral("G03"));
        QCOMPARE(choice(*form, "receptorRegimeChoice")->currentData().toString(), QStringLiteral("601"));
        QCOMPARE(choice(*form, "invoiceCurrencyChoice")->currentText(),
                 QStringLiteral("Pesos mexicanos (MXN)"));
        // These counts pin the size of both lists, so adding or removing a code means changing
        // them here.
        QCOMPARE(choice(*form, "cfdiUseChoice")->count(), 24);
        QCOMPARE(choice(*form, "receptorRegimeChoice")->count(), 22);
        test::saveShots(*form, QStringLiteral("invoice-receptor-form"));

        // The generic RFC with no name is the general public; Enter asks for the document.
        typeInto(field(*form, "receptorRfcField"), QStringLiteral("xaxx010101000"));
        // Typed in small letters; the field already holds capitals before anything is confirmed.
        QCOMPARE(field(*form, "receptorRfcField")->text(), QStringLiteral("XAXX010101000"));
        QTest::keyClick(field(*form, "receptorRfcField"), Qt::Key_Return);

        ResponsiveDialog* sheet = scene.dialog(invoiceActionsSheet);
        QVERIFY(sheet != nullptr);
        const Invoice* made = scene.store().invoiceForSale(sale.id);
        QCOMPARE(made->receptorName, QStringLiteral("PUBLICO EN GENERAL"));
        // The choices left untouched are stored with the document just as the form proposed them.
        QCOMPARE(made->cfdiUse, QStringLiteral("G03"));
        QCOMPARE(made->receptorRegime, std::optional<QString>(QStringLiteral("601")));
        // A zip left blank becomes no value at all, not an empty string.
        QCOMPARE(made->receptorZip, std::nullopt);
        // The ticket names no customer, so the typed data must not create one.
        QVERIFY(scene.store().lists().customers.empty());
        QVERIFY(road.finishWith(sheet));
    }

    // Compares the right edge of the fields with the left edge of the scroll bar, which must not
    // cover them.
    void theFormsFieldsEndLeftOfItsScrollBar() {
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        scene.put(sale);
        scene.start(UserRole::cashier);
        // Short enough for the form to scroll; wide enough for the centred dialog.
        scene.window.resize(1000, 520);

        Road road(scene, sale);
        ResponsiveDialog* form = scene.dialog(receptorDialog);
        QVERIFY(form != nullptr);
        auto* scroll = form->findChild<QScrollArea*>();
        QVERIFY(scroll != nullptr);
        // The bar's visibility depends on the layout of the shown dialog, so the check is retried
        // while events run. Its position means something only once it is visible.
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
        // All positions are mapped to the form, because the fields and the bar have different
        // parents.
        const int barLeft = scroll->verticalScrollBar()->mapTo(form, QPoint(0, 0)).x();
        const QList<QWidget*> fields{field(*form, "receptorRfcField"), field(*form, "receptorEmailField"),
                                     choice(*form, "cfdiUseChoice"), choice(*form, "receptorRegimeChoice")};
        for (QWidget* shown : fields) {
            // The point at x = width lies just past the last pixel, so touching the bar is
            // allowed: a field at 20 with a width of 100 covers 20 to 119 and gives 120 here.
            const int right = shown->mapTo(form, QPoint(shown->width(), 0)).x();
            QVERIFY2(right <= barLeft, qPrintable(shown->objectName()));
        }
        test::saveShots(*form, QStringLiteral("invoice-receptor-form-scrolled"));
        QVERIFY(road.finishWith(form));
    }

    // The form is filled from the customer as it was when the dialog opened, yet saving must touch
    // only the fiscal data of the customer as stored at that moment. The test changes the record
    // in between to tell the two apart.
    void theTypedDataReachTheDocumentAndTheCustomerAsItIsNow() {
        InvoiceScene scene;
        const Sale sale = test::ticketSeven(QStringLiteral("c-ana"));
        Customer ana = test::customerAna();
        ana.cfdiUse = QStringLiteral("X99"); // not in the catalogue
        // Neither code is one the form offers, so its choices fall back to G03 and 601, as checked
        // below.
        ana.taxRegime = QStringLiteral("999");
        ana.loyaltyPoints = 10;
        scene.put(sale);
        scene.put(ana);
        TestStore& store = scene.start();

        Road road(scene, sale);
        ResponsiveDialog* form = scene.dialog(receptorDialog);
        QVERIFY(form != nullptr);
        QCOMPARE(field(*form, "receptorNameField")->text(), QStringLiteral("Ana López"));
        QCOMPARE(field(*form, "receptorEmailField")->text(), QStringLiteral("ana@correo.mx"));
        QCOMPARE(choice(*form, "cfdiUseChoice")->currentData().toString(), QStringLiteral("G03"));
        QCOMPARE(choice(*form, "receptorRegimeChoice")->currentData().toString(), QStringLiteral("601"));

        // Meanwhile a sync brings points to the customer.
        Customer synced = *store.customerById(QStringLiteral("c-ana"));
        synced.loyaltyPoints = 40;
        store.saveCustomer(synced);

        // Two clean-ups follow from this input. The document gets the RFC in capitals without
        // spaces, GODE561231GR8, while the customer's record only loses the outer spaces and keeps
        // GODE 561231 GR8.
        typeInto(field(*form, "receptorRfcField"), QStringLiteral(" gode 561231 gr8 "));
        typeInto(field(*form, "receptorNameField"), QStringLiteral("  ANA LOPEZ  "));
        typeInto(field(*form, "receptorZipField"), QStringLiteral(" 06600 "));
        // A blank email means none on the document, but it does not erase the address the customer
        // already has.
        typeInto(field(*form, "receptorEmailField"), QStringLiteral("   "));
        // The second entry is US dollars; the first is pesos.
        choice(*form, "invoiceCurrencyChoice")->setCurrentIndex(1);
        InvoiceScene::confirm(*form);

        ResponsiveDialog* sheet = scene.dialog(invoiceActionsSheet);
        QVERIFY(sheet != nullptr);
        const Invoice* made = store.invoiceForSale(sale.id);
        QCOMPARE(made->receptorRfc, QStringLiteral("GODE561231GR8"));
        QCOMPARE(made->currency, MoneyCurrency::usd);
        QCOMPARE(made->cfdiUse, QStringLiteral("G03"));
        QCOMPARE(made->email, std::nullopt);
        const Customer* kept = store.customerById(QStringLiteral("c-ana"));
        QCOMPARE(kept->rfc, std::optional<QString>(QStringLiteral("GODE 561231 GR8")));
        QCOMPARE(kept->legalName, std::optional<QString>(QStringLiteral("ANA LOPEZ")));
        QCOMPARE(kept->fiscalZip, std::optional<QString>(QStringLiteral("06600")));
        // The fallback codes shown in the form replace the unknown ones on the record, even though
        // nobody touched the two choices.
        QCOMPARE(kept->cfdiUse, std::optional<QString>(QStringLiteral("G03")));
        QCOMPARE(kept->taxRegime, std::optional<QString>(QStringLiteral("601")));
        QCOMPARE(kept->email, std::optional<QString>(QStringLiteral("ana@correo.mx")));
        // The points from the change made meanwhile must survive, and so must the everyday name,
        // which is separate from the legal name typed in the form.
        QCOMPARE(kept->loyaltyPoints, qint64(40));
        QCOMPARE(kept->name, QStringLiteral("Ana López"));
        QVERIFY(road.finishWith(sheet));
    }

    // The column meanwhile names what happens to the store while the form is open, and besideRfc
    // tells which of the form's two notes must carry the reason: the one at the RFC field or the
    // general one.
    void aRefusedRequestKeepsTheFormWithWhatWasTyped_data() {
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("besideRfc");
        const QString invalidRfc = QStringLiteral("Captura un RFC válido del cliente o XAXX010101000");
        QTest::newRow("an RFC out of form") << "ABC123"
                                            << "" << invalidRfc << true;
        QTest::newRow("a blank RFC") << ""
                                     << "" << invalidRfc << true;
        QTest::newRow("signed out meanwhile") << "GODE561231GR8"
                                              << "signOut"
                                              << "Entra con un usuario para emitir el documento" << false;
        QTest::newRow("voided meanwhile") << "GODE561231GR8"
                                          << "void"
                                          << "Un ticket anulado no genera documento" << false;
        // No folio counter is set in this scene, so the document made in between is the first, F1.
        QTest::newRow("invoiced meanwhile") << "GODE561231GR8"
                                            << "invoice"
                                            << "Ese ticket ya tiene documento F1" << false;
        // This one is no change in between: the ticket is a return from the start. The form opens
        // all the same, and the refusal comes only on confirming.
        QTest::newRow("a return") << "GODE561231GR8"
                                  << "return"
                                  << "Una devolución no se factura" << false;
    }

    // Confirms a request that must be refused and checks that the form stays open with its text
    // and that nothing was saved. Where the RFC was the reason, it is then corrected and the same
    // form is confirmed again.
    void aRefusedRequestKeepsTheFormWithWhatWasTyped() {
        QFETCH(QString, rfc);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(bool, besideRfc);
        InvoiceScene scene;
        Sale sale = test::ticketSeven(QStringLiteral("c-ana"));
        sale.isReturn = meanwhile == "return";
        // Only a ticket of the open period can be voided.
        if (meanwhile == "void")
            sale.createdAt = now();
        scene.put(sale);
        scene.put(test::customerAna());
        TestStore& store = scene.start();

        Road road(scene, sale);
        ResponsiveDialog* form = scene.dialog(receptorDialog);
        QVERIFY(form != nullptr);
        typeInto(field(*form, "receptorRfcField"), rfc);
        typeInto(field(*form, "receptorNameField"), QStringLiteral("ANA LOPEZ"));
        typeInto(field(*form, "receptorZipField"), QStringLiteral("06600"));
        // These steps act on the store directly, behind the open form, so the request has to be
        // checked against the store's state when it is confirmed.
        if (meanwhile == "signOut")
            store.setCurrentUser(std::nullopt);
        else if (meanwhile == "void")
            store.voidSale(sale.id, QStringLiteral("Error de captura"));
        else if (meanwhile == "invoice")
            store.invoiceSale(sale.id, receptorOfCustomer(test::completeAna(), MoneyCurrency::mxn));
        // Counted after the step above, because the invoice case adds a document of its own.
        const qsizetype documentsBefore = qsizetype(store.lists().invoices.size());
        InvoiceScene::confirm(*form);

        // The same form must be the sole dialog, with the road still waiting on it; a refusal
        // neither closes it nor opens another.
        QCOMPARE(scene.shownDialogs(), QStringList{receptorDialog});
        QVERIFY(!road.task.isReady());
        QCOMPARE(field(*form, "receptorRfcField")->text(), rfc);
        QCOMPARE(field(*form, "receptorNameField")->text(), QStringLiteral("ANA LOPEZ"));
        QCOMPARE(field(*form, "receptorZipField")->text(), QStringLiteral("06600"));
        auto* const beside = form->findChild<QLabel*>(QStringLiteral("receptorRfcRefusal"));
        auto* const under = form->findChild<QLabel*>(QStringLiteral("invoiceRequestRefusal"));
        // Both notes exist in the form from the start, so the test checks that one is shown and
        // the other is hidden.
        QLabel* const shown = besideRfc ? beside : under;
        QCOMPARE(test::shownNote(*form, shown->objectName()), refusal);
        QVERIFY(!(besideRfc ? under : beside)->isVisible());
        if (besideRfc) {
            // Right under the RFC, above the next field.
            const int top = shown->mapTo(form, QPoint(0, 0)).y();
            QVERIFY(top >= field(*form, "receptorRfcField")->mapTo(form, QPoint(0, 0)).y());
            QVERIFY(top < field(*form, "receptorNameField")->mapTo(form, QPoint(0, 0)).y());
        }
        // The row's name goes into the picture's name, with hyphens for spaces, so the rows do not
        // overwrite each other's shots.
        test::saveShots(
            *form,
            QStringLiteral("invoice-receptor-refused-") +
                QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
        QCOMPARE(qsizetype(store.lists().invoices.size()), documentsBefore);
        // The customer must not be updated when the document is refused, or the record would keep
        // an RFC that never passed.
        QCOMPARE(store.customerById(QStringLiteral("c-ana"))->rfc, std::nullopt);
        // The reason appears in the form alone; the message bar stays empty.
        QCOMPARE(scene.bar.currentText(), QString());
        // The other refusals lie in the ticket or the session, not in the typed text, so there is
        // nothing to correct and the form is closed.
        if (!besideRfc) {
            QVERIFY(road.finishWith(form));
            return;
        }

        // Mending the RFC takes the reason away, and the request then goes through with the rest kept.
        typeInto(field(*form, "receptorRfcField"), QStringLiteral("GODE561231GR8"));
        // The note goes away on typing, before the next confirmation.
        QVERIFY(!beside->isVisible());
        InvoiceScene::confirm(*form);
        ResponsiveDialog* sheet = scene.dialog(invoiceActionsSheet);
        QVERIFY(sheet != nullptr);
        const Invoice* made = store.invoiceForSale(sale.id);
        QCOMPARE(made->receptorRfc, QStringLiteral("GODE561231GR8"));
        QCOMPARE(made->receptorName, QStringLiteral("ANA LOPEZ"));
        QCOMPARE(made->receptorZip, std::optional<QString>(QStringLiteral("06600")));
        // The successful second try also writes the customer's record, which the refused one left
        // alone.
        QCOMPARE(store.customerById(QStringLiteral("c-ana"))->rfc,
                 std::optional<QString>(QStringLiteral("GODE561231GR8")));
        QVERIFY(road.finishWith(sheet));
    }

    void aClosedFormOrAHiddenScreenChangeNothing_data() {
        QTest::addColumn<bool>("hideScreen");
        QTest::newRow("closed with Escape") << false;
        QTest::newRow("screen hidden while asking") << true;
    }

    // An RFC that would be accepted is typed in both cases, so the missing document is due to the
    // closing or the hidden window and not to a refusal.
    void aClosedFormOrAHiddenScreenChangeNothing() {
        QFETCH(bool, hideScreen);
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        scene.put(sale);
        TestStore& store = scene.start();

        Road road(scene, sale);
        ResponsiveDialog* form = scene.dialog(receptorDialog);
        QVERIFY(form != nullptr);
        typeInto(field(*form, "receptorRfcField"), QStringLiteral("XAXX010101000"));
        if (hideScreen) {
            // Here the form is confirmed, not closed, but its answer must be dropped because the
            // screen that asked is no longer shown.
            scene.window.hide();
            InvoiceScene::confirm(*form);
        } else {
            QTest::keyClick(field(*form, "receptorRfcField"), Qt::Key_Escape);
        }
        // The road ends through the event loop, so its end is waited for before the store is read.
        QTRY_VERIFY(road.task.isReady());
        QVERIFY(store.lists().invoices.empty());
        QCOMPARE(scene.bar.currentText(), QString());
    }
};

VELTO_TEST(InvoiceSheetTest)
#include "tst_invoice_sheet.moc"
