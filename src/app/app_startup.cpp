#include "app/app_startup.h"

#include "app/keychain_wait_notice.h"
#include "app/start_failure_page.h"
#include "app/velto_app.h"
#include "theme/velto_theme_controller.h"
#include "widgets/velto_brand.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace velto {

namespace {

QWidget* progressPage(KeychainWait& keychain, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("veltoStarting"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new VeltoLogo(56, 240, page), 0, Qt::AlignHCenter);
    auto* text = new QLabel(QStringLiteral("Abriendo Velto…"), page);
    text->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* busy = new QProgressBar(page);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(220);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    column->addWidget(new KeychainWaitNotice(keychain, page), 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

} // namespace

AppStartup::AppStartup(Platform& platform, StoreOptions options, QWidget* parent)
    : QWidget(parent)
    , veltoStore(std::make_unique<VeltoStore>(platform, std::move(options)))
    , theme(new VeltoThemeController(this)) {
    setObjectName(QStringLiteral("veltoStartup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    theme->theme().applyToApplication();
    start();
    // An open that waits (on the keychain, say) shows its progress meanwhile; one that is done at once
    // goes straight to the application without building a page nobody would see.
    if (!content)
        replaceContent(progressPage(veltoStore->keychainWait(), this));
}

AppStartup::~AppStartup() {
    // The views go before the store they read.
    delete content;
}

QCoro::Task<> AppStartup::start() {
    const QPointer<AppStartup> alive(this);
    try {
        co_await veltoStore->readSignInSecrets();
    } catch (...) {
        if (alive)
            showFailure(std::current_exception());
        co_return;
    }
    if (alive.isNull())
        co_return;
    if (!veltoStore->opensInBackground()) {
        co_await finishOpen(nullptr);
        co_return;
    }
    // The file opens once the sign-in is painted, on a thread of its own: the window shows at once, and
    // the open takes no turns from its first paint.
    showApp();
    afterFirstPaint(&AppStartup::openInBackground);
}

// The watcher goes with the window: a window closed meanwhile hears nothing of the open.
void AppStartup::openInBackground() {
    using Opening = QFutureWatcher<std::shared_ptr<quarnel::Database>>;
    auto* opening = new Opening(this);
    connect(opening, &Opening::finished, this, [this, opening] {
        opening->deleteLater();
        std::shared_ptr<quarnel::Database> opened;
        try {
            opened = opening->result();
        } catch (...) {
            showFailure(std::current_exception());
            return;
        }
        finishOpen(std::move(opened));
    });
    opening->setFuture(veltoStore->openDatabaseInBackground());
}

QCoro::Task<> AppStartup::finishOpen(std::shared_ptr<quarnel::Database> opened) {
    const QPointer<AppStartup> alive(this);
    std::exception_ptr failure;
    try {
        co_await veltoStore->openForSignIn(std::move(opened));
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.isNull())
        co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    showApp();
    // The other lists load a share a turn once the sign-in is painted, so it shows at once and takes a PIN
    // meanwhile.
    afterFirstPaint(&AppStartup::beginLoad);
}

void AppStartup::afterFirstPaint(void (AppStartup::*then)()) {
    if (painted)
        (this->*then)();
    else
        connect(this, &AppStartup::firstPainted, this, then, Qt::SingleShotConnection);
}

bool AppStartup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root && event->type() == QEvent::Paint) {
        root->removeEventFilter(this);
        // Queued, so the rest of the window paints first.
        QMetaObject::invokeMethod(this, &AppStartup::notePainted, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void AppStartup::notePainted() {
    if (!std::exchange(painted, true))
        emit firstPainted();
}

void AppStartup::beginLoad() {
    if (!std::exchange(loadBegun, true))
        loadNextShare();
}

// The store owns the queued call, so a closed store leaves nothing waiting.
void AppStartup::loadNextShare() {
    QTimer::singleShot(0, veltoStore.get(), [this] {
        try {
            if (!veltoStore->loadAfterSignInStep())
                loadNextShare();
        } catch (...) {
            showFailure(std::current_exception());
        }
    });
}

void AppStartup::showApp() {
    if (root)
        return;
    // The day's official rate arrives in the background, asked once the business is loaded so that the
    // network's first use does not hold the sign-in's first paint. A failure leaves the stored one.
    connect(
        veltoStore.get(), &VeltoStore::businessLoaded, this,
        [this] {
            [](VeltoStore& store) -> QCoro::Task<> {
                try {
                    co_await store.refreshUsdRate(false);
                } catch (const std::exception&) {
                }
            }(*veltoStore);
        },
        Qt::SingleShotConnection);
    root = new VeltoApp(*veltoStore, *theme, this);
    replaceContent(root);
    // A window not painted soon counts as painted all the same.
    root->installEventFilter(this);
    QTimer::singleShot(firstPaintPatienceMs, this, &AppStartup::notePainted);
}

void AppStartup::showFailure(const std::exception_ptr& failure) {
    root = nullptr;
    replaceContent(new StartFailurePage(startFailureOf(failure), this));
    content->setFocus();
}

void AppStartup::replaceContent(QWidget* next) {
    delete content;
    content = next;
    layout()->addWidget(next);
    next->show();
}

} // namespace velto
