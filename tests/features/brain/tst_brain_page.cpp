/*
 * Drives the chat page through a ChatScene: records are put into the scene's store, reloaded and
 * shown in a window, then clicks and keys are sent to the page. The checks read the result from
 * four places: the model's rows, the rectangles the delegate lays out, the card widgets set on the
 * list's indexes, and the store's state. Destinations that the page asks to open are recorded in
 * the scene rather than shown, so a test can compare them. Records put in after a reload need
 * another one before they count. Some tests also save pictures of the window.
 */
#include "chat_scene.h"
#include "features/brain/brain_question_input.h"
#include "features/brain/brain_stale_text.h"
#include "features/brain/proposal_card.h"
#include "features/brain/suggested_questions.h"
#include "support/cloud_stand_in.h"
#include "support/memory_files.h"
#include "support/power_switch.h"
#include "support/screen_shots.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace velto;
using test::chatMessage;
using test::ChatScene;
using test::quoteProposalFor;

namespace {

const QString accountToken = QStringLiteral("cuenta-chat");

// Finds a button by its exact visible text, so changing the wording of a suggested question means
// changing it here as well. Gives null when no button has that text.
QPushButton* chipOf(const BrainPage& page, const QString& text) {
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A null card counts as not showing the text, so a caller can pass the result of indexWidget()
// directly: the check then fails for a missing card as well as for a wrong one.
bool cardShows(const QWidget* card, const QString& text) {
    if (card == nullptr)
        return false;
    const auto labels = card->findChildren<QLabel*>();
    return std::ranges::any_of(labels, [&](const QLabel* label) { return label->text().contains(text); });
}

// A conversation of questions and replies, each reply with a quote proposal of its own.
void fillLongConversation(ChatScene& scene, int replies) {
    // Round 7 stores proposal p-0007, question q-0007 at 14 and reply r-0007 at 15, so questions
    // and replies alternate. The ids are padded to four digits to keep text order and number order
    // the same. Because each proposal is tied to its reply, it adds no row of its own: 40 rounds
    // give 80 rows.
    for (int n = 0; n < replies; ++n) {
        const QString proposal = QStringLiteral("p-%1").arg(n, 4, 10, QLatin1Char('0'));
        scene.put(
            quoteProposalFor(proposal, QStringLiteral("Cotizar %1").arg(n), AiProposalStatus::proposed, n));
        scene.put(chatMessage(QStringLiteral("q-%1").arg(n, 4, 10, QLatin1Char('0')), "user",
                              QStringLiteral("cotízame %1").arg(n), 2 * n));
        scene.put(chatMessage(QStringLiteral("r-%1").arg(n, 4, 10, QLatin1Char('0')), "assistant",
                              QStringLiteral("Preparé la cotización %1.").arg(n), 2 * n + 1, proposal));
    }
    // One reload after the whole batch is enough, and it has to come before the page's rows are
    // counted.
    scene.reload();
}

// A ticket of one line of `amount` pesos; a return when the amount is below zero.
Sale ticketOf(const QString& id, const DateTime& at, double amount) {
    Sale sale;
    sale.id = id;
    sale.createdAt = at;
    // The sign survives only in this flag; price and totals are stored as positive amounts. An
    // amount of -30 becomes a return with a unit price of 30 and a total of 30.
    sale.isReturn = amount < 0;
    SaleLine line;
    line.itemId = QStringLiteral("pan");
    line.name = QStringLiteral("Pan");
    line.qty = 1;
    line.unitPrice = std::abs(amount);
    sale.lines.push_back(line);
    sale.total = std::abs(amount);
    // The ticket is in pesos, so both totals carry the same figure.
    sale.totalMxn = sale.total;
    return sale;
}

} // namespace

// Each test builds scenes of its own, so no record or click carries over to the next. The usual
// order is put, reload, open; a test that changes records with the page already open reloads
// again.
class BrainPageTest : public QObject {
    Q_OBJECT

private slots:
    // With no messages, row 0 is the hint and row 1 the card of the proposal still waiting for a
    // decision. The rejected one must appear neither as a row nor in the text of a label.
    void anEmptyConversationShowsTheHintAndTheUndecidedCards() {
        ChatScene scene;
        scene.put(quoteProposalFor("p-pending", "Cotizar 2 × Agua", AiProposalStatus::proposed, 1));
        scene.put(quoteProposalFor("p-rejected", "Cotizar 9 × Jugo", AiProposalStatus::rejected, 2));
        scene.reload();
        scene.open();

        QCOMPARE(scene.model().rowCount(), 2);
        QCOMPARE(scene.model().rowAt(0).kind, ChatRowKind::hint);
        QVERIFY(cardShows(scene.list().indexWidget(scene.model().index(1)), "Cotizar 2 × Agua"));
        // Without this check the loop below would pass on a page that has no labels at all.
        QVERIFY(!scene.page->findChildren<QLabel*>().empty());
        for (const QLabel* label : scene.page->findChildren<QLabel*>())
            QVERIFY(!label->text().contains(u"Jugo"));
        test::saveShots(*scene.window, "brain-chat-empty-1366");
        // The narrow picture is taken one pixel below the 700 at which bubbles begin to be capped.
        // Pending events are processed first, so the new size is laid out before the picture.
        scene.window->resize(699, 700);
        QCoreApplication::processEvents();
        test::saveShots(*scene.window, "brain-chat-empty-699");
    }

