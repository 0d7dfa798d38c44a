#include "data/store/setting_value.h"
#include "data/store/store_secrets.h"
#include "data/store/velto_store.h"

#include <QPromise>
#include <QThreadPool>

namespace velto {

QCoro::Task<> VeltoStore::init() {
    co_await openForSignIn();
    // A user who signed in as the sign-in became ready had the business loaded already.
    if (!businessLoadedOnce)
        loadAfterSignIn();
}

QCoro::Task<> VeltoStore::readSignInSecrets() {
    if (signInSecrets)
        co_return;
    SignInSecrets read;
    read.deviceId = co_await keychain.read(deviceIdSecretKey());
    read.cloudAccount = co_await keychain.read(cloudAccountTokenSecretKey());
    read.deviceSession = co_await keychain.read(deviceSessionTokenSecretKey());
    signInSecrets = std::move(read);
}

// The open reads and checks the whole file: on a pool thread, the window answers meanwhile. The thread
// holds nothing of the store, so a store closed meanwhile leaves the database to close with the result.
QFuture<std::shared_ptr<quarnel::Database>> VeltoStore::openDatabaseInBackground() const {
    const auto promise = std::make_shared<QPromise<std::shared_ptr<quarnel::Database>>>();
    QFuture<std::shared_ptr<quarnel::Database>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, open = options.openDatabase] {
        try {
            promise->addResult(open());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

QCoro::Task<> VeltoStore::openForSignIn(std::shared_ptr<quarnel::Database> opened) {
    co_await readSignInSecrets();
    database = opened ? std::move(opened) : options.openDatabase();
    domainServices = std::make_unique<StoreServices>(database, stores);
    current.settings.deviceId = co_await loadDeviceIdentity(signInSecrets->deviceId);
    ensureSettings();
    co_await loadSecrets(signInSecrets->cloudAccount, signInSecrets->deviceSession);
    ensureUsers();
    reloadSignInLists();
    signInReadied = true;
    emit signInReady();
}

bool VeltoStore::loadAfterSignInStep() {
    if (businessLoadedOnce)
        return true;
    if (!steppedLoad) {
        MovedStores moved = revisions.takeMoved(db(), reloadedStores());
        reloadSettingsLists(moved);
        moved.remove(stores.settings.name());
        steppedLoad.emplace(std::move(moved), options.loadShare);
    }
    steppedLoad->startPass();
    if (!steppedLoad->done()) {
        steppedLoad->stockIndexStale = reloadLists({}, &*steppedLoad) || steppedLoad->stockIndexStale;
        return false;
    }
    // What the first patch of a list would build, so the first sale costs what a later one does.
    constexpr std::size_t recordsBetweenLooks = 256;
    for (ListKeys& keys : listKeys) {
        while (!knowPresentKeys(keys, recordsBetweenLooks)) {
            if (steppedLoad->spentAfterWork())
                return false;
        }
    }
    if (steppedLoad->stockIndexStale) {
        std::optional<SteppedStockIndexBuild>& build = steppedLoad->stockIndexBuild;
        if (!build || build->outdatedBy(stockIndex))
            build.emplace(current.lists, stockIndex);
        while (!build->step(current.lists, recordsBetweenLooks)) {
            if (steppedLoad->spentAfterWork())
                return false;
        }
        stockIndex.take(std::move(*build));
        build.reset();
        steppedLoad->stockIndexStale = false;
        // The screens' answer to the load's end takes a turn of its own.
        return false;
    }
    steppedLoad.reset();
    // What changed while the lists loaded is patched in here.
    loadAfterSignIn();
    return true;
}

void VeltoStore::loadAfterSignIn() {
    // A reset marks the next start clean: nothing of the old records is mended then.
    const bool cleanStart =
        SettingValue(stores.settings.record(QStringLiteral("catalog_clean_start")).get(db())).text() ==
        QStringLiteral("1");
    // The demonstration business is made once: what the owner deletes of it stays deleted.
    const QString demoMade = QStringLiteral("demo_data_made");
    const bool demo =
        options.seedDemoData && !SettingValue(stores.settings.record(demoMade).get(db())).text();
    if (demo && !cleanStart)
        ensureAgendaRoster();
    reload();
    ensureDefaultWarehouse();
    if (demo)
        seedOrTopUpDemo(cleanStart);
    if (!cleanStart) {
        linkLegacyAppointments();
        if (demo)
            ensurePackAndPromos();
    }
    if (demo)
        putSetting(demoMade, QStringLiteral("1"));
    businessLoadedOnce = true;
    emit businessLoaded();
    syncInBackground();
}

// The catalogue as the first reload left it, whatever its articles' kinds or active flags.
void VeltoStore::seedOrTopUpDemo(bool cleanStart) {
    if (current.lists.items.empty() && !cleanStart) {
        seedDemo();
        return;
    }
    ensureDemoCustomers();
    ensureExtraCatalog();
    if (current.lists.quotes.empty())
        seedSampleQuote();
}

// Network work never holds up the first screen, and its failures never end the program.
QCoro::Task<> VeltoStore::syncInBackground() {
    co_await trySyncNow();
    try {
        co_await syncBrainProposals();
    } catch (const std::exception& error) {
        qCWarning(veltoStoreLog) << "Background sync failed:" << error.what();
    }
}

} // namespace velto
