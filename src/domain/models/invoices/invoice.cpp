/*
 * Decides whether an invoice counts as stamped and turns invoices into key-value maps and back.
 * Reading starts from a fresh Invoice, whose initial values serve as fallbacks for several fields.
 * The concept lines are converted by FiscalConceptSnapshot and nested in the invoice's own map.
 * The stamped state isn't written itself: it follows from the status and the uuid, so both must
 * survive the round trip.
 */
#include "domain/models/invoices/invoice.h"

#include "domain/support/map_reader.h"

namespace velto {

// Needs both the status and a uuid. An invoice marked stamped whose uuid is empty or only blanks
// doesn't count, so code that relies on this can expect a uuid to be there.
bool Invoice::isStamped() const {
    return status == InvoiceStatus::stamped && !uuid.trimmed().isEmpty();
}

Invoice Invoice::fromMap(const Map& map) {
    const MapReader r(map);
    Invoice invoice;
    invoice.id = r.text(u"id");
    invoice.saleId = r.text(u"saleId");
    invoice.createdAt = r.dateTime(u"createdAt");
    invoice.folio = r.optInteger(u"folio", 0);
    invoice.uuid = r.optText(u"uuid");
    invoice.currency = readCurrency(r.raw(u"currency"));
    // The fallback rate of 1 leaves amounts unchanged when multiplied. The totals are read
    // independently of it: with a total of 100, a rate of 17 and no totalMxn, totalMxn is 0 and
    // not 1700.
    invoice.exchangeRate = r.optNumber(u"exchangeRate", 1);
    invoice.total = r.optNumber(u"total", 0);
    invoice.totalMxn = r.optNumber(u"totalMxn", 0);
    invoice.issuerRfc = r.optText(u"issuerRfc");
    invoice.issuerName = r.optText(u"issuerName");
    invoice.issuerZip = r.optTextOrNone(u"issuerZip");
    invoice.issuerRegime = r.optTextOrNone(u"issuerRegime");
    // Where a field is passed as its own fallback, it still holds the initial value from the class
    // at that point. This works only because `invoice` is new; filling an existing invoice this
    // way would let old values through.
    invoice.receptorRfc = r.optText(u"receptorRfc", invoice.receptorRfc);
    invoice.receptorName = r.optText(u"receptorName", invoice.receptorName);
    invoice.receptorZip = r.optTextOrNone(u"receptorZip");
    invoice.receptorRegime = r.optTextOrNone(u"receptorRegime");
    invoice.cfdiUse = r.optText(u"cfdiUse", invoice.cfdiUse);
    invoice.paymentMethod = r.optText(u"paymentMethod", invoice.paymentMethod);
    invoice.paymentForm = r.optText(u"paymentForm", invoice.paymentForm);
    invoice.email = r.optTextOrNone(u"email");
    // The status is read through parseInvoiceStatus, while toMap writes it with
    // invoiceStatusNames. A new status must be known to both, or it won't come back as it was
    // written.
    invoice.status = parseInvoiceStatus(r.optText(u"status"));
    // The reason stays optional, without a fallback, because a default would state a cancellation
    // reason that nobody chose.
    invoice.cancelReason = optEnumOrNone(r, u"cancelReason", cfdiCancelReasonNames);
    invoice.cancelledAt = optLenientDateTime(r, u"cancelledAt");
    invoice.cancelledByName = r.optTextOrNone(u"cancelledByName");
    invoice.substituteUuid = r.optTextOrNone(u"substituteUuid");
    invoice.documentKind = r.optText(u"documentKind", invoice.documentKind);
    invoice.cloudDocumentId = r.optTextOrNone(u"cloudDocumentId");
    invoice.idempotencyKey = r.optTextOrNone(u"idempotencyKey");
    invoice.stampedAt = optLenientDateTime(r, u"stampedAt");
    invoice.concepts = mapElementsOf<FiscalConceptSnapshot>(r.raw(u"concepts"));
    return invoice;
}

// Optional fields are passed on even when empty, and enums are written by name rather than by
// number, so reordering an enum's values doesn't change the meaning of saved invoices.
Map Invoice::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("saleId"), saleId)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("folio"), folio)
        .add(QStringLiteral("uuid"), uuid)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("exchangeRate"), exchangeRate)
        .add(QStringLiteral("total"), total)
        .add(QStringLiteral("totalMxn"), totalMxn)
        .add(QStringLiteral("issuerRfc"), issuerRfc)
        .add(QStringLiteral("issuerName"), issuerName)
        .add(QStringLiteral("issuerZip"), issuerZip)
        .add(QStringLiteral("issuerRegime"), issuerRegime)
        .add(QStringLiteral("receptorRfc"), receptorRfc)
        .add(QStringLiteral("receptorName"), receptorName)
        .add(QStringLiteral("receptorZip"), receptorZip)
        .add(QStringLiteral("receptorRegime"), receptorRegime)
        .add(QStringLiteral("cfdiUse"), cfdiUse)
        .add(QStringLiteral("paymentMethod"), paymentMethod)
        .add(QStringLiteral("paymentForm"), paymentForm)
        .add(QStringLiteral("email"), email)
        .add(QStringLiteral("status"), invoiceStatusNames.name(status))
        .add(QStringLiteral("cancelReason"), nameOrNull(cfdiCancelReasonNames, cancelReason))
        .add(QStringLiteral("cancelledAt"), cancelledAt)
        .add(QStringLiteral("cancelledByName"), cancelledByName)
        .add(QStringLiteral("substituteUuid"), substituteUuid)
        .add(QStringLiteral("documentKind"), documentKind)
        .add(QStringLiteral("cloudDocumentId"), cloudDocumentId)
        .add(QStringLiteral("idempotencyKey"), idempotencyKey)
        .add(QStringLiteral("stampedAt"), stampedAt)
        .add(QStringLiteral("concepts"), mapsOf(concepts))
        .take();
}

} // namespace velto
