#pragma once

#include "core/date_time.h"
#include "domain/models/customers/customer_follow_up.h"

#include <QAbstractListModel>
#include <vector>

namespace velto {

// One card of the action inbox: the follow-up and what is shown of its customer.
struct InboxRow {
    CustomerFollowUp followUp;
    // Empty when the customer is gone.
    QString customerName;
    bool customerExists = false;
    // A WhatsApp follow-up of an existing customer offers "Abrir WhatsApp".
    bool offersWhatsApp = false;
};

// The inbox's follow-ups. The display text is the title; the line under it ("customer · due") is
// written only when a row is drawn, so that a long list fills at once.
class FollowUpInboxModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { detailRole = Qt::UserRole + 1, overdueRole, channelIconRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<InboxRow> rows, const DateTime& now);
    const InboxRow& row(int index) const { return rows.at(size_t(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<InboxRow> rows;
    DateTime shownAt;
};

// The icon of a contact channel: chat, phone or envelope.
QString channelIconName(ContactChannel channel);

} // namespace velto
