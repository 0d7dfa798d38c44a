/*
 * Builds the pending record for a customer edit, with an idempotency key that covers the whole
 * payload. The payload is written as compact JSON, hashed, and joined to the customer id and base
 * version. An edit over a queued change keeps that change's base version and attempts, yet gets a
 * key for its new content. The JSON text is part of the key's definition, so a change in escaping,
 * spacing or key order gives other keys for the same data.
 */
#include "data/customers/customer_change.h"

#include "quarnel/json_text.h"

#include <utility>

namespace velto {

namespace {

QString hexUnit(char16_t unit) {
    return QStringLiteral("\\u%1").arg(unsigned(unit), 4, 16, QLatin1Char('0'));
}

// A JSON string as the key's text needs it: lone surrogates escaped, so its UTF-8 bytes are the same
// on every platform.
void appendJsonString(QString& out, QStringView text) {
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'"':
            out += QStringLiteral("\\\"");
            continue;
        case u'\\':
            out += QStringLiteral("\\\\");
            continue;
        case u'\b':
            out += QStringLiteral("\\b");
            continue;
        case u'\t':
            out += QStringLiteral("\\t");
            continue;
        case u'\n':
            out += QStringLiteral("\\n");
            continue;
        case u'\f':
            out += QStringLiteral("\\f");
            continue;
        case u'\r':
            out += QStringLiteral("\\r");
            continue;
        default:
            break;
        }
        if (unit < 0x20) {
            out += hexUnit(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // A complete pair is copied as it stands and both units are consumed, so the low one
            // is not escaped as a lone surrogate in the next round.
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(unit)) {
            out += hexUnit(unit);
        } else {
            out += text[i];
        }
    }
    out += u'"';
}

// Compact JSON with the string escapes above, keys in the map's order; numbers, booleans and null as the
// database writes them.
void appendJson(QString& out, const quarnel::Value& value) {
    // Texts are written here at every depth, not left to writeJson, so nested strings and map keys
    // follow the same escape rules.
    if (const QString* text = value.textIf()) {
        appendJsonString(out, *text);
    } else if (const quarnel::Map* map = value.mapIf()) {
        out += u'{';
        bool first = true;
        for (const auto& [key, element] : *map) {
            // The exchange returns the old flag and clears it, so a comma precedes each entry but
            // the first. A map holding a: 1 and b: ["x"] becomes {"a":1,"b":["x"]}, and an empty
            // one {}.
            if (!std::exchange(first, false))
                out += u',';
            appendJsonString(out, key);
            out += u':';
            appendJson(out, element);
        }
        out += u'}';
    } else if (const quarnel::List* list = value.listIf()) {
        out += u'[';
        bool first = true;
        for (const quarnel::Value& element : *list) {
            if (!std::exchange(first, false))
                out += u',';
            appendJson(out, element);
        }
        out += u']';
    } else {
        out += QString::fromUtf8(quarnel::writeJson(value));
    }
}

quarnel::Value optionalValue(const auto& value) {
    return value ? quarnel::Value(*value) : quarnel::Value();
}

} // namespace

QString compactJson(const quarnel::Map& map) {
    QString json;
    appendJson(json, map);
    return json;
}

// Absent optionals become null instead of being left out; origin and done are fixed values, not
// state of the change.
quarnel::Map PendingCustomerChange::toMap() const {
    return quarnel::Map{{QStringLiteral("customerId"), customerId},
                        {QStringLiteral("baseVersion"), baseVersion},
                        {QStringLiteral("idempotencyKey"), idempotencyKey},
                        {QStringLiteral("payload"), payload},
                        {QStringLiteral("attempts"), attempts},
                        {QStringLiteral("actorUserId"), optionalValue(actorUserId)},
                        {QStringLiteral("conflictId"), optionalValue(conflictId)},
                        {QStringLiteral("remotePayload"), optionalValue(remotePayload)},
                        {QStringLiteral("conflictCreatedAt"), optionalValue(conflictCreatedAt)},
                        {QStringLiteral("origin"), QStringLiteral("pos")},
                        {QStringLiteral("done"), false}};
}

// Conflict fields of the existing change are not copied; the new record starts with their
// defaults. A null existing pointer means nothing is queued: the server version becomes the base
// and attempts start at 0.
PendingCustomerChange queueCustomerChange(const std::optional<QString>& actorUserId,
                                          const QString& customerId, const quarnel::Map& payload,
                                          const PendingCustomerChange* existing, qint64 serverVersion) {
    const qint64 baseVersion = existing ? existing->baseVersion : serverVersion;
    return {.customerId = customerId,
            .baseVersion = baseVersion,
            .idempotencyKey = customerIdempotencyKey(baseVersion, customerId, payload),
            .payload = payload,
            .attempts = existing ? existing->attempts : 0,
            .actorUserId = actorUserId || !existing ? actorUserId : existing->actorUserId};
}

// For customer "c1" at base version 3 the key is "c1:3:" followed by the hash in decimal. The same
// edit on another base version therefore gets another key.
QString customerIdempotencyKey(qint64 baseVersion, const QString& customerId, const quarnel::Map& payload) {
    return customerId + u':' + QString::number(baseVersion) + u':' +
           QString::number(stableHash(compactJson(payload)));
}

quint32 stableHash(QStringView text) {
    quint32 hash = 2166136261U;
    for (const char byte : text.toUtf8())
        hash = ((hash ^ quint32(quint8(byte))) * 16777619U) & 0x7fffffffU;
    return hash;
}

} // namespace velto
