#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace velto {

struct PurchaseOrder;
class VeltoStore;

// One purchase order and the goods received against it, read again from the store whenever it changes.
// An administrator marks a draft sent, cancels an open order or goes back to its plan; anyone receives
// what is pending.
class PurchaseOrderDetailPage : public QWidget {
    Q_OBJECT

public:
    PurchaseOrderDetailPage(VeltoStore& store, QString orderId, QWidget* parent = nullptr);

    const QString& orderId() const { return id; }
    QPushButton* markSentButton() const { return markSent; }
    QToolButton* menuButton() const { return menu; }
    QPushButton* receiveButton() const { return receive; }

    QCoro::Task<> markAsSent();
    QCoro::Task<> cancelOrder();
    QCoro::Task<> receiveGoods();

private:
    void refresh();
    void fillBody(const PurchaseOrder& order);

    VeltoStore& store;
    QString id;
    QWidget* body;
    QVBoxLayout* column;
    QPushButton* markSent;
    QToolButton* menu;
    QAction* viewPlan;
    QPushButton* receive;
};

// Pushes the page for the order over the window `from` lies in; completes when it is closed.
QCoro::Task<> openPurchaseOrderDetail(QWidget& from, VeltoStore& store, QString orderId);

} // namespace velto
