#pragma once

#include "domain/models/purchasing/purchase.h"
#include "domain/models/purchasing/purchase_order.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace velto {

class ButtonSpinner;
class ToggleSwitch;
class VeltoStore;

// Records what arrived for one purchase order: the warehouse and location that take it, how much of
// each order line arrives now, lots with their expiry, serials, and for an administrator the permission
// to take more than was ordered. Each order line has inputs of its own.
class ReceivePurchasePage : public QWidget {
    Q_OBJECT

public:
    ReceivePurchasePage(VeltoStore& store, PurchaseOrder order, QWidget* parent = nullptr);

    // The inputs of one order line; lot and serial inputs only for articles tracked so.
    struct LineInputs {
        QLabel* progress = nullptr;
        QLabel* excess = nullptr;
        QLineEdit* quantity = nullptr;
        QLineEdit* lotCode = nullptr;
        QPushButton* expiryButton = nullptr;
        std::optional<DateTime> expiry;
        QPlainTextEdit* serials = nullptr;
        QLabel* serialsHint = nullptr;
    };

    const std::vector<LineInputs>& lineInputs() const { return inputs; }
    QPushButton* registerButton() const { return registering; }
    QComboBox* warehouseChoice() const { return warehouses; }
    QComboBox* locationChoice() const { return locations; }
    const std::optional<QString>& chosenWarehouse() const { return warehouseId; }
    const std::optional<QString>& chosenLocation() const { return locationId; }
    void setExpiry(qsizetype line, std::optional<DateTime> expiry);
    void submit();

signals:
    void received(const Purchase& receipt);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* lineCard(qsizetype index, const PurchaseLine& line, QWidget* parent);
    QCoro::Task<> pickExpiry(qsizetype line);
    void chooseDefaultPlace();
    void chooseWarehouse(const std::optional<QString>& id);
    void refresh();
    void refreshPlaces();
    PurchaseOrder shownOrder() const;

    VeltoStore& store;
    PurchaseOrder opened;
    std::vector<LineInputs> inputs;
    std::optional<QString> warehouseId;
    std::optional<QString> locationId;
    bool placeChosen = false;
    bool busy = false;
    QLabel* headline;
    QComboBox* warehouses;
    QComboBox* locations;
    ToggleSwitch* overage = nullptr;
    QWidget* overageRow;
    QPushButton* registering;
    ButtonSpinner* spinner;
};

// Pushes the page for the order over the window `from` lies in; completes with the receipt the store
// wrote, or none when the page was left without registering.
QCoro::Task<std::optional<Purchase>> openReceivePurchase(QWidget& from, VeltoStore& store,
                                                         PurchaseOrder order);

} // namespace velto
