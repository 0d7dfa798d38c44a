#pragma once

#include "domain/models/sales/sale_line.h"

#include <QStringList>
#include <vector>

namespace velto {

// What a ticket line took out of stock, kept on the line so a void or a return gives back exactly that:
// the lots it drew from and, for a bundle or a dish made to order, every article it took (each piece
// names its article, with or without a lot), and the serials it marked sold.
struct SaleConsumption {
    std::vector<LotAllocation> pieces;
    QStringList serialIds;
};

} // namespace velto
