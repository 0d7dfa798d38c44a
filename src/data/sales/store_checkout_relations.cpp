#include "core/clock.h"
#include "data/store/velto_store.h"

namespace velto {

void VeltoStore::settleSaleRelations(const Sale& sale, const OpenTicket& ticket) {
    // Points go to the customer as stored now: the ticket's copy may be older than the record.
    if (ticket.ticketCustomer) {
        if (const auto stored = stores.customers.record(ticket.ticketCustomer->id).get(db())) {
            Customer customer = Customer::fromMap(*stored, now());
            const StoreSettings& profile = current.settings;
            services().customers.applySaleLoyalty(customer, profile.loyaltyEnabled, ticket.loyaltyRedeem,
                                                  static_cast<double>(profile.loyaltyPesosPerPoint),
                                                  sale.mxnTotal());
        }
    }
    if (ticket.ticketAppointment) {
        Appointment appointment = *ticket.ticketAppointment;
        services().appointments.markCharged(appointment, sale.id);
    }
    if (ticket.ticketQuote) {
        Quote quote = *ticket.ticketQuote;
        services().quotes.markConverted(quote, sale.id);
    }
    if (ticket.ticketOpportunity)
        markOpportunityWon(*ticket.ticketOpportunity, sale);
}

void VeltoStore::markOpportunityWon(const SalesOpportunity& opportunity, const Sale& sale) {
    const QString wonId = QStringLiteral("won");
    const QString oldStageName = opportunityStageById(opportunity.stageKey()).name;
    SalesOpportunity won = opportunity;
    won.stage = OpportunityStage::won;
    won.stageId = wonId;
    const quarnel::Map map = won.toMap();
    stores.salesOpportunities.record(won.id).put(db(), map);
    enqueueSyncEvent(won.id, repeatableEventId(u"opportunity-won", won.id), map,
                     QStringLiteral("relationship.opportunity.saved"));

    const QString details = oldStageName + QStringLiteral(" → ") + opportunityStageById(wonId).name +
                            QStringLiteral(" · Ticket ") + QString::number(sale.ticketNo);
    const quarnel::Map metadata{{QStringLiteral("saleId"), sale.id},
                                {QStringLiteral("ticketNo"), sale.ticketNo},
                                {QStringLiteral("total"), sale.total},
                                {QStringLiteral("currency"), moneyCurrencyNames.name(sale.currency)}};
    logOpportunityActivity(won, QStringLiteral("Venta realizada"), details, sale.createdAt, metadata);
}

} // namespace velto
