#pragma once

#include "core/date_time.h"
#include "domain/enums/cash_enums.h"
#include "domain/enums/money_currency.h"

#include <optional>

namespace velto {

// Cash put into or taken out of the drawer outside sales.
class CashMove {
public:
    QString id;
    DateTime createdAt;
    CashMoveKind kind = CashMoveKind::cashIn;
    MoneyCurrency currency = MoneyCurrency::mxn;
    double amount = 0; // to cents and above 0 when recorded
    QString reason;
    std::optional<QString> userId;
    std::optional<QString> userName;
    std::optional<QString> notes;
    std::optional<QString> cashSessionId; // the shift open when it was recorded

    static CashMove fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
