#pragma once

#include "domain/pervia/insight.h"
#include "domain/pervia/pervia_snapshot.h"

#include <QStringList>
#include <optional>
#include <span>
#include <vector>

// The rule families of the engine, each in the order its rules are emitted.
namespace velto::pervia {

std::vector<VeltoInsight> inventoryInsights(const PerviaSnapshot& snapshot);
std::vector<VeltoInsight> salesInsights(const PerviaSnapshot& snapshot);
std::vector<VeltoInsight> crmInsights(const PerviaSnapshot& snapshot);
std::vector<VeltoInsight> agendaInsights(const PerviaSnapshot& snapshot);

// The fields every rule sets, with createdAt the snapshot's now and the state nuevo.
struct InsightHead {
    const char* id;
    InsightCategory category;
    InsightSeverity severity;
    const char* actionLabel;
    const char* route;
};
VeltoInsight makeInsight(const PerviaSnapshot& snapshot, const InsightHead& head, QString title, QString body,
                         quarnel::Map data);

// The rules that fired, in order.
std::vector<VeltoInsight> fired(std::span<const std::optional<VeltoInsight>> rules);

// The ids of the records, in order, in a list sized once: the lists run to 100,000 ids.
template <typename Record> quarnel::List idsOf(const std::vector<const Record*>& records) {
    quarnel::List ids;
    ids.reserve(qsizetype(records.size()));
    for (const Record* record : records)
        ids.append(record->id);
    return ids;
}

// The examples a body shows: the first `limit` texts joined with the separator.
QString firstJoined(const QStringList& texts, const QString& separator, qsizetype limit = 5);

} // namespace velto::pervia
