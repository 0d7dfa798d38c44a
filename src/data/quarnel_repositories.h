/*
 * Declares adapters that let code written against the domain's repository interfaces save into
 * Quarnel stores. Each adapter owns its writer by value and forwards save to it, so the way a
 * record is stored is set in one place, QuarnelRecordWriter::put. The store is chosen when the
 * adapter is built and has no setter afterwards.
 */
#pragma once

#include "domain/repositories/repositories.h"
#include "quarnel/api/database.h"
#include "quarnel/api/store_ref.h"

#include <memory>

namespace velto {

// The repositories over the application's database: each save writes the record's map form under its
// id, as a transaction of its own.
class QuarnelRecordWriter {
public:
    QuarnelRecordWriter(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store);

    // Works for a type that has an id the store takes as a key and a toMap() the database can
    // store; another type fails to compile where put is first used with it. The database must not
    // be null, since it is dereferenced here.
    template <typename Record> void put(const Record& record) const {
        store.record(record.id).put(*database, record.toMap());
    }

private:
    // Shared ownership keeps the database alive for as long as a writer exists, whichever
    // repository is destroyed first.
    std::shared_ptr<quarnel::Database> database;
    quarnel::StoreRef store;
};

class QuarnelCatalogRepository final : public CatalogRepository {
public:
    QuarnelCatalogRepository(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store);
    void save(const CatalogItem& item) override;

private:
    QuarnelRecordWriter writer;
};

class QuarnelCustomerRepository final : public CustomerRepository {
public:
    QuarnelCustomerRepository(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store);
    void save(const Customer& customer) override;

private:
    QuarnelRecordWriter writer;
};

class QuarnelSalesRepository final : public SalesRepository {
public:
    QuarnelSalesRepository(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store);
    void save(const Sale& sale) override;

private:
    QuarnelRecordWriter writer;
};

class QuarnelQuoteRepository final : public QuoteRepository {
public:
    QuarnelQuoteRepository(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store);
    void save(const Quote& quote) override;

private:
    QuarnelRecordWriter writer;
};

class QuarnelAppointmentRepository final : public AppointmentRepository {
public:
    QuarnelAppointmentRepository(std::shared_ptr<quarnel::Database> database, quarnel::StoreRef store);
    void save(const Appointment& appointment) override;

private:
    QuarnelRecordWriter writer;
};

// Lots go to "stock_lots" and serial numbers to "stock_serials".
class QuarnelInventoryRepository final : public InventoryRepository {
public:
    // Takes no store, unlike the other repositories, because one argument could not serve both
    // kinds of record.
    explicit QuarnelInventoryRepository(const std::shared_ptr<quarnel::Database>& database);
    void saveLot(const StockLot& lot) override;
    void saveSerial(const StockSerial& serial) override;

private:
    QuarnelRecordWriter lots;
    QuarnelRecordWriter serials;
};

} // namespace velto
