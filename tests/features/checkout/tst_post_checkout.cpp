/*
 * Checks what follows a charge: the confirmation in the message bar, the printing of the ticket,
 * the invoice question and the statuses stored on the sale. showSaleDone() is a coroutine that
 * pauses at its questions, so a test starts it, answers the dialog it finds and asks isReady()
 * whether the flow has ended. The ticket and the print settings go in before the scene starts.
 * Some tests hide or delete the widget the flow was given while a question is open, and the last
 * one makes a whole charge at the register.
 */
#include "../caja/caja_scene.h"
#include "checkout_scene.h"
#include "features/caja/post_checkout_flow.h"
#include "support/domain_metatypes.h"
#include "support/failing_platform.h"
#include "support/pdf_probe.h"
#include "support/screen_shots.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::CheckoutScene;


namespace {

// Object names by which the scene finds the two dialogs; their visible titles are checked
// separately.
const QString printQuestion = QStringLiteral("printTicketQuestion");
const QString invoiceQuestion = QStringLiteral("invoiceQuestion");
const QString saleDone = QStringLiteral("Venta cobrada · Ticket #12");
const QString printFailed = QStringLiteral(
    "No se pudo imprimir el ticket #12. La venta sigue registrada; reimprime o comparte desde Tickets.");

// What the recording platform answers to each print request in turn: p printed, c cancelled, f failed.
std::deque<PrintOutcome> outcomesOf(const QString& letters) {
    // The letters keep their order, so "pf" prints the first copy and fails the second. An empty
    // string gives an empty queue, and the rows that use it with print requests expect those to
    // succeed.
    std::deque<PrintOutcome> outcomes;
    for (const QChar letter : letters)
        outcomes.push_back(letter == 'c'   ? PrintOutcome::cancelled
                           : letter == 'f' ? PrintOutcome::failed
                                           : PrintOutcome::printed);
    return outcomes;
}

// Ticket #12 charged just now, with this computer set to print in `mode`, `copies` copies.
void chargedTwelve(CheckoutScene& scene, const QString& mode, const QString& copies = QStringLiteral("1")) {
    // Callers do this before the scene starts. The number of copies is passed as text, as the
    // setting is stored, so a test can also give values outside the accepted range, such as "0" or
    // "12".
    scene.put(test::ticketTwelve());
    scene.fixture.putSetting(QStringLiteral("ticket_print_mode"), mode);
    scene.fixture.putSetting(QStringLiteral("ticket_print_copies"), copies);
}

// Answers a dialog with one of its actions, or with Escape.
void answer(ResponsiveDialog& dialog, const QString& choice) {
    // Escape is a key here and not an action's text. Any other choice must match a button's text
    // exactly; otherwise press() records a failure, but its QFAIL returns only from press() and
    // the calling test goes on.
    if (choice == QStringLiteral("Escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        CheckoutScene::press(dialog, choice);
}

// A missing label reads as an empty string, so a wrong object name shows up as a failed comparison
// and not as a null access.
QString dialogText(const ResponsiveDialog& dialog, const QString& name) {
    const auto* label = dialog.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString();
}

// The comparisons depend on the order of the buttons as well as their texts: the declining action
// first, then the main one. The dialog's close button is a QToolButton and so isn't listed.
QStringList actionTexts(const ResponsiveDialog& dialog) {
    QStringList texts;
    for (const QPushButton* action : dialog.findChildren<QPushButton*>())
        texts << action->text();
    return texts;
}

// A close button that doesn't exist and one that is hidden both count as not shown.
bool closeButtonShown(const ResponsiveDialog& dialog) {
    const auto* close = dialog.findChild<QToolButton*>(QStringLiteral("responsiveDialogClose"));
    return close != nullptr && close->isVisible();
}

} // namespace

class PostCheckoutTest : public QObject {
    Q_OBJECT

private slots:
    // A row gives the two settings, the answer to the print question and the printer's outcomes,
    // then the number of print requests and the status expected from them. An empty printAnswer
    // means that no question may appear.
    void printingFollowsTheModeTheAnswerAndThePrinter_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("printAnswer");
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<TicketPrintStatus>("status");
        const auto printed = TicketPrintStatus::printed;
        const auto skipped = TicketPrintStatus::skipped;
        const auto failed = TicketPrintStatus::failed;
        // Nothing is asked or printed, yet the sale still gets a status: skipped.
        QTest::newRow("never") << "never"
                               << "1"
                               << ""
                               << "" << 0 << skipped;
        QTest::newRow("ask, no") << "ask"
                                 << "1"
                                 << "No imprimir"
                                 << "" << 0 << skipped;
        QTest::newRow("ask, dismissed") << "ask"
                                        << "1"
                                        << "Escape"
                                        << "" << 0 << skipped;
        // One answer covers both copies: the question is put once and two requests follow.
        QTest::newRow("ask, print two") << "ask"
                                        << "2"
                                        << "Imprimir"
                                        << "" << 2 << printed;
        QTest::newRow("ask, the printer fails") << "ask"
                                                << "1"
                                                << "Imprimir"
                                                << "f" << 1 << failed;
        QTest::newRow("always, three") << "always"
                                       << "3"
                                       << ""
                                       << "ppp" << 3 << printed;
        // The first copy prints, the second fails and the third is never requested, hence 2
        // requests. One failure marks the ticket as failed even though a copy came out.
        QTest::newRow("always, the second of three fails") << "always"
                                                           << "3"
                                                           << ""
                                                           << "pf" << 2 << failed;
        // A cancel on the first copy means nothing was printed, so the ticket counts as skipped
        // and not as failed.
        QTest::newRow("always, the first dialog cancelled") << "always"
                                                            << "3"
                                                            << ""
                                                            << "c" << 1 << skipped;
        // The first copy came out before the cancel, so the ticket counts as printed; the third
        // copy is not requested.
        QTest::newRow("always, a cancel ends the copies") << "always"
                                                          << "3"
                                                          << ""
                                                          << "pc" << 2 << printed;
        // A setting of 0 is raised to 1. With the next row, where 12 is lowered to 9, this fixes
        // the range of copies at 1 to 9.
        QTest::newRow("no copies prints one") << "always"
                                              << "0"
                                              << ""
                                              << "" << 1 << printed;
        QTest::newRow("twelve copies print nine") << "always"
                                                  << "12"
                                                  << ""
                                                  << "" << 9 << printed;
        // A mode that isn't known falls back to the question, so a bad setting neither prints
        // unasked nor silently drops the ticket.
        QTest::newRow("an unknown mode asks") << "sometimes"
                                              << "1"
                                              << "No imprimir"
                                              << "" << 0 << skipped;
    }

    void printingFollowsTheModeTheAnswerAndThePrinter() {
        QFETCH(QString, mode);
        QFETCH(QString, copies);
        QFETCH(QString, printAnswer);
        QFETCH(QString, outcomes);
        QFETCH(int, requests);
        QFETCH(TicketPrintStatus, status);
        CheckoutScene scene;
        chargedTwelve(scene, mode, copies);
        scene.start();
        // Queued before the flow starts, because in "always" mode the printing follows with no
        // question at which a test could step in.
        scene.platform().printOutcomes = outcomesOf(outcomes);
        // A message already in the bar. Had the confirmation been queued behind it, message()
        // would still return this text below.
        scene.bar.post(QStringLiteral("Cobrando"));

        // The coroutine runs at once up to its first wait. The task is kept so that isReady() can
        // tell an open flow from a finished one.
        QCoro::Task<> flow = showSaleDone(scene.window, scene.store(), scene.sale(QStringLiteral("s-12")));
        ResponsiveDialog* question = scene.shownDialog(printQuestion);
        // Fails both ways: when an expected question is missing and when one appears in a row that
        // has no answer for it.
        QCOMPARE(question != nullptr, !printAnswer.isEmpty());
        if (question != nullptr)
            answer(*question, printAnswer);
        // The invoice question comes once the printing is over and recorded.
        ResponsiveDialog* invoice = scene.dialog(invoiceQuestion);
        QVERIFY(invoice != nullptr);

        const auto asked = scene.printRequests();
        QCOMPARE(int(asked.size()), requests);
        for (const auto& request : asked) {
            QCOMPARE(request.kind, QStringLiteral("printPdf"));
            QCOMPARE(request.texts, QStringList{QStringLiteral("Ticket 12")});
            // The ticket number is on the third line of the PDF's text. value() gives an empty
            // string when there are fewer lines, so a short document fails the comparison without
            // an access out of range.
            QCOMPARE(test::pdfLines(request.bytes).value(2), QStringLiteral("Ticket #12"));
        }
        QCOMPARE(scene.sale(QStringLiteral("s-12")).ticketPrintStatus, status);
        // The earlier message gave way; a failure follows the confirmation.
        QCOMPARE(scene.message(), saleDone);
        // The failure waits behind the confirmation, so one message is queued; hiding the current
        // one brings it up.
        QCOMPARE(scene.bar.queuedCount(), status == TicketPrintStatus::failed ? 1 : 0);
        if (status == TicketPrintStatus::failed) {
            scene.bar.hideCurrent();
            QCOMPARE(scene.message(), printFailed);
        }

        QVERIFY(!flow.isReady());
        CheckoutScene::press(*invoice, QStringLiteral("No, terminar"));
        QTRY_VERIFY(flow.isReady());
        QCOMPARE(scene.sale(QStringLiteral("s-12")).invoiceStatus, SaleInvoiceStatus::notRequested);
        // Compared a second time because storing the invoice answer must leave the print status as
        // it was.
        QCOMPARE(scene.sale(QStringLiteral("s-12")).ticketPrintStatus, status);
    }

    void aPrinterThatBreaksDownIsAFailedPrint() {
        CheckoutScene scene;
        chargedTwelve(scene, QStringLiteral("always"), QStringLiteral("3"));
        test::FailingPlatform broken;
        // Takes the place of start(): the store is built over the platform that breaks, after the
        // settings were put in.
        scene.startWith(broken);

        QCoro::Task<> flow = showSaleDone(scene.window, scene.store(), scene.sale(QStringLiteral("s-12")));
        // Checked with no wait in between: the breakdown has been caught and recorded by the time
        // showSaleDone() returns, and the flow goes on to the invoice question as after any failed
        // print.
        QCOMPARE(scene.sale(QStringLiteral("s-12")).ticketPrintStatus, TicketPrintStatus::failed);
        QCOMPARE(scene.message(), saleDone);
        scene.bar.hideCurrent();
        QCOMPARE(scene.message(), printFailed);
        ResponsiveDialog* invoice = scene.shownDialog(invoiceQuestion);
        QVERIFY(invoice != nullptr);
        CheckoutScene::press(*invoice, QStringLiteral("No, terminar"));
        QTRY_VERIFY(flow.isReady());
    }

    void theInvoiceAnswerIsRecorded_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<SaleInvoiceStatus>("invoiceStatus");
        QTest::addColumn<TicketFiscalStatus>("fiscalStatus");
        QTest::addColumn<bool>("sheetOpens");
        const auto requested = SaleInvoiceStatus::requested;
        const auto notRequested = SaleInvoiceStatus::notRequested;
        const auto none = TicketFiscalStatus::none;
        const auto pending = TicketFiscalStatus::pendingCfdi;
        QTest::newRow("no") << "No, terminar" << 1200 << notRequested << none << false;
        QTest::newRow("escape") << "Escape" << 1200 << notRequested << none << false;
        // Yes sets two fields, the invoice status and the ticket's fiscal status, and is the
        // answer that opens the receptor dialog.
        QTest::newRow("yes") << "Sí, facturar" << 1200 << requested << pending << true;
        // At 600 wide the question fills the window as a page. The answers must mean the same
        // there as in the centred dialog.
        QTest::newRow("escape on a narrow window") << "Escape" << 600 << notRequested << none << false;
        QTest::newRow("yes on a narrow window") << "Sí, facturar" << 600 << requested << pending << true;
    }

