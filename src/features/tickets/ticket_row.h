#pragma once

#include "domain/models/sales/sale.h"

#include <QString>

namespace velto {

// What a row of the tickets list shows for one sale.
struct TicketRow {
    enum class Kind { sale, returned, voided };

    Kind kind;
    QString title;
    QString subtitle;
    QString amount;

    static TicketRow of(const Sale& sale);
};

} // namespace velto
