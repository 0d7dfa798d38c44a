#include "features/brain/brain_chat_model.h"

#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"
#include "features/brain/brain_chat_rows.h"

namespace velto {

BrainChatModel::BrainChatModel(QObject* parent)
    : QAbstractListModel(parent) {}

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
    std::vector<ChatRow> next = buildChatRows(messages, proposals, rows);
    const std::size_t shorter = std::min(rows.size(), next.size());
    std::size_t prefix = 0;
    while (prefix < shorter && rows[prefix].sameAs(next[prefix]))
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && rows[rows.size() - 1 - suffix].sameAs(next[next.size() - 1 - suffix]))
        ++suffix;
    const int first = int(prefix);
    const int removed = int(rows.size() - prefix - suffix);
    const int inserted = int(next.size() - prefix - suffix);
    if (removed == inserted) {
        rows = std::move(next);
        if (removed > 0)
            emit dataChanged(index(first), index(first + removed - 1));
        return;
    }
    if (removed > 0) {
        beginRemoveRows({}, first, first + removed - 1);
        rows.erase(rows.begin() + first, rows.begin() + first + removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows({}, first, first + inserted - 1);
        rows = std::move(next);
        endInsertRows();
    } else {
        rows = std::move(next);
    }
}

} // namespace velto
