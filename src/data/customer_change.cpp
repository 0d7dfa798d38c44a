/*
 * Builds the pending record for a customer edit and the idempotency key that identifies it. The
 * key joins the customer id, the base version and a hash of five payload fields written as JSON.
 * Queuing over an existing change keeps its base version and attempts but computes the key anew
 * from the new payload. Changing the field list, their order or the escaping changes the keys of
 * unchanged data.
 */
#include "data/customer_change.h"

#include "quarnel/json_text.h"

namespace velto {

namespace {

// The fields of a customer whose change makes a new idempotency key, in the order they are hashed.
constexpr std::array<QStringView, 5> keyedFields{u"name", u"phone", u"email", u"notes", u"rfc"};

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
            // Leaves the switch and moves to the next unit, skipping the checks below it.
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
            out += text[i];
            // The low half is consumed with its high half; otherwise the next round would take it
            // for a lone surrogate and escape it.
            out += text[++i];
        } else if (QChar::isSurrogate(unit)) {
            out += hexUnit(unit);
        } else {
            out += text[i];
        }
    }
    out += u'"';
}

QString keyedFieldsJson(const quarnel::Map& payload) {
    QString json = QStringLiteral("{");
    for (const QStringView field : keyedFields) {
        // The opening brace alone has length 1, so the comma is left out before the first field.
        if (json.size() > 1)
            json += u',';
        appendJsonString(json, field);
        json += u':';
        const quarnel::Value& value = payload.value(field);
        if (const QString* text = value.textIf())
            appendJsonString(json, *text);
        else
            json += QString::fromUtf8(quarnel::writeJson(value));
    }
    return json + u'}';
}

quarnel::Value optionalValue(const auto& value) {
    return value ? quarnel::Value(*value) : quarnel::Value();
}

} // namespace

// Optional fields without a value are written as null, so the map has the same keys for every
// change.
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

PendingCustomerChange queueCustomerChange(const std::optional<QString>& actorUserId,
                                          const QString& customerId, const quarnel::Map& payload,
                                          const PendingCustomerChange* existing, qint64 serverVersion) {
    // An edit over a queued change still builds on the version that change started from: with a
    // queued base of 3 and a server version of 5, the base stays 3.
    const qint64 baseVersion = existing ? existing->baseVersion : serverVersion;
    return {.customerId = customerId,
            .baseVersion = baseVersion,
            .idempotencyKey = customerIdempotencyKey(baseVersion, customerId, payload),
            .payload = payload,
            .attempts = existing ? existing->attempts : 0,
            .actorUserId = actorUserId || !existing ? actorUserId : existing->actorUserId};
}

QString customerIdempotencyKey(qint64 baseVersion, const QString& customerId, const quarnel::Map& payload) {
    return customerId + u':' + QString::number(baseVersion) + u':' +
           QString::number(stableHash(keyedFieldsJson(payload)));
}

quint32 stableHash(QStringView text) {
    // FNV-1a over the UTF-8 bytes, cut to 31 bits at each step. For "a", 0x811C9DC5 xor 0x61,
    // times the prime, is 0xE40C292C, and the mask leaves 0x640C292C.
    quint32 hash = 2166136261U;
    for (const char byte : text.toUtf8())
        hash = ((hash ^ quint32(quint8(byte))) * 16777619U) & 0x7fffffffU;
    return hash;
}

} // namespace velto