    void theInvoiceAnswerIsRecorded() {
        QFETCH(QString, choice);
        QFETCH(int, windowWidth);
        QFETCH(SaleInvoiceStatus, invoiceStatus);
        QFETCH(TicketFiscalStatus, fiscalStatus);
        QFETCH(bool, sheetOpens);
        CheckoutScene scene;
        // With printing off the invoice question is the first dialog, and the print status checked
        // below is skipped.
        chargedTwelve(scene, QStringLiteral("never"));
        scene.window.resize(windowWidth, 800);
        scene.start();

        QCoro::Task<> flow = showSaleDone(scene.window, scene.store(), scene.sale(QStringLiteral("s-12")));
        ResponsiveDialog* invoice = scene.shownDialog(invoiceQuestion);
        QVERIFY(invoice != nullptr);
        // The expected layout comes from the dialog's own threshold, so the rows still hold if
        // that width is changed.
        QCOMPARE(invoice->isPage(), windowWidth < ResponsiveDialog::centredFrom);
        QVERIFY(!closeButtonShown(*invoice));
        answer(*invoice, choice);
        // Escape gives the declining answer rather than none.
        QCOMPARE(invoice->answer(), std::optional<int>(sheetOpens ? dialogConfirmed : dialogCancelled));

        ResponsiveDialog* receptor =
            sheetOpens ? scene.dialog(QStringLiteral("invoiceReceptorDialog")) : nullptr;
        QCOMPARE(receptor != nullptr, sheetOpens);
        if (!sheetOpens)
            QTRY_VERIFY(flow.isReady());
        // With yes this is read while the receptor dialog is still open, so the request is stored
        // before the customer's data is entered and doesn't depend on that dialog being completed.
        const Sale& stored = scene.sale(QStringLiteral("s-12"));
        QCOMPARE(stored.invoiceStatus, invoiceStatus);
        QCOMPARE(stored.fiscalStatus, fiscalStatus);
        QCOMPARE(stored.ticketPrintStatus, TicketPrintStatus::skipped);
        // The flow waits for the receptor dialog too; rejecting it is enough to let the flow end.
        if (receptor != nullptr) {
            QVERIFY(!flow.isReady());
            receptor->reject();
        }
        QTRY_VERIFY(flow.isReady());
        QVERIFY(scene.shownDialogs().isEmpty());
    }

