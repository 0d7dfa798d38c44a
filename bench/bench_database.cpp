// The database against simdjson and SQLite on 100,000 sale-shaped records. Prints each ratio at the
// end; with --scaling <folder> it prints the open's time and memory for 10,000 to 1,000,000 records
// instead. Run it in a Release build, on a real disk: commits sync to it.
#include "fresh_process.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/record_snapshot.h"
#include "quarnel/io/file_storage.h"
#include "quarnel/io/posix_file_system.h"
#include "sales.h"
#include "sqlite_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <simdjson.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quarnel;
using namespace bench;

namespace {

constexpr int recordCount = 100'000;
constexpr int batchSize = 10'000;
// Both sides of a repeated ratio run this often, their runs interleaved; the ratio takes their medians.
constexpr int repetitions = 5;

// Google Benchmark runs a benchmark function more than once: keys keep counting across the runs, so
// every commit adds a new record.
qint64 nextKey() {
    static qint64 counter = recordCount;
    return counter++;
}

// Sales made in advance, so that the timed loops measure the databases, not the making of records.
const std::vector<Map>& salePool() {
    static const std::vector<Map> pool = [] {
        std::vector<Map> sales;
        sales.reserve(batchSize);
        for (qint64 n = 0; n < batchSize; ++n)
            sales.push_back(saleMap(n));
        return sales;
    }();
    return pool;
}

void putSale(Transaction& txn, qint64 key, const Map& sale) {
    stringMapStoreFactory.store(salesStore).record(saleKey(key)).put(txn, sale);
}

// The shared files: 100,000 sales in a database file and in an SQLite table, and the file's lines.
struct Fixture {
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-XXXXXX")};
    QString databasePath = dir.filePath(QStringLiteral("sales.db"));
    QString sqlitePath = dir.filePath(QStringLiteral("sales.sqlite"));
    std::vector<simdjson::padded_string> lines;
    qint64 fileSize = 0;

