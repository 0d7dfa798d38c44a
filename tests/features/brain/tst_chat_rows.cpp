/*
 * Checks how a conversation and the stored proposals are turned into the rows of the chat. The
 * first tests look at single texts: which replies count as old purchase suggestions, and how old
 * wording is rewritten. The next ones pass whole lists to buildChatRows and compare the kinds of
 * rows, the cards they carry and their order. The last ones refresh one BrainChatModel twice or
 * more and watch its signals, since rows that did not change have to survive a refresh.
 */
#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"
#include "features/brain/brain_chat_model.h"
#include "features/brain/brain_chat_rows.h"
#include "features/brain/brain_stale_text.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;

namespace {

// The helpers below give this same moment to messages and proposals alike, so time cannot explain
// the order of rows in a test; it has to come from positions in the vectors.
const DateTime chatStart = DateTime::local(2026, 3, 2, 10, 0);

// Without the last two arguments the reply has neither proposal nor route. A proposal id given
// here is just a reference: the tests decide separately whether a proposal with that id is stored.
BrainMessage chatReply(const QString& id, const QString& text,
                       std::optional<QString> proposalId = std::nullopt,
                       std::optional<QString> route = std::nullopt) {
    return BrainMessage{.id = id,
                        .role = QStringLiteral("assistant"),
                        .text = text,
                        .createdAt = chatStart,
                        .proposalId = std::move(proposalId),
                        .detailRoute = std::move(route)};
}

BrainMessage chatQuestion(const QString& id, const QString& text) {
    return BrainMessage{.id = id, .role = QStringLiteral("user"), .text = text, .createdAt = chatStart};
}

// The summary is derived from the id, so a card row can be recognised by its text: "p-1" gives
// "Cotizar p-1". The default action is a quote because purchase order proposals are treated
// differently when rows are built.
AiProposal chatProposal(const QString& id, AiProposalStatus status = AiProposalStatus::proposed,
                        AiProposalAction action = AiProposalAction::quoteCreate) {
    return AiProposal{.id = id,
                      .action = action,
                      .summary = QStringLiteral("Cotizar ") + id,
                      .status = status,
                      .createdAt = chatStart};
}

// Flattens rows to short strings so that a whole list is compared at once. A row that carries a
// proposal gets its id appended: a reply with "p-own" becomes "reply+p-own", one without stays
// "reply". A kind absent from the table would come out as an empty name and fail the comparison.
QStringList rowKinds(const std::vector<ChatRow>& rows) {
    static const QHash<ChatRowKind, QString> names{{ChatRowKind::hint, "hint"},
                                                   {ChatRowKind::question, "question"},
                                                   {ChatRowKind::reply, "reply"},
                                                   {ChatRowKind::staleReply, "stale"},
                                                   {ChatRowKind::recommendation, "recommendation"},
                                                   {ChatRowKind::proposal, "proposal"}};
    QStringList kinds;
    for (const ChatRow& row : rows)
        kinds << names.value(row.kind) + (row.proposalId ? QStringLiteral("+") + *row.proposalId : QString());
    return kinds;
}

// The rows alone, for whoever may open every screen.
bool everyRouteOffered(const QString&) {
    return true;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without that ending, which then runs once per row.
class ChatRowsTest : public QObject {
    Q_OBJECT

private slots:
    // A bullet counts only together with a purchase word, and "comprar" only together with a
    // bullet; "payload", the read-only phrase and "sku" followed by a space are enough alone. The
    // rows come in such pairs, so loosening one condition breaks a neighbouring row.
    void legacyPurchaseTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("legacy");
        QTest::newRow("payload") << "Datos del payload: 3 artículos" << true;
        QTest::newRow("bullet and comprar") << "Te sugiero:\n• comprar agua" << true;
        QTest::newRow("bullet and inventario") << "• Inventario de leche" << true;
        QTest::newRow("bullet alone") << "• Ventas de hoy: $100" << false;
        QTest::newRow("comprar without a bullet") << "Puedes comprar más tarde" << false;
        QTest::newRow("read-only restock") << "Reposición sugerida (solo lectura): agua" << true;
        QTest::newRow("sku with a space") << "El sku 123 está bajo" << true;
        // Text that opens with the stale wording is exempt even though "payload" follows.
        // Otherwise a notice that is already stale would be classified and replaced once more.
        QTest::newRow("already stale") << "Esta recomendación ya no está vigente. payload" << false;
        QTest::newRow("unknown SKU refusal") << "No encontré el SKU AB-12." << false;
        // The refusal is recognised at the start of the text, with leading blanks skipped. In the
        // next row similar words stand inside a sentence, so the exemption does not apply and "SKU
        // " makes the text legacy.
        QTest::newRow("unknown SKU refusal after blanks") << "  No encontré el SKU zz." << false;
        QTest::newRow("SKU named inside") << "Revisé y no encontré el SKU 12." << true;
        QTest::newRow("plain answer") << "Hoy vendiste $1,200.00 en 8 tickets." << false;
    }

    void legacyPurchaseTexts() {
        QFETCH(QString, text);
        QFETCH(bool, legacy);
        QCOMPARE(isLegacyPurchaseBrainText(text), legacy);
    }

    void repliesShowTheCurrentWording() {
        // The old lead-in is replaced by the present one, and the closing sentence about approval
        // disappears together with the blank before it, so nothing trails after "listo."
        QCOMPARE(
            shownReplyText(QStringLiteral("IA local · Pervia: listo. Nada se ordena sin tu aprobación.")),
            QStringLiteral("Velto: listo."));
        // Both ends of the text are replaced while the middle, "2 artículos.", is kept. The count
        // comes from the stored reply and must not be lost in the rewriting.
        QCOMPARE(shownReplyText(
                     QStringLiteral("Reposición sugerida (solo lectura): 2 artículos. Abre Compras para "
                                    "revisar; no creé ninguna orden.")),
                 QStringLiteral(
                     "Recomendación de compra 2 artículos. Revisa los artículos para preparar una orden."));
    }

    void anEmptyConversationShowsTheHintAndTheUndecidedCards() {
        // Eight proposals go in and four cards come out. Rejected, executing and cancelled ones
        // are left out, and so is the purchase order although it is still proposed. Failed,
        // executed and approved ones stay, so being decided does not by itself remove a card. The
        // survivors keep their order from the input.
        const std::vector<AiProposal> proposals{
            chatProposal("p-new"),
            chatProposal("p-rejected", AiProposalStatus::rejected),
            chatProposal("p-order", AiProposalStatus::proposed, AiProposalAction::purchaseOrderCreate),
            chatProposal("p-failed", AiProposalStatus::failed),
            chatProposal("p-running", AiProposalStatus::executing),
            chatProposal("p-done", AiProposalStatus::executed),
            chatProposal("p-approved", AiProposalStatus::approved),
            chatProposal("p-cancelled", AiProposalStatus::cancelled),
        };
        const auto rows = buildChatRows({}, proposals, {});
        QCOMPARE(rowKinds(rows), (QStringList{"hint", "proposal+p-new", "proposal+p-failed",
                                              "proposal+p-done", "proposal+p-approved"}));
        // Compared with the function's result and not with a literal, so the hint can be reworded
        // without touching this test.
        QCOMPARE(rows.front().shownText, emptyChatHint());
    }

    void eachMessageShowsItsOwnStoredProposalOnly_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("kinds");
        // Stored proposals as "id status action", newest first.
        QTest::newRow("no proposal stored") << QStringList{} << QStringList{"question", "reply"};
        // The reply refers to "p-own", which is not stored, so it falls back to a plain reply
        // without an id. It must not pick up "p-other", which gets a row of its own after the
        // messages.
        QTest::newRow("only another proposal stored")
            << QStringList{"p-other proposed quote"} << QStringList{"question", "reply", "proposal+p-other"};
        // A proposal shown with its reply is not repeated at the end: two are stored, but only
        // "p-other" gets a separate row.
        QTest::newRow("its own proposal") << QStringList{"p-other proposed quote", "p-own proposed quote"}
                                          << QStringList{"question", "reply+p-own", "proposal+p-other"};
        // A rejected proposal would get no row of its own, yet it stays attached to the reply that
        // refers to it.
        QTest::newRow("its own, rejected since")
            << QStringList{"p-own rejected quote"} << QStringList{"question", "reply+p-own"};
        // Here the action decides and not the wording: the reply's text has none of the legacy
        // words, but its proposal is a purchase order, so the reply turns stale and loses its
        // card.
        QTest::newRow("a purchase order")
            << QStringList{"p-own proposed order"} << QStringList{"question", "stale"};
    }

