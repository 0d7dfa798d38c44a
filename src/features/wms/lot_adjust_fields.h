#pragma once

#include "core/date_time.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

class VeltoStore;
struct CatalogItem;
struct StockLot;

// What the lot inputs follow: the tab's choices as they stand.
struct LotContext {
    const CatalogItem* item = nullptr;
    std::optional<QString> warehouseId;
    double qty = 0;
    std::optional<QString> lotId;
    std::optional<DateTime> expiry;
};

// The lots an adjustment of the article may touch at the warehouse's default place, dated ones first
// by expiry, undated last; for an outflow only those with stock.
std::vector<StockLot> candidateLots(const VeltoStore& store, const LotContext& context);

// The lot inputs of an adjustment of a lot-tracked article: an existing lot to add to or to take
// from, or the code and expiry of a new lot for an inflow.
class LotAdjustFields : public QWidget {
    Q_OBJECT

public:
    explicit LotAdjustFields(const VeltoStore& store, QWidget* parent = nullptr);

    void follow(const LotContext& context);
    QLineEdit* newLotCode() const { return code; }

signals:
    void lotChosen(const QString& lotId);
    void newLotStarted();
    void expiryChosen(const DateTime& expiry);

private:
    void pickExpiry();

    const VeltoStore& store;
    LotContext shown;
    std::vector<QString> lotIds;
    QLabel* lotLabel;
    QComboBox* lots;
    QLabel* noLots;
    QLineEdit* code;
    QLabel* codeCaption;
    QPushButton* expiry;
    QPushButton* startNew;
};

} // namespace velto