    // The first reply names a proposal that is stored, the second one that is not. A missing
    // record must cost the reply its card but not its bubble.
    void aReplyShowsItsCardAndAMissingProposalShowsNone() {
        ChatScene scene;
        scene.put(quoteProposalFor("p-stored", "Cotizar 3 × Café", AiProposalStatus::proposed, 1));
        scene.put(chatMessage("m1", "user", "cotízame 3 del SKU CAF", 0));
        scene.put(chatMessage("m2", "assistant", "Preparé la cotización.", 1, QStringLiteral("p-stored")));
        scene.put(chatMessage("m3", "user", "cotízame 1 del SKU X", 2));
        scene.put(chatMessage("m4", "assistant", "Preparé otra.", 3, QStringLiteral("p-lost")));
        scene.reload();
        scene.open();

        // Four messages make exactly four rows: the undecided proposal p-stored is shown under its
        // reply at row 1 and is not listed a second time at the end.
        QCOMPARE(scene.model().rowCount(), 4);
        QVERIFY(cardShows(scene.list().indexWidget(scene.model().index(1)), "Cotizar 3 × Café"));
        QCOMPARE(scene.list().indexWidget(scene.model().index(3)), nullptr);
        QVERIFY(!scene.layoutOf(3).bubble.isEmpty());
        // The layout must agree with the widgets, or the row would keep an empty space for a card
        // that is not there.
        QVERIFY(scene.layoutOf(3).card.isEmpty());
    }

    // 699 and 700 are the two sides of the limit, so a change from "below" to "up to" shows up
    // here.
    void bubblesAreCappedOnWideWindowsOnly_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("capped");
        QTest::newRow("699") << 699 << false;
        QTest::newRow("700") << 700 << true;
        QTest::newRow("1366") << 1366 << true;
    }

    void bubblesAreCappedOnWideWindowsOnly() {
        QFETCH(int, windowWidth);
        QFETCH(bool, capped);
        ChatScene scene;
        // Thirty repeats make about 600 characters. A short text would stay under the cap at any
        // width, and the 699 case, which expects a wider bubble, could not hold.
        scene.put(chatMessage("m1", "assistant", QStringLiteral("Una respuesta larga ").repeated(30), 0));
        scene.put(chatMessage("m2", "user", QStringLiteral("Una pregunta larga ").repeated(30), 1));
        scene.reload();
        scene.open({windowWidth, 700});
        for (const int row : {0, 1}) {
            // Compared as an equality, so the narrow window is checked too: at 699 the bubble has
            // to be wider than bubbleMaxWidth, not merely allowed to be.
            const QRect bubble = scene.layoutOf(row).bubble;
            QCOMPARE(bubble.width() <= BrainChatDelegate::bubbleMaxWidth, capped);
        }
        // The question sits on the right, the reply on the left.
        QVERIFY(scene.layoutOf(1).bubble.right() > scene.layoutOf(0).bubble.right() - 1);
        // The left edges are compared only where the cap applies. At 699 this check passes
        // whatever the edges are, since uncapped bubbles may start at the same place.
        QVERIFY(scene.layoutOf(1).bubble.left() > scene.layoutOf(0).bubble.left() || !capped);
    }

