/*
 * Compares the two customer maps of a refused change, picks the map a decision keeps, and converts
 * conflicts and audit records from stored or sent maps. A conflict read by fromMap carries both
 * payloads, and differingFields walks one fixed field table over them, listing the fields that
 * sameValue tells apart. payloadAfterResolution then turns the decision into a whole customer map,
 * while the key and summary functions put the same decision into text. Reading fills gaps with
 * defaults, whereas an edit without a payload throws.
 */
#include "data/customers/customer_conflict.h"

#include "core/errors.h"
#include "data/sync/remote_change.h"

#include <array>

namespace velto {

namespace {

struct ComparedField {
    QStringView key;
    QStringView label;
};

// The order here is the order of the differences. A field not listed is never reported as
// differing, though payloadAfterResolution still carries it, since it returns whole maps. The size
// must follow the list: a smaller number does not compile, and a larger one leaves entries with an
// empty key and label.
constexpr std::array<ComparedField, 18> comparedFields{{
    {u"name", u"Nombre"},
    {u"phone", u"Teléfono"},
    {u"email", u"Correo"},
    {u"addressLine1", u"Calle"},
    {u"addressLine2", u"Interior"},
    {u"neighborhood", u"Colonia"},
    {u"city", u"Ciudad"},
    {u"state", u"Estado"},
    {u"country", u"País"},
    {u"notes", u"Notas"},
    {u"rfc", u"RFC"},
    {u"legalName", u"Razón social"},
    {u"fiscalZip", u"C.P. fiscal"},
    {u"taxRegime", u"Régimen"},
    {u"cfdiUse", u"Uso CFDI"},
    {u"defaultPriceListId", u"Lista de precios"},
    {u"birthday", u"Cumpleaños"},
    {u"preferredChannel", u"Canal preferido"},
}};

// A fixed instant for dates that do not read, so the same record gives the same date at each
// reading, which the current time would not.
DateTime startOfEpoch() {
    return DateTime::fromMicrosecondsSinceEpoch(0);
}

// A stored or sent date-time in local time; none when it does not read.
std::optional<DateTime> localDateTime(const quarnel::Value& value) {
    const std::optional<QString> text = textOf(value);
    const std::optional<DateTime> parsed = text ? readDateTime(*text) : std::nullopt;
    return parsed ? std::optional(parsed->toLocal()) : std::nullopt;
}

// Returns a copy, since mapIf only points into the given value. A missing payload becomes an empty
// map and is then compared as if its fields were blank.
quarnel::Map mapOrEmpty(const quarnel::Value& value) {
    const quarnel::Map* map = value.mapIf();
    return map ? *map : quarnel::Map();
}

// No text and text of spaces both end as "", which lets display and sameValue treat them alike.
QString trimmedText(const quarnel::Value& value) {
    return textOf(value).value_or(QString()).trimmed();
}

} // namespace

QString ConflictFieldDiff::display(const quarnel::Value& value) {
    const QString text = trimmedText(value);
    return text.isEmpty() ? QStringLiteral("—") : text;
}

CustomerSyncConflict CustomerSyncConflict::fromMap(const quarnel::Map& map) {
    CustomerSyncConflict conflict{.id = textOf(map.value(u"id")).value_or(QString()),
                                  .customerId = textOf(map.value(u"customerId")).value_or(QString()),
                                  .localPayload = mapOrEmpty(map.value(u"localPayload")),
                                  .remotePayload = mapOrEmpty(map.value(u"remotePayload")),
                                  .createdAt =
                                      localDateTime(map.value(u"createdAt")).value_or(startOfEpoch()),
                                  .deviceId = textOf(map.value(u"deviceId")),
                                  .actorUserId = textOf(map.value(u"actorUserId")),
                                  .serverVersion = integerOf(map.value(u"serverVersion")).value_or(0),
                                  .baseVersion = integerOf(map.value(u"baseVersion")).value_or(0)};
    // Set after the other fields because the fallback reads the converted localPayload. Without a
    // recordLabel, a local name "Ana" gives "Ana"; without either, the label is "Cliente".
    conflict.recordLabel =
        textOf(map.value(u"recordLabel"))
            .value_or(textOf(conflict.localPayload.value(u"name")).value_or(QStringLiteral("Cliente")));
    return conflict;
}

// Worked out anew at each call, so a changed payload shows in the next result.
std::vector<ConflictFieldDiff> CustomerSyncConflict::differingFields() const {
    return diffCustomerConflictFields(localPayload, remotePayload);
}

// A missing text becomes "", except summary, which stays unset. The choice has keepLocal as its
// fallback.
ConflictResolutionAudit ConflictResolutionAudit::fromMap(const quarnel::Map& map) {
    const auto text = [&](QStringView key) { return textOf(map.value(key)).value_or(QString()); };
    return {.id = text(u"id"),
            .conflictId = text(u"conflictId"),
            .customerId = text(u"customerId"),
            .choice =
                conflictResolutionChoiceNames.parse(text(u"choice"), ConflictResolutionChoice::keepLocal),
            .actorUserId = text(u"actorUserId"),
            .decidedAt = localDateTime(map.value(u"decidedAt")).value_or(startOfEpoch()),
            .idempotencyKey = text(u"idempotencyKey"),
            .summary = textOf(map.value(u"summary"))};
}

// The choice is written with the same name table that fromMap parses, not with the wire names used
// in the idempotency key, so the two tables must not be swapped here. A missing summary still gets
// its key, with a null value.
quarnel::Map ConflictResolutionAudit::toMap() const {
    return quarnel::Map{{QStringLiteral("id"), id},
                        {QStringLiteral("conflictId"), conflictId},
                        {QStringLiteral("customerId"), customerId},
                        {QStringLiteral("choice"), conflictResolutionChoiceNames.name(choice)},
                        {QStringLiteral("actorUserId"), actorUserId},
                        {QStringLiteral("decidedAt"), decidedAt.toIsoString()},
                        {QStringLiteral("idempotencyKey"), idempotencyKey},
                        {QStringLiteral("summary"), summary ? quarnel::Value(*summary) : quarnel::Value()}};
}

std::vector<ConflictFieldDiff> diffCustomerConflictFields(const quarnel::Map& local,
                                                          const quarnel::Map& remote) {
    std::vector<ConflictFieldDiff> diffs;
    for (const ComparedField& field : comparedFields) {
        const quarnel::Value& localValue = local.value(field.key);
        const quarnel::Value& remoteValue = remote.value(field.key);
        // Trimming serves only the comparison; the diff keeps the raw values. Names "Ana " and
        // "Ana" give no entry, while "Ana" and "ana" give one.
        if (!sameValue(localValue, remoteValue))
            diffs.push_back({field.label.toString(), localValue, remoteValue});
    }
    return diffs;
}

bool sameValue(const quarnel::Value& a, const quarnel::Value& b) {
    // With one side null, the other must be blank: null against "  " is equal, null against "0" is
    // not. With both null, b is the one tested and counts as blank.
    if (a.isNull() || b.isNull())
        return trimmedText(a.isNull() ? b : a).isEmpty();
    return trimmedText(a) == trimmedText(b);
}

quarnel::Map payloadAfterResolution(ConflictResolutionChoice choice,
                                    const std::optional<quarnel::Map>& edited, const quarnel::Map& local,
                                    const quarnel::Map& remote) {
    // The kept map is one side as a whole; fields of the two sides are never merged. The edited
    // map is ignored unless the choice is edit, the one case that leaves the switch.
    switch (choice) {
    case ConflictResolutionChoice::keepLocal:
        return local;
    case ConflictResolutionChoice::acceptRemote:
        return remote;
    case ConflictResolutionChoice::edit:
        break;
    }
    if (!edited)
        throw StateError(QStringLiteral("La resolución editada requiere un payload"));
    return *edited;
}

// The same decision gives the same key each time. An edit of conflict "c1" with name "Ana", phone
// "555" and no other listed field ends in ":Ana|555|null|null|null" after the choice's wire name.
// The ending depends on whether an edited map is given, not on the choice.
QString conflictResolutionIdempotencyKey(ConflictResolutionChoice choice, const QString& conflictId,
                                         const std::optional<quarnel::Map>& edited) {
    QString key =
        QStringLiteral("resolve:") + conflictId + u':' + conflictResolutionChoiceWireNames.name(choice);
    if (edited) {
        QStringList values;
        // The order of these fields is part of the key; reordering them would give the same edit a
        // different key.
        for (const QStringView field : {u"name", u"phone", u"email", u"notes", u"rfc"})
            values.append(textOf(edited->value(field)).value_or(QStringLiteral("null")));
        key += u':' + values.join(u'|');
    }
    return key;
}

QString conflictResolutionSummary(ConflictResolutionChoice choice) {
    switch (choice) {
    case ConflictResolutionChoice::keepLocal:
        return QStringLiteral("Conservar local");
    case ConflictResolutionChoice::acceptRemote:
        return QStringLiteral("Aceptar remoto");
    // Leaves the switch for the return below it, so the function also returns a text after the
    // switch.
    case ConflictResolutionChoice::edit:
        break;
    }
    return QStringLiteral("Editar resolución");
}

} // namespace velto
