/*
 * Holds a local sales order in memory and declares the pair of methods that converts it to and
 * from its stored map.
 */
#pragma once

#include "core/date_time.h"
#include "domain/enums/quote_status.h"
#include "domain/models/sales/quote_line.h"

#include <vector>

namespace velto {

// An order taken from an assistant proposal.
class LocalSalesOrder {
public:
    QString id;
    DateTime createdAt;
    // Never none: a record without a readable update time gets its createdAt here.
    DateTime updatedAt;
    std::optional<QString> customerId;
    std::vector<QuoteLine> lines;
    double total = 0;
    LocalSalesOrderStatus status = LocalSalesOrderStatus::draft;
    QString source = QStringLiteral("velto_brain");
    std::optional<QString> notes;
    bool reservesInventory = false;

    static LocalSalesOrder fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
