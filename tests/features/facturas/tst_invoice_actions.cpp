/*
 * Tests the dialog that offers the actions on one invoice: print, share, stamp and annul or
 * cancel. A test seeds its own InvoiceScene, starts the store, opens the dialog as a running
 * coroutine, presses buttons found by object name, then checks widget texts, the window's message
 * bar, the recorded platform requests or the store's records. Records and settings have to be put
 * before the scene starts, because the store finds them at start-up. Dismissing the dialog is what
 * lets the coroutine finish, so tests wait for the task before they end or read the final outcome.
 */
#include "features/facturas/invoice_actions.h"
#include "features/facturas/invoice_sheet.h"
#include "invoice_scene.h"
#include "support/dialog_refusal.h"
#include "support/domain_metatypes.h"
#include "support/failing_platform.h"
#include "support/screen_shots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::FailingPlatform;
using test::invoiceActionsSheet;
using test::InvoiceScene;
using test::TestStore;

namespace {

// Object name shared by both forms of the dialog, the one that annuls an internal document and the
// one that cancels a stamped CFDI; only the window title differs.
const QString cancelDialog = QStringLiteral("cancelInvoiceDialog");

// Texts of the visible buttons whose object name starts with "invoice", in child order. The prefix
// leaves out buttons the dialog names otherwise, and isVisible() is true only while the sheet
// itself is shown, so call this on an open sheet. Callers compare whole lists, so the order of the
// buttons matters too.
QStringList shownButtons(const ResponsiveDialog& sheet) {
    QStringList texts;
    for (const QPushButton* button : sheet.findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("invoice")) && button->isVisible())
            texts << button->text();
    }
    return texts;
}

// Text of the label with that object name. A missing label gives an empty string, so the caller's
// comparison fails with a readable message instead of crashing the test.
QString line(const ResponsiveDialog& sheet, const char* name) {
    const auto* label = sheet.findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QString();
}

// Clicks the button with that object name. There is no null check, so the name has to exist in the
// sheet.
void click(const ResponsiveDialog& sheet, const char* name) {
    sheet.findChild<QPushButton*>(QLatin1String(name))->click();
}

// The sheet of one document, open until the test closes it.
struct OpenActionSheet {
    // Declared before the sheet on purpose: members are initialised in declaration order, and the
    // task has to start the coroutine that opens the dialog before the sheet's initialiser waits
    // for that dialog to show.
    QCoro::Task<> task;
    ResponsiveDialog* sheet = nullptr;

    // The coroutine works with the scene's window and store and with the platform given here, so
    // these have to outlive this object; the tests declare them first. The sheet stays null if the
    // dialog doesn't show in time, which is why callers check it before use.
    OpenActionSheet(InvoiceScene& scene, const Invoice& invoice, Platform& platform)
        : task(showInvoiceActions(scene.window, scene.store(), platform, invoice))
        , sheet(scene.dialog(invoiceActionsSheet)) {}
    // Uses the scene's recording platform, whose requests a test can read afterwards.
    OpenActionSheet(InvoiceScene& scene, const Invoice& invoice)
        : OpenActionSheet(scene, invoice, scene.platform()) {}

    // Dismisses the sheet if it is still shown and runs the event loop until the coroutine has
    // finished. Returns false if the task isn't ready before the wait times out, so callers verify
    // the result.
    bool close() {
        if (sheet != nullptr && sheet->isVisible())
            sheet->reject();
        return QTest::qWaitFor([this] { return task.isReady(); });
    }
};

// Ticket #7 invoiced by the store as F7 for the general public, with the payments given.
Invoice invoicedSeven(InvoiceScene& scene, std::vector<SalePayment> payments,
                      UserRole role = UserRole::admin) {
    // Only the payments are replaced; the total stays at 116, so the amounts passed in should add
    // up to that.
    Sale sale = test::ticketSeven();
    sale.payments = std::move(payments);
    scene.put(sale);
    // The store numbers on from the last folio used: 6 here makes this document F7, the number the
    // expected titles and file names carry. Like the sale, the setting has to be in place before
    // the start.
    scene.fixture.putSetting(QStringLiteral("last_invoice_no"), QStringLiteral("6"));
    TestStore& store = scene.start(role);
    InvoiceRequest generalPublic;
    generalPublic.receptorRfc = QStringLiteral("XAXX010101000");
    generalPublic.cfdiUse = QStringLiteral("S01");
    return store.invoiceSale(sale.id, generalPublic);
}

} // namespace

