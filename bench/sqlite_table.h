#pragma once

#include "quarnel/api/value.h"

#include <QString>
#include <memory>
#include <sqlite3.h>

namespace bench {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The SQLite side of the comparison: a table of sales with the two queried fields as columns beside
// the JSON document, in WAL mode with full syncs.
class SqliteSales {
public:
    explicit SqliteSales(const QString& path);
    ~SqliteSales();
    SqliteSales(const SqliteSales&) = delete;
    SqliteSales& operator=(const SqliteSales&) = delete;

    void exec(const char* sql);
    Statement prepare(const char* sql);
    Statement prepareInsert();
    // Encodes the sale to its columns and JSON text, as the database encodes its line, and inserts it.
    void insertSale(sqlite3_stmt* insert, const QString& key, const quarnel::Map& sale);

private:
    sqlite3* db = nullptr;
};

} // namespace bench
