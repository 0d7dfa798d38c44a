#pragma once

#include "data/store/store_refs.h"
#include "domain/services/appointment_service.h"
#include "domain/services/catalog_service.h"
#include "domain/services/customer_service.h"
#include "domain/services/inventory_service.h"
#include "domain/services/quote_service.h"
#include "domain/services/sales_service.h"
#include "quarnel/api/database.h"

#include <memory>

namespace velto {

// The domain services the store's operations write records through, each over its store of the open
// database.
struct StoreServices {
    StoreServices(const std::shared_ptr<quarnel::Database>& database, const StoreRefs& stores);

    CustomerService customers;
    CatalogService catalog;
    QuoteService quotes;
    AppointmentService appointments;
    InventoryService inventory;
    SalesService sales;
};

} // namespace velto
