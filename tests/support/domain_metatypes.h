#pragma once

#include "domain/enums/business_kind.h"
#include "domain/enums/money_currency.h"
#include "domain/enums/purchase_order_status.h"
#include "domain/enums/sale_enums.h"
#include "domain/enums/stock_enums.h"
#include "domain/enums/user_role.h"
#include "domain/models/customers/customer.h"
#include "domain/models/sales/cart_line.h"
#include "domain/models/sales/sale.h"
#include "domain/models/sales/sale_line.h"

#include <QMetaType>
#include <optional>
#include <vector>

// The business's own types that several tests of an area put in their data columns: declared once here,
// as an area's files are compiled several to a unit.
Q_DECLARE_METATYPE(velto::BusinessKind)
Q_DECLARE_METATYPE(std::optional<velto::BusinessKind>)
Q_DECLARE_METATYPE(velto::MoneyCurrency)
Q_DECLARE_METATYPE(std::optional<velto::MoneyCurrency>)
Q_DECLARE_METATYPE(velto::UserRole)
Q_DECLARE_METATYPE(std::optional<velto::UserRole>)
Q_DECLARE_METATYPE(velto::PurchaseOrderStatus)
Q_DECLARE_METATYPE(velto::StockAlertLevel)
Q_DECLARE_METATYPE(velto::TicketFiscalStatus)
Q_DECLARE_METATYPE(velto::Sale)
Q_DECLARE_METATYPE(velto::SaleLine)
Q_DECLARE_METATYPE(std::vector<velto::CartLine>)
Q_DECLARE_METATYPE(std::optional<velto::Customer>)
