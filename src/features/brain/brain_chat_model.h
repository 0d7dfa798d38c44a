#pragma once

#include "features/brain/brain_chat_row.h"

#include <QAbstractListModel>
#include <vector>

namespace velto {

struct AiProposal;
struct BrainMessage;

// The chat's rows (see buildChatRows). A refresh changes only the rows that differ, so that a new answer
// at the end of a long conversation inserts two rows and nothing else.
class BrainChatModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit BrainChatModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ChatRow& rowAt(int row) const { return rows.at(std::size_t(row)); }
    void refresh(const std::vector<BrainMessage>& messages, const std::vector<AiProposal>& proposals);

private:
    // The refresh of a conversation that still begins with the messages the rows show: only the new
    // messages are read, and of the others those with a proposal. False when it does not begin so.
    bool refreshAfterKnownMessages(const std::vector<BrainMessage>& messages,
                                   const std::vector<AiProposal>& proposals);
    // Puts `replacement` in place of `count` rows from `first`, announcing only the rows that differ.
    void splice(int first, int count, std::vector<ChatRow> replacement);

    std::vector<ChatRow> rows;
    // How many rows from the first are messages.
    int messageRows = 0;
};

} // namespace velto
