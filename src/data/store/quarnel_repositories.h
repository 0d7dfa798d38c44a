#pragma once

#include "domain/repositories/repositories.h"
#include "quarnel/api/database.h"
#include "quarnel/api/record_ref.h"
#include "quarnel/api/store_ref.h"

#include <memory>

namespace velto {

// The repositories over the application's database: each save writes the record's map form under its
// id, as a transaction of its own.
class QuarnelRecordWriter {
public:
    QuarnelRecordWriter(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store);

    template <typename Record> void put(const Record& record) const {
        store.record(record.id).put(*database, record.toMap());
    }

private:
    std::shared_ptr<quarnel::Database> database;
    quarnel::StoreRef store;
};

// A repository whose interface saves one kind of record into one store.
template <typename Interface, typename Record> class QuarnelRepository final : public Interface {
public:
    QuarnelRepository(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store)
        : writer(std::move(database), std::move(store)) {}
    void save(const Record& record) override { writer.put(record); }

private:
    QuarnelRecordWriter writer;
};

using QuarnelCatalogRepository = QuarnelRepository<CatalogRepository, CatalogItem>;
using QuarnelCustomerRepository = QuarnelRepository<CustomerRepository, Customer>;
using QuarnelSalesRepository = QuarnelRepository<SalesRepository, Sale>;
using QuarnelQuoteRepository = QuarnelRepository<QuoteRepository, Quote>;
using QuarnelAppointmentRepository = QuarnelRepository<AppointmentRepository, Appointment>;

// Lots go to "stock_lots" and serial numbers to "stock_serials".
class QuarnelInventoryRepository final : public InventoryRepository {
public:
    explicit QuarnelInventoryRepository(const std::shared_ptr<quarnel::Database>& database);
    void saveLot(const StockLot& lot) override;
    void saveSerial(const StockSerial& serial) override;

private:
    QuarnelRecordWriter lots;
    QuarnelRecordWriter serials;
};

} // namespace velto
