#pragma once

#include "data/cash/cash_count.h"
#include "data/purchasing/purchase_order_filter.h"
#include "data/store/store_state.h"

#include <QMetaType>

// The store's own types that tests of the store and of the screens put in their data columns, brought in
// ahead of every such test file by their precompiled header.
Q_DECLARE_METATYPE(velto::CashCount)
Q_DECLARE_METATYPE(velto::PurchaseOrderFilter)
Q_DECLARE_METATYPE(velto::VeltoSection)
