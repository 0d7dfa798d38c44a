#pragma once

#include "features/brain/brain_chat_row.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace velto {

struct AiProposal;
struct BrainMessage;

// The chat's rows over the conversation (oldest first) and the stored proposals (newest first): the
// hint when there is no message, one row per message, then a row for every proposal still to be
// decided or already run that no message refers to, newest first. Purchase-order proposals are never
// shown. What rows of `previous` already worked out for a message with the same id and text is taken
// over, so that only new messages are read again.
std::vector<ChatRow> buildChatRows(const std::vector<BrainMessage>& messages,
                                   const std::vector<AiProposal>& proposals,
                                   const std::vector<ChatRow>& previous);

// The pieces of buildChatRows, for a refresh that reads only what is new.
using ProposalsById = QHash<QString, const AiProposal*>;
// The stored proposals by id; the newest of any id.
ProposalsById proposalsById(const std::vector<AiProposal>& proposals);
// The row of one message; `earlier` is its row of before, when its text is the same.
ChatRow chatMessageRow(const BrainMessage& message, const ChatRow* earlier, const ProposalsById& proposals);
// The rows after the messages: the proposals listed at the end that none of `referenced` names, with what
// the rows of `previous` measured.
std::vector<ChatRow> trailingProposalRows(const std::vector<AiProposal>& proposals,
                                          const QSet<QString>& referenced,
                                          const std::vector<ChatRow>& previous);

// The muted line of an empty conversation.
QString emptyChatHint();

} // namespace velto
