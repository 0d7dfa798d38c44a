#pragma once

#include <QFrame>
#include <QLabel>
#include <vector>

namespace velto {

class Sale;
class VeltoStore;

// "09:05 · Efectivo + Tarjeta débito": when the sale was made and how it was paid.
QString recentSaleSubtitle(const Sale& sale);

// The card of the newest sales: a header with "Ver todas", then a fixed set of rows filled in place,
// or a line that there are none yet.
class RecentSales : public QFrame {
    Q_OBJECT

public:
    static constexpr std::size_t shownSales = 6;

    explicit RecentSales(QWidget* parent = nullptr);

    void refresh(const VeltoStore& store);

signals:
    void showAllRequested();

private:
    struct Row {
        QWidget* row;
        QLabel* title;
        QLabel* subtitle;
        QLabel* amount;
    };

    Row addRow(int index);

    QWidget* emptyState;
    std::vector<Row> rows;
};

} // namespace velto
