#pragma once

#include <QStyledItemDelegate>

namespace velto {

class TicketsModel;

// Paints a row of the tickets list: the kind's icon, the title in bold over the date and cashier, the
// peso amount at the end and a 1 px divider under it.
class TicketRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TicketRowDelegate(const TicketsModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TicketsModel& tickets;
};

} // namespace velto
