/*
 * Keeps sales in a SQLite table through prepared statements, turning SQLite errors into
 * exceptions. A caller prepares the insert once and passes it to insertSale for each sale; outside
 * a transaction of the caller's, each insert commits by itself.
 */
#include "sqlite_table.h"

#include "quarnel/json_text.h"

#include <QFile>
#include <stdexcept>
#include <string>

namespace bench {

SqliteSales::SqliteSales(const QString& path) {
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("CREATE TABLE IF NOT EXISTS sales(id TEXT PRIMARY KEY, estado TEXT, cliente_nombre TEXT, doc TEXT)");
}

// sqlite3_close refuses to close while statements remain, so each Statement must be destroyed
// before this object.
SqliteSales::~SqliteSales() {
    sqlite3_close(db);
}

void SqliteSales::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, because sqlite3_free releases the text.
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

Statement SqliteSales::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return Statement(statement, &sqlite3_finalize);
}

Statement SqliteSales::prepareInsert() {
    return prepare("INSERT INTO sales VALUES(?, ?, ?, ?)");
}

void SqliteSales::insertSale(sqlite3_stmt* insert, const QString& key, const quarnel::Map& sale) {
    const QByteArray id = key.toUtf8();
    const QByteArray state = sale.value(u"estado").toText().toUtf8();
    const QByteArray customer = sale.value(u"clienteNombre").toText().toUtf8();
    const QByteArray doc = quarnel::writeJson(quarnel::Value(sale));
    // SQLITE_STATIC makes SQLite keep the pointers without copying, so the four byte arrays must
    // live until the step is done.
    sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, state.constData(), int(state.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, customer.constData(), int(customer.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, doc.constData(), int(doc.size()), SQLITE_STATIC);
    // A key already in the table breaks the primary key and ends in the exception.
    if (sqlite3_step(insert) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    // Readies the statement for the next sale, which binds all four values again.
    sqlite3_reset(insert);
}

} // namespace bench