// The slots share no state, as each test builds its own scene. The scene is declared before the
// open sheet and is therefore destroyed after it.
class InvoiceActionsTest : public QObject {
    Q_OBJECT

private slots:
    // The rows show three rules: a cashier gets just the two PDF actions, an administrator can
    // also stamp and annul a draft or a document that failed validation, and a stamped one can be
    // cancelled but not stamped again. Whether a cancelled document is titled as a CFDI depends on
    // its UUID.
    void theActionsDependOnTheRoleAndTheStatus_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        // The part common to the rows; the administrator's extra actions are appended after it, in
        // the order the sheet shows them.
        const QStringList pdf{"Imprimir PDF", "Compartir PDF (WhatsApp / correo)"};
        QTest::newRow("cashier, draft") << UserRole::cashier << InvoiceStatus::draft << ""
                                        << "Documento interno F7" << pdf;
        QTest::newRow("admin, draft")
            << UserRole::admin << InvoiceStatus::draft << ""
            << "Documento interno F7"
            << pdf + QStringList{"Timbrar CFDI (no configurado)", "Anular documento interno"};
        QTest::newRow("admin, failed validation")
            << UserRole::admin << InvoiceStatus::validationFailed << ""
            << "Documento interno F7"
            << pdf + QStringList{"Timbrar CFDI (no configurado)", "Anular documento interno"};
        QTest::newRow("admin, stamped") << UserRole::admin << InvoiceStatus::stamped << "UUID-1"
                                        << "CFDI F7" << pdf + QStringList{"Cancelar CFDI"};
        QTest::newRow("admin, cancelled internal") << UserRole::admin << InvoiceStatus::cancelled << ""
                                                   << "Documento F7 cancelado" << pdf;
        QTest::newRow("cashier, cancelled CFDI") << UserRole::cashier << InvoiceStatus::cancelled << "UUID-1"
                                                 << "CFDI F7 cancelado" << pdf;
    }

    void theActionsDependOnTheRoleAndTheStatus() {
        QFETCH(UserRole, role);
        QFETCH(InvoiceStatus, status);
        QFETCH(QString, uuid);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        // The document is handed straight to the sheet and not put in the store, so any status can
        // be tried without the store having to bring it about.
        Invoice invoice = test::documentOf(sale, 7, status);
        invoice.uuid = uuid;
        scene.put(sale);
        scene.start(role);

        OpenActionSheet open(scene, invoice);
        QVERIFY(open.sheet != nullptr);
        QCOMPARE(open.sheet->windowTitle(), title);
        QCOMPARE(shownButtons(*open.sheet), buttons);
        // The UUID is expected only while the document is stamped. The cancelled CFDI row carries
        // UUID-1 and still reads "Sin UUID SAT · Cancelado", although its title says CFDI.
        QCOMPARE(line(*open.sheet, "invoiceStateLine"),
                 uuid.isEmpty() || status != InvoiceStatus::stamped
                     ? QStringLiteral("Sin UUID SAT · ") +
                           (status == InvoiceStatus::draft       ? "Documento interno"
                            : status == InvoiceStatus::cancelled ? "Cancelado"
                                                                 : "Validación fallida")
                     : QStringLiteral("UUID UUID-1"));
        QVERIFY(open.close());
    }

    // Both rows pay 100 + 16 = 116 and differ only in the forms. Two payments under 01 count as
    // one form and give PUE with that form; 01 together with 04 gives PPD with 99.
    void theLinesDescribeTheDocument_data() {
        QTest::addColumn<std::vector<SalePayment>>("payments");
        QTest::addColumn<QString>("terms");
        QTest::newRow("one SAT form") << std::vector{test::paidWith(100, QStringLiteral("01")),
                                                     test::paidWith(16, QStringLiteral("01"))}
                                      << "PUE · 01 Efectivo";
        QTest::newRow("several SAT forms") << std::vector{test::paidWith(100, QStringLiteral("01")),
                                                          test::paidWith(16, QStringLiteral("04"))}
                                           << "PPD · 99 Por definir";
    }

    void theLinesDescribeTheDocument() {
        QFETCH(std::vector<SalePayment>, payments);
        QFETCH(QString, terms);
        InvoiceScene scene;
        const Invoice invoice = invoicedSeven(scene, payments);

        OpenActionSheet open(scene, invoice);
        QVERIFY(open.sheet != nullptr);
        QCOMPARE(open.sheet->windowTitle(), QStringLiteral("Documento interno F7"));
        QCOMPARE(line(*open.sheet, "invoiceReceptorLine"), QStringLiteral("XAXX010101000  $116.00"));
        QCOMPARE(line(*open.sheet, "invoiceStateLine"), QStringLiteral("Sin UUID SAT · Documento interno"));
        QCOMPARE(line(*open.sheet, "invoicePaymentLine"), terms);
        // Counts the ticket's lines, not its units: two coffees and one bread are three units on
        // two lines.
        QCOMPARE(line(*open.sheet, "invoiceConceptsLine"), QStringLiteral("2 conceptos en snapshot fiscal"));
        test::saveShots(*open.sheet, QStringLiteral("invoice-actions"));
        QVERIFY(open.close());
    }

    void printAndShareHandThePdfOverAndKeepTheSheetOpen() {
        InvoiceScene scene;
        const Invoice invoice =
            invoicedSeven(scene, {test::paidWith(116, QStringLiteral("01"))}, UserRole::cashier);

        OpenActionSheet open(scene, invoice);
        QVERIFY(open.sheet != nullptr);
        click(*open.sheet, "invoicePrintButton");
        auto* share = open.sheet->findChild<QPushButton*>(QStringLiteral("invoiceShareButton"));
        // Sharing is triggered from the keyboard, so that route is covered as well as the mouse
        // click used for printing. Return must act on the focused button and leave the dialog
        // open.
        share->setFocus();
        QTest::keyClick(share, Qt::Key_Return);
        std::vector<test::RecordingPlatform::Request> requests;
        // Keeps just the PDF requests, so anything else the platform has recorded doesn't disturb
        // the count and the positions checked below.
        std::ranges::copy_if(
            scene.platform().requests, std::back_inserter(requests),
            [](const auto& request) { return request.kind.endsWith(QStringLiteral("Pdf")); });
        QCOMPARE(requests.size(), std::size_t(2));
        QCOMPARE(requests[0].kind, QStringLiteral("printPdf"));
        QCOMPARE(requests[0].texts, QStringList{"Factura F7"});
        QCOMPARE(requests[1].kind, QStringLiteral("sharePdf"));
        QCOMPARE(requests[1].texts, QStringList{"factura-F7.pdf"});
        QVERIFY(requests[0].bytes.startsWith("%PDF"));
        QVERIFY(requests[1].bytes.startsWith("%PDF"));
        // Neither action may end the dialog: the sheet is still shown and the coroutine still
        // waits for it.
        QVERIFY(open.sheet->isVisible());
        QVERIFY(!open.task.isReady());
        QVERIFY(open.close());
    }

    void aFailingPrintOrShareShowsWhyAndKeepsTheSheetOpen_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("print") << "invoicePrintButton"
                               << "La impresora no responde";
        QTest::newRow("share") << "invoiceShareButton"
                               << "No se pudo compartir";
    }

    // The reason has to appear inside the sheet, which stays open, while the window's message bar
    // remains empty.
    void aFailingPrintOrShareShowsWhyAndKeepsTheSheetOpen() {
        QFETCH(QString, button);
        QFETCH(QString, message);
        InvoiceScene scene;
        const Invoice invoice = invoicedSeven(scene, {test::paidWith(116, QStringLiteral("01"))});
        // Declared before the sheet because the running coroutine uses it until the sheet is
        // closed.
        FailingPlatform failing;

        OpenActionSheet open(scene, invoice, failing);
        QVERIFY(open.sheet != nullptr);
        click(*open.sheet, button.toLatin1().constData());
        QCOMPARE(test::dialogMessage(*open.sheet), message);
        QCOMPARE(scene.bar.currentText(), QString());
        QVERIFY(open.sheet->isVisible());
        QVERIFY(open.close());
    }

    // The attempt fails, and its outcome is followed from the messages in the open sheet to the
    // sale's status in the store and the state line of a newly opened sheet.
    void aStampingAttemptQueuesItsTwoMessagesAndTheNewStateShowsOnReopening() {
        InvoiceScene scene;
        const Invoice invoice = invoicedSeven(scene, {test::paidWith(116, QStringLiteral("01"))});
        // Collected before the attempt, straight from the store, so the expected text follows the
        // store's own findings instead of repeating them here.
        QStringList findings;
        for (const FiscalIssue& issue : scene.store().cfdiIssuesForSale(scene.sale(invoice.saleId)))
            findings << issue.message;
        QVERIFY(findings.size() > 1); // the ticket's lines have no SAT product codes

        OpenActionSheet open(scene, invoice);
        QVERIFY(open.sheet != nullptr);
        click(*open.sheet, "invoiceStampButton");
        // Both messages of the attempt read together in the sheet, which stays open over the bar: the
        // findings, then the store's reasons (the same findings but the missing stamping service, then
        // the receptor's).
        const QString shown = test::dialogMessage(*open.sheet);
        // With findings A, B and C the sheet has to read A, B, C, then A, B and the receptor's
        // reasons, one per line. Skipping the length of the first block plus one line break leaves
        // the second block. Dropping C, the missing service, gives the start expected there; more
        // than one finding is needed so that something remains to compare.
        const QString all = findings.join('\n');
        QVERIFY2(shown.startsWith(all + '\n'), qPrintable(shown));
        const QString reasons = shown.mid(all.size() + 1);
        findings.removeLast();
        QVERIFY2(reasons.startsWith(findings.join('\n') + '\n'), qPrintable(reasons));
        QVERIFY(!reasons.contains(QStringLiteral("Facturación electrónica no configurada")));
        QCOMPARE(scene.bar.currentText(), QString());
        // The open sheet keeps describing the document as it was when opened, even though the
        // attempt has already changed the stored state.
        QCOMPARE(line(*open.sheet, "invoiceStateLine"), QStringLiteral("Sin UUID SAT · Documento interno"));
        QVERIFY(open.sheet->isVisible());
        QVERIFY(open.close());

        QCOMPARE(scene.sale(invoice.saleId).invoiceStatus, SaleInvoiceStatus::failed);
        // Read again from the store, because the local invoice is a copy from before the attempt
        // and still a draft.
        OpenActionSheet reopened(scene, *scene.store().invoiceById(invoice.id));
        QVERIFY(reopened.sheet != nullptr);
        QCOMPARE(line(*reopened.sheet, "invoiceStateLine"),
                 QStringLiteral("Sin UUID SAT · Validación fallida"));
        QVERIFY(reopened.close());
    }

    // The document is stored but its ticket s-7 is not, so stamping stops at the lookup of the
    // sale. The reason shows in the sheet and the document remains a draft.
    void aStampingAttemptWithoutItsTicketSaysSo() {
        InvoiceScene scene;
        const Invoice orphan = test::documentOf(test::ticketSeven(), 7, InvoiceStatus::draft);
        scene.put(orphan);
        scene.start();

        OpenActionSheet open(scene, orphan);
        QVERIFY(open.sheet != nullptr);
        click(*open.sheet, "invoiceStampButton");
        QCOMPARE(test::dialogMessage(*open.sheet), QStringLiteral("Ticket no encontrado"));
        QCOMPARE(scene.bar.currentText(), QString());
        QCOMPARE(scene.store().invoiceById(orphan.id)->status, InvoiceStatus::draft);
        QVERIFY(open.close());
    }

    void theCancelDialogStartsAtMotive02AndAsksForTheUuidOnlyUnder01() {
        InvoiceScene scene;
        const Invoice invoice = invoicedSeven(scene, {test::paidWith(116, QStringLiteral("01"))});

        OpenActionSheet open(scene, invoice);
        QVERIFY(open.sheet != nullptr);
        click(*open.sheet, "invoiceAnnulButton");
        ResponsiveDialog* dialog = scene.dialog(cancelDialog);
        QVERIFY(dialog != nullptr);
        // The cancel dialog takes the place of the actions sheet instead of opening on top of it,
        // so it is the only one shown.
        QCOMPARE(scene.shownDialogs(), QStringList{cancelDialog});
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Anular documento F7"));
        auto* motive = dialog->findChild<QComboBox*>(QStringLiteral("cancelReasonChoice"));
        QCOMPARE(motive->currentText(), QStringLiteral("02 Errores sin relacion"));
        QCOMPARE(motive->count(), 4);
        auto* uuid = dialog->findChild<QLineEdit*>(QStringLiteral("substituteUuidField"));
        // The dialog is visible by now, so a false result means that the field itself is hidden.
        QVERIFY(!uuid->isVisible());
        motive->setCurrentIndex(0);
        QCOMPARE(motive->currentText(), QStringLiteral("01 Errores con relacion"));
        QVERIFY(uuid->isVisible());
        test::saveShots(*dialog, QStringLiteral("invoice-cancel"));
        // Moving from the first motive to the last checks that the field is hidden again, not just
        // hidden at the start.
        motive->setCurrentIndex(3);
        QVERIFY(!uuid->isVisible());
        // The combo box doesn't use Escape while its list is closed, so the key reaches the dialog
        // and dismisses it. That ends the whole task without a return to the actions sheet, and
        // nothing is annulled.
        QTest::keyClick(motive, Qt::Key_Escape);

        QTRY_VERIFY(open.task.isReady());
        QCOMPARE(scene.store().invoiceById(invoice.id)->status, InvoiceStatus::draft);
    }

    // Follows the ticket through a full round: F7 is annulled, the sale goes back to not
    // requested, and invoicing it again gives F8, so the annulled folio isn't reused.
    void annullingFreesTheTicketForANewDocument() {
        InvoiceScene scene;
        const Invoice invoice = invoicedSeven(scene, {test::paidWith(116, QStringLiteral("01"))});

        OpenActionSheet open(scene, invoice);
        QVERIFY(open.sheet != nullptr);
        click(*open.sheet, "invoiceAnnulButton");
        ResponsiveDialog* dialog = scene.dialog(cancelDialog);
        QVERIFY(dialog != nullptr);
        // Index 2 is the third motive, which the store has to record as notCarriedOut.
        dialog->findChild<QComboBox*>(QStringLiteral("cancelReasonChoice"))->setCurrentIndex(2);
        InvoiceScene::confirm(*dialog);

        QTRY_VERIFY(open.task.isReady());
        // The dialogs are gone once the task is done, so the result is reported in the window's
        // message bar and not in a sheet.
        QCOMPARE(scene.bar.currentText(), QStringLiteral("Documento F7 anulado"));
        const Invoice* cancelled = scene.store().invoiceById(invoice.id);
        QCOMPARE(cancelled->status, InvoiceStatus::cancelled);
        QCOMPARE(cancelled->cancelReason, std::optional(CfdiCancelReason::notCarriedOut));
        QCOMPARE(scene.sale(invoice.saleId).invoiceStatus, SaleInvoiceStatus::notRequested);

        QCoro::Task<> again =
            showInvoiceSale(scene.window, scene.store(), scene.platform(), scene.sale(invoice.saleId));
        ResponsiveDialog* form = scene.dialog(QStringLiteral("invoiceReceptorDialog"));
        QVERIFY(form != nullptr);
        // Only the RFC is typed; the other fields keep what the form opened with, and that has to
        // be enough for the general public.
        form->findChild<QLineEdit*>(QStringLiteral("receptorRfcField"))
            ->setText(QStringLiteral("XAXX010101000"));
        InvoiceScene::confirm(*form);
        // The new document's sheet has the same object name as the one used for F7. The lookup
        // accepts only a visible dialog, so it can't return the dismissed one.
        ResponsiveDialog* sheet = scene.dialog(invoiceActionsSheet);
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Documento interno F8"));
        sheet->reject();
        QTRY_VERIFY(again.isReady());
    }

    void aRefusedCancellationShowsTheStoresMessage() {
        InvoiceScene scene;
        const Sale sale = test::ticketSeven();
        Invoice stamped = test::documentOf(sale, 7, InvoiceStatus::stamped);
        stamped.uuid = QStringLiteral("UUID-1");
        scene.put(sale);
        // Stored as well as handed to the sheet, because the store has to know the document to
        // refuse the cancellation and to be asked for its status afterwards.
        scene.put(stamped);
        scene.start();

        OpenActionSheet open(scene, stamped);
        QVERIFY(open.sheet != nullptr);
        // The same button serves both cases: it reads "Cancelar CFDI" for a stamped document and
        // "Anular documento interno" for an internal one.
        click(*open.sheet, "invoiceAnnulButton");
        ResponsiveDialog* dialog = scene.dialog(cancelDialog);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Cancelar CFDI F7"));
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        // The notice has to be in the dialog before the user confirms, so this is checked ahead of
        // the press.
        QVERIFY(texts.contains(
            QStringLiteral("La cancelación SAT requiere PAC. No se marcará cancelado sin confirmación.")));
        InvoiceScene::confirm(*dialog);

        QTRY_VERIFY(open.task.isReady());
        QCOMPARE(scene.bar.currentText(), QStringLiteral("Facturación electrónica no configurada"));
        // Without a configured service the document must stay stamped; only the message tells the
        // user that the cancellation didn't happen.
        QCOMPARE(scene.store().invoiceById(stamped.id)->status, InvoiceStatus::stamped);
    }
};

// The moc output is included after this line because the class with Q_OBJECT is defined in a
// source file, not in a header.
VELTO_TEST(InvoiceActionsTest)
#include "tst_invoice_actions.moc"
