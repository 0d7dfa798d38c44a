// The store at three sizes of business: 1,000 articles / 10,000 movements, 10,000 / 100,000 and
// 100,000 / 1,000,000, each with a ticket for every ten movements. Each size is written to its file, then
// measured in fresh processes, the file dropped from the page cache before each: the database's own open;
// the program's start to its sign-in painted, against a process that only opens the database, and to the
// sign-in able to check a user (the file opens on a thread of its own after the first paint, as the
// program opens it), with the longest turn of the event loop while the rest loads after it, and the peak
// memory; a reload after a sale's write; and a five-line checkout through reload and notification, its
// durable commit included (its share printed). The first reload and the first checkout after the start
// are printed beside the medians of the later ones. Every process starts its heap as the program does (on
// large pages), the one that only opens the database included. One line per size at the end. Run it in a
// Release build, on one core.
#include "app/app_startup.h"
#include "app/velto_app.h"
#include "core/local_zone.h"
#include "data/store/store_secrets.h"
#include "fresh_process.h"
#include "large_page_heap.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_till.h"
#include "support/recording_platform.h"
#include "timed_sync_file_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <vector>

using namespace velto;

namespace {

constexpr int repetitions = 5;
constexpr unsigned long cashierPause = 50;
constexpr auto firstStartFlag = "--first-start";
constexpr auto startFlag = "--start-to-sign-in";
constexpr auto workFlag = "--reload-and-checkout";
constexpr auto openFlag = "--open-and-tell";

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

// A start reads the file from the disk, as after a restart, not from what its writer or the last run
// left in memory.
void dropFromPageCache(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED) != 0)
        throw std::runtime_error("cannot drop the database file from the page cache");
}

StoreOptions fileStoreOptions(const QString& path) {
    return {.openDatabase = [path] { return quarnel::databaseFactoryIo().openDatabase(path); },
            .cloudOrigin = {},
            .seedDemoData = false};
}

// The first start of a business writes what it lacks (its settings, its users, the device's id); the
// starts measured are the later ones. Prints the device's id, which the keychain then holds.
int firstStart(const QString& path) {
    test::RecordingPlatform platform;
    bench::Till till(platform, fileStoreOptions(path));
    QCoro::waitFor(till.init());
    std::printf("%s\n", qPrintable(platform.secrets.value(deviceIdSecretKey())));
    return 0;
}

// Hears the first paint of the application's sign-in and the moment it can check a user, and measures the
// longest turn of the event loop until the business is loaded: a timer of a millisecond takes its turn
// between the load's shares, and leaves the window idle between its turns, as a user waiting leaves it,
// for the database's open on its thread.
class SignInWatch : public QObject {
public:
    explicit SignInWatch(AppStartup& startup)
        : startup(startup) {
        QObject::connect(&startup.store(), &VeltoStore::signInReady, this, [] { printLine("ready"); });
        QObject::connect(&startup.store(), &VeltoStore::businessLoaded, this, [this] { loaded(); });
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == startup.app()) {
            qApp->removeEventFilter(this);
            // A zero timer set now runs once the whole window is painted, ahead of the load's first share.
            QTimer::singleShot(0, this, [this] { painted(); });
        }
        return false;
    }

