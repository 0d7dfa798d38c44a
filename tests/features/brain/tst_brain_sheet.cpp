/*
 * Opens the chat as the application does, through BrainPage::show over the shell, and checks what
 * depends on that: the form and size of the sheet, how the chat ends, and double taps whose second
 * tap lands after the page has changed. OpenedChat holds the running coroutine and notes when it
 * ends. Records have to be stored before the chat opens, so they are passed in as a function that
 * fills the fixture. Pushed destinations are recorded and no page is made for them.
 */
#include "core/clock.h"
#include "features/brain/brain_chat_delegate.h"
#include "features/brain/brain_chat_model.h"
#include "features/brain/brain_chat_view.h"
#include "features/brain/brain_page.h"
#include "features/brain/brain_question_input.h"
#include "support/app_scene.h"
#include "support/double_click.h"
#include "support/screen_shots.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace velto;

namespace {

// The application's window with the chat opened over it through BrainPage::show; the pages its routes
// push are recorded.
struct OpenedChat {
    // First member, so the time is fixed before the scene is built and released after it is gone.
    // Noon puts the stored messages of 10:00 and 10:01 on the same day, in the past.
    ScopedNow clock{DateTime::local(2026, 3, 2, 12, 0)};
    test::AppScene scene;
    std::vector<AssistantDestination> pushed;
    std::vector<QWidget*> pushedFrom;
    QCoro::Task<> showing;
    bool ended = false;
    // The continuation that sets `ended`. It is kept as a member beside the task it follows, so
    // both last as long as the chat.
    QCoro::Task<> noted;

    // The order matters: fill, reload, then show, so that the page finds the records on opening.
    // The callbacks capture `this`, so the object must stay where it was built.
    explicit OpenedChat(int width, const std::function<void(const test::StoreFixture&)>& fill = {})
        : scene(UserRole::admin, {width, 768}) {
        if (fill) {
            fill(scene.fixture);
            scene.store().reload();
        }
        AssistantOpeners openers{.push =
                                     [this](QWidget& from, AssistantDestination destination) {
                                         pushed.push_back(destination);
                                         pushedFrom.push_back(&from);
                                         return QPointer<PushedPage>();
                                     },
                                 .openAssistant = [](QWidget&) {}};
        showing = BrainPage::show(scene.shell(), scene.store(), std::move(openers));
        noted = showing.then([this] { ended = true; });
        QCoreApplication::processEvents();
    }
    // The chat is dismissed if it is still open, and its end is awaited, because the openers and
    // the continuation point into this object and must not run after it.
    ~OpenedChat() {
        if (AdaptiveSheet* sheet = this->sheet())
            sheet->dismiss();
        QTRY_VERIFY(ended);
    }

    // Looked up on each call instead of being stored, so a page that has been destroyed gives null
    // and not a dangling pointer.
    BrainPage* page() const { return scene.app->findChild<BrainPage*>(); }
    AdaptiveSheet* sheet() const { return page() != nullptr ? AdaptiveSheet::of(page()) : nullptr; }
};

// The reply is a minute younger than the question, which makes it row 1 of the conversation. The
// route decides where its "Ver detalle" leads.
void putChatReply(const test::StoreFixture& fixture, const QString& route) {
    const BrainMessage question{.id = "m1",
                                .role = "user",
                                .text = "¿Cómo voy hoy?",
                                .createdAt = DateTime::local(2026, 3, 2, 10, 0)};
    const BrainMessage reply{.id = "m2",
                             .role = "assistant",
                             .text = "Hoy llevas $2,340.00 en 18 tickets.",
                             .createdAt = DateTime::local(2026, 3, 2, 10, 1),
                             .detailRoute = route};
    fixture.put(QStringLiteral("brain_messages"), question.id, question.toMap());
    fixture.put(QStringLiteral("brain_messages"), reply.id, reply.toMap());
}

// The message names the proposal by id, so both records are needed for the card with its "Aprobar"
// button to appear under the reply.
void putPendingProposal(const test::StoreFixture& fixture) {
    const AiProposal proposal{.id = "p-1",
                              .action = AiProposalAction::orderCreate,
                              .payload = quarnel::Map{{"itemId", "i-1"}, {"name", "Café"}, {"quantity", 2}},
                              .summary = "Pedido de 2 Café",
                              .idempotencyKey = "key-p-1",
                              .status = AiProposalStatus::proposed,
                              .createdAt = DateTime::local(2026, 3, 2, 10, 1),
                              .syncStatus = ProposalSyncStatus::localOnly};
    const BrainMessage reply{.id = "m1",
                             .role = "assistant",
                             .text = "Preparé un pedido de 2 Café.",
                             .createdAt = DateTime::local(2026, 3, 2, 10, 1),
                             .proposalId = QStringLiteral("p-1")};
    fixture.put(QStringLiteral("brain_proposals"), proposal.id, proposal.toMap());
    fixture.put(QStringLiteral("brain_messages"), reply.id, reply.toMap());
}

} // namespace

