#pragma once

#include "domain/models/purchasing/supplier.h"

#include <QString>

namespace velto {

// What the supplier editor holds: the texts as typed, the chosen regime and the active switch.
struct SupplierForm {
    QString name, contact, phone, email, website;
    QString address1, address2, neighborhood, city, state, country = QStringLiteral("MEX");
    QString rfc, legalName, zip, paymentTerms, notes;
    QString taxRegime = QStringLiteral("616");
    bool active = true;

    // The form for the stored supplier, or the empty form of a new one.
    static SupplierForm of(const std::optional<Supplier>& stored);
};

// The record a save writes under `id`: the texts trimmed (empty ones none, the RFC and country in upper
// case, the country "MEX" when empty), the payment term only when it reads as a whole number.
Supplier supplierFromForm(const SupplierForm& form, const QString& id);

} // namespace velto
