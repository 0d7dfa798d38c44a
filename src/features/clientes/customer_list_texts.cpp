/*
 * Decides whether a customer passes the search and makes the short texts its row shows, with a
 * fallback where a value is missing.
 */
#include "features/clientes/customer_list_texts.h"

#include "domain/models/customers/customer.h"

#include <QStringList>

namespace velto {

namespace {

const QString noValue = QStringLiteral("—");

bool hasText(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

} // namespace

bool customerMatches(const QString& lowerName, const Customer& customer, const QString& lowerQuery) {
    if (lowerQuery.isEmpty())
        return true;
    // The name arrives already lowered, so a caller filtering many customers lowers each name once
    // and not at every keystroke. A customer without a phone can match by name only.
    return lowerName.contains(lowerQuery) || (customer.phone && customer.phone->contains(lowerQuery));
}

QString customerContactText(const Customer& customer) {
    QStringList lines;
    if (hasText(customer.phone))
        lines.append(*customer.phone);
    if (hasText(customer.email))
        lines.append(*customer.email);
    return lines.isEmpty() ? noValue : lines.join(u'\n');
}

QString customerFiscalText(const Customer& customer) {
    return hasText(customer.rfc) ? *customer.rfc : noValue;
}

QString customerInitial(const QString& name) {
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

} // namespace velto
