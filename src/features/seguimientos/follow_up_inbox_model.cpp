/*
 * Feeds the follow-up inbox from rows held in memory, replaced as a whole by setRows and turned
 * into text, icon name and overdue mark by data() when a role is asked for.
 */
#include "features/seguimientos/follow_up_inbox_model.h"

#include "core/format.h"

namespace velto {

QString channelIconName(ContactChannel channel) {
    switch (channel) {
    case ContactChannel::whatsapp:
        return QStringLiteral("chat");
    case ContactChannel::phone:
        return QStringLiteral("phone");
    case ContactChannel::email:
        return QStringLiteral("mail");
    }
    return QStringLiteral("chat");
}

// The swap lies between the two reset calls, so an attached view drops its old indexes before it
// reads the new rows.
void FollowUpInboxModel::setRows(std::vector<InboxRow> given, const DateTime& now) {
    beginResetModel();
    rows = std::move(given);
    shownAt = now;
    endResetModel();
}

int FollowUpInboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant FollowUpInboxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    const InboxRow& shown = rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown.followUp.title;
    case detailRole:
        return (shown.customerExists ? shown.customerName : QStringLiteral("Cliente eliminado")) +
               QStringLiteral(" · ") + formatDateTime(shown.followUp.dueAt);
    case overdueRole:
        // Measured against the time given with the rows, not the clock, so a card does not turn
        // overdue until the rows are set again.
        return shown.followUp.dueAt < shownAt;
    case channelIconRole:
        return channelIconName(shown.followUp.channel);
    default:
        return {};
    }
}

} // namespace velto
