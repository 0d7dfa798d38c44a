// The store at three sizes of business: 1,000 articles / 10,000 movements, 10,000 / 100,000 and
// 100,000 / 1,000,000, each with a ticket for every ten movements. Each size is written to its file, then
// measured in fresh processes: the database's own open, a process's start to the sign-in shown (and to every
// list loaded, and its peak memory), a reload after a sale's write and a five-line checkout through reload
// and notification without the file syncs. Medians; one line per size at the end. Run it in a Release build,
// on one core.
#include "core/local_zone.h"
#include "data/store/store_secrets.h"
#include "fresh_process.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_till.h"
#include "support/recording_platform.h"
#include "timed_sync_file_system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace velto;

namespace {

constexpr int repetitions = 5;
constexpr auto startFlag = "--start-to-sign-in";
constexpr auto workFlag = "--reload-and-checkout";

struct Size {
    int articles;
    int movements;
};

constexpr Size sizes[] = {{1'000, 10'000}, {10'000, 100'000}, {100'000, 1'000'000}};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double peakResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return -1;
}

double milliseconds(bench::Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void printLine(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// In a fresh process: the store opens the file and says when the sign-in can show, then when every list
// is loaded; the cashier signs in, and the process ends with its peak memory and the device's id. Given
// that id, the keychain holds it, as a till's does after its first start: nothing is written then.
int startToSignIn(const QString& path, const QString& deviceId) {
    test::RecordingPlatform platform;
    if (!deviceId.isEmpty())
        platform.secrets.insert(deviceIdSecretKey(), deviceId);
    bench::Till till(platform,
                     {.openDatabase = [path] { return quarnel::databaseFactoryIo().openDatabase(path); },
                      .cloudOrigin = {},
                      .seedDemoData = false});
    QObject::connect(&till, &VeltoStore::signInReady, [] { printLine("sign-in"); });
    QCoro::waitFor(till.init());
    printLine("loaded");
    till.signInCashier();
    std::printf("%.0f %s\n", peakResidentBytes(), qPrintable(platform.secrets.value(deviceIdSecretKey())));
    std::fflush(stdout);
    return 0;
}

// Waits for the child's next line of output.
void waitForLine(QProcess& child) {
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(-1))
            throw std::runtime_error("the store did not start");
    }
    child.readLine();
}

// In a fresh process: the medians of a reload after a sale's write and of a checkout, in milliseconds.
int reloadAndCheckout(const QString& path, int articles) {
    const auto files = std::make_shared<bench::TimedSyncFileSystem>();
    const auto db = quarnel::databaseFactoryIo().openDatabase(path, {.fileSystem = files});
    test::RecordingPlatform platform;
    bench::Till till(platform, bench::offlineStoreOptions(db));
    QCoro::waitFor(till.init());
    till.signInCashier();
    std::vector<double> reloads;
    std::vector<double> checkouts;
    for (int run = 0; run < repetitions; ++run) {
        bench::writeSaleWithMovement(*db, run, articles);
        const auto start = bench::Clock::now();
        till.reload();
        reloads.push_back(milliseconds(bench::Clock::now() - start));
    }
    for (int run = 0; run < repetitions; ++run) {
        const auto syncedBefore = files->synced;
        const auto start = bench::Clock::now();
        till.checkoutFiveLines(run, articles);
        checkouts.push_back(milliseconds(bench::Clock::now() - start - (files->synced - syncedBefore)));
    }
    std::printf("%.3f %.3f\n", median(reloads), median(checkouts));
    return 0;
}

QList<QByteArray> childFigures(const QStringList& arguments) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw std::runtime_error("a measuring process failed");
    return child.readAllStandardOutput().trimmed().split(' ');
}

void measureSize(const Size& size) {
    QTemporaryDir dir;
    const QString path = bench::writeStockFile(dir.path(), size.articles, size.movements);
    const double fileMb = double(QFileInfo(path).size()) / (1024 * 1024);
    const double openMs =
        bench::measureFresh(bench::FreshTask::openDatabase, path, repetitions).seconds * 1000;
    // The same open in a process of its own, timed from its start to its end as the start is: what a
    // process costs besides the open, which a small file does not outweigh.
    std::vector<double> openProcesses;
    for (int run = 0; run < repetitions; ++run) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh-open"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            throw std::runtime_error("the open did not finish");
        openProcesses.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The first start of a business writes what it lacks (its settings, its users, the device's id);
    // the starts measured are the later ones.
    const QString deviceId =
        QString::fromLatin1(childFigures({QString::fromLatin1(startFlag), path}).constLast());
    std::vector<double> starts;
    std::vector<double> loads;
    std::vector<double> peaks;
    for (int run = 0; run < repetitions; ++run) {
        QProcess child;
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(startFlag), path, deviceId});
        waitForLine(child);
        starts.push_back(double(timer.nsecsElapsed()) / 1e6);
        waitForLine(child);
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        child.waitForFinished(-1);
        peaks.push_back(child.readAllStandardOutput().trimmed().split(' ').value(0).toDouble() /
                        (1024 * 1024));
    }
    const QList<QByteArray> work =
        childFigures({QString::fromLatin1(workFlag), path, QString::number(size.articles)});
    std::printf("scale articles=%d movements=%d file_mb=%.1f open_ms=%.1f start_ms=%.1f peak_rss_mb=%.1f "
                "reload_ms=%.3f checkout_ms=%.3f loaded_ms=%.1f open_process_ms=%.1f tickets=%d\n",
                size.articles, size.movements, fileMb, openMs, median(starts), median(peaks),
                work.value(0).toDouble(), work.value(1).toDouble(), median(loads), median(openProcesses),
                size.movements / bench::movementsPerTicket);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    pinLocalTimeZone();
    if (const auto exitCode = bench::runFreshTask(argc, argv))
        return *exitCode;
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], startFlag) == 0)
        return startToSignIn(QString::fromLocal8Bit(argv[2]),
                             argc == 4 ? QString::fromLatin1(argv[3]) : QString());
    if (argc == 4 && std::strcmp(argv[1], workFlag) == 0)
        return reloadAndCheckout(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    // A size given on the command line ("1000") measures that one alone.
    for (const Size& size : sizes) {
        if (argc < 2 || std::atoi(argv[1]) == size.articles)
            measureSize(size);
    }
    return 0;
}