    void theInvoiceQuestionKeepsWithoutACloseButtonWhenTheWindowNarrows() {
        CheckoutScene scene;
        chargedTwelve(scene, QStringLiteral("never"));
        scene.start();

        QCoro::Task<> flow = showSaleDone(scene.window, scene.store(), scene.sale(QStringLiteral("s-12")));
        ResponsiveDialog* invoice = scene.shownDialog(invoiceQuestion);
        QVERIFY(invoice != nullptr);
        QVERIFY(!invoice->isPage());
        // The question is already open, so it has to change from a centred dialog to a page in
        // place. The change is polled for, since it may need the event loop.
        scene.window.resize(600, 800);
        QTRY_VERIFY(invoice->isPage());
        QVERIFY(!closeButtonShown(*invoice));
        // Closing the window's page declines, as Escape does.
        invoice->close();
        QCOMPARE(invoice->answer(), std::optional<int>(dialogCancelled));
        QTRY_VERIFY(flow.isReady());
        QCOMPARE(scene.sale(QStringLiteral("s-12")).invoiceStatus, SaleInvoiceStatus::notRequested);
    }

    void theQuestionsSayWhatTheyAsk() {
        CheckoutScene scene;
        chargedTwelve(scene, QStringLiteral("ask"));
        scene.start();

        QCoro::Task<> flow = showSaleDone(scene.window, scene.store(), scene.sale(QStringLiteral("s-12")));
        ResponsiveDialog* print = scene.shownDialog(printQuestion);
        QVERIFY(print != nullptr);
        QCOMPARE(dialogText(*print, QStringLiteral("responsiveDialogTitle")),
                 QStringLiteral("¿Imprimir ticket?"));
        QCOMPARE(dialogText(*print, QStringLiteral("printTicketQuestionText")),
                 QStringLiteral("Ticket #12. Puedes reimprimir después desde Tickets."));
        QCOMPARE(actionTexts(*print),
                 (QStringList{QStringLiteral("No imprimir"), QStringLiteral("Imprimir")}));
        test::saveShots(*print, QStringLiteral("checkout-print-question"));
        // Enter takes the main action.
        QTest::keyClick(print, Qt::Key_Return);
        ResponsiveDialog* invoice = scene.dialog(invoiceQuestion);
        QVERIFY(invoice != nullptr);
        // One request shows that Enter chose Imprimir: the declining action would also have led to
        // the invoice question, but with nothing printed.
        QCOMPARE(scene.printRequests().size(), 1u);
        QCOMPARE(dialogText(*invoice, QStringLiteral("responsiveDialogTitle")),
                 QStringLiteral("¿Requiere factura?"));
        QCOMPARE(dialogText(*invoice, QStringLiteral("invoiceQuestionText")),
                 QStringLiteral("Podrás solicitar el CFDI de esta venta."));
        QCOMPARE(actionTexts(*invoice),
                 (QStringList{QStringLiteral("No, terminar"), QStringLiteral("Sí, facturar")}));
        test::saveShots(*invoice, QStringLiteral("checkout-invoice-question"));
        CheckoutScene::press(*invoice, QStringLiteral("No, terminar"));
        QTRY_VERIFY(flow.isReady());
    }

