#include "data/velto_store.h"

namespace velto {

QCoro::Task<> VeltoStore::init() {
    database = options.openDatabase();
    domainServices = std::make_unique<StoreServices>(database, stores);
    current.settings.deviceId = co_await loadDeviceIdentity();
    ensureSettings();
    co_await loadSecrets();
    ensureUsers();
    reload();
    ensureDefaultWarehouse();
    syncInBackground();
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
