#pragma once

#include "core/date_time.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// A cashier's shift on one device; open while closedAt is none.
class CashSession {
public:
    QString id;
    DateTime openedAt;
    QString deviceId; // the device whose drawer it is
    QString userId;
    QString userName;
    double openingMxn = 0; // opening float in each currency, to cents
    double openingUsd = 0;
    std::optional<DateTime> closedAt;
    std::optional<QString> closingCutId; // the Y cut that closed it

    bool isOpen() const { return !closedAt.has_value(); }

    static CashSession fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
