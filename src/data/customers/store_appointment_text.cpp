/*
 * Builds the Spanish WhatsApp message asking a customer to confirm a held appointment; it neither
 * sends nor saves anything.
 */
#include "core/format.h"
#include "data/store/velto_store.h"

namespace velto {

QString VeltoStore::holdWhatsAppText(const Appointment& appointment) const {
    // A customer not found leaves the greeting without a name, and a service not found reads
    // "servicio", so a message always results.
    const Customer* customer = customerById(appointment.customerId);
    const CatalogItem* service = itemById(appointment.serviceItemId);
    const qint64 minutes = appointment.durationMinutes.value_or(Appointment::defaultDurationMinutes);
    return QStringLiteral("Hola ") + (customer ? customer->name : QString()) +
           QStringLiteral(", apartamos tu cita ") + formatDateTime(appointment.startAt) +
           QStringLiteral(" \u2014 ") + (service ? service->name : QStringLiteral("servicio")) +
           QStringLiteral(" con ") + staffLabel(appointment) + QStringLiteral(" en ") +
           placeLabel(appointment) + QStringLiteral(". Duración ") + QString::number(minutes) +
           QStringLiteral(" min. ¿Me confirmas por este WhatsApp? \u2014 ") + current.settings.businessName;
}

} // namespace velto
