/*
 * Ties an open ticket to the appointment, quote and opportunity it would charge, and throws a
 * StateError when one of them was already charged. linkTicket checks all three before it writes
 * any link, so a refusal leaves the ticket as it was. The message names what was charged and, when
 * known, the ticket that did it, and ends with the caller's remedy.
 */
#include "core/record_ids.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// " en el ticket 12", or " en otro ticket" when that ticket is not on this device.
QString chargedOn(const NewestFirst<Sale>& sales, const std::optional<QString>& saleId) {
    const auto found = saleId ? std::ranges::find(sales, *saleId, &Sale::id) : sales.end();
    return found == sales.end() ? QStringLiteral(" en otro ticket")
                                : QStringLiteral(" en el ticket ") + found->folio();
}

// The "Venta realizada" entry of a sale that charged the opportunity at or after `since`, if any.
const OpportunityActivity* opportunityChargedSince(const std::vector<OpportunityActivity>& log,
                                                   const QString& opportunityId, const DateTime& since) {
    const auto found = std::ranges::find_if(log, [&](const OpportunityActivity& activity) {
        return activity.opportunityId == opportunityId && activity.type == OpportunityActivityType::system &&
               activity.metadata.contains(u"saleId") && activity.occurredAt >= since;
    });
    // The pointer leads into log, so it is valid only while that list stays unchanged.
    return found == log.end() ? nullptr : &*found;
}

} // namespace

void VeltoStore::linkTicket(OpenTicket& ticket, const std::optional<QString>& appointmentId,
                            const std::optional<QString>& quoteId,
                            const std::optional<QString>& opportunityId, const QString& remedy) const {
    const StoreLists& lists = current.lists;
    // Always throws, so the code after a call runs only when that link was not refused.
    const auto refuse = [&](const QString& what, const std::optional<QString>& saleId) {
        throw StateError(what + QStringLiteral(" ya se cobró") + chargedOn(lists.sales, saleId) +
                         QStringLiteral(".") + remedy);
    };

    const Appointment* appointment = firstWithId(lists.appointments, appointmentId);
    if (appointment && appointment->status == AppointmentStatus::charged) {
        const Customer* customer = customerById(appointment->customerId);
        refuse(customer ? QStringLiteral("La cita de ") + customer->name : QStringLiteral("La cita"),
               appointment->saleId);
    }
    const Quote* quote = firstWithId(lists.quotes, quoteId);
    if (quote && quote->status == QuoteStatus::converted)
        refuse(QStringLiteral("La cotización «%1»").arg(quote->title), quote->saleId);
    const SalesOpportunity* opportunity = firstWithId(lists.opportunities, opportunityId);
    // An opportunity is judged by its activity log, from the moment the ticket was linked. For a
    // ticket linked at 11:00, a sale logged at 10:00 does not block it, but one logged at 11:00 or
    // later does. Without linkedAt the check is skipped.
    if (opportunity && ticket.linkedAt) {
        if (const OpportunityActivity* sold =
                opportunityChargedSince(lists.opportunityActivities, opportunity->id, *ticket.linkedAt)) {
            // The entry is known to have a saleId key, but its value may not be text; the message
            // then says another ticket.
            const QString* saleId = sold->metadata.value(u"saleId").textIf();
            refuse(QStringLiteral("La oportunidad «%1»").arg(opportunity->title),
                   saleId ? std::optional(*saleId) : std::nullopt);
        }
    }

    // What is no longer stored has nothing left to mark.
    ticket.ticketAppointment = appointment ? std::optional(*appointment) : std::nullopt;
    // A record that was not found also clears any link the ticket held before.
    ticket.ticketQuote = quote ? std::optional(*quote) : std::nullopt;
    ticket.ticketOpportunity = opportunity ? std::optional(*opportunity) : std::nullopt;
}

} // namespace velto
