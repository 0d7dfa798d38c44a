/*
 * Turns messages and stored proposals into chat rows. buildChatRows makes one row per message,
 * collects the proposal ids the messages name, and appends cards for the listed proposals left
 * over. Earlier rows are looked up along the way so that text checks, shown text, recommendations
 * and measures carry over instead of being worked out again. The lookups hold plain pointers into
 * the caller's vectors, which must stay unchanged while they are in use.
 */
#include "features/brain/brain_chat_rows.h"

#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"
#include "features/brain/brain_stale_text.h"

#include <QHash>
#include <QSet>

namespace velto {

namespace {

// A proposal without a message has no row while it is executing, and gets one again once it is
// executed or failed. Purchase orders are left out whatever their status.
bool listedAtTheEnd(const AiProposal& proposal) {
    switch (proposal.status) {
    case AiProposalStatus::proposed:
    case AiProposalStatus::approved:
    case AiProposalStatus::failed:
    case AiProposalStatus::executed:
        return proposal.action != AiProposalAction::purchaseOrderCreate;
    case AiProposalStatus::rejected:
    case AiProposalStatus::executing:
    case AiProposalStatus::cancelled:
        break;
    }
    return false;
}

// The earlier row of the same message, found at the same place or else by its id; null when the
// message is new or its text changed.
class EarlierRows {
public:
    explicit EarlierRows(const std::vector<ChatRow>& rows)
        : rows(rows) {}

    // The same place is tried first, which needs no index while the conversation only grows. If
    // the oldest message drops out, old row 1 belongs to place 0, the ids differ and the lookup by
    // id takes over.
    const ChatRow* of(std::size_t place, const BrainMessage& message) {
        const ChatRow* found =
            place < rows.size() && rows[place].key == message.id ? &rows[place] : byKey(message.id);
        // A trailing card's key is a proposal id, not a message id, so such a row is refused even
        // when the keys match.
        return found != nullptr && found->kind != ChatRowKind::proposal && found->storedText == message.text
                   ? found
                   : nullptr;
    }

private:
    const ChatRow* byKey(const QString& key) {
        // The index is built at the first miss and used for the later ones; a key that is not in
        // it yields null.
        if (!indexed) {
            indexed = true;
            for (const ChatRow& row : rows) {
                if (row.kind != ChatRowKind::proposal && row.kind != ChatRowKind::hint)
                    keyed.insert(row.key, &row);
            }
        }
        return keyed.value(key);
    }

