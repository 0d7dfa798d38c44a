#pragma once

#include <QStyledItemDelegate>

namespace velto {

// A history row: the kind's icon, the subject in bold, the lines under it muted, a divider below.
class ActivityRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace velto
