/*
 * Passes domain records from the repository interfaces to the database. Each constructor moves its
 * share of the database and its store into a writer, and each save hands the record to that
 * writer's put, which does the storing. The inventory repository differs: it holds two writers
 * over one database and picks their stores itself.
 */
#include "data/quarnel_repositories.h"

#include "quarnel/api/record_ref.h"

namespace velto {

using quarnel::Database;
using quarnel::StoreRef;

// Both arguments come by value and are moved on, so a caller that passes temporaries or moved
// values pays for no extra copy.
QuarnelRecordWriter::QuarnelRecordWriter(std::shared_ptr<Database> db, StoreRef storeRef)
    : database(std::move(db))
    , store(std::move(storeRef)) {}

QuarnelCatalogRepository::QuarnelCatalogRepository(std::shared_ptr<Database> database, StoreRef store)
    : writer(std::move(database), std::move(store)) {}
void QuarnelCatalogRepository::save(const CatalogItem& item) {
    writer.put(item);
}

QuarnelCustomerRepository::QuarnelCustomerRepository(std::shared_ptr<Database> database, StoreRef store)
    : writer(std::move(database), std::move(store)) {}
void QuarnelCustomerRepository::save(const Customer& customer) {
    writer.put(customer);
}

QuarnelSalesRepository::QuarnelSalesRepository(std::shared_ptr<Database> database, StoreRef store)
    : writer(std::move(database), std::move(store)) {}
void QuarnelSalesRepository::save(const Sale& sale) {
    writer.put(sale);
}

QuarnelQuoteRepository::QuarnelQuoteRepository(std::shared_ptr<Database> database, StoreRef store)
    : writer(std::move(database), std::move(store)) {}
void QuarnelQuoteRepository::save(const Quote& quote) {
    writer.put(quote);
}

QuarnelAppointmentRepository::QuarnelAppointmentRepository(std::shared_ptr<Database> database, StoreRef store)
    : writer(std::move(database), std::move(store)) {}
void QuarnelAppointmentRepository::save(const Appointment& appointment) {
    writer.put(appointment);
}

// The pointer comes by const reference because both writers need their own share of it. Moving it
// into the first would leave the second with a null database.
QuarnelInventoryRepository::QuarnelInventoryRepository(const std::shared_ptr<Database>& database)
    : lots(database, quarnel::stringMapStoreFactory.store(QStringLiteral("stock_lots")))
    , serials(database, quarnel::stringMapStoreFactory.store(QStringLiteral("stock_serials"))) {}
void QuarnelInventoryRepository::saveLot(const StockLot& lot) {
    lots.put(lot);
}
void QuarnelInventoryRepository::saveSerial(const StockSerial& serial) {
    serials.put(serial);
}

} // namespace velto
