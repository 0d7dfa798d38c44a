/*
 * Runs the four rule families over a snapshot and merges their findings into one ordered list.
 * Separately, it condenses a snapshot into a short text, so that a caller can compare two of them
 * instead of the data. That text joins the date, the list sizes and the open-session flag with
 * either the caller's content stamp or two hashes computed here. Both paths only read the
 * snapshot.
 */
#include "domain/pervia/pervia_engine.h"

#include "domain/pervia/pervia_rules.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// The lowest rank sorts first, the reverse of the order in which the severities are declared.
int severityRank(InsightSeverity severity) {
    switch (severity) {
    case InsightSeverity::critical:
        return 0;
    case InsightSeverity::warn:
        return 1;
    case InsightSeverity::info:
        return 2;
    }
    return 2;
}

// Non-negative and stable within the run; masked so the sums below stay far from overflow.
qint64 textHash(const QString& text) {
    return static_cast<qint64>(qHash(text, 0) & 0x7FFFFFFF);
}

qint64 salesHash(const NewestFirstView<Sale>& sales) {
    qint64 hash = 0;
    for (const Sale& sale : sales) {
        const qint64 micros = sale.createdAt.microsecondsSinceEpoch();
        // Rounds down to whole milliseconds before 1970 too, where plain division would round
        // towards zero: -1 and -1000 microseconds both give -1, and -1001 gives -2.
        const qint64 millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
        // Multiplying by 31 makes the order of the sales count. The mask keeps the hash below
        // 2^31, so the next product stays below 2^36.
        hash = (hash * 31 + textHash(sale.id) + millis) & 0x7FFFFFFF;
    }
    return hash;
}

qint64 stockHash(const PerviaSnapshot& snapshot) {
    // An article not limited by stock has no finite quantity: it adds a fixed 1.
    constexpr qint64 unlimitedContribution = 1;
    qint64 hash = 0;
    for (const CatalogItem* item : snapshot.items) {
        // Only products whose stock is tracked add to the hash.
        if (item->kind != ItemKind::product || item->stockMode == StockMode::none)
            continue;
        const double available = snapshot.availableStock(*item);
        // Quantities count in hundredths, so 2.5 adds 250. The finite test must come first,
        // because converting infinity to an integer is undefined.
        const qint64 contribution = std::isfinite(available)
                                        ? static_cast<qint64>(std::round(available * 100))
                                        : unlimitedContribution;
        hash = (hash * 31 + textHash(item->id) + contribution) & 0x7FFFFFFF;
    }
    return hash;
}

} // namespace

std::vector<VeltoInsight> PerviaEngine::analyze(const PerviaSnapshot& snapshot) const {
    std::vector<VeltoInsight> insights = pervia::inventoryInsights(snapshot);
    for (auto family : {pervia::salesInsights, pervia::crmInsights, pervia::agendaInsights}) {
        std::vector<VeltoInsight> found = family(snapshot);
        std::ranges::move(found, std::back_inserter(insights));
    }
    // The sort must be stable: findings equal in severity and category keep the order in which
    // their rules emitted them.
    std::ranges::stable_sort(insights, [](const VeltoInsight& a, const VeltoInsight& b) {
        const int rankA = severityRank(a.severity);
        const int rankB = severityRank(b.severity);
        if (rankA != rankB)
            return rankA < rankB;
        // Compares the stored names as text, not the enum values, so renaming a category can move
        // its findings.
        return insightCategoryNames.name(a.category) < insightCategoryNames.name(b.category);
    });
    return insights;
}

QString PerviaEngine::fingerprint(const PerviaSnapshot& snapshot) {
    const auto count = [](const auto& list) { return QString::number(qsizetype(list.size())); };
    // The first ten characters of the ISO text are the date, so the fingerprint changes with the
    // day but not with the hour.
    QStringList parts{snapshot.now.toIsoString().left(10),
                      count(snapshot.items),
                      count(snapshot.sales),
                      count(snapshot.purchaseOrders),
                      count(snapshot.quotes),
                      count(snapshot.customers),
                      count(snapshot.opportunities),
                      count(snapshot.followUps),
                      count(snapshot.appointments),
                      count(snapshot.cashCuts),
                      snapshot.hasOpenSession ? QStringLiteral("true") : QStringLiteral("false")};
    // The caller's revisions see every change the two hashes see, and more, without a walk of the lists.
    if (snapshot.contentStamp.isEmpty())
        parts << QString::number(salesHash(snapshot.sales)) << QString::number(stockHash(snapshot));
    else
        parts << snapshot.contentStamp;
    return parts.join(u'|');
}

} // namespace velto
