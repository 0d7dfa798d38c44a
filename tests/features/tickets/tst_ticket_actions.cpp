/*
 * Drives the action sheet of a single ticket by clicking its buttons, then checks what reached the
 * platform, the store and the window's message bar. The tests put their sales first, then start
 * the store with a role signed in, then open the sheet through OpenSheet, which holds the running
 * coroutine beside a guarded pointer to the dialog. Actions that leave the sheet open are checked
 * on the sheet itself; those that replace it are followed into the next dialog. A test ends by
 * waiting for the coroutine, so it doesn't outlive the scene it works on.
 */
#include "features/tickets/ticket_actions.h"
#include "support/dialog_refusal.h"
#include "support/domain_metatypes.h"
#include "support/failing_platform.h"
#include "support/screen_shots.h"
#include "tickets_scene.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::TicketsScene;

namespace {

const QString actionsSheet = QStringLiteral("ticketActionsSheet");
const QString voidDialog = QStringLiteral("voidTicketDialog");

// Only buttons whose object name starts with "ticket" count, so others in the dialog don't disturb
// the comparison. A widget is visible only while its parents are, so a closed sheet gives an empty
// list. The texts come in child order, and callers compare that order too.
QStringList shownButtons(const ResponsiveDialog& sheet) {
    QStringList texts;
    for (const QPushButton* button : sheet.findChildren<QPushButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("ticket")) && button->isVisible())
            texts << button->text();
    }
    return texts;
}

// The dialog must hold a label of this name, since the search result is used unchecked.
QString titleOf(const ResponsiveDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("responsiveDialogTitle"))->text();
}

// Gives null when the sheet has no such child. A hidden button is still found, so a result here
// doesn't show that the user could see it; shownButtons tells that.
QPushButton* button(const ResponsiveDialog& sheet, const char* name) {
    return sheet.findChild<QPushButton*>(QLatin1String(name));
}

// The sheet of one ticket over the scene's window, open until the test closes it.
struct OpenSheet {
    // Must stay declared before the sheet: members are initialised in declaration order, so the
    // coroutine opens the dialog first and the pointer then finds it. The other way round the
    // search would run before there is a sheet.
    QCoro::Task<> task;
    // The sheet goes once it has closed.
    QPointer<ResponsiveDialog> sheet;

    OpenSheet(TicketsScene& scene, const Sale& sale)
        : task(showTicketActions(scene.scene.window, scene.store(), sale))
        , sheet(scene.scene.dialog(actionsSheet)) {}

    // Rejects the sheet only if it still exists and shows; otherwise this is just the wait. False
    // means the coroutine hadn't finished within qWaitFor's default time, so callers wrap the call
    // in QVERIFY.
    bool close() {
        if (sheet != nullptr && sheet->isVisible())
            sheet->reject();
        return QTest::qWaitFor([this] { return task.isReady(); });
    }
};

// The scene's store started over another platform, a cashier signed in.
test::TestStore& startWith(TicketsScene& scene, Platform& platform) {
    test::StoreFixture& fixture = scene.scene.fixture;
    // The new store is built before the one it replaces, if any, is destroyed. References to the
    // earlier store are invalid from here on, so take them from the return value or from the scene
    // afterwards.
    fixture.store = std::make_unique<test::TestStore>(platform, fixture.options());
    // Initialising is a coroutine; waiting for it here keeps the sign-in from running on a store
    // that is only half started.
    QCoro::waitFor(fixture.store->init());
    fixture.store->signIn(UserRole::cashier);
    scene.scene.window.show();
    // QVERIFY expands to a bare return and can't stand in a function that returns a reference, so
    // an unexposed window only leaves a warning and the test goes on.
    if (!QTest::qWaitForWindowExposed(&scene.scene.window))
        qWarning("the scene's window was not exposed");
    return *fixture.store;
}

// The platform's requests of one kind.
std::vector<test::RecordingPlatform::Request> requestsOf(const test::RecordingPlatform& platform,
                                                         const QString& kind) {
    // The requests are copied in the order they were recorded, so the result stays valid if the
    // platform records more or its list is cleared.
    std::vector<test::RecordingPlatform::Request> found;
    std::ranges::copy_if(platform.requests, std::back_inserter(found),
                         [&](const auto& request) { return request.kind == kind; });
    return found;
}

// Id "s-12", charged at 09:05 for 116 pesos, with no customer. The expected titles, file names and
// date lines below rest on these values.
Sale ticketTwelve() {
    return test::ticketNumbered(12, 5, QStringLiteral("Pedro"));
}

