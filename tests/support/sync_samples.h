#pragma once

#include "data/store/store_state.h"

namespace velto::test {

// 2025-12-06T05:46:40.123456Z, the moment the sync tests fix.
inline const DateTime syncMoment = DateTime::fromMicrosecondsSinceEpoch(1'765'000'000'123'456, true);

// The stored map of a record of the type with that id, complete enough for its reader.
template <typename Record> quarnel::Map sampleRecord(const QString& id) {
    Record record{};
    record.id = id;
    if constexpr (requires { record.createdAt = syncMoment; })
        record.createdAt = syncMoment;
    if constexpr (requires { record.updatedAt = syncMoment; })
        record.updatedAt = syncMoment;
    return record.toMap();
}

template <> inline quarnel::Map sampleRecord<CatalogItem>(const QString& id) {
    return CatalogItem(id, QStringLiteral("SKU-") + id, QStringLiteral("Artículo ") + id, ItemKind::product,
                       25.5, std::nullopt)
        .toMap();
}

// The store's queue of customer changes for the cloud.
inline const QString customerOutbox = QStringLiteral("customer_outbox");

// A customer as the sync tests store and send it, known since the sync moment.
inline Customer syncedCustomer(const QString& id, const QString& name, bool isProspect = false) {
    Customer record;
    record.id = id;
    record.name = name;
    record.isProspect = isProspect;
    record.relationshipStartedAt = syncMoment;
    return record;
}

} // namespace velto::test
