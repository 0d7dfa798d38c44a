#pragma once

#include "core/date_time.h"
#include "data/purchasing/order_receipt.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/purchase_line.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velto {

// The serials input of an arriving article: three to eight lines, Tab leaves it.
QPlainTextEdit* serialsInput(const QString& name, QWidget* parent);

// What an arriving article brings besides its quantity: a lot-tracked one the code of its lot and its
// expiry, picked on the calendar; a serial-tracked one its serial numbers, with how many are typed of
// how many the quantity takes. Any other article shows nothing.
class ArrivalTrackingFields : public QWidget {
    Q_OBJECT

public:
    explicit ArrivalTrackingFields(QWidget* parent = nullptr);

    // Shows the inputs the article needs; what was typed for another article goes.
    void follow(const std::optional<CatalogItem>& item);
    // The serials hint for the line as it stands: how many the quantity takes.
    void showWanted(const PurchaseLine& line, double quantity);

    // The lot as typed, for a lot-tracked article; none otherwise.
    std::optional<ReceivedLot> lot() const;
    // The serials as typed, for a serial-tracked article; none otherwise.
    QStringList serials() const;
    const std::optional<DateTime>& expiry() const { return chosenExpiry; }

    QLineEdit* lotCodeInput() const { return lotCode; }
    QPushButton* expiryButton() const { return expiring; }
    QPlainTextEdit* serialsInputField() const { return serialTexts; }
    QLabel* serialsHintLabel() const { return wantedHint; }

signals:
    void serialsEdited();

private:
    static QCoro::Task<> pickExpiry(QPointer<ArrivalTrackingFields> self);
    void showExpiry();

    std::optional<QString> itemId;
    std::optional<StockMode> mode;
    bool perishable = false;
    std::optional<DateTime> chosenExpiry;
    QWidget* lotBox;
    QLineEdit* lotCode;
    QPushButton* expiring;
    QWidget* serialBox;
    QPlainTextEdit* serialTexts;
    QLabel* wantedHint;
};

} // namespace velto
