#pragma once

#include <QListView>
#include <QStyledItemDelegate>

namespace velto {

// Draws a customer as a card: the round avatar with the name's initial, the name as title, the contact
// text below and the pencil of "Editar" at the end.
class CustomerCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the pencil lies in the item's area.
    static QRect pencilArea(const QRect& item);
};

// The narrow list of customer cards, with room below the last card for what floats over its end. A click
// on a card's pencil asks for the editor, anywhere else on the card for the customer.
class CustomerCardView : public QListView {
    Q_OBJECT

public:
    explicit CustomerCardView(QWidget* parent = nullptr);

signals:
    void openRequested(const QModelIndex& index);
    void editRequested(const QModelIndex& index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint releasedAt;
};

} // namespace velto