    void eachMessageShowsItsOwnStoredProposalOnly() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, kinds);
        std::vector<AiProposal> proposals;
        for (const QString& entry : stored) {
            // An entry such as "p-own rejected quote" splits into id, status and action. The
            // status must be a name the table knows, and an action other than "order" is taken as
            // a quote.
            const QStringList parts = entry.split(u' ');
            proposals.push_back(chatProposal(parts[0], aiProposalStatusNames.parseStrict(parts[1]),
                                             parts[2] == u"order" ? AiProposalAction::purchaseOrderCreate
                                                                  : AiProposalAction::quoteCreate));
        }
        const std::vector<BrainMessage> messages{
            chatQuestion("m1", "cotízame 2 del SKU A1"),
            chatReply("m2", "Preparé la cotización.", QStringLiteral("p-own"))};
        QCOMPARE(rowKinds(buildChatRows(messages, proposals, {})), kinds);
    }

    void olderPurchaseSuggestionsShowAsNoLongerValid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString stale = staleReplyText();
        QTest::newRow("payload") << "Revisa el payload" << stale;
        QTest::newRow("bullet with comprar") << "• comprar 3 aguas" << stale;
        // Text exempt from the legacy check must come out word for word. It keeps its own wording
        // instead of being swapped for the current stale text, and therefore keeps its card too.
        QTest::newRow("already stale text") << "Esta recomendación ya no está vigente, pregunta de nuevo."
                                            << "Esta recomendación ya no está vigente, pregunta de nuevo.";
        QTest::newRow("unknown SKU") << "No encontré el SKU X9."
                                     << "No encontré el SKU X9.";
    }

    void olderPurchaseSuggestionsShowAsNoLongerValid() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The reply always refers to a stored quote that is still proposed. A missing card can
        // then only result from the text having been judged stale, not from the proposal's state
        // or action.
        const auto rows =
            buildChatRows({chatReply("m1", text, QStringLiteral("p-1"))}, {chatProposal("p-1")}, {});
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows.front().shownText, shown);
        // A stale reply shows no card, and its proposal is not listed at the end either.
        QCOMPARE(rows.front().hasCard(), shown != staleReplyText());
    }

    void aUserMessageIsNeverStale() {
        // The text holds both "payload" and a bullet with "comprar", either of which would make an
        // assistant's reply stale. The role has to be considered before the text, or users would
        // see their own questions replaced.
        const auto rows = buildChatRows({chatQuestion("m1", "¿debo comprar? • payload")}, {}, {});
        QCOMPARE(rowKinds(rows), QStringList{"question"});
    }

    // A missing route and an empty one are separate rows because a message can hold either, while
    // the built row is expected to give an empty string for both.
    void aRouteShowsOnlyWhenNotEmpty_data() {
        QTest::addColumn<std::optional<QString>>("route");
        QTest::newRow("none") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
        QTest::newRow("clientes") << std::optional<QString>(QStringLiteral("clientes"));
    }

    void aRouteShowsOnlyWhenNotEmpty() {
        QFETCH(std::optional<QString>, route);
        const auto rows = buildChatRows({chatReply("m1", "Tienes 3 clientes", std::nullopt, route)}, {}, {});
        QCOMPARE(rows.front().detailRoute, route.value_or(QString()));
    }

    void aRecommendationShowsItsCardInPlaceOfTheText() {
        // This text alone would make the reply stale, by the read-only phrase as well as by the
        // bullet. A recommendation attached to the message has to win over that check.
        BrainMessage message = chatReply("m1", "Reposición sugerida (solo lectura): •comprar");
        message.purchaseRecommendation = BrainPurchaseRecommendation{.id = "rec-1"};
        const auto rows = buildChatRows({message}, {}, {});
        QCOMPARE(rowKinds(rows), QStringList{"recommendation"});
        QCOMPARE(rows.front().recommendation->id, QStringLiteral("rec-1"));
    }

    // Starts with 50 replies and one loose proposal, so the card is at row 50. Two new messages
    // must go in before it, as rows 50 and 51, which moves the card to row 52 and gives 53 rows in
    // all.
    void aNewAnswerInsertsItsRowsAndKeepsTheOthers() {
        BrainChatModel model(everyRouteOffered);
        std::vector<BrainMessage> messages;
        for (int n = 0; n < 50; ++n)
            messages.push_back(
                chatReply(QStringLiteral("m%1").arg(n), QStringLiteral("Respuesta %1").arg(n)));
        const std::vector<AiProposal> proposals{chatProposal("p-1")};
        model.refresh(messages, proposals);
        // A mark left on an existing row. If the second refresh rebuilt the row instead of keeping
        // it, the value would be gone and the last check would fail.
        model.rowAt(10).measure.width = 300;

        // The spies are made after the first refresh, so the signals from filling the model are
        // not counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        messages.push_back(chatQuestion("q", "¿Qué cambió?"));
        messages.push_back(chatReply("a", "Nada nuevo."));
        model.refresh(messages, proposals);

        QCOMPARE(inserted.size(), 1);
        // Argument 0 of rowsInserted is the parent; 1 and 2 are the first and last new row, both
        // inclusive. One signal must cover both messages.
        QCOMPARE(inserted.front().at(1).toInt(), 50);
        QCOMPARE(inserted.front().at(2).toInt(), 51);
        QCOMPARE(removed.size() + reset.size(), 0);
        QCOMPARE(model.rowCount(), 53);
        QCOMPARE(model.rowAt(52).proposalId, std::optional<QString>(QStringLiteral("p-1")));
        // What was measured stays measured.
        QCOMPARE(model.rowAt(10).measure.width, 300);
    }

    void aDecidedProposalChangesItsRowInPlace() {
        BrainChatModel model(everyRouteOffered);
        const std::vector<BrainMessage> messages{chatReply("m1", "Listo", QStringLiteral("p-1"))};
        // The reply with "p-1" is row 0, and "p-2", which no message refers to, is row 1.
        model.refresh(messages, {chatProposal("p-1"), chatProposal("p-2")});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        model.refresh(messages, {chatProposal("p-1", AiProposalStatus::approved), chatProposal("p-2")});
        QCOMPARE(changed.size(), 1);
        // The two ends of the changed range must both be row 0: the row of "p-2" did not change
        // and must not be announced.
        QCOMPARE(changed.front().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changed.front().at(1).value<QModelIndex>().row(), 0);

        // The same kind of decision has another effect on a loose proposal: once rejected, "p-2"
        // is no longer listed and its row goes, whereas "p-1" lives on in its reply.
        model.refresh(messages, {chatProposal("p-1", AiProposalStatus::approved),
                                 chatProposal("p-2", AiProposalStatus::rejected)});
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.rowCount(), 1);
    }

    void aProposalStoredLaterChangesItsReply() {
        BrainChatModel model(everyRouteOffered);
        const std::vector<BrainMessage> messages{chatQuestion("m1", "¿Qué debo comprar?"),
                                                 chatReply("m2", "Preparé tu orden.", QStringLiteral("p-1"))};
        // The message already names its proposal, but the store has none yet, so the reply is
        // shown without a card.
        model.refresh(messages, {});
        QCOMPARE(model.rowAt(1).kind, ChatRowKind::reply);
        QVERIFY(!model.rowAt(1).hasCard());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // The message itself is unchanged between the refreshes. The model therefore has to
        // compare what the rows show, proposals included; comparing messages alone would leave the
        // old reply standing.
        model.refresh(messages, {chatProposal("p-1", AiProposalStatus::proposed,
                                              AiProposalAction::purchaseOrderCreate)});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.rowAt(1).kind, ChatRowKind::staleReply);
        // Still two rows: the reply changed its kind in place, and the purchase order was not
        // added as a card at the end.
        QCOMPARE(model.rowCount(), 2);
    }

    // Covers a change that is not an addition at the end. Only the resulting texts are checked,
    // not the signals, so the model is free to choose how it updates itself.
    void aConversationChangedBeforeItsEndIsReadAgain() {
        BrainChatModel model(everyRouteOffered);
        std::vector<BrainMessage> messages{chatQuestion("m1", "uno"), chatReply("m2", "dos"),
                                           chatQuestion("m3", "tres"), chatReply("m4", "cuatro")};
        model.refresh(messages, {chatProposal("p-1")});
        // Removing "m2" moves "m3" to index 1, which is the message the next line edits. One
        // refresh thus sees a removal and a changed text together.
        messages.erase(messages.begin() + 1);
        messages[1].text = QStringLiteral("tres, otra vez");
        model.refresh(messages, {chatProposal("p-1")});
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.data(model.index(row), Qt::DisplayRole).toString();
        QCOMPARE(shown, (QStringList{"uno", "tres, otra vez", "cuatro", "Cotizar p-1"}));
        // Emptying the conversation must not leave an empty list: the hint takes the place of the
        // messages and is the single row.
        model.refresh({}, {});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.rowAt(0).kind, ChatRowKind::hint);
    }
};

// A class with Q_OBJECT declared in a source file needs its moc output included after it, which is
// what the last include does.
VELTO_TEST(ChatRowsTest)
#include "tst_chat_rows.moc"
