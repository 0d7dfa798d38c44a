/*
 * Holds the conversation as a flat list of rows and brings it up to date with few model signals. A
 * refresh first tries to keep the message rows it already has; when the ids or texts at the start
 * no longer match, it builds the whole list again, reusing what the old rows had worked out. Both
 * ways end in splice, which leaves equal rows at either end unannounced. The first messageRows
 * entries stand for messages, and the cards of proposals without a message follow them.
 */
#include "features/brain/brain_chat_model.h"

#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"
#include "features/brain/brain_chat_rows.h"

namespace velto {

BrainChatModel::BrainChatModel(std::function<bool(const QString& route)> routeOffered, QObject* parent)
    : QAbstractListModel(parent)
    , routeOffered(std::move(routeOffered)) {}

void BrainChatModel::keepOfferedRoute(ChatRow& row) const {
    if (!row.detailRoute.isEmpty() && !routeOffered(row.detailRoute))
        row.detailRoute.clear();
}

ChatRow BrainChatModel::messageRow(const BrainMessage& message, const ChatRow* earlier,
                                   const ProposalsById& proposals) const {
    ChatRow row = chatMessageRow(message, earlier, proposals);
    keepOfferedRoute(row);
    return row;
}

int BrainChatModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant BrainChatModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ChatRow& row = rowAt(index.row());
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (row.kind) {
    case ChatRowKind::recommendation:
        // chatMessageRow sets this pointer on each row of this kind, so it is read without a
        // check.
        return row.recommendation->title;
    case ChatRowKind::proposal:
        return row.proposalMark ? row.proposalMark->summary : QString();
    case ChatRowKind::hint:
    case ChatRowKind::question:
    case ChatRowKind::reply:
    case ChatRowKind::staleReply:
        break;
    }
    return row.shownText;
}

void BrainChatModel::refresh(const std::vector<BrainMessage>& messages,
                             const std::vector<AiProposal>& proposals) {
    if (!refreshAfterKnownMessages(messages, proposals)) {
        std::vector<ChatRow> built = buildChatRows(messages, proposals, rows);
        for (ChatRow& row : built)
            keepOfferedRoute(row);
        splice(0, int(rows.size()), std::move(built));
        messageRows = int(messages.size());
    }
}

bool BrainChatModel::refreshAfterKnownMessages(const std::vector<BrainMessage>& messages,
                                               const std::vector<AiProposal>& proposals) {
    // With no known messages the list is empty or starts with the hint, and only the full build
    // takes the hint away.
    const auto known = std::size_t(messageRows);
    if (known == 0 || messages.size() < known)
        return false;
    for (std::size_t place = 0; place < known; ++place) {
        if (rows[place].key != messages[place].id || rows[place].storedText != messages[place].text)
            return false;
    }
    // Only what a message's row owes to the stored proposals can have changed: its card, or its being
    // shown as an older purchase suggestion.
    const ProposalsById byId = proposalsById(proposals);
    QSet<QString> referenced;
    for (std::size_t place = 0; place < known; ++place) {
        const BrainMessage& message = messages[place];
        if (!message.proposalId)
            continue;
        referenced.insert(*message.proposalId);
        // The old row hands over its measure and worked-out text, and a signal goes out only when
        // sameAs finds a difference.
        ChatRow again = messageRow(message, &rows[place], byId);
        if (!again.sameAs(rows[place])) {
            rows[place] = std::move(again);
            const QModelIndex changed = index(int(place));
            emit dataChanged(changed, changed);
        }
    }
    std::vector<ChatRow> added;
    for (std::size_t place = known; place < messages.size(); ++place) {
        if (messages[place].proposalId)
            referenced.insert(*messages[place].proposalId);
        added.push_back(messageRow(messages[place], nullptr, byId));
    }
    // Copied before the first splice shifts the tail: with 6 messages and 2 cards these are rows 6
    // and 7, and two new messages push them to 8 and 9.
    const std::vector<ChatRow> trailingBefore(rows.begin() + messageRows, rows.end());
    splice(messageRows, 0, std::move(added));
    // Raised between the two splices so that the second starts at the first card, in that example
    // row 8 with 10 - 8 = 2 rows to replace.
    messageRows = int(messages.size());
    splice(messageRows, int(rows.size()) - messageRows,
           trailingProposalRows(proposals, referenced, trailingBefore));
    return true;
}

// Sets equal rows at both ends aside, overwrites the middle and then shortens or lengthens it.
// Replacing A B C D by A X D gives prefix 1 and suffix 1, so removed is 2 and inserted is 1: B
// becomes X with dataChanged, and C is removed.
void BrainChatModel::splice(int first, int count, std::vector<ChatRow> replacement) {
    const auto oldEnd = std::size_t(first + count);
    const std::size_t shorter = std::min(std::size_t(count), replacement.size());
    std::size_t prefix = 0;
    while (prefix < shorter && rows[std::size_t(first) + prefix].sameAs(replacement[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    // Bounded by what the prefix left, so that no row counts at both ends: A A replaced by A gives
    // prefix 1, suffix 0 and one removal.
    while (suffix < shorter - prefix &&
           rows[oldEnd - 1 - suffix].sameAs(replacement[replacement.size() - 1 - suffix]))
        ++suffix;
    const int from = first + int(prefix);
    const int removed = count - int(prefix + suffix);
    const int inserted = int(replacement.size() - prefix - suffix);
    const auto middle = [&](std::size_t at) { return replacement.begin() + std::ptrdiff_t(at); };
    // Rows kept keep their measures from the replacement, which took them over.
    std::move(middle(0), middle(prefix), rows.begin() + first);
    // Has to run while the list still has its old length, because oldEnd is a position in the old
    // list.
    std::move(middle(replacement.size() - suffix), replacement.end(),
              rows.begin() + std::ptrdiff_t(oldEnd - suffix));
    const int common = std::min(removed, inserted);
    if (common > 0) {
        std::move(middle(prefix), middle(prefix + std::size_t(common)), rows.begin() + from);
        emit dataChanged(index(from), index(from + common - 1));
    }
    // common is the smaller of the two counts, so at most one of the blocks below runs. Qt needs
    // the begin call before the vector changes and the end call after it.
    if (removed > common) {
        beginRemoveRows({}, from + common, from + removed - 1);
        rows.erase(rows.begin() + from + common, rows.begin() + from + removed);
        endRemoveRows();
    }
    if (inserted > common) {
        beginInsertRows({}, from + common, from + inserted - 1);
        rows.insert(rows.begin() + from + common,
                    std::make_move_iterator(middle(prefix + std::size_t(common))),
                    std::make_move_iterator(middle(prefix + std::size_t(inserted))));
        endInsertRows();
    }
}

} // namespace velto
