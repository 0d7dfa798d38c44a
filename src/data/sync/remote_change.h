#pragma once

#include "core/clock.h"
#include "data/store/unreadable_records.h"
#include "quarnel/api/finder.h"
#include "quarnel/api/value.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace velto {

// One element of a pulled page: another device's outbox event as the cloud returns it.
struct RemoteChange {
    QString type;
    QString entityId;
    // The event's own id when the cloud sends one beside the entity id; only for the log.
    QString eventId;
    quarnel::Map payload;

    // The element read leniently: nothing for an element that is not a map, has no entity id
    // ("entityId", else "id") or whose payload is not a map.
    static std::optional<RemoteChange> fromElement(const quarnel::Value& element);
};

// A value's text: texts as they are, other values in their text form, nothing for null.
std::optional<QString> textOf(const quarnel::Value& value);
// A whole number stored as a number (a fraction cut off) or as decimal text.
std::optional<qint64> integerOf(const quarnel::Value& value);

// The stock records (lots, serials, balances) and price-list entries of one article.
quarnel::Finder recordsOfItem(const QString& itemId);

// A pulled record that its reader refuses: the change is skipped and never stored, since one bad
// record in a store would break every later reload.
class UnreadableRemoteRecord : public std::runtime_error {
public:
    UnreadableRemoteRecord()
        : std::runtime_error("unreadable remote record") {}
};

// The pulled map read with its record's reader; UnreadableRemoteRecord when the reader refuses it.
template <typename Record> Record readRemote(const quarnel::Map& map) {
    try {
        return readRecord<Record>(map, now());
    } catch (const std::exception&) {
        throw UnreadableRemoteRecord();
    }
}

} // namespace velto
