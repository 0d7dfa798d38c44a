#pragma once

#include "domain/models/sales/local_sales_order.h"

#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto {

class VeltoStore;

// "Pedidos locales": the sales orders the assistant's executed proposals made, newest first, the one
// given tinted. The rows have no action.
class LocalOrdersPage : public QWidget {
    Q_OBJECT

public:
    LocalOrdersPage(VeltoStore& store, std::optional<QString> highlightedOrderId = std::nullopt,
                    QWidget* parent = nullptr);

    const std::optional<QString>& highlightedOrder() const { return highlighted; }

private:
    void refresh();

    VeltoStore& store;
    const std::optional<QString> highlighted;
    QLabel* empty;
    QWidget* list;
    QVBoxLayout* rows;
};

// "2× Café, 1× Pan": each line's quantity cut to a whole number.
QString localOrderTitle(const LocalSalesOrder& order);
// "Borrador · $30.00 · Sin reserva de inventario".
QString localOrderSubtitle(const LocalSalesOrder& order);
// The local creation time, "5 mar 2026 14:30".
QString localOrderTime(const LocalSalesOrder& order);

} // namespace velto
