/*
 * Turns a stored customer into editable texts and choices, and the edited form back into one
 * complete record. On the way in, absent texts become empty ones. On the way out, the record
 * starts blank, takes identity, points and prices from the stored customer and the typed and
 * chosen values from the form; without a stored customer it starts with the given id and time.
 */
#include "features/clientes/customer_form.h"

#include "core/blank_text.h"

namespace velto {

namespace {

QString textOf(const std::optional<QString>& value) {
    return value.value_or(QString());
}

} // namespace

CustomerForm CustomerForm::of(const Customer* stored) {
    // For a new customer the form goes back with the default values of its own members.
    CustomerForm form;
    if (stored == nullptr)
        return form;
    const Customer& c = *stored;
    form.name = c.name;
    form.phone = textOf(c.phone);
    form.email = textOf(c.email);
    form.notes = textOf(c.notes);
    form.address1 = textOf(c.addressLine1);
    form.address2 = textOf(c.addressLine2);
    form.colony = textOf(c.neighborhood);
    form.city = textOf(c.city);
    form.state = textOf(c.state);
    form.country = c.country;
    form.rfc = textOf(c.rfc);
    form.legal = textOf(c.legalName);
    form.zip = textOf(c.fiscalZip);
    // A customer without a code takes these on opening, and the next save stores them even if
    // nobody touched the boxes.
    form.taxRegime = c.taxRegime.value_or(QStringLiteral("616"));
    form.cfdiUse = c.cfdiUse.value_or(QStringLiteral("S01"));
    form.channel = c.preferredChannel;
    form.birthday = c.birthday;
    form.appointmentMessages = c.allowAppointmentMessages;
    form.offers = c.allowOffers;
    form.specialMoments = c.allowSpecialMoments;
    form.serviceChat = c.allowServiceChat;
    form.doNotContact = c.doNotContact;
    return form;
}

Customer customerFromForm(const CustomerForm& form, const Customer* stored, const QString& newId,
                          const DateTime& now) {
    // This is not a copy of the stored record: a field that is neither set from the form nor
    // carried over here is lost on save, so a new field in Customer needs a line in this function.
    Customer customer;
    if (stored != nullptr) {
        customer.id = stored->id;
        customer.loyaltyPoints = stored->loyaltyPoints;
        customer.defaultPriceListId = stored->defaultPriceListId;
        customer.productPriceRules = stored->productPriceRules;
        customer.relationshipStartedAt = stored->relationshipStartedAt;
        customer.serverVersion = stored->serverVersion;
    } else {
        customer.id = newId;
        customer.relationshipStartedAt = now;
    }
    customer.name = form.name.trimmed();
    customer.phone = trimmedOrNone(form.phone);
    customer.email = trimmedOrNone(form.email);
    customer.notes = trimmedOrNone(form.notes);
    customer.addressLine1 = trimmedOrNone(form.address1);
    customer.addressLine2 = trimmedOrNone(form.address2);
    customer.neighborhood = trimmedOrNone(form.colony);
    customer.city = trimmedOrNone(form.city);
    customer.state = trimmedOrNone(form.state);
    customer.legalName = trimmedOrNone(form.legal);
    customer.fiscalZip = trimmedOrNone(form.zip);
    // " usa " becomes "USA", and blank text becomes "MEX".
    const QString country = form.country.trimmed().toUpper();
    customer.country = country.isEmpty() ? QStringLiteral("MEX") : country;
    // Left unset when there is no text, which also clears a stored value, because the record
    // started blank.
    if (const std::optional<QString> rfc = trimmedOrNone(form.rfc))
        customer.rfc = rfc->toUpper();
    customer.taxRegime = form.taxRegime;
    customer.cfdiUse = form.cfdiUse;
    customer.preferredChannel = form.channel;
    customer.birthday = form.birthday;
    customer.allowAppointmentMessages = form.appointmentMessages;
    customer.allowOffers = form.offers;
    customer.allowSpecialMoments = form.specialMoments;
    customer.allowServiceChat = form.serviceChat;
    customer.doNotContact = form.doNotContact;
    // A save through the form ends the prospect state, also for a customer stored as a prospect.
    customer.isProspect = false;
    return customer;
}

} // namespace velto
