#pragma once

#include "core/date_time.h"
#include "domain/enums/money_currency.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

class HeldCartLine {
public:
    QString itemId;
    double qty = 0;
    std::optional<QString> lotId;
    QStringList serialIds;

    static HeldCartLine fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const HeldCartLine&) const = default;
};

// A suspended ticket: a parked account or a kiosk order. Prices are not kept; a resumed ticket is
// priced again.
class HeldCart {
public:
    QString id;
    DateTime heldAt;
    QString label;
    std::optional<QString> customerId;
    std::vector<HeldCartLine> lines;
    double manualDiscountMxn = 0;
    qint64 loyaltyRedeem = 0; // points the customer redeems
    MoneyCurrency currency = MoneyCurrency::mxn;
    FxBook fxBook = FxBook::internal;
    bool kioskOrder = false;
    std::optional<qint64> folio; // the kiosk order number

    static HeldCart fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