    // Three replies are stale for different reasons: m1 has an ordinary quote proposal but a text
    // that speaks of the payload, m2 is a bulleted purchase line, and m3 reads normally but points
    // to a purchase order proposal. m4 merely talks about a recommendation and must be left alone.
    void olderPurchaseSuggestionsShowAsNoLongerValid() {
        ChatScene scene;
        scene.put(quoteProposalFor("p-1", "Cotizar 1 × Pan", AiProposalStatus::proposed, 0));
        AiProposal order = quoteProposalFor("p-order", "Orden de compra", AiProposalStatus::proposed, 1);
        // The helper builds a quote; changing the action is what turns this record into a purchase
        // order proposal.
        order.action = AiProposalAction::purchaseOrderCreate;
        scene.put(order);
        scene.put(chatMessage("m1", "assistant", "Revisa el payload del pedido", 0, QStringLiteral("p-1")));
        scene.put(chatMessage("m2", "assistant", "• comprar 4 aguas", 1));
        scene.put(chatMessage("m3", "assistant", "Preparé tu orden.", 2, QStringLiteral("p-order")));
        scene.put(
            chatMessage("m4", "assistant", "Esta recomendación ya no está vigente; pregunta otra vez.", 3));
        scene.reload();
        scene.open();

        // Three stale replies without cards, the fourth as written; neither proposal listed at the end.
        QCOMPARE(scene.model().rowCount(), 4);
        for (const int row : {0, 1, 2}) {
            QCOMPARE(scene.model().rowAt(row).shownText, staleReplyText());
            QCOMPARE(scene.list().indexWidget(scene.model().index(row)), nullptr);
        }
        QCOMPARE(scene.model().rowAt(3).shownText,
                 QStringLiteral("Esta recomendación ya no está vigente; pregunta otra vez."));
        // Covers the fourth row as well, and any card that was made for a proposal without a live
        // reply.
        QVERIFY(scene.list().rowsWithCards().empty());
    }

