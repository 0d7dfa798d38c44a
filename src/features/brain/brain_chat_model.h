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
    std::vector<ChatRow> rows;
};

} // namespace velto