// Each test works on an OpenedChat of its own, whose destructor closes the chat even when a check
// has failed halfway.
class BrainSheetTest : public QObject {
    Q_OBJECT

private slots:
    // The chips come back once the answer is stored; the second tap of a double tap asks nothing more.
    void aDoubleTapOnAChipAsksItsQuestionOnce() {
        OpenedChat chat(1366);
        QPushButton* chip = nullptr;
        for (QPushButton* button : chat.page()->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("¿Cómo voy hoy?"))
                chip = button;
        }
        QVERIFY(chip != nullptr);

        test::doubleClickOn(*chip);

        QTRY_VERIFY(!chat.page()->isSending());
        // Gives a question from the second tap the chance to start before the messages are
        // counted.
        QCoreApplication::processEvents();
        const std::vector<BrainMessage>& messages = chat.scene.store().state().assistant.brainMessages;
        // One question and one reply. Had the second tap asked again, there would be more.
        QCOMPARE(messages.size(), size_t(2));
        // Found by its role, so the check does not depend on the order in which the store keeps
        // the two messages.
        const auto asked = std::ranges::find(messages, QStringLiteral("user"), &BrainMessage::role);
        QVERIFY(asked != messages.end());
        QCOMPARE(asked->text, QStringLiteral("¿Cómo voy hoy?"));
        QVERIFY(chip->isEnabled());
    }

    // "Ejecutar" takes the place of "Aprobar": the second tap of a double tap executes nothing.
    void aDoubleTapOnAprobarApprovesWithoutExecuting() {
        OpenedChat chat(1366, putPendingProposal);
        auto* approve = chat.page()->findChild<QPushButton*>(QStringLiteral("proposalApprove"));
        QVERIFY(approve != nullptr);
        QTRY_VERIFY(approve->isVisible());

        test::doubleClickOn(*approve);

        QTRY_COMPARE(chat.scene.store().brainProposalById(QStringLiteral("p-1")).status,
                     AiProposalStatus::approved);
        // Waiting for "Ejecutar" makes sure the buttons have been exchanged, the moment at which a
        // stray second tap would hit the new one.
        QTRY_VERIFY(chat.page()->findChild<QPushButton*>(QStringLiteral("proposalExecute")) != nullptr);
        QCoreApplication::processEvents();
        // The same status is compared again after the exchange, since a late execution would
        // change it. An order is where executing this proposal would show, so the list of local
        // orders must be empty too.
        QCOMPARE(chat.scene.store().brainProposalById(QStringLiteral("p-1")).status,
                 AiProposalStatus::approved);
        QVERIFY(chat.scene.store().lists().localSalesOrders.empty());
    }

    // 699 is the widest window with a bottom sheet and 700 the narrowest with a dialog.
    void narrowWindowsGetABottomSheet_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("699") << 699 << true;
        QTest::newRow("700") << 700 << false;
        QTest::newRow("1366") << 1366 << false;
    }

    void narrowWindowsGetABottomSheet() {
        QFETCH(int, width);
        QFETCH(bool, sheet);
        OpenedChat chat(width, [](const test::StoreFixture& fixture) { putChatReply(fixture, "reportes"); });
        QVERIFY(chat.sheet() != nullptr);
        QTRY_VERIFY(chat.sheet()->isVisible());
        QCOMPARE(chat.sheet()->isSheet(), sheet);
        // The question field takes the focus, so the owner can type at once.
        QTRY_COMPARE(chat.sheet()->focusWidget(), chat.page()->findChild<BrainQuestionInput*>());
        QVERIFY(chat.sheet()->width() <= BrainPage::sheetCaps.maxWidth);
        const double share =
            sheet ? BrainPage::sheetCaps.sheetHeightShare : BrainPage::sheetCaps.dialogHeightShare;
        // 768 is the window height set by OpenedChat. The share is cut to whole pixels, and one
        // pixel more is allowed for rounding.
        QVERIFY(chat.sheet()->height() <= int(768 * share) + 1);
        test::saveShots(*chat.scene.app, QStringLiteral("brain-sheet-%1").arg(width));

        chat.page()->findChild<QToolButton*>("brainClose")->click();
        QTRY_VERIFY(chat.ended);
    }

    void verDetalleEndsTheChatAndPushesOverTheWindow() {
        OpenedChat chat(1366, [](const test::StoreFixture& fixture) { putChatReply(fixture, "tickets"); });
        QTRY_VERIFY(chat.sheet()->isVisible());
        auto* list = chat.page()->findChild<BrainChatView*>();
        // The list hands out its model and delegate as base types; the casts rely on the chat page
        // having set these classes.
        const auto& model = static_cast<const BrainChatModel&>(*list->model());
        const auto& delegate = static_cast<const BrainChatDelegate&>(*list->itemDelegate());
        const QRect detail =
            delegate.layoutOf(model.rowAt(1), list->visualRect(model.index(1)), list->font()).detail;
        // The rectangle was computed from visualRect(), which is in viewport coordinates, so the
        // click goes to the viewport and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, detail.center());

        QTRY_VERIFY(chat.ended);
        QCOMPARE(chat.pushed, std::vector{AssistantDestination::tickets});
        // The page must be pushed from the shell, which is still there, and not from the chat's
        // sheet, which has closed.
        QCOMPARE(chat.pushedFrom.front(), static_cast<QWidget*>(&chat.scene.shell()));
    }
};

VELTO_TEST(BrainSheetTest)
#include "tst_brain_sheet.moc"
