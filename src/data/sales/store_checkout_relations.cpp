/*
 * Carries a sale over to the records it settles: the customer, appointment, quote and opportunity,
 * each only when the ticket has one. The writes go through the sale's own transaction, so they
 * stand or fall with it. A won opportunity also queues an event and gets an entry in its activity.
 */
#include "core/clock.h"
#include "data/store/velto_store.h"
#include "domain/services/appointment_service.h"
#include "domain/services/customer_service.h"
#include "domain/services/quote_service.h"

namespace velto {

void VeltoStore::writeSaleRelations(quarnel::Transaction& txn, const Sale& sale, const OpenTicket& ticket) {
    if (ticket.ticketCustomer)
        writeSaleCustomer(txn, sale, ticket);
    if (ticket.ticketAppointment) {
        // Unlike the customer, the appointment and the quote are written from the ticket's copy,
        // which checkout renewed through linkTicket shortly before.
        Appointment appointment = *ticket.ticketAppointment;
        AppointmentService::markCharged(appointment, sale.id);
        stores.appointments.record(appointment.id).put(txn, appointment.toMap());
    }
    if (ticket.ticketQuote) {
        Quote quote = *ticket.ticketQuote;
        QuoteService::markConverted(quote, sale.id);
        stores.quotes.record(quote.id).put(txn, quote.toMap());
    }
    if (ticket.ticketOpportunity)
        markOpportunityWon(txn, *ticket.ticketOpportunity, sale);
}

void VeltoStore::writeSaleCustomer(quarnel::Transaction& txn, const Sale& sale, const OpenTicket& ticket) {
    // Points go to the customer as stored now: the ticket's copy may be older than the record.
    const quarnel::RecordRef record = stores.customers.record(ticket.ticketCustomer->id);
    // Read through the transaction that writes it back, so nothing slips in between. A customer no
    // longer stored is skipped, and the sale still goes through.
    const auto stored = record.get(txn);
    if (!stored)
        return;
    Customer customer = Customer::fromMap(*stored, now());
    // A purchase ends the prospect stage; the flag is only cleared here, never set.
    if (ticket.ticketCustomer->isProspect)
        customer.isProspect = false;
    const StoreSettings& profile = current.settings;
    CustomerService::applySaleLoyalty(customer, profile.loyaltyEnabled, ticket.loyaltyRedeem,
                                      static_cast<double>(profile.loyaltyPesosPerPoint), sale.mxnTotal());
    record.put(txn, customer.toMap());
}

void VeltoStore::markOpportunityWon(quarnel::Transaction& txn, const SalesOpportunity& opportunity,
                                    const Sale& sale) {
    const QString wonId = QStringLiteral("won");
    // Taken from the opportunity as it came in, for the activity text that names the old and the
    // new stage.
    const QString oldStageName = opportunityStageById(opportunity.stageKey()).name;
    SalesOpportunity won = opportunity;
    // The stage is held both as a value and as an id, so the two have to change together.
    won.stage = OpportunityStage::won;
    won.stageId = wonId;
    const quarnel::Map map = won.toMap();
    stores.salesOpportunities.record(won.id).put(txn, map);
    putOutboxInTxn(txn, sale.createdAt, won.id, repeatableEventId(u"opportunity-won", won.id), map,
                   QStringLiteral("relationship.opportunity.saved"));

    const QString details = oldStageName + QStringLiteral(" → ") + opportunityStageById(wonId).name +
                            QStringLiteral(" · Ticket ") + QString::number(sale.ticketNo);
    // Keeps the sale's id and figures as separate values, so that nobody has to read them out of
    // the text.
    const quarnel::Map metadata{{QStringLiteral("saleId"), sale.id},
                                {QStringLiteral("ticketNo"), sale.ticketNo},
                                {QStringLiteral("total"), sale.total},
                                {QStringLiteral("currency"), moneyCurrencyNames.name(sale.currency)}};
    // Dated with the sale's own createdAt, so the sale and its activity share one moment.
    putOpportunityActivity(
        txn, systemActivity(won, QStringLiteral("Venta realizada"), details, sale.createdAt, metadata));
}

} // namespace velto