// A return of ticket 12's bread that is still live.
Sale returnOfTwelve() {
    // Ticket 13 of 09:30. The original's id must equal the "s-12" that ticketNumbered builds for
    // 12, or the two sales aren't linked. The single line is worth 26, so both totals are lowered
    // from 116 to match it.
    Sale returned = test::ticketNumbered(13, 30, QStringLiteral("Pedro"));
    returned.isReturn = true;
    returned.originalSaleId = QStringLiteral("s-12");
    returned.lines = {test::saleLine(QStringLiteral("Pan"), 1, 26)};
    returned.total = 26;
    returned.totalMxn = 26;
    return returned;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". Every run
// builds its own scene, so the rows don't share a store.
class TicketActionsTest : public QObject {
    Q_OBJECT

private slots:
    // The three share buttons come first in every row. An admin gains the void over a cashier, a
    // stamped ticket offers its invoice instead of a new one, and a voided ticket or a return
    // keeps only the sharing, even for an admin.
    void theActionsDependOnTheTicketAndTheRole_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("line");
        const QString line = QStringLiteral("2 mar 2026 09:05  $116.00");
        const QStringList share{"Imprimir PDF", "PDF / WhatsApp", "Compartir texto"};
        const Sale sale = ticketTwelve();
        QTest::newRow("admin") << sale << UserRole::admin << "Ticket #12"
                               << share + QStringList{"Devolver", "Facturar ticket", "Anular ticket"} << line;
        QTest::newRow("cashier") << sale << UserRole::cashier << "Ticket #12"
                                 << share + QStringList{"Devolver", "Facturar ticket"} << line;
        Sale stamped = sale;
        stamped.fiscalStatus = TicketFiscalStatus::stamped;
        QTest::newRow("stamped") << stamped << UserRole::cashier << "Ticket #12"
                                 << share + QStringList{"Devolver", "Ver factura"} << line;
        Sale voided = sale;
        voided.voided = true;
        QTest::newRow("voided, admin") << voided << UserRole::admin << "Ticket #12 anulado" << share << line;
        QTest::newRow("return, admin")
            << returnOfTwelve() << UserRole::admin << "Devolución #13" << share << "2 mar 2026 09:30  $26.00";
        Sale voidedReturn = returnOfTwelve();
        voidedReturn.voided = true;
        QTest::newRow("voided return, admin") << voidedReturn << UserRole::admin << "Devolución #13 anulada"
                                              << share << "2 mar 2026 09:30  $26.00";
        // Without a ticket number the title falls back on the id: the first eight characters of
        // "abcdef123456" in upper case give "ABCDEF12".
        Sale unnumbered = sale;
        unnumbered.id = QStringLiteral("abcdef123456");
        unnumbered.ticketNo = 0;
        QTest::newRow("folio from the id") << unnumbered << UserRole::cashier << "Ticket #ABCDEF12"
                                           << share + QStringList{"Devolver", "Facturar ticket"} << line;
    }

    void theActionsDependOnTheTicketAndTheRole() {
        QFETCH(Sale, sale);
        QFETCH(UserRole, role);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(QString, line);
        TicketsScene scene;
        scene.put(sale);
        scene.scene.start(role);

        OpenSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        QCOMPARE(titleOf(*open.sheet), title);
        QCOMPARE(shownButtons(*open.sheet), buttons);
        QCOMPARE(open.sheet->findChild<QLabel*>(QStringLiteral("ticketWhenLine"))->text(), line);
        // The picture is taken while the sheet is still open, and the row's tag in its name keeps
        // one row from overwriting another's.
        test::saveShots(*open.sheet, QStringLiteral("ticket_actions_") + QTest::currentDataTag());
        QVERIFY(open.close());
    }

    void theTextIsSharedAndTheSheetStays() {
        TicketsScene scene;
        const Sale sale = ticketTwelve();
        scene.put(sale);
        scene.scene.start(UserRole::cashier);
        OpenSheet open(scene, sale);

        // Drops whatever was recorded while the scene started and the sheet opened, so the count
        // below is that of the click alone.
        scene.scene.platform().requests.clear();
        button(*open.sheet, "ticketShareTextButton")->click();

        const auto& requests = scene.scene.platform().requests;
        QCOMPARE(requests.size(), 1U);
        QCOMPARE(requests[0].kind, QStringLiteral("shareText"));
        QCOMPARE(requests[0].texts,
                 (QStringList{scene.store().ticketText(scene.scene.sale(sale.id)), "Ticket #12"}));
        // The comparison above takes its expected text from the store itself and would pass
        // whatever ticketText wrote; this checks the content on its own.
        QVERIFY(requests[0].texts[0].contains(QStringLiteral("#12")));
        QVERIFY(open.sheet->isVisible());
        QVERIFY(open.close());
    }

    // An empty message means the sheet tells nothing: a cancelled print is as silent as a
    // successful one.
    void aReprintTellsOnlyOfAFailureAndKeepsThePrintStatus_data() {
        QTest::addColumn<PrintOutcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("printed") << PrintOutcome::printed << "";
        QTest::newRow("cancelled") << PrintOutcome::cancelled << "";
        QTest::newRow("failed") << PrintOutcome::failed << "No se pudo imprimir el ticket #12.";
    }

    void aReprintTellsOnlyOfAFailureAndKeepsThePrintStatus() {
        QFETCH(PrintOutcome, outcome);
        QFETCH(QString, message);
        TicketsScene scene;
        Sale sale = ticketTwelve();
        // A status that differs from a printed ticket's, so a reprint that wrote its own outcome
        // into the sale would show in the check after the click.
        sale.ticketPrintStatus = TicketPrintStatus::skipped;
        scene.put(sale);
        scene.scene.start(UserRole::cashier);
        scene.scene.platform().printOutcomes = {outcome};
        OpenSheet open(scene, sale);

        button(*open.sheet, "ticketPrintButton")->click();

        const auto prints = requestsOf(scene.scene.platform(), QStringLiteral("printPdf"));
        // Exactly one request for each outcome: a failed print isn't tried again by itself.
        QCOMPARE(prints.size(), 1U);
        QCOMPARE(prints[0].texts, QStringList{"Ticket 12"});
        // A PDF file begins with these bytes, so this tells a rendered document from an empty or
        // plain text one.
        QVERIFY(prints[0].bytes.startsWith("%PDF"));
        QCOMPARE(scene.scene.sale(sale.id).ticketPrintStatus, TicketPrintStatus::skipped);
        // The sheet stays open: it tells within itself, over the window's bar.
        QCOMPARE(test::dialogMessage(*open.sheet), message);
        QCOMPARE(scene.scene.bar.currentText(), QString());
        QVERIFY(open.sheet->isVisible());
        QVERIFY(open.close());
    }

    void thePdfIsSharedUnderItsFolio() {
        TicketsScene scene;
        const Sale sale = ticketTwelve();
        scene.put(sale);
        scene.scene.start(UserRole::cashier);
        OpenSheet open(scene, sale);

        button(*open.sheet, "ticketSharePdfButton")->click();

        const auto shares = requestsOf(scene.scene.platform(), QStringLiteral("sharePdf"));
        QCOMPARE(shares.size(), 1U);
        // The shared file carries the number in its name, while the print job of the same ticket
        // is called "Ticket 12".
        QCOMPARE(shares[0].texts, QStringList{"ticket-12.pdf"});
        QVERIFY(shares[0].bytes.startsWith("%PDF"));
        QVERIFY(open.sheet->isVisible());
        QVERIFY(open.close());
    }

    void aFailingPrintOrShareShowsItsMessageAndTheSheetStays_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("message");
        QTest::newRow("print") << "ticketPrintButton"
                               << "La impresora no responde";
        QTest::newRow("share") << "ticketSharePdfButton"
                               << "No se pudo compartir";
    }

    void aFailingPrintOrShareShowsItsMessageAndTheSheetStays() {
        QFETCH(QString, buttonName);
        QFETCH(QString, message);
        TicketsScene scene;
        const Sale sale = ticketTwelve();
        scene.put(sale);
        test::FailingPlatform platform;
        // Takes the place of the scene's own start, which would leave the recording platform in
        // use. It signs in a cashier, for whom both buttons are offered.
        startWith(scene, platform);
        OpenSheet open(scene, sale);

        open.sheet->findChild<QPushButton*>(buttonName)->click();

        // The sheet stays open: it tells within itself, over the window's bar.
        QCOMPARE(test::dialogMessage(*open.sheet), message);
        QCOMPARE(scene.scene.bar.currentText(), QString());
        QVERIFY(open.sheet->isVisible());
        QVERIFY(open.close());
    }

    void givingBackClosesTheSheetAndOpensTheReturn() {
        TicketsScene scene;
        const Sale sale = ticketTwelve();
        scene.put(sale);
        scene.scene.start(UserRole::cashier);
        OpenSheet open(scene, sale);

        button(*open.sheet, "ticketReturnButton")->click();

        ResponsiveDialog* giveBack = scene.scene.dialog(QStringLiteral("returnSheet"));
        QVERIFY(giveBack != nullptr);
        // The closed sheet may be hidden or already deleted. The guarded pointer is null in the
        // second case, so it's tested before it's used.
        QVERIFY(open.sheet == nullptr || !open.sheet->isVisible());
        // The return sheet has to be closed by the test before the wait, as the task may still be
        // following it.
        giveBack->reject();
        QVERIFY(QTest::qWaitFor([&] { return open.task.isReady(); }));
    }

    void invoicingClosesTheSheetAndOpensTheRequest() {
        TicketsScene scene;
        const Sale sale = ticketTwelve();
        scene.put(sale);
        scene.scene.start(UserRole::cashier);
        OpenSheet open(scene, sale);

        button(*open.sheet, "ticketInvoiceButton")->click();

        QVERIFY(scene.scene.dialog(QStringLiteral("invoiceReceptorDialog")) != nullptr);
        QVERIFY(open.sheet == nullptr || !open.sheet->isVisible());
        // Only the opening is checked here; the request is dismissed without being filled in.
        scene.scene.shownDialog(QStringLiteral("invoiceReceptorDialog"))->reject();
        QVERIFY(QTest::qWaitFor([&] { return open.task.isReady(); }));
    }

    // The reason is stored trimmed, so "  Cobro doble " becomes "Cobro doble", and an empty or
    // blank one is stored as no reason at all. With a live return the void is refused: the sale
    // keeps its state, no reason is stored and the message says why.
    void aVoidAsksForTheReasonAndTellsTheOutcome_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("withReturn");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<std::optional<QString>>("storedReason");
        QTest::addColumn<QString>("message");
        const QString done = QStringLiteral("Ticket #12 anulado. El stock ya regreso.");
        QTest::newRow("with a reason") << "  Cobro doble " << false << true
                                       << std::optional<QString>(QStringLiteral("Cobro doble")) << done;
        QTest::newRow("empty reason") << "" << false << true << std::optional<QString>() << done;
        QTest::newRow("blank reason") << "   " << false << true << std::optional<QString>() << done;
        QTest::newRow("a live return") << "Cobro doble" << true << false << std::optional<QString>()
                                       << "La venta ya tiene devoluciones; usa la devolución registrada "
                                          "como corrección.";
    }

    void aVoidAsksForTheReasonAndTellsTheOutcome() {
        QFETCH(QString, reason);
        QFETCH(bool, withReturn);
        QFETCH(bool, voided);
        QFETCH(std::optional<QString>, storedReason);
        QFETCH(QString, message);
        TicketsScene scene;
        const Sale sale = ticketTwelve();
        scene.put(sale);
        if (withReturn)
            scene.put(returnOfTwelve());
        // The void button is offered to an admin and not to a cashier, so another role would leave
        // the click below without a button.
        scene.scene.start(UserRole::admin);
        OpenSheet open(scene, sale);

        button(*open.sheet, "ticketVoidButton")->click();
        ResponsiveDialog* dialog = scene.scene.dialog(voidDialog);
        QVERIFY(dialog != nullptr);
        QVERIFY(open.sheet == nullptr || !open.sheet->isVisible());
        QCOMPARE(titleOf(*dialog), QStringLiteral("Anular ticket #12"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("voidReasonField")), reason);
        test::InvoiceScene::confirm(*dialog);

        // The sale and the bar are read only once the task has ended, since the void may still be
        // running when the confirmation returns.
        QVERIFY(QTest::qWaitFor([&] { return open.task.isReady(); }));
        // Read again from the store; the local sale is the copy made before the void and never
        // changes.
        const Sale& now = scene.scene.sale(sale.id);
        QCOMPARE(now.voided, voided);
        QCOMPARE(now.voidReason, storedReason);
        // The sheet and the dialog are gone by now, so the outcome is told in the window's bar,
        // unlike a print failure, which the open sheet shows itself.
        QCOMPARE(scene.scene.bar.currentText(), message);
    }

    void cancellingTheVoidChangesNothing() {
        TicketsScene scene;
        const Sale sale = ticketTwelve();
        scene.put(sale);
        scene.scene.start(UserRole::admin);
        OpenSheet open(scene, sale);

        button(*open.sheet, "ticketVoidButton")->click();
        ResponsiveDialog* dialog = scene.scene.dialog(voidDialog);
        QVERIFY(dialog != nullptr);
        // A reason is typed first, so the test also shows that an entered text doesn't count
        // without a confirmation.
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("voidReasonField")), "x");
        QTest::keyClick(dialog, Qt::Key_Escape);

        QVERIFY(QTest::qWaitFor([&] { return open.task.isReady(); }));
        QVERIFY(!scene.scene.sale(sale.id).voided);
        QCOMPARE(scene.scene.bar.currentText(), QString());
    }
};

VELTO_TEST(TicketActionsTest)
#include "tst_ticket_actions.moc"