private:
    void painted() {
        printLine("sign-in");
        turns.setTimerType(Qt::PreciseTimer);
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, this, [this] {
            longestTurnNs = std::max(longestTurnNs, sinceLastTurn.nsecsElapsed());
            sinceLastTurn.start();
        });
        sinceLastTurn.start();
        turns.start();
    }

    void loaded() {
        longestTurnNs = std::max(longestTurnNs, sinceLastTurn.nsecsElapsed());
        turns.stop();
        std::printf("loaded %.1f\n", double(longestTurnNs) / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    AppStartup& startup;
    QTimer turns;
    QElapsedTimer sinceLastTurn;
    qint64 longestTurnNs = 0;
};

// In a fresh process: the program's window starts over the file and shows its sign-in; the process
// ends once the business is loaded, with its peak memory. The keychain holds the device's id, as a
// till's does after its first start: nothing is written then.
int startToSignIn(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    pinLocalTimeZone();
    test::RecordingPlatform platform;
    platform.secrets.insert(deviceIdSecretKey(), QString::fromLatin1(argv[3]));
    StoreOptions options = fileStoreOptions(QString::fromLocal8Bit(argv[2]));
    // As the program opens its file.
    options.openInBackground = true;
    AppStartup startup(platform, std::move(options));
    const SignInWatch watch(startup);
    startup.resize(1366, 768);
    startup.show();
    QApplication::exec();
    std::printf("%.0f\n", peakResidentBytes());
    return 0;
}

// Waits for the child's next line of output.
QByteArray nextLine(QProcess& child) {
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(-1))
            throw std::runtime_error("the store did not start");
    }
    return child.readLine().trimmed();
}

struct Timed {
    double first = 0;
    std::vector<double> later;
};

// In a fresh process, loaded as the program loads after its sign-in: a checkout, the first one and the
// medians of the later ones (each after a cashier's pause) with their commits' shares; then a reload after a
// sale's write, the first and the median of the later ones. In milliseconds.
int reloadAndCheckout(const QString& path, int articles) {
    const auto files = std::make_shared<bench::TimedSyncFileSystem>();
    const auto db = quarnel::databaseFactoryIo().openDatabase(path, {.fileSystem = files});
    test::RecordingPlatform platform;
    bench::Till till(platform, bench::offlineStoreOptions(db));
    QCoro::waitFor(till.openForSignIn());
    while (!till.loadAfterSignInStep()) {
    }
    till.signInCashier();
    Timed checkouts;
    Timed commits;
    for (int run = 0; run <= repetitions; ++run) {
        // A cashier takes seconds between sales. Back to back, a sale would find the file's times
        // already current (they move once per clock tick) and skip the metadata write a real one syncs.
        QThread::msleep(cashierPause);
        const auto syncedBefore = files->synced;
        const auto start = bench::Clock::now();
        till.checkoutFiveLines(run, articles);
        const double ms = milliseconds(bench::Clock::now() - start);
        const double committed = milliseconds(files->synced - syncedBefore);
        if (run == 0) {
            checkouts.first = ms;
            commits.first = committed;
        } else {
            checkouts.later.push_back(ms);
            commits.later.push_back(committed);
        }
    }
    Timed reloads;
    for (int run = 0; run <= repetitions; ++run) {
        bench::writeSaleWithMovement(*db, run, articles);
        const auto start = bench::Clock::now();
        till.reload();
        const double ms = milliseconds(bench::Clock::now() - start);
        if (run == 0)
            reloads.first = ms;
        else
            reloads.later.push_back(ms);
    }
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", checkouts.first, median(checkouts.later),
                median(commits.later), reloads.first, median(reloads.later), commits.first);
    return 0;
}

// In a fresh process: opens the database and says so, then closes it.
int openAndTell(const QString& path) {
    const auto db = quarnel::databaseFactoryIo().openDatabase(path);
    printLine("opened");
    db->close();
    return 0;
}

QList<QByteArray> childFigures(const QStringList& arguments) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw std::runtime_error("a measuring process failed");
    return child.readAllStandardOutput().trimmed().split(' ');
}

// The same open as the start's, in a process of its own, timed from its start to the open done as the start
// is timed to its sign-in: what a process costs besides the open, which a small file does not outweigh.
double openProcessMs(const QString& path) {
    dropFromPageCache(path);
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(openFlag), path});
    nextLine(child);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw std::runtime_error("the open did not finish");
    return elapsed;
}

struct StartFigures {
    double signInMs = 0;
    double readyMs = 0;
    double loadedMs = 0;
    double longestTurnMs = 0;
    double peakMb = 0;
};