    const std::vector<ChatRow>& rows;
    bool indexed = false;
    QHash<QString, const ChatRow*> keyed;
};

} // namespace

// The order of the cases decides: a user's message is a question whatever else it carries, and a
// recommendation comes before the stale check. Recommendation and stale rows return early, so they
// get neither a route nor a proposal card.
ChatRow chatMessageRow(const BrainMessage& message, const ChatRow* earlier, const ProposalsById& proposals) {
    ChatRow row;
    row.key = message.id;
    row.storedText = message.text;
    row.legacyText = earlier != nullptr ? earlier->legacyText : isLegacyPurchaseBrainText(message.text);
    if (earlier != nullptr)
        row.measure = earlier->measure;
    const AiProposal* referenced = message.proposalId ? proposals.value(*message.proposalId) : nullptr;
    if (message.role == u"user") {
        row.kind = ChatRowKind::question;
        row.shownText = message.text;
    } else if (message.purchaseRecommendation) {
        row.kind = ChatRowKind::recommendation;
        // The earlier object is shared because sameAs compares pointers; a fresh copy would make
        // the row count as changed and its card be built again.
        row.recommendation =
            earlier != nullptr && earlier->recommendation
                ? earlier->recommendation
                : std::make_shared<const BrainPurchaseRecommendation>(*message.purchaseRecommendation);
        return row;
    } else if (isStalePurchaseMessage(message, row.legacyText, referenced)) {
        row.kind = ChatRowKind::staleReply;
        row.shownText = staleReplyText();
        return row;
    } else {
        row.kind = ChatRowKind::reply;
        // Only an earlier reply has the right text to take over. A stale row's shownText is the
        // replacement wording, so a message that stops being stale is worked out from its stored
        // text.
        row.shownText = earlier != nullptr && earlier->kind == ChatRowKind::reply
                            ? earlier->shownText
                            : shownReplyText(message.text);
        row.detailRoute = message.detailRoute.value_or(QString());
    }
    // Only a proposal that is stored gets a card: the reply made that one and no other.
    if (referenced != nullptr && referenced->action != AiProposalAction::purchaseOrderCreate) {
        row.proposalId = referenced->id;
        row.proposalMark = ProposalMark::of(*referenced);
    }
    return row;
}

// The values point into `proposals`, so the result must not outlive that vector or be used after
// it changes.
ProposalsById proposalsById(const std::vector<AiProposal>& proposals) {
    ProposalsById byId;
    byId.reserve(qsizetype(proposals.size()));
    for (const AiProposal& proposal : proposals) {
        if (!byId.contains(proposal.id))
            byId.insert(proposal.id, &proposal);
    }
    return byId;
}

std::vector<ChatRow> trailingProposalRows(const std::vector<AiProposal>& proposals,
                                          const QSet<QString>& referenced,
                                          const std::vector<ChatRow>& previous) {
    // Other kinds are filtered out here, so a caller may pass the whole old list, as buildChatRows
    // does, or just its tail.
    QHash<QString, const ChatRow*> earlierCards;
    for (const ChatRow& row : previous) {
        if (row.kind == ChatRowKind::proposal)
            earlierCards.insert(row.key, &row);
    }
    std::vector<ChatRow> rows;
    for (const AiProposal& proposal : proposals) {
        if (!listedAtTheEnd(proposal) || referenced.contains(proposal.id))
            continue;
        ChatRow row;
        row.kind = ChatRowKind::proposal;
        row.key = proposal.id;
        row.proposalId = proposal.id;
        row.proposalMark = ProposalMark::of(proposal);
        // A card that was listed before keeps its measured height even when its mark has changed.
        if (const ChatRow* before = earlierCards.value(proposal.id))
            row.measure = before->measure;
        rows.push_back(std::move(row));
    }
    return rows;
}

QString emptyChatHint() {
    return QStringLiteral("Pregunta por ventas, compras, inventario, caducidades o clientes. Por ejemplo: "
                          "“¿Qué debo comprar?” o “¿Qué está por caducar?”");
}

std::vector<ChatRow> buildChatRows(const std::vector<BrainMessage>& messages,
                                   const std::vector<AiProposal>& proposals,
                                   const std::vector<ChatRow>& previous) {
    const ProposalsById byId = proposalsById(proposals);
    std::vector<ChatRow> rows;
    rows.reserve(messages.size() + 1);
    if (messages.empty()) {
        ChatRow hint;
        hint.shownText = emptyChatHint();
        // The hint can only be the first row, so looking at the front is enough.
        if (!previous.empty() && previous.front().kind == ChatRowKind::hint)
            hint.measure = previous.front().measure;
        rows.push_back(std::move(hint));
    }
    EarlierRows earlier(previous);
    QSet<QString> referenced;
    for (std::size_t place = 0; place < messages.size(); ++place) {
        const BrainMessage& message = messages[place];
        // Noted even when the message's row shows no card, so a proposal named by a stale reply
        // does not turn up at the end either. With messages m1 and m2, m2 naming p1, and proposals
        // p2 and p1 both listed, the rows are m1, m2 and p2.
        if (message.proposalId)
            referenced.insert(*message.proposalId);
        rows.push_back(chatMessageRow(message, earlier.of(place, message), byId));
    }
    for (ChatRow& row : trailingProposalRows(proposals, referenced, previous))
        rows.push_back(std::move(row));
    return rows;
}

} // namespace velto
