#pragma once

#include "core/date_time.h"
#include "domain/enums/inventory_conflict_enums.h"
#include "quarnel/api/value.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

// One compared customer field on which the two sides of a conflict disagree; the values are raw.
struct ConflictFieldDiff {
    QString label;
    quarnel::Value localValue;
    quarnel::Value remoteValue;

    // A value as shown beside the other: trimmed text, an em dash for none or blank.
    static QString display(const quarnel::Value& value);
};

// A customer change the cloud refused because the customer changed there since the change's base.
struct CustomerSyncConflict {
    QString id{}; // the cloud's conflict id
    QString customerId{};
    QString recordLabel{};
    quarnel::Map localPayload{};
    quarnel::Map remotePayload{};
    DateTime createdAt{};
    std::optional<QString> deviceId{};
    std::optional<QString> actorUserId{};
    qint64 serverVersion = 0;
    qint64 baseVersion = 0;

    // A conflict as the cloud lists it, read leniently: an unreadable date is the start of 1970.
    static CustomerSyncConflict fromMap(const quarnel::Map& map);
    std::vector<ConflictFieldDiff> differingFields() const;
};

// One administrator's decision on a conflict, kept in "customer_conflict_audit".
struct ConflictResolutionAudit {
    QString id{};
    QString conflictId{};
    QString customerId{};
    ConflictResolutionChoice choice = ConflictResolutionChoice::keepLocal;
    QString actorUserId{}; // "" when nobody was signed in
    DateTime decidedAt{};
    QString idempotencyKey{};
    std::optional<QString> summary{};

    static ConflictResolutionAudit fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

// The compared fields on which the two maps disagree, in the fields' fixed order.
std::vector<ConflictFieldDiff> diffCustomerConflictFields(const quarnel::Map& local,
                                                          const quarnel::Map& remote);
// Equal when both are null, or their trimmed texts are identical (case counts); null equals blank text.
bool sameValue(const quarnel::Value& a, const quarnel::Value& b);
// The customer map a decision keeps; an edit without its payload is refused.
quarnel::Map payloadAfterResolution(ConflictResolutionChoice choice,
                                    const std::optional<quarnel::Map>& edited, const quarnel::Map& local,
                                    const quarnel::Map& remote);
// "resolve:<conflict id>:<choice>", with the edited payload's name, phone, e-mail, notes and RFC after
// it when one is given.
QString conflictResolutionIdempotencyKey(ConflictResolutionChoice choice, const QString& conflictId,
                                         const std::optional<quarnel::Map>& edited);
// What the audit log says of a decision.
QString conflictResolutionSummary(ConflictResolutionChoice choice);

} // namespace velto
