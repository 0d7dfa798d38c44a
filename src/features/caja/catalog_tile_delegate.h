#pragma once

#include <QStyledItemDelegate>

namespace velto {

class CatalogGridModel;

// Paints one article of the register's grid: its kind's background, picture, name, stock line, price
// and, outside the kiosk, the price in the other currency.
class CatalogTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int gap = 10;

    CatalogTileDelegate(CatalogGridModel& model, bool kiosk, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The room of one tile with its gap to the right and below.
    void setCellSize(QSize size) { cell = size; }

private:
    CatalogGridModel& model;
    bool kiosk;
    QSize cell{240 + gap, 240 + gap};
};

} // namespace velto
