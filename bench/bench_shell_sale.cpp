// What a till's user waits for after a change, through the real window, at three sizes of business:
// 1,000 articles / 10,000 movements, 10,000 / 100,000 and 100,000 / 1,000,000, a ticket for every ten
// movements. An administrator is signed in and every section page has been built and shown once.
// - sale: the till shown with five lines, from the payment's "Confirmar" to the window repainted, the
//   durable commit included; the commit's time is printed beside it. The window runs for a cashier's
//   pause before each sale.
// - applied: home shown, another till's sale applied (the reload a sync does) to the window repainted;
//   then the same with a search in home's field whose hits lie at the end of the catalogue.
// Each is measured in a fresh process per size: the first one beside the median, and the share of the
// store's own work (up to its change notification). Run it in a Release build, on one core.
#include "app/velto_app.h"
#include "core/local_zone.h"
#include "large_page_heap.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "stock_business.h"
#include "stock_till.h"
#include "support/recording_platform.h"
#include "theme/velto_theme_controller.h"
#include "timed_sync_file_system.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace velto;

namespace {

constexpr int repetitions = 7;
// A cashier takes seconds between sales; the window runs meanwhile (its timers, its animation).
constexpr int cashierPauseMs = 50;
constexpr auto measureFlag = "--measure";

struct Size {
    int articles;
    int movements;
};

constexpr Size sizes[] = {{1'000, 10'000}, {10'000, 100'000}, {100'000, 1'000'000}};

double milliseconds(bench::Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// One wait of the user: its whole time, the store's part up to its notification and the durable commit's.
struct Wait {
    double total = 0;
    double store = 0;
    double commit = 0;
};

// The first wait and the medians of the later ones, one field at a time.
struct Waits {
    std::vector<Wait> runs;

    double median(double Wait::*field) const {
        std::vector<double> values;
        for (auto run = runs.begin() + 1; run < runs.end(); ++run)
            values.push_back((*run).*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    void print(const char* name) const {
        std::printf(" %s_ms=%.2f %s_first_ms=%.2f %s_store_ms=%.2f %s_commit_ms=%.2f", name,
                    median(&Wait::total), name, runs.front().total, name, median(&Wait::store), name,
                    median(&Wait::commit));
    }
};

// The till of the business with an administrator signed in, who sees every section.
class AdminTill : public bench::Till {
public:
    using Till::Till;
    void signInAdmin() {
        setCurrentUser(AppUser(QStringLiteral("u-admin"), QStringLiteral("Ana López"), QStringLiteral("ana"),
                               UserRole::admin, false));
    }
};

// Whatever the event loop holds is run, what it leaves for later deleted, and what changed painted, as
// the next frame shows it.
void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

template <typename Widget> Widget* shownChild(const QWidget& parent, const QString& name) {
    for (Widget* child : parent.findChildren<Widget*>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

template <typename Widget> Widget& needShownChild(const QWidget& parent, const QString& name) {
    if (Widget* child = shownChild<Widget>(parent, name))
        return *child;
    throw std::runtime_error("a control of the benchmark is not shown");
}

QPushButton* actionOf(const QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    throw std::runtime_error("a dialog of the benchmark lacks its action");
}

// Measures the window's waits over the file: prints them on one line.
class Window {
public:
    Window(const QString& path, int articles)
        : articles(articles)
        , files(std::make_shared<bench::TimedSyncFileSystem>())
        , db(quarnel::databaseFactoryIo().openDatabase(path, {.fileSystem = files}))
        , till(platform, bench::offlineStoreOptions(db)) {
        // Loaded as the program loads: the sign-in first, then the rest a share at a time.
        QCoro::waitFor(till.openForSignIn());
        while (!till.loadAfterSignInStep()) {
        }
        // Ahead of every screen, so it tells when the store notifies them.
        QObject::connect(&till, &VeltoStore::changed, [this] {
            if (!notified)
                notified = bench::Clock::now();
        });
        root = std::make_unique<VeltoApp>(till, theme);
        root->resize(1366, 768);
        root->show();
        till.signInAdmin();
        settle();
        for (const VeltoSection section : till.navSections()) {
            till.setSection(section);
            settle();
        }
    }

    ~Window() { root.reset(); }

    Wait sale(int n) {
        QEventLoop pause;
        QTimer::singleShot(cashierPauseMs, &pause, &QEventLoop::quit);
        pause.exec();
        till.setSection(VeltoSection::caja);
        for (int line = 0; line < 5; ++line)
            till.addToCart(*till.itemById(bench::balanceArticle(n * 5 + line, articles)));
        settle();
        needShownChild<QAbstractButton>(*root, QStringLiteral("chargeButton")).click();
        settle();
        QPushButton* confirm =
            actionOf(needShownChild<ResponsiveDialog>(*root, QStringLiteral("paymentDialog")),
                     QStringLiteral("Confirmar"));
        const Wait wait = timed([confirm] { confirm->click(); });
        // What follows the sale waits for answers the user gives after seeing it done.
        for (const auto& [dialog, answer] : {std::pair{"printTicketQuestion", "No imprimir"},
                                             std::pair{"invoiceQuestion", "No, terminar"}}) {
            if (const auto* shown = shownChild<ResponsiveDialog>(*root, QString::fromLatin1(dialog))) {
                actionOf(*shown, QString::fromLatin1(answer))->click();
                settle();
            }
        }
        return wait;
    }

    // Another till's sale reaches this one's file and the store reloads, as a sync's pull does.
    Wait applied(int n, const QString& search) {
        till.setSection(VeltoSection::home);
        settle();
        needShownChild<QLineEdit>(*root, QStringLiteral("homeSearch")).setText(search);
        settle();
        bench::writeSaleWithMovement(*db, 1'000'000 + n, articles);
        return timed([this] { till.reload(); });
    }

private:
    template <typename Action> Wait timed(const Action& action) {
        const auto syncedBefore = files->synced;
        notified.reset();
        const auto start = bench::Clock::now();
        action();
        settle();
        const auto end = bench::Clock::now();
        return {milliseconds(end - start), milliseconds(notified.value_or(end) - start),
                milliseconds(files->synced - syncedBefore)};
    }

    int articles;
    std::shared_ptr<bench::TimedSyncFileSystem> files;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    AdminTill till;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> root;
    std::optional<bench::Clock::time_point> notified;
};

int measure(const QString& path, int articles) {
    Window window(path, articles);
    Waits sales;
    Waits applied;
    Waits searching;
    for (int run = 0; run < repetitions; ++run)
        sales.runs.push_back(window.sale(run));
    for (int run = 0; run < repetitions; ++run)
        applied.runs.push_back(window.applied(run, QString()));
    // The last article's code: every article is matched, the hit is at the end.
    const QString lastCode = QStringLiteral("SKU-%1").arg(articles - 1, 7, 10, QLatin1Char('0'));
    for (int run = 0; run < repetitions; ++run)
        searching.runs.push_back(window.applied(repetitions + run, lastCode));
    sales.print("sale");
    applied.print("applied");
    searching.print("searching");
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    velto::useLargePagesForHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pinLocalTimeZone();
    if (argc == 4 && std::strcmp(argv[1], measureFlag) == 0)
        return measure(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    // A size given on the command line ("1000") measures that one alone.
    for (const Size& size : sizes) {
        if (argc >= 2 && std::atoi(argv[1]) != size.articles)
            continue;
        QTemporaryDir dir;
        const QString path = bench::writeStockFile(dir.path(), size.articles, size.movements);
        std::printf("shell articles=%d movements=%d tickets=%d", size.articles, size.movements,
                    size.movements / bench::movementsPerTicket);
        std::fflush(stdout);
        bench::runFreshProcess({QString::fromLatin1(measureFlag), path, QString::number(size.articles)});
    }
    return 0;
}
