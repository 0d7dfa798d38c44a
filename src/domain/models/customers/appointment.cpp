/*
 * Holds the stored form of an appointment and derives its end from start and length. The end is
 * not stored, so it follows whenever either of them changes.
 */
#include "domain/models/customers/appointment.h"

#include "domain/support/map_reader.h"

namespace velto {

// Minutes are multiplied by 60 because addSeconds takes seconds: a 10:00 start with 45 minutes
// ends at 10:45. The default length applies only when none is stated; a stated 0 ends at the
// start. Extra services do not lengthen the result.
DateTime Appointment::endAt() const {
    return startAt.addSeconds(durationMinutes.value_or(defaultDurationMinutes) * 60);
}

// Everything but the start is carried over, including the id, status, client confirmation and
// message time. A caller for whom the new time makes these outdated must reset them itself.
Appointment Appointment::copyWith(const DateTime& newStartAt) const {
    Appointment copy = *this;
    copy.startAt = newStartAt;
    return copy;
}

Appointment Appointment::fromMap(const Map& map) {
    const MapReader r(map);
    Appointment appointment;
    appointment.id = r.text(u"id");
    appointment.serviceItemId = r.text(u"serviceItemId");
    appointment.startAt = r.dateTime(u"startAt");
    // Id, service, start and status are read without a default, while the links to customer,
    // staff, place and sale may be none.
    appointment.status = r.strictEnum(u"status", appointmentStatusNames);
    appointment.opportunityId = r.optTextOrNone(u"opportunityId");
    appointment.customerId = r.optTextOrNone(u"customerId");
    appointment.staffId = r.optTextOrNone(u"staffId");
    appointment.placeId = r.optTextOrNone(u"placeId");
    appointment.staffName = r.optTextOrNone(u"staffName");
    appointment.saleId = r.optTextOrNone(u"saleId");
    appointment.room = r.optTextOrNone(u"room");
    appointment.notes = r.optTextOrNone(u"notes");
    appointment.visitAddress = r.optTextOrNone(u"visitAddress");
    appointment.extraServiceIds = textsOf(r.optList(u"extraServiceIds"));
    appointment.durationMinutes = optWholeNumber(r, u"durationMinutes");
    // A missing confirmation counts as "none", but a stored value goes through the strict parser,
    // with no default to replace an unknown name.
    appointment.clientConfirm =
        clientConfirmStatusNames.parseStrict(r.optText(u"clientConfirm", QStringLiteral("none")));
    appointment.whatsappSentAt = r.optDateTime(u"whatsappSentAt");
    return appointment;
}

// Keys must match those in fromMap; the calculated end is left out because endAt() derives it.
Map Appointment::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("startAt"), startAt)
        .add(QStringLiteral("serviceItemId"), serviceItemId)
        .add(QStringLiteral("status"), appointmentStatusNames.name(status))
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("staffId"), staffId)
        .add(QStringLiteral("placeId"), placeId)
        .add(QStringLiteral("staffName"), staffName)
        .add(QStringLiteral("saleId"), saleId)
        .add(QStringLiteral("room"), room)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("durationMinutes"), durationMinutes)
        .add(QStringLiteral("visitAddress"), visitAddress)
        .add(QStringLiteral("clientConfirm"), clientConfirmStatusNames.name(clientConfirm))
        .add(QStringLiteral("whatsappSentAt"), whatsappSentAt)
        .add(QStringLiteral("opportunityId"), opportunityId)
        .add(QStringLiteral("extraServiceIds"), textList(extraServiceIds))
        .take();
}

} // namespace velto
