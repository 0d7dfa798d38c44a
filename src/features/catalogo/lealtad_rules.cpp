/*
 * Pure functions behind the loyalty page and its cards: they rank customers, pick a contact, read
 * the typed amount and word the programme line, with no state between calls.
 */
#include "features/catalogo/lealtad_rules.h"

#include "core/decimal_text.h"

#include <algorithm>

namespace velto {

namespace {

constexpr std::size_t loyaltyTopLimit = 12;
constexpr std::size_t loyaltyTopFloor = 5;

// Text made of spaces counts as missing; loyaltyContactLine still returns a usable one untrimmed.
bool hasLoyaltyText(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty();
}

} // namespace

std::vector<Customer> loyaltyTopCustomers(const std::vector<Customer>& customers) {
    std::vector<Customer> sorted = customers;
    std::ranges::stable_sort(sorted, std::ranges::greater{}, &Customer::loyaltyPoints);
    std::vector<Customer> shown;
    for (std::size_t index = 0; index < std::min(sorted.size(), loyaltyTopLimit); ++index) {
        // With points 9, 4, 0, 0, 0, 0 the positions 0 to 4 are kept and the sixth customer is
        // dropped.
        if (sorted[index].loyaltyPoints > 0 || index < loyaltyTopFloor)
            shown.push_back(sorted[index]);
    }
    return shown;
}

QString loyaltyContactLine(const Customer& customer) {
    if (hasLoyaltyText(customer.phone))
        return *customer.phone;
    if (hasLoyaltyText(customer.email))
        return *customer.email;
    return QStringLiteral("—");
}

qint64 typedPesosPerPoint(const QString& text) {
    return parseIntegerText(text.trimmed()).value_or(10);
}

QString loyaltyProgrammeLine(bool enabled, const QString& pesosText) {
    if (!enabled)
        return QStringLiteral("Apagado");
    return QStringLiteral("$1 MXN = 1 punto · gana 1 pt cada ") + pesosText + QStringLiteral(" pesos");
}

} // namespace velto
