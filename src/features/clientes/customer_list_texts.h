#pragma once

#include <QString>

namespace velto {

class Customer;

// Whether the customer passes the search: its name in lower case or its phone as stored contains the
// query, itself already in lower case. An empty query keeps everyone; accents are not folded.
bool customerMatches(const QString& lowerName, const Customer& customer, const QString& lowerQuery);

// The phone and then the e-mail, each only when not empty, on two lines; "—" when neither is there.
QString customerContactText(const Customer& customer);
// The RFC, or "—" when it is missing or empty.
QString customerFiscalText(const Customer& customer);
// What the avatar shows: the name's first character in upper case, "?" for an empty name.
QString customerInitial(const QString& name);

} // namespace velto
