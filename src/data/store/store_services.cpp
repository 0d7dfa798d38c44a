/*
 * Builds a repository for each domain service over the shared open database and hands the service
 * sole ownership of it.
 */
#include "data/store/store_services.h"

#include "data/store/quarnel_repositories.h"

namespace velto {

// The inventory repository takes the database alone; the others also get the one store they work
// on.
StoreServices::StoreServices(const std::shared_ptr<quarnel::Database>& database, const StoreRefs& stores)
    : customers(std::make_unique<QuarnelCustomerRepository>(database, stores.customers))
    , catalog(std::make_unique<QuarnelCatalogRepository>(database, stores.items))
    , quotes(std::make_unique<QuarnelQuoteRepository>(database, stores.quotes))
    , appointments(std::make_unique<QuarnelAppointmentRepository>(database, stores.appointments))
    , inventory(std::make_unique<QuarnelInventoryRepository>(database))
    , sales(std::make_unique<QuarnelSalesRepository>(database, stores.sales)) {}

} // namespace velto
