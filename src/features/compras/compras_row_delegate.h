#pragma once

#include <QListView>
#include <QStyledItemDelegate>

namespace velto {

// The data roles a purchases list row reads besides its title (the display role).
enum ComprasRowRole {
    comprasSubtitleRole = Qt::UserRole + 1,
    // Bold text at the row's end, such as an amount.
    comprasTrailingRole,
    // A Material icon name before the texts; none leaves no room for it.
    comprasIconRole,
    // The id of what the row shows.
    comprasIdRole,
};

// Paints a row of the purchases lists: an optional icon, the bold title over the muted subtitle, an
// optional text at the end and a 1 px divider under it.
class ComprasRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A list of purchases rows, painted by ComprasRowDelegate.
class ComprasListView : public QListView {
    Q_OBJECT

public:
    explicit ComprasListView(const QString& name, QWidget* parent = nullptr);
};

} // namespace velto
