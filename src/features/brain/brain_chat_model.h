#pragma once

#include "features/brain/brain_chat_row.h"
#include "features/brain/brain_chat_rows.h"

#include <QAbstractListModel>
#include <functional>
#include <vector>

namespace velto {

struct AiProposal;
struct BrainMessage;

// The chat's rows (see buildChatRows). A refresh changes only the rows that differ, so that a new answer
// at the end of a long conversation inserts two rows and nothing else.
class BrainChatModel : public QAbstractListModel {
    Q_OBJECT

public:
    // `routeOffered` tells whether a reply's route may be opened; a reply whose route may not shows none.
    explicit BrainChatModel(std::function<bool(const QString& route)> routeOffered,
                            QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ChatRow& rowAt(int row) const { return rows.at(std::size_t(row)); }
    void refresh(const std::vector<BrainMessage>& messages, const std::vector<AiProposal>& proposals);

private:
    // The refresh of a conversation that still begins with the messages the rows show: only the new
    // messages are read, and of the others those with a proposal. False when it does not begin so.
    bool refreshAfterKnownMessages(const std::vector<BrainMessage>& messages,
                                   const std::vector<AiProposal>& proposals);
    // Clears the row's route when it may not be opened.
    void keepOfferedRoute(ChatRow& row) const;
    // The row of one message, its route kept only when it is offered.
    ChatRow messageRow(const BrainMessage& message, const ChatRow* earlier,
                       const ProposalsById& proposals) const;
    // Puts `replacement` in place of `count` rows from `first`, announcing only the rows that differ.
    void splice(int first, int count, std::vector<ChatRow> replacement);

    std::function<bool(const QString& route)> routeOffered;
    std::vector<ChatRow> rows;
    // How many rows from the first are messages.
    int messageRows = 0;
};

} // namespace velto