    void aReturnOrAVoidedTicketIsOnlyConfirmed_data() {
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<QString>("message");
        // A return has its own confirmation text, while a voided sale keeps the ordinary one.
        QTest::newRow("return") << true << false << "Devolución registrada · Ticket #13";
        QTest::newRow("voided sale") << false << true << "Venta cobrada · Ticket #13";
    }

    void aReturnOrAVoidedTicketIsOnlyConfirmed() {
        QFETCH(bool, isReturn);
        QFETCH(bool, voided);
        QFETCH(QString, message);
        CheckoutScene scene;
        Sale ticket = test::ticketTwelve();
        ticket.id = QStringLiteral("s-13");
        ticket.ticketNo = 13;
        ticket.isReturn = isReturn;
        ticket.voided = voided;
        // Starts as pending, so that finding skipped at the end proves the flow wrote it.
        ticket.ticketPrintStatus = TicketPrintStatus::pending;
        scene.put(ticket);
        // The mode that prints without asking, so neither a missing answer nor the setting can
        // explain why nothing is printed.
        scene.fixture.putSetting(QStringLiteral("ticket_print_mode"), QStringLiteral("always"));
        scene.start();

        QCoro::Task<> flow = showSaleDone(scene.window, scene.store(), scene.sale(QStringLiteral("s-13")));
        // Ready without a turn of the event loop: with no question to put, the flow runs to its
        // end inside the call.
        QVERIFY(flow.isReady());
        QVERIFY(scene.printRequests().empty());
        QVERIFY(scene.shownDialogs().isEmpty());
        QCOMPARE(scene.message(), message);
        const Sale& stored = scene.sale(QStringLiteral("s-13"));
        QCOMPARE(stored.ticketPrintStatus, TicketPrintStatus::skipped);
        QCOMPARE(stored.invoiceStatus, SaleInvoiceStatus::notRequested);
        QCOMPARE(stored.fiscalStatus, TicketFiscalStatus::none);
    }

