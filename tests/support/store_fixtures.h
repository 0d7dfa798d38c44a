#pragma once

#include "data/store/velto_store.h"
#include "domain/security/pin_security.h"
#include "quarnel/api/record_ref.h"
#include "quarnel/api/record_snapshot.h"
#include "support/database_fixtures.h"
#include "support/recording_platform.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

namespace velto::test {

// A user holding a hashed PIN, as the store keeps it.
inline AppUser withPin(AppUser user, const QString& pin) {
    PinSecurity::setPin(user, pin);
    return user;
}

// The message of the rule an action breaks, or "" when it passes.
inline QString refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const StateError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// The store as the sign-in operations see it: tests put a user at the till directly.
class TestStore : public VeltoStore {
public:
    using VeltoStore::appendStockMovement;
    using VeltoStore::applyBalanceDelta;
    using VeltoStore::applyPendingProductionPayload;
    using VeltoStore::applyRemoteChange;
    using VeltoStore::cancelInvoiceIn;
    using VeltoStore::consumeStock;
    using VeltoStore::enqueueInventorySnapshot;
    using VeltoStore::enqueueSyncEvent;
    using VeltoStore::persistInventoryConflict;
    using VeltoStore::productionPayloadOf;
    using VeltoStore::putOutboxInTxn;
    using VeltoStore::restoreStock;
    using VeltoStore::seedLegacyStockIfNeeded;
    using VeltoStore::services;
    using VeltoStore::setCurrentUser;
    using VeltoStore::VeltoStore;

    // Tests fill the open ticket directly where no operation builds it.
    OpenTicket& ticket() { return openTicket(); }

    void signIn(UserRole role) {
        setCurrentUser(AppUser(QStringLiteral("u-") + userRoleNames.name(role), QStringLiteral("Usuario"),
                               userRoleNames.name(role), role, false));
    }
};

// A store over a database in its own folder and a recording platform; start() runs init.
struct StoreFixture {
    DatabaseFixture data;
    RecordingPlatform platform;
    std::unique_ptr<TestStore> store;

    // Nothing listens there unless a test points the store at its cloud stand-in.
    QUrl cloudOrigin = QUrl(QStringLiteral("http://127.0.0.1:9"));
    std::chrono::milliseconds cloudCallTimeout = cloud::defaultCallTimeout;
    // Most tests count what they write themselves, so the demonstration business stays out.
    bool seedDemoData = false;

    StoreOptions options() const {
        auto db = data.db;
        return {.openDatabase = [db] { return db; },
                .cloudOrigin = cloudOrigin,
                .cloudCallTimeout = cloudCallTimeout,
                .seedDemoData = seedDemoData};
    }

    TestStore& start() {
        store = std::make_unique<TestStore>(platform, options());
        QCoro::waitFor(store->init());
        return *store;
    }

    quarnel::StoreRef storeRef(const QString& name) const {
        return quarnel::stringMapStoreFactory.store(name);
    }
    void put(const QString& storeName, const QString& key, const quarnel::Map& value) const {
        storeRef(storeName).record(key).put(*data.db, value);
    }
    std::optional<quarnel::Map> get(const QString& storeName, const QString& key) const {
        return storeRef(storeName).record(key).get(*data.db);
    }
    void putSetting(const QString& key, const quarnel::Value& value) const {
        put(QStringLiteral("settings"), key, quarnel::Map{{QStringLiteral("value"), value}});
    }
    // Start-up queues the events of the built-in place; tests that count the outbox start from none.
    void clearOutbox() const { storeRef(QStringLiteral("outbox")).deleteRecords(*data.db); }
    // The outbox records of one event type, in key order.
    std::vector<quarnel::Map> outboxOfType(const QString& type) const {
        std::vector<quarnel::Map> events;
        for (const quarnel::RecordSnapshot& record : storeRef(QStringLiteral("outbox")).find(*data.db)) {
            if (record.value().value(u"type") == quarnel::Value(type))
                events.push_back(record.value());
        }
        return events;
    }
    std::optional<quarnel::Value> setting(const QString& key) const {
        const auto record = get(QStringLiteral("settings"), key);
        return record ? std::optional<quarnel::Value>(record->value(u"value")) : std::nullopt;
    }
};

// The ids of records, in their order.
QStringList idsOf(const auto& records) {
    QStringList ids;
    for (const auto& record : records)
        ids.append(record.id);
    return ids;
}

// A cart line of an article priced in one currency, its id, SKU and name made from `itemId`.
inline CartLine cartLine(const QString& itemId, double qty, double price,
                         MoneyCurrency currency = MoneyCurrency::mxn) {
    CatalogItem item(itemId, itemId.toUpper(), itemId, ItemKind::product, price, BusinessKind::retail);
    item.priceCurrency = currency;
    return CartLine(item, qty);
}

// How many records one store of the fixture's database holds.
inline qsizetype recordCount(const StoreFixture& fixture, const QString& storeName) {
    return fixture.storeRef(storeName).count(*fixture.data.db);
}

} // namespace velto::test
