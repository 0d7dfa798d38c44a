/*
 * Routes each inventory save to a writer that pairs the database with one store. Both writers
 * share ownership of the database, so it lives at least as long as the repository.
 */
#include "data/store/quarnel_repositories.h"

namespace velto {

using quarnel::Database;

QuarnelRecordWriter::QuarnelRecordWriter(std::shared_ptr<Database> db, quarnel::StoreRef storeRef)
    : database(std::move(db))
    , store(std::move(storeRef)) {}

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