    void aScreenGoneAtThePrintQuestionEndsTheFlow() {
        CheckoutScene scene;
        chargedTwelve(scene, QStringLiteral("ask"));
        scene.start();
        // A child of the window, so it can be deleted while the window, the message bar and the
        // store live on.
        auto* screen = new QWidget(&scene.window);
        screen->show();

        QCoro::Task<> flow = showSaleDone(*screen, scene.store(), scene.sale(QStringLiteral("s-12")));
        QVERIFY(scene.shownDialog(printQuestion) != nullptr);
        // Created once the question is open, so it counts only the writes that follow the
        // deletion.
        const QSignalSpy writes(&scene.store(), &VeltoStore::changed);
        // Takes the open question with it. The flow has to resume without an answer and without
        // touching the deleted widget.
        delete screen;

        QTRY_VERIFY(flow.isReady());
        QVERIFY(scene.printRequests().empty());
        // A question that went unanswered counts as not printing, the same as an explicit no.
        QCOMPARE(scene.sale(QStringLiteral("s-12")).ticketPrintStatus, TicketPrintStatus::skipped);
        // The print status is all it wrote: no invoice answer was taken from a screen being deleted.
        QCOMPARE(writes.count(), 1);
        QVERIFY(scene.window.findChildren<ResponsiveDialog*>().isEmpty());
    }

    void aQuestionStillOpenWhenEverythingEndsTouchesNothing() {
        // Declared outside the block so that the task outlives the scene, which is destroyed at
        // the closing brace with the question still open.
        std::optional<QCoro::Task<>> flow;
        {
            CheckoutScene scene;
            chargedTwelve(scene, QStringLiteral("ask"));
            scene.start();
            flow.emplace(showSaleDone(scene.window, scene.store(), scene.sale(QStringLiteral("s-12"))));
            QVERIFY(scene.shownDialog(printQuestion) != nullptr);
        }
        // The window went first and the store after it; the flow resumes once both are gone.
        QTRY_VERIFY(flow->isReady());
    }

