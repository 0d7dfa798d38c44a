#pragma once

#include <QStyledItemDelegate>

namespace velto {

class TicketLinesModel;

// Paints a ticket line (name, price, the "Equiv." line when priced in the other currency) with its
// minus, quantity and plus on the right, and reports which of those a click hits.
class TicketLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { minus, qty, plus };

    explicit TicketLineDelegate(const TicketLinesModel& model, QObject* parent = nullptr);

    // Where a part lies in a line's box.
    static QRect partRect(const QRect& line, Part part);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void partClicked(int row, TicketLineDelegate::Part part);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const TicketLinesModel& lines;
};

} // namespace velto