    Fixture() {
        writeSalesFile(databasePath, recordCount);
        fileSize = QFileInfo(databasePath).size();
        QFile file(databasePath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the database file");
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().chopped(1);
            lines.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
        }

        SqliteSales sqlite(sqlitePath);
        const Statement insert = sqlite.prepareInsert();
        sqlite.exec("BEGIN");
        for (qint64 n = 0; n < recordCount; ++n)
            sqlite.insertSale(insert.get(), saleKey(n), saleMap(n));
        sqlite.exec("COMMIT");
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

// Warm: one untimed open first, so that every timed one finds its memory already mapped, as the parse
// below does.
void BM_OpenFile(benchmark::State& state) {
    const QString path = fixture().databasePath;
    databaseFactoryIo().openDatabase(path)->close();
    for (auto _ : state) {
        std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
        state.PauseTiming();
        db->close();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly();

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
BENCHMARK(BM_SimdjsonParseLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly();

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
BENCHMARK(BM_CommitOneRecord)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly();

void BM_SqliteCommitOneRow(benchmark::State& state) {
    SqliteSales sqlite(fixture().dir.filePath(QStringLiteral("commits.sqlite")));
    const Statement insert = sqlite.prepareInsert();
    for (auto _ : state) {
        const qint64 key = nextKey();
        sqlite.insertSale(insert.get(), saleKey(key), salePool()[key % batchSize]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteCommitOneRow)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly();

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
    SqliteSales sqlite(fixture().dir.filePath(QStringLiteral("batch.sqlite")));
    const Statement insert = sqlite.prepareInsert();
    for (auto _ : state) {
        sqlite.exec("BEGIN");
        for (int i = 0; i < batchSize; ++i) {
            const qint64 key = nextKey();
            sqlite.insertSale(insert.get(), saleKey(key), salePool()[key % batchSize]);
        }
        sqlite.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * batchSize);
}
BENCHMARK(BM_SqliteCommitTenThousandRows)->Unit(benchmark::kMillisecond);

// Paid sales by client name, the first 150.
std::vector<RecordSnapshot> findPaidSales(Database& db) {
    static const Finder paidByClientName{Filter::equals(QStringLiteral("estado"), QStringLiteral("pagada")),
                                         {SortOrder{QStringLiteral("clienteNombre"), true}},
                                         150};
    return stringMapStoreFactory.store(salesStore).find(db, paidByClientName);
}

// Warm, as SQLite's side is: one untimed find first, so that every timed one is served from the
// fields the first one read.
void BM_FindFilterSortLimit(benchmark::State& state) {
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(fixture().databasePath);
    findPaidSales(*db);
    for (auto _ : state) {
        const std::vector<RecordSnapshot> found = findPaidSales(*db);
        if (found.size() != 150) {
            state.SkipWithError("the query found too few sales");
        }
        benchmark::DoNotOptimize(found.data());
    }
    db->close();
}
BENCHMARK(BM_FindFilterSortLimit)->Unit(benchmark::kMillisecond);

// Each find follows a commit of one record to the store; the first one reads every record.
void BM_FindAfterACommit(benchmark::State& state) {
    const QString path = fixture().dir.filePath(QStringLiteral("find.db"));
    QFile::remove(path);
    QFile::copy(fixture().databasePath, path);
    const std::shared_ptr<Database> db = databaseFactoryIo().openDatabase(path);
    for (auto _ : state) {
        state.PauseTiming();
        const qint64 key = nextKey();
        db->transaction([&](Transaction& txn) { putSale(txn, key, salePool()[key % batchSize]); });
        state.ResumeTiming();
        const std::vector<RecordSnapshot> found = findPaidSales(*db);
        if (found.size() != 150) {
            state.SkipWithError("the query found too few sales");
        }
        benchmark::DoNotOptimize(found.data());
    }
    db->close();
}
BENCHMARK(BM_FindAfterACommit)->Unit(benchmark::kMillisecond);

void BM_SqliteFindFilterSortLimit(benchmark::State& state) {
    SqliteSales sqlite(fixture().sqlitePath);
    const Statement query = sqlite.prepare(
        "SELECT id, doc FROM sales WHERE estado = 'pagada' ORDER BY cliente_nombre, id LIMIT 150");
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
        double cpuSecondsPerIteration = 0;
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
                    run.cpu_accumulated_time / double(run.iterations),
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

void printRatio(const char* what, double value, const char* target) {
    std::printf("%-58s %8.2f   (target %s)\n", what, value, target);
}

// Open time and resident memory for growing files, each opened in a fresh process.
int printScaling(const QString& folder) {
    std::printf("%10s %10s %12s %14s %14s %10s\n", "records", "file MB", "open ms", "ms per 10k", "added MB",
                "/ file");
    for (const qint64 count : {10'000, 100'000, 1'000'000}) {
        const QString path = QDir(folder).filePath(QStringLiteral("sales-%1.db").arg(count));
        if (!QFileInfo::exists(path))
            writeSalesFile(path, count);
        const double fileSize = double(QFileInfo(path).size());
        const FreshFigures open = measureFresh(FreshTask::openDatabase, path, 3);
        const double added = open.residentPeak - open.residentBefore;
        std::printf("%10lld %10.1f %12.1f %14.2f %14.1f %10.2f\n", static_cast<long long>(count),
                    fileSize / 1e6, open.seconds * 1e3, open.seconds * 1e3 * 1e4 / double(count), added / 1e6,
                    added / fileSize);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> exitCode = runFreshTask(argc, argv))
        return *exitCode;
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--scaling")
        return printScaling(QString::fromLocal8Bit(argv[2]));
    // The repetitions of the two sides of a ratio take turns, so that a slow minute of the machine falls on
    // both; a flag given on the command line still counts, being read after this one.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaved.data());
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    std::printf("Writing %d sales to the database and to SQLite...\n", recordCount);
    std::fflush(stdout);
    const Fixture& shared = fixture();
    salePool();
    std::printf("Database file: %.1f MB, %zu lines\n", double(shared.fileSize) / 1e6, shared.lines.size());

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const FreshFigures open = measureFresh(FreshTask::openDatabase, shared.databasePath, repetitions);
    const FreshFigures parse = measureFresh(FreshTask::parseWithSimdjson, shared.databasePath, repetitions);

    // Wall-clock ratios, with the CPU-time ratio beside them: on a loaded machine the second is the
    // steadier of the two.
    const auto printTimeRatio = [&](const char* what, const char* a, const char* b, const char* target) {
        const RatioReporter::Figure x = reporter.figure(a);
        const RatioReporter::Figure y = reporter.figure(b);
        const auto share = [](double part, double whole) { return whole > 0 ? part / whole : 0.0; };
        std::printf("%-58s %8.2f   (target %s; CPU time %.2f)\n", what,
                    share(x.secondsPerIteration, y.secondsPerIteration), target,
                    share(x.cpuSecondsPerIteration, y.cpuSecondsPerIteration));
    };
    std::printf("\n");
    printTimeRatio("open / simdjson parse of the same lines, both warm", "BM_OpenFile",
                   "BM_SimdjsonParseLines", "<= 1.5");
    std::printf("%-58s %8.1f ms / %.1f ms\n", "first open / simdjson parse, fresh processes",
                open.seconds * 1e3, parse.seconds * 1e3);
    printRatio("first open / simdjson parse, fresh processes", open.seconds / parse.seconds, "<= 2.5");
    printTimeRatio("file reader alone / open", "BM_ReadLines", "BM_OpenFile", "small");
    printTimeRatio("one-record commits per second / SQLite's", "BM_SqliteCommitOneRow", "BM_CommitOneRecord",
                   ">= 1.0");
    printTimeRatio("transaction of 10,000 puts / SQLite's", "BM_CommitTenThousandPuts",
                   "BM_SqliteCommitTenThousandRows", "<= 1.0");
    printTimeRatio("find (equals, sort on text, limit 150) / SQLite's", "BM_FindFilterSortLimit",
                   "BM_SqliteFindFilterSortLimit", "<= 0.5");
    printTimeRatio("the same find right after a commit / SQLite's", "BM_FindAfterACommit",
                   "BM_SqliteFindFilterSortLimit", "<= 1.0");
    std::printf("%-58s %8.1f\n", "compaction, MB/s written",
                reporter.figure("BM_Compaction").bytesPerSecond / 1e6);
    std::printf("%-58s %8.1f MB (before the open %.1f MB)\n", "peak resident memory after a first open",
                open.residentPeak / 1e6, open.residentBefore / 1e6);
    printRatio("peak resident memory added by the open / file size",
               (open.residentPeak - open.residentBefore) / double(shared.fileSize), "<= 1.5");
    benchmark::Shutdown();
    return 0;
}
