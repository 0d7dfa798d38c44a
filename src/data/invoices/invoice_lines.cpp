/*
 * Settles which invoicing codes a ticket line carries and reports those that would keep it from
 * being stamped. The concept and the issue list both resolve the codes through
 * InvoiceLineCodes::of, so they follow the same precedence of line over article. Nothing here
 * keeps state or writes, and a null article is accepted throughout.
 */
#include "data/invoices/invoice_lines.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace velto {

namespace {

// The SAT unit codes and tax objects a concept may carry.
constexpr std::array unitCodes{u"H87", u"E48", u"ACT", u"KGM", u"LTR", u"MTR", u"XBX"};
// Kept as text because the leading zero is part of the code: "1" does not match "01".
constexpr std::array taxObjects{u"01", u"02", u"03", u"04", u"05", u"06"};

// The comparison is exact, letter case included: "h87" is not "H87". Callers trim the code first.
template <std::size_t N> bool isOneOf(const std::array<const char16_t*, N>& codes, const QString& code) {
    return std::ranges::any_of(codes, [&](const char16_t* known) { return code == QStringView(known); });
}

// The pattern is anchored, so the whole text must be eight digits: "01010101" passes, "0101010"
// and "01010101A" do not. It is static so that it is built once.
bool isProductServiceCode(const QString& code) {
    static const QRegularExpression eightDigits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{8}")));
    return eightDigits.match(code).hasMatch();
}

// Puts the line's number and name before the text, as in "Línea 2 (Corte): ", so that issues of
// several lines can be told apart. Both values go through one arg call, so a name that itself
// contains "%1" is left as it is.
FiscalIssue lineIssue(qint64 lineNumber, const SaleLine& line, const QString& code, const QString& field,
                      const QString& text) {
    return FiscalIssue{code,
                       QStringLiteral("Línea %1 (%2): ").arg(QString::number(lineNumber), line.name) + text,
                       line.itemId, field};
}

} // namespace

// Presence decides, not content: a code set on the line wins even when it is blank, and the
// article's is then not consulted. Such a blank code shows up in invoiceLineIssues.
InvoiceLineCodes InvoiceLineCodes::of(const SaleLine& line, const CatalogItem* item) {
    InvoiceLineCodes codes;
    codes.productServiceCode = line.cfdiProductServiceCode.value_or(
        item ? item->cfdiProductServiceCode.value_or(QString()) : QString());
    codes.unitCode = line.cfdiUnitCode.value_or(item ? item->cfdiUnitCode : QString());
    // The unit name may stay absent, so the optional itself is passed on instead of an empty text.
    codes.unitName = line.cfdiUnitName ? line.cfdiUnitName : (item ? item->cfdiUnitName : std::nullopt);
    codes.taxObject = line.cfdiTaxObject.value_or(item ? item->cfdiTaxObject : QString());
    // A rate of 0 set on the line is kept and does not fall back to the article's.
    codes.ivaRate = line.cfdiIvaRate.value_or(item ? item->cfdiIvaRate : 0.0);
    return codes;
}

// An article gone from the catalogue was still sold, so its line is invoiced.
bool isInvoicedLine(const CatalogItem* item) {
    return item == nullptr || item->sellable;
}

// The index is passed on as given; invoiceSale counts it from 0, unlike the line numbers in the
// issues.
FiscalConceptSnapshot invoiceConcept(qint64 lineIndex, const SaleLine& line, const CatalogItem* item) {
    const InvoiceLineCodes codes = InvoiceLineCodes::of(line, item);
    return FiscalConceptSnapshot::build(lineIndex, line.itemId, codes.productServiceCode, codes.unitCode,
                                        codes.unitName, line.name, line.qty, line.unitPrice, codes.taxObject,
                                        codes.ivaRate);
}

// The three codes are tested independently, so a line can return up to three issues at once; an
// empty list means its codes pass.
QList<FiscalIssue> invoiceLineIssues(qint64 lineNumber, const SaleLine& line, const CatalogItem* item) {
    const InvoiceLineCodes codes = InvoiceLineCodes::of(line, item);
    QList<FiscalIssue> issues;
    if (!isProductServiceCode(codes.productServiceCode.trimmed()))
        issues.append(lineIssue(lineNumber, line, QStringLiteral("fiscal.concept.clave_prod_serv"),
                                QStringLiteral("cfdiProductServiceCode"),
                                QStringLiteral("falta ClaveProdServ de 8 dígitos")));
    if (!isOneOf(unitCodes, codes.unitCode.trimmed()))
        issues.append(lineIssue(lineNumber, line, QStringLiteral("fiscal.unit_invalid"),
                                QStringLiteral("cfdiUnitCode"),
                                QStringLiteral("ClaveUnidad no está en el catálogo CFDI 4.0")));
    const QString taxObject = codes.taxObject.trimmed();
    // A blank tax object has its own issue code, apart from an unknown one, and no default is
    // filled in.
    if (taxObject.isEmpty())
        issues.append(lineIssue(lineNumber, line, QStringLiteral("fiscal.tax_object_required"),
                                QStringLiteral("cfdiTaxObject"),
                                QStringLiteral("Objeto de impuesto es obligatorio; no se asume 01")));
    else if (!isOneOf(taxObjects, taxObject))
        issues.append(lineIssue(lineNumber, line, QStringLiteral("fiscal.tax_object_invalid"),
                                QStringLiteral("cfdiTaxObject"),
                                QStringLiteral("Objeto de impuesto inválido")));
    return issues;
}

} // namespace velto