StartFigures startOnce(const QString& path, const QString& deviceId) {
    dropFromPageCache(path);
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(startFlag), path, deviceId});
    StartFigures figures;
    // The sign-in's paint and its readiness come in either order; the business loaded comes last.
    while (true) {
        const QByteArray line = nextLine(child);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (line == "sign-in") {
            figures.signInMs = elapsed;
        } else if (line == "ready") {
            figures.readyMs = elapsed;
        } else {
            figures.loadedMs = elapsed;
            figures.longestTurnMs = line.split(' ').value(1).toDouble();
            break;
        }
    }
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw std::runtime_error("the start did not finish");
    figures.peakMb = child.readAllStandardOutput().trimmed().toDouble() / (1024 * 1024);
    return figures;
}

void measureSize(const Size& size) {
    QTemporaryDir dir;
    const QString path = bench::writeStockFile(dir.path(), size.articles, size.movements);
    const double fileMb = double(QFileInfo(path).size()) / (1024 * 1024);
    const QString deviceId =
        QString::fromLatin1(childFigures({QString::fromLatin1(firstStartFlag), path}).constLast());
    dropFromPageCache(path);
    const double openMs =
        bench::measureFresh(bench::FreshTask::openDatabase, path, repetitions).seconds * 1000;
    // Each start follows its own open-only process, so that both sides of the ratio meet the machine alike.
    std::vector<double> openProcesses;
    std::vector<double> starts;
    std::vector<double> readies;
    std::vector<double> loads;
    std::vector<double> stalls;
    std::vector<double> peaks;
    for (int run = 0; run < repetitions; ++run) {
        openProcesses.push_back(openProcessMs(path));
        const StartFigures start = startOnce(path, deviceId);
        starts.push_back(start.signInMs);
        readies.push_back(start.readyMs);
        loads.push_back(start.loadedMs);
        stalls.push_back(start.longestTurnMs);
        peaks.push_back(start.peakMb);
    }
    dropFromPageCache(path);
    const QList<QByteArray> work =
        childFigures({QString::fromLatin1(workFlag), path, QString::number(size.articles)});
    const double startMs = median(starts);
    const double openProcessMs = median(openProcesses);
    std::printf("scale articles=%d movements=%d tickets=%d file_mb=%.1f open_ms=%.1f open_process_ms=%.1f "
                "sign_in_painted_ms=%.1f sign_in_ratio=%.2f sign_in_ready_ms=%.1f loaded_ms=%.1f "
                "longest_turn_loading_ms=%.1f "
                "peak_rss_mb=%.1f first_checkout_ms=%.3f checkout_ms=%.3f first_sale_ratio=%.2f "
                "first_commit_ms=%.3f commit_ms=%.3f first_reload_ms=%.3f reload_ms=%.3f\n",
                size.articles, size.movements, size.movements / bench::movementsPerTicket, fileMb, openMs,
                openProcessMs, startMs, startMs / openProcessMs, median(readies), median(loads),
                *std::ranges::max_element(stalls), median(peaks), work.value(0).toDouble(),
                work.value(1).toDouble(), work.value(0).toDouble() / work.value(1).toDouble(),
                work.value(5).toDouble(), work.value(2).toDouble(), work.value(3).toDouble(),
                work.value(4).toDouble());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    velto::useLargePagesForHeap();
    if (argc == 4 && std::strcmp(argv[1], startFlag) == 0)
        return startToSignIn(argc, argv);
    QCoreApplication app(argc, argv);
    pinLocalTimeZone();
    if (const auto exitCode = bench::runFreshTask(argc, argv))
        return *exitCode;
    if (argc == 3 && std::strcmp(argv[1], firstStartFlag) == 0)
        return firstStart(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], openFlag) == 0)
        return openAndTell(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], workFlag) == 0)
        return reloadAndCheckout(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    // A size given on the command line ("1000") measures that one alone.
    for (const Size& size : sizes) {
        if (argc < 2 || std::atoi(argv[1]) == size.articles)
            measureSize(size);
    }
    return 0;
}
