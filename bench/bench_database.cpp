// The database against simdjson and SQLite on 100,000 sale-shaped records. Prints each ratio at the
// end. Run it in a Release build, on a real disk: commits sync to it.
#include "quarnel/api/database_factory.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/io/file_storage.h"
#include "quarnel/io/posix_file_system.h"
#include "quarnel/json_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <simdjson.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quarnel;

namespace {

constexpr int recordCount = 100'000;
constexpr int batchSize = 10'000;
const QString salesStore = QStringLiteral("sales");
constexpr auto memoryChildFlag = "--open-and-report-memory";

// A sale as the point of sale keeps it: about 600 bytes of JSON.
Map saleMap(qint64 n) {
    const auto text = [](const char* prefix, qint64 value) {
        return QString::fromLatin1(prefix) + QString::number(value);
    };
    const double price = 10.0 + double(n % 1000) / 4.0;
    const double quantity = double(1 + n % 5);
    const auto line = [&](qint64 item) {
        return Value(Map{{QStringLiteral("itemId"), text("art-", item)},
                         {QStringLiteral("nombre"), text("Artículo de prueba ", item)},
                         {QStringLiteral("cantidad"), quantity},
                         {QStringLiteral("unidad"), QStringLiteral("pza")},
                         {QStringLiteral("precio"), price},
                         {QStringLiteral("descuento"), 0.0},
                         {QStringLiteral("importe"), price * quantity}});
    };
    const double subtotal = 2 * price * quantity;
    static const QStringList states{QStringLiteral("pagada"), QStringLiteral("pagada"),
                                    QStringLiteral("pagada"), QStringLiteral("pendiente"),
                                    QStringLiteral("cancelada")};
    return Map{{QStringLiteral("id"), text("venta-", n).rightJustified(16, u'0')},
               {QStringLiteral("folio"), text("A-", n)},
               {QStringLiteral("fecha"), QStringLiteral("2024-03-%1T10:%2:00.000")
                                             .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                             .arg(n % 60, 2, 10, QLatin1Char('0'))},
               {QStringLiteral("cajeroId"), text("usuario-", n % 7)},
               {QStringLiteral("clienteId"), text("cliente-", (n * 7919) % 5000)},
               {QStringLiteral("clienteNombre"), text("Cliente ", (n * 7919) % 5000)},
               {QStringLiteral("estado"), states[n % states.size()]},
               {QStringLiteral("moneda"), QStringLiteral("MXN")},
               {QStringLiteral("lineas"), List{line(n % 300), line((n * 31) % 300)}},
               {QStringLiteral("subtotal"), subtotal},
               {QStringLiteral("iva"), subtotal * 0.16},
               {QStringLiteral("total"), subtotal * 1.16},
               {QStringLiteral("pagos"), List{Map{{QStringLiteral("metodo"), QStringLiteral("cash")},
                                                  {QStringLiteral("monto"), subtotal * 1.16}}}},
               {QStringLiteral("notas"), QString()},
               {QStringLiteral("facturada"), false}};
}

// Google Benchmark runs a benchmark function more than once: keys keep counting across the runs, so
// every commit adds a new record.
qint64 nextKey() {
    static qint64 counter = recordCount;
    return counter++;
}

QString saleKey(qint64 n) {
    return QStringLiteral("venta-%1").arg(n, 8, 10, QLatin1Char('0'));
}

// A sale ready for either database: its map, and the columns and JSON text of its SQLite row.
struct Sale {
    explicit Sale(qint64 n)
        : map(saleMap(n))
        , state(map.value(u"estado").toText().toUtf8())
        , customer(map.value(u"clienteNombre").toText().toUtf8())
        , doc(writeJson(Value(map))) {}

    Map map;
    QByteArray state;
    QByteArray customer;
    QByteArray doc;
};

// Sales made in advance, so that the timed loops measure the databases, not the making of records.
const std::vector<Sale>& salePool() {
    static const std::vector<Sale> pool = [] {
        std::vector<Sale> sales;
        sales.reserve(batchSize);
        for (qint64 n = 0; n < batchSize; ++n) {
            sales.emplace_back(n);
        }
        return sales;
    }();
    return pool;
}

void putSale(Transaction& txn, qint64 key, const Sale& sale) {
    stringMapStoreFactory.store(salesStore).record(saleKey(key)).put(txn, sale.map);
}

class Sqlite {
public:
    explicit Sqlite(const QString& path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE IF NOT EXISTS sales(id TEXT PRIMARY KEY, estado TEXT, cliente_nombre TEXT, doc "
             "TEXT)");
    }
    ~Sqlite() { sqlite3_close(db); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "sqlite error";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        return statement;
    }

