#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/customers/appointment.h"
#include "domain/models/customers/customer.h"
#include "domain/models/sales/quote.h"
#include "domain/models/sales/sale.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_serial.h"

namespace velto {

// Where the domain services save their records. Each save replaces a record with the same id whole
// and has reached the disk when it returns.

class CatalogRepository {
public:
    virtual ~CatalogRepository() = default;
    virtual void save(const CatalogItem& item) = 0;
};

class CustomerRepository {
public:
    virtual ~CustomerRepository() = default;
    virtual void save(const Customer& customer) = 0;
};

class SalesRepository {
public:
    virtual ~SalesRepository() = default;
    virtual void save(const Sale& sale) = 0;
};

class QuoteRepository {
public:
    virtual ~QuoteRepository() = default;
    virtual void save(const Quote& quote) = 0;
};

class AppointmentRepository {
public:
    virtual ~AppointmentRepository() = default;
    virtual void save(const Appointment& appointment) = 0;
};

class InventoryRepository {
public:
    virtual ~InventoryRepository() = default;
    virtual void saveLot(const StockLot& lot) = 0;
    virtual void saveSerial(const StockSerial& serial) = 0;
};

} // namespace velto