    // A route ends in one of two ways. Either the section changes and nothing is pushed, or the
    // section stays at caja and a destination is pushed. A route that is not known, such as
    // "bodega", leads to home.
    void verDetalleClosesTheChatAndOpensTheRoute_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<VeltoSection>("section");
        QTest::addColumn<std::optional<AssistantDestination>>("destination");
        // The rows need a value of the column's exact type, which a bare std::nullopt does not
        // have; Qt Test checks the type of each value streamed into a row.
        const std::optional<AssistantDestination> none;
        QTest::newRow("almacen") << "almacen" << VeltoSection::home << none;
        QTest::newRow("unknown") << "bodega" << VeltoSection::home << none;
        QTest::newRow("clientes") << "clientes" << VeltoSection::clientes << none;
        QTest::newRow("compras") << "compras" << VeltoSection::compras << none;
        QTest::newRow("catalogo") << "catalogo" << VeltoSection::catalogo << none;
        QTest::newRow("reportes") << "reportes" << VeltoSection::caja
                                  << std::optional(AssistantDestination::reportesOverview);
        QTest::newRow("seguimientos")
            << "seguimientos" << VeltoSection::caja << std::optional(AssistantDestination::seguimientos);
        QTest::newRow("cortes") << "cortes" << VeltoSection::caja
                                << std::optional(AssistantDestination::cortes);
    }

    void verDetalleClosesTheChatAndOpensTheRoute() {
        QFETCH(QString, route);
        QFETCH(VeltoSection, section);
        QFETCH(std::optional<AssistantDestination>, destination);
        ChatScene scene;
        scene.put(chatMessage("m1", "user", "¿Cuántas aguas tengo?", 0));
        scene.put(chatMessage("m2", "assistant", "Tienes 12 aguas.", 1, std::nullopt, route));
        scene.reload();
        // Starting from caja makes both outcomes visible: section routes have to move away from
        // it, and pushed destinations have to leave it as it is.
        scene.store().setSection(VeltoSection::caja);
        scene.open();
        // The origin is the widget that the destination is pushed from, which is compared with
        // pushedFrom at the end.
        scene.page->setOrigin(*scene.window);
        QSignalSpy closing(scene.page, &BrainPage::closeRequested);

        // A missing button is reported here, before the click that relies on its rectangle.
        QVERIFY(!scene.layoutOf(1).detail.isEmpty());
        scene.clickDetail(1);
        QCOMPARE(closing.size(), 1);
        QCOMPARE(scene.store().state().section, section);
        // The count is compared before front() is read. A failed QCOMPARE leaves the test, so an
        // empty list is not read.
        QCOMPARE(scene.pushed.size(), std::size_t(destination ? 1 : 0));
        if (destination) {
            QCOMPARE(scene.pushed.front(), *destination);
            QCOMPARE(scene.pushedFrom.front(), scene.window.get());
        }
    }

    // A cashier is offered "Ver detalle" only where the shell, the menu or the home page lets them go, and
    // it goes there.
    void aCashierSeesOnlyTheDetailTheyMayOpen_data() {
        // For a route that is not offered, the expected section is the starting one, caja, and no
        // destination is expected: the row describes a page on which nothing happened.
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<VeltoSection>("section");
        QTest::addColumn<std::optional<AssistantDestination>>("destination");
        const std::optional<AssistantDestination> none;
        // The home page's shortcut takes every user to the reports' overview.
        QTest::newRow("reportes") << "reportes" << true << VeltoSection::caja
                                  << std::optional(AssistantDestination::reportesOverview);
        QTest::newRow("compras") << "compras" << false << VeltoSection::caja << none;
        QTest::newRow("catalogo") << "catalogo" << false << VeltoSection::caja << none;
        QTest::newRow("citas without appointments") << "citas" << false << VeltoSection::caja << none;
        QTest::newRow("clientes") << "clientes" << true << VeltoSection::clientes << none;
        QTest::newRow("almacen") << "almacen" << true << VeltoSection::home << none;
        QTest::newRow("tickets") << "tickets" << true << VeltoSection::caja
                                 << std::optional(AssistantDestination::tickets);
        QTest::newRow("cortes") << "cortes" << true << VeltoSection::caja
                                << std::optional(AssistantDestination::cortes);
        QTest::newRow("cotizaciones") << "cotizaciones" << true << VeltoSection::caja
                                      << std::optional(AssistantDestination::cotizaciones);
    }

    void aCashierSeesOnlyTheDetailTheyMayOpen() {
        QFETCH(QString, route);
        QFETCH(bool, offered);
        QFETCH(VeltoSection, section);
        QFETCH(std::optional<AssistantDestination>, destination);
        ChatScene scene(std::nullopt, UserRole::cashier);
        scene.put(chatMessage("m1", "assistant", "Hoy llevas $80.00.", 0, std::nullopt, route));
        scene.reload();
        scene.store().setSection(VeltoSection::caja);
        scene.open();
        scene.page->setOrigin(*scene.window);
        QSignalSpy closing(scene.page, &BrainPage::closeRequested);

        // An empty rectangle is how the layout says that the row has no detail button.
        QCOMPARE(!scene.layoutOf(0).detail.isEmpty(), offered);
        if (offered) {
            scene.clickDetail(0);
        } else {
            // There is no button to click here, so Return is pressed on the current row instead.
            // Hiding the button is not enough: the keyboard must not open the route either.
            scene.list().setFocus();
            scene.list().setCurrentIndex(scene.model().index(0));
            QTest::keyClick(&scene.list(), Qt::Key_Return);
        }
        // For a refused route the chat must stay open, besides leaving the section and the pushed
        // list untouched.
        QCOMPARE(closing.size(), offered ? 1 : 0);
        QCOMPARE(scene.store().state().section, section);
        QCOMPARE(scene.pushed.size(), std::size_t(destination ? 1 : 0));
        if (destination)
            QCOMPARE(scene.pushed.front(), *destination);
    }

    // "¿Cómo voy hoy?" gives a percentage only against a day that sold something.
    void howAmIDoingComparesOnlyWithADayOfSales_data() {
        // Each number in the lists is one ticket, and a negative one is a return. The answer is
        // compared word for word, so the rows also fix the money format and the choice between
        // "ticket" and "tickets".
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QList<double>>("yesterday");
        QTest::addColumn<QList<double>>("today");
        QTest::addColumn<QString>("answer");
        QTest::newRow("cashier, nothing sold yesterday")
            << UserRole::cashier << QList<double>{} << QList<double>{80}
            << "Hoy llevas $80.00 en 1 ticket (ayer no hubo ventas para comparar).";
        QTest::newRow("admin, nothing sold yesterday")
            << UserRole::admin << QList<double>{} << QList<double>{50, 30}
            << "Hoy llevas $80.00 en 2 tickets (ayer no hubo ventas para comparar).";
        // Zero against zero has no percentage either, and the count of 0 takes the plural.
        QTest::newRow("nothing sold either day")
            << UserRole::admin << QList<double>{} << QList<double>{}
            << "Hoy llevas $0.00 en 0 tickets (ayer no hubo ventas para comparar).";
        // The day has a ticket but no sale, so it must count as a day without sales and not as a
        // base of 30 or -30.
        QTest::newRow("only a return yesterday")
            << UserRole::admin << QList<double>{-30} << QList<double>{80}
            << "Hoy llevas $80.00 en 1 ticket (ayer no hubo ventas para comparar).";
        // 80 against 40 is a rise of 40 on 40, hence +100%.
        QTest::newRow("cashier, sales yesterday")
            << UserRole::cashier << QList<double>{40} << QList<double>{80}
            << "Hoy llevas $80.00 en 1 ticket (+100% vs ayer).";
        // Yesterday's tickets are added up first: 60 + 40 = 100, and 80 is 20% below that.
        // Comparing with a single ticket, or with the mean of 50, would give a rise instead.
        QTest::newRow("admin, sales yesterday")
            << UserRole::admin << QList<double>{60, 40} << QList<double>{80}
            << "Hoy llevas $80.00 en 1 ticket (-20% vs ayer).";
    }

    void howAmIDoingComparesOnlyWithADayOfSales() {
        QFETCH(UserRole, role);
        QFETCH(QList<double>, yesterday);
        QFETCH(QList<double>, today);
        QFETCH(QString, answer);
        ChatScene scene(std::nullopt, role);
        // The tickets are placed on either side of this midnight, at 15:00 on 1 March and at 09:00
        // on 2 March. The expected answers hold only while the scene's present day is 2 March
        // 2026.
        const DateTime startOfToday = DateTime::local(2026, 3, 2, 0, 0);
        const auto putTicket = [&scene](const QString& id, const DateTime& at, double amount) {
            scene.fixture.put(QStringLiteral("sales"), id, ticketOf(id, at, amount).toMap());
        };
        // The letter and the index give each ticket an id of its own, so tickets of the same
        // moment do not replace one another.
        for (qsizetype n = 0; n < yesterday.size(); ++n)
            putTicket(QStringLiteral("y%1").arg(n), startOfToday.addSeconds(-9 * 3600), yesterday[n]);
        for (qsizetype n = 0; n < today.size(); ++n)
            putTicket(QStringLiteral("t%1").arg(n), startOfToday.addSeconds(9 * 3600), today[n]);
        scene.reload();
        BrainPage& page = scene.open();

        QTest::mouseClick(chipOf(page, "¿Cómo voy hoy?"), Qt::LeftButton);
        // The question and its answer are the two rows; the hint of the empty conversation has to
        // be gone. The answer arrives through the event loop, so the count is waited for.
        QTRY_COMPARE(scene.model().rowCount(), 2);
        QCOMPARE(scene.model().rowAt(0).shownText, QStringLiteral("¿Cómo voy hoy?"));
        QCOMPARE(scene.model().rowAt(1).shownText, answer);
    }

    void aReplyWithoutARouteHasNoDetailButton() {
        ChatScene scene;
        scene.put(chatMessage("m1", "assistant", "Hola.", 0, std::nullopt, QString()));
        scene.reload();
        scene.open();
        QVERIFY(scene.layoutOf(0).detail.isEmpty());
        QSignalSpy closing(scene.page, &BrainPage::closeRequested);
        // Return on the selected reply must do nothing when there is no route, in the same way as
        // a click has no button to hit.
        scene.list().setFocus();
        scene.list().setCurrentIndex(scene.model().index(0));
        QTest::keyClick(&scene.list(), Qt::Key_Return);
        QCOMPARE(closing.size(), 0);
    }

    void enterSendsAndShiftEnterStartsALine() {
        ChatScene scene;
        // Eighty rows in a window 600 high give the list something to scroll, which the last check
        // depends on.
        fillLongConversation(scene, 40);
        BrainPage& page = scene.open({1366, 600});
        auto* input = page.findChild<BrainQuestionInput*>();
        // Measured while the field is empty, to be compared both with the two-line height and with
        // the height after sending.
        const int oneLine = input->height();
        input->setFocus();
        input->insertPlainText(QStringLiteral("¿Qué"));
        QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
        input->insertPlainText(QStringLiteral("cambió?"));
        QCOMPARE(input->toPlainText(), QStringLiteral("¿Qué\ncambió?"));
        QVERIFY(input->height() > oneLine);
        // Still the 80 rows from before: Shift+Enter added a line and sent nothing.
        QCOMPARE(scene.model().rowCount(), 80);
        // Moved away from the end on purpose, so that being at the end later can only come from
        // sending.
        scene.list().scrollToTop();

        QTest::keyClick(input, Qt::Key_Return);
        // One question and one reply are added. The old rows are 0 to 79, so the question is row
        // 80, with its line break kept.
        QTRY_COMPARE(scene.model().rowCount(), 82);
        QCOMPARE(scene.model().rowAt(80).shownText, QStringLiteral("¿Qué\ncambió?"));
        QCOMPARE(input->toPlainText(), QString());
        QCOMPARE(input->height(), oneLine);
        QScrollBar* bar = scene.list().verticalScrollBar();
        // Both values are read again on each try, because the maximum still moves while the new
        // rows are being laid out.
        QTRY_COMPARE(bar->value(), bar->maximum());
    }

    void theInputGrowsToFourLinesOnly() {
        ChatScene scene;
        BrainPage& page = scene.open();
        auto* input = page.findChild<BrainQuestionInput*>();
        // Four lines give the height limit, six must not exceed it, and two must shrink the field
        // again. Events are processed after each text so that the height is read after the field
        // has adjusted.
        input->setPlainText("1\n2\n3\n4");
        QCoreApplication::processEvents();
        const int four = input->height();
        input->setPlainText("1\n2\n3\n4\n5\n6");
        QCoreApplication::processEvents();
        QCOMPARE(input->height(), four);
        input->setPlainText("1\n2");
        QCoreApplication::processEvents();
        QVERIFY(input->height() < four);
    }

    void chipsAreDisabledWhileAQuestionIsAnswered() {
        test::CloudStandIn cloud;
        // With an account a question first asks whether the cloud is there; held, it waits for the probe's
        // time-out and is then answered here.
        cloud.holdUnanswered(QStringLiteral("/v1/brain"));
        ChatScene scene(cloud.origin());
        QCoro::waitFor(scene.store().setCloudAccountToken(accountToken));
        BrainPage& page = scene.open();
        auto* input = page.findChild<BrainQuestionInput*>();
        // Text that was typed but not sent, to see later what becomes of it when a chip asks its
        // own question.
        input->setPlainText("esto se queda");

        QPushButton* first = chipOf(page, "¿Qué cambió?");
        QVERIFY(first != nullptr && first->isEnabled());
        QTest::mouseClick(first, Qt::LeftButton);
        // Checked straight after the click, without waiting: the page has to be locked before
        // control returns to the event loop, or a second click could slip in.
        QVERIFY(page.isSending());
        for (const QString& question : suggestedBrainQuestions())
            QVERIFY(!chipOf(page, question)->isEnabled());
        QVERIFY(!page.findChild<QPushButton*>("brainSend")->isEnabled());
        test::saveShots(*scene.window, "brain-chat-sending-1366");
        scene.window->resize(699, 768);
        QCoreApplication::processEvents();
        test::saveShots(*scene.window, "brain-chat-sending-699");
        // Both ways of asking again are tried while the first question is open. The count of two
        // messages below shows that neither got through.
        QTest::mouseClick(chipOf(page, "¿Qué vendí más?"), Qt::LeftButton);
        QTest::keyClick(input, Qt::Key_Return);

        // The wait has to outlast the probe's time-out, so it is longer than the five seconds
        // QTRY_VERIFY allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(!page.isSending(), 15000);
        const auto& messages = scene.store().state().assistant.brainMessages;
        QCOMPARE(messages.size(), std::size_t(2));
        QCOMPARE(messages.front().text, QStringLiteral("¿Qué cambió?"));
        // A chip's question empties the field too, and the field has the focus back from the chip.
        QCOMPARE(input->toPlainText(), QString());
        // The page's own focusWidget() is asked, which also works when the test window is not the
        // active one.
        QCOMPARE(page.focusWidget(), input);
        QVERIFY(chipOf(page, "¿Qué vendí más?")->isEnabled());
        QVERIFY(page.findChild<QPushButton*>("brainSend")->isEnabled());
    }

    void theCloudStatusIsAskedOnceShown() {
        test::CloudStandIn cloud;
        ChatScene scene(cloud.origin());
        QCoro::waitFor(scene.store().setCloudAccountToken(accountToken));
        scene.open();
        QTRY_COMPARE(cloud.receivedOn(u"/v1/brain/status").size(), std::size_t(1));
        scene.window->hide();
        scene.window->show();
        // Time for an unwanted second request to arrive. Waiting with QTRY_COMPARE would prove
        // nothing, as the count is already 1.
        QTest::qWait(20);
        QCOMPARE(cloud.receivedOn(u"/v1/brain/status").size(), std::size_t(1));
    }

    void aFailedQuestionKeepsItsTextAndSaysWhy() {
        // Declared before the scene, so the files outlive the store that is opened on them.
        test::MemoryFiles files;
        ChatScene scene;
        // The scene's store is replaced by one whose file writes can be cut.
        scene.fixture.data.db = files.open();
        test::PowerSwitch power(*files.faulty);
        // The database has to be set before start(), which brings up the store on it; the sign-in
        // then belongs to the new store.
        scene.fixture.start().signIn(UserRole::admin);
        BrainPage& page = scene.open();
        auto* input = page.findChild<BrainQuestionInput*>();
        input->setPlainText("¿Cómo voy hoy?");

        // Set only once the store, the sign-in and the page are up, so that their own writes go
        // through and the cut falls on sending the question.
        power.cutBeforeCall(1);
        QTest::mouseClick(page.findChild<QPushButton*>("brainSend"), Qt::LeftButton);
        QTRY_VERIFY(!page.isSending());
        // The text has to survive the failure so that the owner can send it again without
        // retyping.
        QCOMPARE(input->toPlainText(), QStringLiteral("¿Cómo voy hoy?"));
        auto* failure = page.findChild<QLabel*>("brainFailure");
        QVERIFY(failure->isVisible());
        QVERIFY(!failure->text().isEmpty());
        QVERIFY(chipOf(page, "¿Qué cambió?")->isEnabled());

        // One edit is enough to take the failure message away.
        QTest::keyClicks(input, " ");
        QVERIFY(!failure->isVisible());
    }

    void cardsAreMadeOnlyForTheRowsInView() {
        ChatScene scene;
        fillLongConversation(scene, 150);
        scene.open({1366, 768});
        BrainChatView& list = scene.list();
        QCOMPARE(scene.model().rowCount(), 300);

        // Gives the first and last visible rows by asking for the index at the top and bottom
        // pixels of the viewport. When the rows end above the bottom edge there is no index there,
        // and the last row of the model is used.
        const auto inView = [&] {
            const QModelIndex top = list.indexAt(QPoint(1, 0));
            const QModelIndex bottom = list.indexAt(QPoint(1, list.viewport()->height() - 1));
            return std::pair{top.row(), bottom.isValid() ? bottom.row() : scene.model().rowCount() - 1};
        };
        // The cards have to match the view in both directions: few of them and none more than
        // three rows outside it, yet none missing within it. With rows 100 to 106 in view, cards
        // may exist from row 97 to 109.
        const auto checkCards = [&] {
            const auto [first, last] = inView();
            const std::vector<int> carded = list.rowsWithCards();
            QVERIFY(!carded.empty());
            QVERIFY(carded.size() < 20);
            for (const int row : carded)
                QVERIFY(row >= first - 3 && row <= last + 3);
            // Every reply in view shows its card.
            for (int row = first; row <= last; ++row)
                QCOMPARE(list.indexWidget(scene.model().index(row)) != nullptr,
                         scene.model().rowAt(row).hasCard());
        };
        // Opens on the newest messages.
        QTRY_COMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
        checkCards();
        // A jump across the whole conversation: new cards must be made at the top and those of the
        // last rows must go.
        list.scrollToTop();
        QCoreApplication::processEvents();
        checkCards();
        QCOMPARE(list.indexWidget(scene.model().index(299)), nullptr);
        // Discarded widgets may be waiting for deleteLater(), which processEvents() does not carry
        // out. Sending the deletions here makes the child count show the widgets that are really
        // kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(list.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() < 20);
    }

    void aDecidedProposalGetsItsCardAgain() {
        ChatScene scene;
        scene.put(quoteProposalFor("p-1", "Cotizar 1 × Té", AiProposalStatus::proposed, 0));
        scene.put(chatMessage("m1", "assistant", "Preparé la cotización.", 0, QStringLiteral("p-1")));
        scene.reload();
        scene.open();
        // Reads the status from the card widget itself, not from the model, and looks the widget
        // up anew on each call because a reload may replace it. No card gives nullopt, which
        // equals neither expected status.
        const auto shownStatus = [&] {
            const auto* card = qobject_cast<ProposalCard*>(scene.list().indexWidget(scene.model().index(0)));
            return card != nullptr ? std::optional(card->shownProposal().status) : std::nullopt;
        };
        QCOMPARE(shownStatus(), std::optional(AiProposalStatus::proposed));

        // Same id, so the record is replaced. The message is unchanged; only the status of its
        // proposal differs, and that alone has to renew the card.
        scene.put(quoteProposalFor("p-1", "Cotizar 1 × Té", AiProposalStatus::approved, 0));
        scene.reload();
        QCOMPARE(shownStatus(), std::optional(AiProposalStatus::approved));
    }

    // Makes pictures and checks nothing itself. The conversation mixes the kinds of rows: plain
    // replies, one with a route, one with a quote card, a stale purchase line and a purchase
    // recommendation.
    void theConversationShots() {
        for (const int width : {1366, 699}) {
            ChatScene scene;
            scene.put(
                quoteProposalFor("p-quote", "Cotizar 3 × Café molido 500 g", AiProposalStatus::proposed, 5));
            // No message refers to this proposal, unlike p-quote, which belongs to m4.
            scene.put(quoteProposalFor("p-old", "Cotizar 10 × Agua 1 L", AiProposalStatus::approved, 1));
            scene.put(chatMessage("m1", "user", "¿Cómo voy hoy?", 0));
            scene.put(
                chatMessage("m2", "assistant",
                            "Hoy llevas $2,340.00 en 18 tickets, 12 % más que el martes pasado. Lo que más "
                            "vendiste: café molido y pan dulce.",
                            1, std::nullopt, QStringLiteral("reportes")));
            scene.put(chatMessage("m3", "user", "cotízame 3 del SKU CAF-500", 2));
            scene.put(chatMessage("m4", "assistant", "Preparé una cotización para que la revises.", 3,
                                  QStringLiteral("p-quote")));
            // A bulleted purchase line, which the page replaces with the stale text, so the
            // picture shows that row as well.
            scene.put(chatMessage("m5", "assistant", "• comprar 12 aguas", 4));
            scene.put(chatMessage("m6", "user", "¿Qué debo comprar?", 5));
            BrainMessage advice = chatMessage("m7", "assistant", "Te recomiendo revisar compras", 6);
            advice.purchaseRecommendation =
                BrainPurchaseRecommendation{.id = "rec-1",
                                            .subtitle = "2 artículos con inventario bajo",
                                            .items = {PurchaseRecommendationItem{.itemId = "i-1",
                                                                                 .name = "Agua 1 L",
                                                                                 .stockActual = 2,
                                                                                 .suggestedQty = 24,
                                                                                 .unitCost = 8.5},
                                                      PurchaseRecommendationItem{.itemId = "i-2",
                                                                                 .name = "Café molido 500 g",
                                                                                 .stockActual = 1,
                                                                                 .suggestedQty = 6,
                                                                                 .unitCost = 92}}};
            scene.put(advice);
            scene.reload();
            scene.open({width, 768});
            // The list opens on the newest messages, so this picture shows the end of the
            // conversation and the next one its beginning.
            test::saveShots(*scene.window, QStringLiteral("brain-chat-replies-%1").arg(width));
            scene.list().scrollToTop();
            QCoreApplication::processEvents();
            test::saveShots(*scene.window, QStringLiteral("brain-chat-replies-top-%1").arg(width));
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its generated meta-object code has to be
// included below; without it the test does not link.
VELTO_TEST(BrainPageTest)
#include "tst_brain_page.moc"
