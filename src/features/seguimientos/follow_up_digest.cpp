/*
 * Sorts the store's follow-ups, opportunities and customers into what needs attention at a given
 * moment. digestFollowUps takes that moment from its caller, splits the pending follow-ups by due
 * time, counts the open opportunities and asks momentsOf for the day's greetings. The digest holds
 * copies, so it stays valid when the store's lists change; the map from customersById holds
 * pointers and does not.
 */
#include "features/seguimientos/follow_up_digest.h"

#include "data/store/store_state.h"

namespace velto {

namespace {

// The year is left out, so someone born on 29 February matches only on a day that is itself 29
// February.
bool sameMonthAndDay(QDate a, QDate b) {
    return a.month() == b.month() && a.day() == b.day();
}

bool isOpenOpportunity(const SalesOpportunity& opportunity) {
    return opportunity.stage != OpportunityStage::won && opportunity.stage != OpportunityStage::paused;
}

} // namespace

// The filters for opportunities and moments have no inbox of their own and get all the pending
// follow-ups, as no filter does. The reference points into this digest and must not outlive it.
const std::vector<CustomerFollowUp>& FollowUpDigest::inboxFor(std::optional<FollowUpFilter> filter) const {
    if (filter == FollowUpFilter::overdue)
        return overdue;
    if (filter == FollowUpFilter::today)
        return forToday;
    return pending;
}

FollowUpDigest digestFollowUps(const StoreLists& lists, const QString& businessName, const DateTime& now) {
    FollowUpDigest digest;
    const QDate today = now.date();
    const DateTime endOfToday = DateTime::local(today.year(), today.month(), today.day(), 23, 59, 59);
    for (const CustomerFollowUp& followUp : lists.followUps) {
        if (followUp.status != FollowUpStatus::pending)
            continue;
        digest.pending.push_back(followUp);
        // At 10:00, one due at 09:00 is overdue and one due at 18:00 is for today; one due
        // tomorrow stays in `pending` alone. The overdue test comes first, so none is in both
        // narrower lists.
        if (followUp.dueAt < now)
            digest.overdue.push_back(followUp);
        else if (!(endOfToday < followUp.dueAt))
            digest.forToday.push_back(followUp);
    }
    for (const SalesOpportunity& opportunity : lists.opportunities)
        digest.openOpportunities += isOpenOpportunity(opportunity) ? 1 : 0;
    digest.moments = momentsOf(lists.customers, businessName, today);
    return digest;
}

std::vector<CustomerMoment> momentsOf(const std::vector<Customer>& customers, const QString& businessName,
                                      QDate today) {
    std::vector<CustomerMoment> moments;
    for (const Customer& customer : customers) {
        if (customer.doNotContact || !customer.allowSpecialMoments)
            continue;
        // A customer can have both moments on one day; the birthday then comes first.
        if (customer.birthday && sameMonthAndDay(customer.birthday->date(), today)) {
            moments.push_back({customer, QStringLiteral("Cumpleaños"),
                               QStringLiteral("¡Feliz cumpleaños, ") + customer.name +
                                   QStringLiteral("! 🎉 Todo el equipo de ") + businessName +
                                   QStringLiteral(" desea que tengas un día increíble."),
                               QStringLiteral("cake")});
        }
        const QDate started = customer.relationshipStartedAt.date();
        // A relationship begun on 10 May 2021 is greeted on 10 May 2024, but one begun that same
        // day is not. A missing date is ruled out before its year is compared.
        if (started.isValid() && started.year() < today.year() && sameMonthAndDay(started, today)) {
            moments.push_back({customer, QStringLiteral("Aniversario con ") + businessName,
                               QStringLiteral("¡Feliz aniversario con ") + businessName +
                                   QStringLiteral(", ") + customer.name +
                                   QStringLiteral("! Gracias por permitirnos acompañarte. Eres parte "
                                                  "importante de nuestra historia."),
                               QStringLiteral("favorite")});
        }
    }
    return moments;
}

// The map points into the given vector: it must outlive the map and not be resized or reassigned
// while the map is used.
QHash<QString, const Customer*> customersById(const std::vector<Customer>& customers) {
    QHash<QString, const Customer*> byId;
    byId.reserve(qsizetype(customers.size()));
    // The first customer with an id wins, as the store's own lookup does.
    for (const Customer& customer : customers) {
        if (!byId.contains(customer.id))
            byId.insert(customer.id, &customer);
    }
    return byId;
}

QString followUpGreeting(const QString& customerName, const QString& businessName, const QString& task) {
    return QStringLiteral("Hola ") + customerName + QStringLiteral(", soy el asistente de ") + businessName +
           QStringLiteral(". Te escribimos para dar seguimiento a: ") + task + QStringLiteral(".");
}

} // namespace velto