    void aPrintAnsweredAfterTheScreenHidStillPrintsButAsksNothingMore() {
        CheckoutScene scene;
        chargedTwelve(scene, QStringLiteral("ask"));
        scene.start();
        auto* screen = new QWidget(&scene.window);
        screen->show();

        QCoro::Task<> flow = showSaleDone(*screen, scene.store(), scene.sale(QStringLiteral("s-12")));
        ResponsiveDialog* print = scene.shownDialog(printQuestion);
        QVERIFY(print != nullptr);
        // Hiding, unlike deleting, leaves the question alive, so its button can still be clicked.
        screen->hide();
        CheckoutScene::press(*print, QStringLiteral("Imprimir"));

        QTRY_VERIFY(flow.isReady());
        QCOMPARE(scene.printRequests().size(), 1u);
        QCOMPARE(scene.sale(QStringLiteral("s-12")).ticketPrintStatus, TicketPrintStatus::printed);
        // The print choice is honoured because it concerns only the ticket, but a hidden screen is
        // not given a new question.
        QVERIFY(scene.shownDialog(invoiceQuestion) == nullptr);
    }

    void anInvoiceAnswerAfterTheScreenHidIsNotApplied() {
        CheckoutScene scene;
        chargedTwelve(scene, QStringLiteral("never"));
        scene.start();
        auto* screen = new QWidget(&scene.window);
        screen->show();

        QCoro::Task<> flow = showSaleDone(*screen, scene.store(), scene.sale(QStringLiteral("s-12")));
        ResponsiveDialog* invoice = scene.shownDialog(invoiceQuestion);
        QVERIFY(invoice != nullptr);
        screen->hide();
        CheckoutScene::press(*invoice, QStringLiteral("Sí, facturar"));

        QTRY_VERIFY(flow.isReady());
        const Sale& stored = scene.sale(QStringLiteral("s-12"));
        // The answer was yes, yet it is dropped because the screen had gone from view: neither
        // status changes to a requested invoice, and the receptor dialog doesn't open either.
        QCOMPARE(stored.invoiceStatus, SaleInvoiceStatus::notRequested);
        QCOMPARE(stored.fiscalStatus, TicketFiscalStatus::none);
        QVERIFY(scene.shownDialogs().isEmpty());
    }

    void aChargeAtTheRegisterPrintsItsCopiesAndAsksForAnInvoice() {
        test::CajaScene scene;
        scene.put(test::goods("i-rice", "Arroz", StockMode::normal, 20));
        scene.stockAtPos("i-rice", 50);
        scene.fixture.putSetting(QStringLiteral("ticket_print_mode"), QStringLiteral("always"));
        scene.fixture.putSetting(QStringLiteral("ticket_print_copies"), QStringLiteral("2"));
        scene.start(UserRole::admin, 1400);
        // itemById() is dereferenced unchecked, so the item must have been put into the scene
        // before this point.
        scene.store().addToCart(*scene.store().itemById("i-rice"), 2);
        scene.find<QPushButton>("chargeButton")->click();
        ResponsiveDialog* payment = scene.dialog("paymentDialog");
        QVERIFY(payment != nullptr);
        // Confirming makes the register run the flow itself. The test holds no task here and can
        // follow it only through the dialogs, the bar and the stored sale.
        test::CajaScene::press(*payment, "Confirmar");

        ResponsiveDialog* invoice = scene.dialog(invoiceQuestion);
        QVERIFY(invoice != nullptr);
        QCOMPARE(scene.store().lists().sales.size(), 1u);
        // The store numbers this sale, so the expected texts are built from its folio and not from
        // a fixed number.
        const QString folio = scene.store().lists().sales.front().folio();
        const auto requests = test::requestsOf(scene.fixture.platform, {QStringLiteral("printPdf")});
        // Two copies are two separate requests with the same title, not one request with a count.
        QCOMPARE(requests.size(), 2u);
        for (const auto& request : requests)
            QCOMPARE(request.texts, QStringList{QStringLiteral("Ticket ") + folio});
        QCOMPARE(scene.store().lists().sales.front().ticketPrintStatus, TicketPrintStatus::printed);
        QCOMPARE(scene.message(), QStringLiteral("Venta cobrada · Ticket #") + folio);
        CheckoutScene::press(*invoice, QStringLiteral("No, terminar"));
        // The question goes once its answer is recorded.
        QTRY_VERIFY(scene.app->findChildren<ResponsiveDialog*>(invoiceQuestion).isEmpty());
        QCOMPARE(scene.store().lists().sales.front().invoiceStatus, SaleInvoiceStatus::notRequested);
    }
};

VELTO_TEST(PostCheckoutTest)
#include "tst_post_checkout.moc"
