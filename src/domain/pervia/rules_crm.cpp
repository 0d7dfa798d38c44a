/*
 * Produces the customer findings: opportunities without recent activity, follow-ups that are
 * overdue or due today, and birthdays. The follow-ups are split in a single pass and turned into
 * insights by a shared helper, while the other two rules walk their own lists. Each rule returns
 * none when nothing matches, and shows a few examples in the body while its data lists the ids of
 * all matches.
 */
#include "core/count_text.h"
#include "domain/pervia/pervia_rules.h"
#include "domain/pervia/pervia_windows.h"

namespace velto::pervia {

namespace {

constexpr qint64 staleDays = 7;

// An opportunity without activities counts from its creation, so a new one is not stale at once.
DateTime lastActivityOf(const PerviaSnapshot& snapshot, const SalesOpportunity& opportunity) {
    const std::vector<const OpportunityActivity*> activities = snapshot.activitiesFor(opportunity.id);
    if (activities.empty())
        return opportunity.createdAt;
    // Takes the maximum over the whole list, because the snapshot promises no order for the
    // activities.
    DateTime latest = activities.front()->createdAt;
    for (const OpportunityActivity* activity : activities)
        latest = std::max(latest, activity->createdAt);
    return latest;
}

std::optional<VeltoInsight> staleOpportunities(const PerviaSnapshot& snapshot) {
    QStringList titles;
    quarnel::List ids;
    for (const SalesOpportunity& opportunity : snapshot.opportunities) {
        // Won and paused opportunities are not expected to show activity, so they are skipped
        // before their activities are fetched.
        if (opportunity.stage == OpportunityStage::won || opportunity.stage == OpportunityStage::paused)
            continue;
        const qint64 elapsed = snapshot.now.microsecondsSinceEpoch() -
                               lastActivityOf(snapshot, opportunity).microsecondsSinceEpoch();
        // Integer division counts completed 24-hour days: 6 days and 23 hours gives 6 and is
        // skipped, exactly 7 days is reported. An activity dated in the future gives zero or less
        // and is skipped too.
        if (elapsed / dayMicros < staleDays)
            continue;
        titles.append(opportunity.title);
        ids.append(opportunity.id);
    }
    if (ids.isEmpty())
        return std::nullopt;
    return makeInsight(
        snapshot,
        {"crm.stale_opps", InsightCategory::crm, InsightSeverity::warn, "Abrir seguimientos", "seguimientos"},
        countText(ids.size(), u"oportunidad sin actividad (≥7 días)",
                  u"oportunidades sin actividad (≥7 días)"),
        firstJoined(titles, QStringLiteral("; ")),
        quarnel::Map{{QStringLiteral("count"), ids.size()}, {QStringLiteral("opportunityIds"), ids}});
}

// Gathers the matches of one follow-up rule. Adding through add() keeps titles and ids the same
// length and in the same order.
struct FollowUpMatches {
    QStringList titles;
    quarnel::List ids;

    void add(const CustomerFollowUp& followUp) {
        titles.append(followUp.title);
        ids.append(followUp.id);
    }
};

std::optional<VeltoInsight> followUpRule(const PerviaSnapshot& snapshot, const InsightHead& head,
                                         const FollowUpMatches& matches, QStringView one, QStringView other) {
    // The ids decide whether the rule fires and also supply the count, so the title and the data
    // agree.
    if (matches.ids.isEmpty())
        return std::nullopt;
    return makeInsight(
        snapshot, head, countText(matches.ids.size(), one, other),
        firstJoined(matches.titles, QStringLiteral("; ")),
        quarnel::Map{{QStringLiteral("count"), matches.ids.size()}, {QStringLiteral("ids"), matches.ids}});
}

std::optional<VeltoInsight> birthdays(const PerviaSnapshot& snapshot) {
    const QDate today = snapshot.now.qDateTime().date();
    QStringList names;
    quarnel::List ids;
    for (const Customer& customer : snapshot.customers) {
        if (!customer.birthday)
            continue;
        const QDate born = customer.birthday->qDateTime().date();
        // The year is ignored: a birthday stored as 14 May 1990 matches on 14 May of any year.
        // Both dates come from qDateTime(), so month and day are compared on the same footing.
        if (born.month() != today.month() || born.day() != today.day())
            continue;
        names.append(customer.name);
        ids.append(customer.id);
    }
    if (ids.isEmpty())
        return std::nullopt;
    // Up to eight names are shown instead of the default five. The singular and plural texts are
    // the same because the Spanish word does not change.
    return makeInsight(
        snapshot,
        {"crm.birthdays", InsightCategory::crm, InsightSeverity::info, "Abrir clientes", "clientes"},
        countText(ids.size(), u"cumpleaños hoy", u"cumpleaños hoy"),
        firstJoined(names, QStringLiteral(", "), 8),
        quarnel::Map{{QStringLiteral("count"), ids.size()}, {QStringLiteral("customerIds"), ids}});
}

} // namespace

std::vector<VeltoInsight> crmInsights(const PerviaSnapshot& snapshot) {
    const TimeWindows windows(snapshot.now);
    FollowUpMatches overdue;
    FollowUpMatches dueToday;
    for (const CustomerFollowUp& followUp : snapshot.followUps) {
        // Only pending follow-ups count, however old their due time.
        if (followUp.status != FollowUpStatus::pending)
            continue;
        // Overdue means due before today began. At 15:00, one that was due at 09:00 today still
        // counts as due today, and one due exactly at the end of today is in neither list.
        if (followUp.dueAt < windows.startOfToday)
            overdue.add(followUp);
        else if (followUp.dueAt < windows.endOfToday)
            dueToday.add(followUp);
    }
    // This is the emission order, not the final one: the engine later sorts by severity, so the
    // critical overdue finding moves ahead of the stale opportunities.
    const std::optional<VeltoInsight> rules[] = {
        staleOpportunities(snapshot),
        followUpRule(snapshot,
                     {"crm.followups_overdue", InsightCategory::crm, InsightSeverity::critical,
                      "Atender seguimientos vencidos", "seguimientos"},
                     overdue, u"seguimiento vencido", u"seguimientos vencidos"),
        followUpRule(snapshot,
                     {"crm.followups_today", InsightCategory::crm, InsightSeverity::warn,
                      "Ver agenda de seguimientos", "seguimientos"},
                     dueToday, u"seguimiento para hoy", u"seguimientos para hoy"),
        birthdays(snapshot),
    };
    return fired(rules);
}

} // namespace velto::pervia
