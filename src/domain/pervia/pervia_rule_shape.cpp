/*
 * Helpers shared by the rule families. A rule fills a fixed head with its own texts and data, or
 * returns none when it has nothing to report; the results are then reduced, in order, to those
 * that hold an insight.
 */
#include "domain/pervia/pervia_rules.h"

namespace velto::pervia {

VeltoInsight makeInsight(const PerviaSnapshot& snapshot, const InsightHead& head, QString title, QString body,
                         quarnel::Map data) {
    // fromUtf8 copies the head's characters, so the insight does not depend on the lifetime of the
    // head.
    return VeltoInsight{.id = QString::fromUtf8(head.id),
                        .category = head.category,
                        .severity = head.severity,
                        .title = std::move(title),
                        .body = std::move(body),
                        .data = std::move(data),
                        .createdAt = snapshot.now,
                        .actionLabel = QString::fromUtf8(head.actionLabel),
                        .route = QString::fromUtf8(head.route),
                        .state = InsightState::nuevo};
}

std::vector<VeltoInsight> fired(std::span<const std::optional<VeltoInsight>> rules) {
    std::vector<VeltoInsight> insights;
    for (const std::optional<VeltoInsight>& rule : rules) {
        if (rule)
            insights.push_back(*rule);
    }
    return insights;
}

QString firstJoined(const QStringList& texts, const QString& separator, qsizetype limit) {
    // first() must not be asked for more texts than there are, hence the smaller of the two
    // counts; an empty list gives an empty text.
    return texts.first(std::min(limit, texts.size())).join(separator);
}

} // namespace velto::pervia
