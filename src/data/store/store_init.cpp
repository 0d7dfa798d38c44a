#include "data/store/setting_value.h"
#include "data/store/velto_store.h"

#include <QCoro/QCoroTimer>

namespace velto {

QCoro::Task<> VeltoStore::init() {
    database = options.openDatabase();
    domainServices = std::make_unique<StoreServices>(database, stores);
    current.settings.deviceId = co_await loadDeviceIdentity();
    ensureSettings();
    co_await loadSecrets();
    ensureUsers();
    reloadSignInLists();
    emit signInReady();
    // A turn of the event loop first, so the sign-in shows before the other lists are read. The timer
    // is the store's child: a store closed meanwhile takes it along, and nothing resumes here.
    auto* turn = new QTimer(this);
    turn->setSingleShot(true);
    turn->start(0);
    co_await turn;
    turn->deleteLater();
    // A reset marks the next start clean: nothing of the old records is mended then.
    const bool cleanStart =
        SettingValue(stores.settings.record(QStringLiteral("catalog_clean_start")).get(db())).text() ==
        QStringLiteral("1");
    const bool demo = options.seedDemoData;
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
