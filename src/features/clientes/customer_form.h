#pragma once

#include "domain/models/customers/customer.h"

#include <QString>
#include <optional>

namespace velto {

// What the customer editor holds: the texts as typed, the chosen codes and the switches.
struct CustomerForm {
    QString name, phone, email, notes;
    QString address1, address2, colony, city, state, country = QStringLiteral("MEX");
    QString rfc, legal, zip;
    QString taxRegime = QStringLiteral("616");
    QString cfdiUse = QStringLiteral("S01");
    ContactChannel channel = ContactChannel::whatsapp;
    std::optional<DateTime> birthday;
    bool appointmentMessages = true;
    bool offers = false;
    bool specialMoments = false;
    bool serviceChat = true;
    bool doNotContact = false;

    // The form for the stored customer, or the empty form of a new one.
    static CustomerForm of(const Customer* stored);
};

// The record a save writes: the form's values trimmed (empty texts absent, the country "MEX" when
// empty and in upper case, the RFC in upper case), never a prospect, with what the form does not show
// carried over from the stored customer. A new customer takes `newId` and starts its relationship now.
Customer customerFromForm(const CustomerForm& form, const Customer* stored, const QString& newId,
                          const DateTime& now);

} // namespace velto
