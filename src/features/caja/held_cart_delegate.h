#pragma once

#include <QStyledItemDelegate>

namespace velto {

class HeldCartsModel;

// Paints a held cart (its position, or a touch icon for a kiosk order; label and what it holds) with
// the discard icon and the open button on the right, and reports which of those a click hits.
class HeldCartDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Part { discard, open };

    explicit HeldCartDelegate(const HeldCartsModel& model, QObject* parent = nullptr);

    // Where a part lies in a row's box.
    static QRect partRect(const QRect& row, Part part);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void partClicked(int row, HeldCartDelegate::Part part);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const HeldCartsModel& carts;
};

} // namespace velto
