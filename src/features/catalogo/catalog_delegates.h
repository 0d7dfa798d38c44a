#pragma once

#include <QStyledItemDelegate>

namespace velto {

// The first column of the wide catalogue table: the article's picture, its name and its SKU below.
class CatalogArticleCellDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeightPx = 56;
    static constexpr int pictureSide = 38;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// One article of the narrow catalogue list as a card: picture, name over the subtitle, price at the end.
class CatalogCardDelegate : public QStyledItemDelegate {
public:
    static constexpr int cardHeight = 76;
    static constexpr int pictureSide = 48;

    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace velto