    void insertSale(sqlite3_stmt* insert, qint64 key, const Sale& sale) {
        const QByteArray id = saleKey(key).toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, sale.state.constData(), int(sale.state.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, sale.customer.constData(), int(sale.customer.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, sale.doc.constData(), int(sale.doc.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
        sqlite3_reset(insert);
    }

private:
    sqlite3* db = nullptr;
};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

const char insertSql[] = "INSERT INTO sales VALUES(?, ?, ?, ?)";

// The shared files: 100,000 sales in a database file and in an SQLite table, and the file's lines.
struct Fixture {
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-XXXXXX")};
    QString databasePath = dir.filePath(QStringLiteral("sales.db"));
    QString sqlitePath = dir.filePath(QStringLiteral("sales.sqlite"));
    std::vector<simdjson::padded_string> lines;
    qint64 fileSize = 0;

    Fixture() {
        {
            const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(databasePath);
            for (qint64 first = 0; first < recordCount; first += batchSize) {
                db->transaction([&](Transaction& txn) {
                    for (qint64 n = first; n < first + batchSize; ++n) {
                        putSale(txn, n, Sale(n));
                    }
                });
            }
            db->close();
        }
        fileSize = QFileInfo(databasePath).size();
        QFile file(databasePath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error("cannot read the database file");
        }
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().chopped(1);
            lines.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
        }

        Sqlite sqlite(sqlitePath);
        const Statement insert(sqlite.prepare(insertSql), &sqlite3_finalize);
        sqlite.exec("BEGIN");
        for (qint64 n = 0; n < recordCount; ++n) {
            sqlite.insertSale(insert.get(), n, Sale(n));
        }
        sqlite.exec("COMMIT");
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void BM_OpenFile(benchmark::State& state) {
    const QString path = fixture().databasePath;
    for (auto _ : state) {
        std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
        state.PauseTiming();
        db->close();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond);

// The file layer's share of the open: reading, splitting and checking the UTF-8 of every line.
void BM_ReadLines(benchmark::State& state) {
    const FileStorage storage(posixFileSystem(), fixture().databasePath);
    for (auto _ : state) {
        qsizetype bytes = 0;
        storage.readLineBytes([&](QByteArrayView line) {
            bytes += line.size();
            return true;
        });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * fixture().fileSize);
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

void BM_SimdjsonParseLines(benchmark::State& state) {
    const auto& lines = fixture().lines;
    simdjson::dom::parser parser;
    for (auto _ : state) {
        std::size_t fields = 0;
        for (const simdjson::padded_string& line : lines) {
            simdjson::dom::object object;
            if (parser.parse(line).get_object().get(object) == simdjson::SUCCESS) {
                fields += object.size();
            }
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * qint64(lines.size()));
}
BENCHMARK(BM_SimdjsonParseLines)->Unit(benchmark::kMillisecond);

void BM_CommitOneRecord(benchmark::State& state) {
    const QString path = fixture().dir.filePath(QStringLiteral("commits.db"));
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
    for (auto _ : state) {
        const qint64 key = nextKey();
        db->transaction([&](Transaction& txn) { putSale(txn, key, salePool()[key % batchSize]); });
    }
    db->close();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitOneRecord)->Unit(benchmark::kMicrosecond);

void BM_SqliteCommitOneRow(benchmark::State& state) {
    Sqlite sqlite(fixture().dir.filePath(QStringLiteral("commits.sqlite")));
    const Statement insert(sqlite.prepare(insertSql), &sqlite3_finalize);
    for (auto _ : state) {
        const qint64 key = nextKey();
        sqlite.insertSale(insert.get(), key, salePool()[key % batchSize]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteCommitOneRow)->Unit(benchmark::kMicrosecond);

void BM_CommitTenThousandPuts(benchmark::State& state) {
    const QString path = fixture().dir.filePath(QStringLiteral("batch.db"));
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
    for (auto _ : state) {
        db->transaction([&](Transaction& txn) {
            for (int i = 0; i < batchSize; ++i) {
                putSale(txn, nextKey(), salePool()[i]);
            }
        });
    }
    db->close();
    state.SetItemsProcessed(state.iterations() * batchSize);
}
BENCHMARK(BM_CommitTenThousandPuts)->Unit(benchmark::kMillisecond);

void BM_SqliteCommitTenThousandRows(benchmark::State& state) {
    Sqlite sqlite(fixture().dir.filePath(QStringLiteral("batch.sqlite")));
    const Statement insert(sqlite.prepare(insertSql), &sqlite3_finalize);
    for (auto _ : state) {
        sqlite.exec("BEGIN");
        for (int i = 0; i < batchSize; ++i) {
            const qint64 key = nextKey();
            sqlite.insertSale(insert.get(), key, salePool()[key % batchSize]);
        }
        sqlite.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * batchSize);
}
BENCHMARK(BM_SqliteCommitTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_FindFilterSortLimit(benchmark::State& state) {
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(fixture().databasePath);
    const Finder finder{Filter::equals(QStringLiteral("estado"), QStringLiteral("pagada")),
                        {SortOrder{QStringLiteral("clienteNombre"), true}},
                        150};
    for (auto _ : state) {
        const std::vector<RecordSnapshot> found = stringMapStoreFactory.store(salesStore).find(*db, finder);
        if (found.size() != 150) {
            state.SkipWithError("the query found too few sales");
        }
        benchmark::DoNotOptimize(found.data());
    }
    db->close();
}
BENCHMARK(BM_FindFilterSortLimit)->Unit(benchmark::kMillisecond);

void BM_SqliteFindFilterSortLimit(benchmark::State& state) {
    Sqlite sqlite(fixture().sqlitePath);
    const Statement query(
        sqlite.prepare(
            "SELECT id, doc FROM sales WHERE estado = 'pagada' ORDER BY cliente_nombre, id LIMIT 150"),
        &sqlite3_finalize);
    for (auto _ : state) {
        int rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(query.get()) == SQLITE_ROW) {
            ++rows;
            bytes += std::size_t(sqlite3_column_bytes(query.get(), 1));
            benchmark::DoNotOptimize(sqlite3_column_text(query.get(), 1));
        }
        sqlite3_reset(query.get());
        if (rows != 150) {
            state.SkipWithError("the query found too few rows");
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SqliteFindFilterSortLimit)->Unit(benchmark::kMillisecond);

void BM_Compaction(benchmark::State& state) {
    const QString path = fixture().dir.filePath(QStringLiteral("compact.db"));
    QFile::remove(path);
    QFile::copy(fixture().databasePath, path);
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
    for (auto _ : state) {
        db->compact();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    db->close();
}
BENCHMARK(BM_Compaction)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration and its bytes per second for the ratios: the median of
// the repetitions when --benchmark_repetitions asks for them, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Figure {
        double secondsPerIteration = 0;
        double bytesPerSecond = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                const auto bytes = run.counters.find("bytes_per_second");
                (median ? medians : singles)[run.run_name.function_name] = {
                    run.real_accumulated_time / double(run.iterations),
                    bytes == run.counters.end() ? 0 : double(bytes->second)};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    Figure figure(const std::string& name) const {
        for (const auto* figures : {&medians, &singles}) {
            if (const auto found = figures->find(name); found != figures->end()) {
                return found->second;
            }
        }
        return {};
    }

private:
    std::map<std::string, Figure> medians;
    std::map<std::string, Figure> singles;
};

// Resident memory of this process, from /proc/self/status, in bytes.
qint64 statusBytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

// The child: opens the file and prints its resident memory before and its peak after.
int openAndReportMemory(const QString& path) {
    const qint64 before = statusBytes("VmRSS");
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
    std::printf("%lld %lld\n", static_cast<long long>(before), static_cast<long long>(statusBytes("VmHWM")));
    return 0;
}

void printRatio(const char* what, double value, const char* target) {
    std::printf("%-58s %8.2f   (target %s)\n", what, value, target);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == memoryChildFlag) {
        return openAndReportMemory(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("Writing %d sales to the database and to SQLite...\n", recordCount);
    std::fflush(stdout);
    const Fixture& shared = fixture();
    salePool();
    std::printf("Database file: %.1f MB, %zu lines\n", double(shared.fileSize) / 1e6, shared.lines.size());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(memoryChildFlag), shared.databasePath});
    child.waitForFinished(-1);
    const QList<QByteArray> memory = child.readAllStandardOutput().trimmed().split(' ');
    const double before = memory.value(0).toDouble();
    const double peak = memory.value(1).toDouble();

    const auto ratio = [&](const char* a, const char* b) {
        const double denominator = reporter.figure(b).secondsPerIteration;
        return denominator > 0 ? reporter.figure(a).secondsPerIteration / denominator : 0.0;
    };
    std::printf("\n");
    printRatio("open / simdjson parse of the same lines", ratio("BM_OpenFile", "BM_SimdjsonParseLines"),
               "<= 2.0");
    printRatio("file reader alone / open", ratio("BM_ReadLines", "BM_OpenFile"), "small");
    printRatio("one-record commits per second / SQLite's",
               ratio("BM_SqliteCommitOneRow", "BM_CommitOneRecord"), ">= 1.0");
    printRatio("transaction of 10,000 puts / SQLite's",
               ratio("BM_CommitTenThousandPuts", "BM_SqliteCommitTenThousandRows"), "<= 1.0");
    printRatio("find (equals, sort on text, limit 150) / SQLite's",
               ratio("BM_FindFilterSortLimit", "BM_SqliteFindFilterSortLimit"), "<= 1.0");
    std::printf("%-58s %8.1f\n", "compaction, MB/s written",
                reporter.figure("BM_Compaction").bytesPerSecond / 1e6);
    std::printf("%-58s %8.1f MB (before the open %.1f MB)\n", "peak resident memory after the open",
                peak / 1e6, before / 1e6);
    printRatio("peak resident memory added by the open / file size",
               (peak - before) / double(shared.fileSize), "<= 3.0");
    benchmark::Shutdown();
    return 0;
}
