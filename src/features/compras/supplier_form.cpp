/*
 * Converts between a stored supplier and the texts an editor can hold. SupplierForm::of turns
 * missing values into empty text or a default, and supplierFromForm goes the other way, turning
 * blank text back into missing values. Neither touches the store, so saving the result is left to
 * the caller.
 */
#include "features/compras/supplier_form.h"

#include "core/blank_text.h"

namespace velto {

namespace {

QString supplierText(const std::optional<QString>& value) {
    return value.value_or(QString());
}

// Tells "no number" apart from 0: " 30 " gives 30 and "0" gives 0, while "", "1.5", "30 días" or a
// number too large for 64 bits gives none.
std::optional<qint64> wholeDays(const QString& typed) {
    bool whole = false;
    const qint64 days = typed.trimmed().toLongLong(&whole);
    return whole ? std::optional<qint64>(days) : std::nullopt;
}

} // namespace

SupplierForm SupplierForm::of(const std::optional<Supplier>& stored) {
    SupplierForm form;
    // A new supplier's form already carries the struct's own defaults for country, regime and the
    // active switch.
    if (!stored)
        return form;
    const Supplier& s = *stored;
    form.name = s.name;
    form.contact = supplierText(s.contactName);
    form.phone = supplierText(s.phone);
    form.email = supplierText(s.email);
    form.website = supplierText(s.website);
    form.address1 = supplierText(s.addressLine1);
    form.address2 = supplierText(s.addressLine2);
    form.neighborhood = supplierText(s.neighborhood);
    form.city = supplierText(s.city);
    form.state = supplierText(s.state);
    form.country = s.country.isEmpty() ? QStringLiteral("MEX") : s.country;
    form.rfc = supplierText(s.rfc);
    form.legalName = supplierText(s.legalName);
    form.zip = supplierText(s.fiscalZip);
    form.paymentTerms = s.paymentTermsDays ? QString::number(*s.paymentTermsDays) : QString();
    form.notes = supplierText(s.notes);
    // The default stands in for a missing regime and is then written by supplierFromForm, so
    // opening and saving a supplier without a regime stores "616".
    form.taxRegime = s.taxRegime.value_or(QStringLiteral("616"));
    form.active = s.active;
    return form;
}

// Starts from a fresh Supplier instead of the stored one, so a value the form does not carry comes
// out at its default, not at what was stored before.
Supplier supplierFromForm(const SupplierForm& form, const QString& id) {
    Supplier supplier;
    supplier.id = id;
    supplier.name = form.name.trimmed();
    supplier.phone = trimmedOrNone(form.phone);
    supplier.email = trimmedOrNone(form.email);
    // Upper case is applied only when some text is left after trimming; otherwise the RFC stays
    // unset.
    if (const std::optional<QString> rfc = trimmedOrNone(form.rfc))
        supplier.rfc = rfc->toUpper();
    supplier.legalName = trimmedOrNone(form.legalName);
    supplier.fiscalZip = trimmedOrNone(form.zip);
    supplier.taxRegime = form.taxRegime;
    supplier.contactName = trimmedOrNone(form.contact);
    supplier.website = trimmedOrNone(form.website);
    supplier.addressLine1 = trimmedOrNone(form.address1);
    supplier.addressLine2 = trimmedOrNone(form.address2);
    supplier.neighborhood = trimmedOrNone(form.neighborhood);
    supplier.city = trimmedOrNone(form.city);
    supplier.state = trimmedOrNone(form.state);
    // Trimmed before the test for empty, so a country of blanks also becomes "MEX", and " usa "
    // becomes "USA".
    const QString country = form.country.trimmed().toUpper();
    supplier.country = country.isEmpty() ? QStringLiteral("MEX") : country;
    supplier.paymentTermsDays = wholeDays(form.paymentTerms);
    supplier.notes = trimmedOrNone(form.notes);
    supplier.active = form.active;
    return supplier;
}

} // namespace velto
