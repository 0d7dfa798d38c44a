/*
 * Gathers what stands between the business, a ticket or a customer and a fiscal document, without
 * changing anything. The ticket's list and the readiness list both begin with the issuer's issues
 * and end with the missing stamping service, so neither is ever empty.
 */
#include "core/count_text.h"
#include "data/invoices/invoice_lines.h"
#include "data/store/velto_store.h"
#include "domain/fiscal/fiscal_validators.h"

#include <algorithm>

namespace velto {

namespace {

const QString serviceMissing = QStringLiteral("Facturación electrónica no configurada");

} // namespace

// Covers settings in which no issuer name is set; setIssuer stores the business name itself when
// the name is blank.
QString VeltoStore::invoiceIssuerName() const {
    const StoreSettings& profile = current.settings;
    return profile.issuerName.isEmpty() ? profile.businessName : profile.issuerName;
}

QList<FiscalIssue> VeltoStore::issuerIssues() const {
    const StoreSettings& profile = current.settings;
    return FiscalValidators::issuer(invoiceIssuerName(), profile.issuerRegime, profile.issuerRfc,
                                    profile.fiscalSeries, profile.issuerZip);
}

QList<FiscalIssue> VeltoStore::cfdiIssuesForSale(const Sale& sale) const {
    QList<FiscalIssue> issues = issuerIssues();
    qint64 lineNumber = 0;
    for (const SaleLine& line : sale.lines) {
        // Counted before the filter, so the number is the line's place on the ticket: if the first
        // line is not invoiced, the next is still "Línea 2".
        ++lineNumber;
        const CatalogItem* item = itemById(line.itemId);
        if (isInvoicedLine(item))
            issues.append(invoiceLineIssues(lineNumber, line, item));
    }
    // stampCfdi drops this entry by its code before deciding whether anything blocks, so the code
    // must stay the same in both places.
    issues.append(
        FiscalIssue{QStringLiteral("fiscal.pac_not_configured"), serviceMissing, std::nullopt, std::nullopt});
    return issues;
}

QStringList VeltoStore::fiscalReadinessIssues() const {
    QStringList texts;
    for (const FiscalIssue& issue : issuerIssues())
        texts.append(issue.message);
    const auto methods = activePaymentMethods();
    // One text stands for all the active methods without a SAT payment form, however many there
    // are.
    if (std::ranges::any_of(
            methods, [](const PaymentMethodDefinition& method) { return method.satFormaPago.isEmpty(); }))
        texts.append(QStringLiteral("clave SAT en métodos de pago"));
    const auto items = businessItems();
    // The text is added only when at least one article is counted.
    if (const auto uncoded = std::ranges::count_if(items, &CatalogItem::requiresFiscalCatalog); uncoded > 0)
        texts.append(countText(uncoded, u"artículo vendible", u"artículos vendibles") +
                     QStringLiteral(" sin ClaveProdServ"));
    texts.append(serviceMissing);
    return texts;
}

bool VeltoStore::customerHasCompleteFiscal(const Customer* customer) const {
    if (!customer)
        return false;
    // Absent fields are handed over as empty text, so the validator judges them like blank ones.
    // The data is complete when it reports nothing; a null customer is incomplete.
    const QString none;
    return FiscalValidators::receptor(customer->cfdiUse.value_or(none), customer->legalName.value_or(none),
                                      customer->taxRegime.value_or(none), customer->rfc.value_or(none),
                                      customer->fiscalZip.value_or(none))
        .isEmpty();
}

} // namespace velto
