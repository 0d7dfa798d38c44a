/*
 * Checks the tax data of the two parties to a CFDI and reports problems as a list of issues. The
 * issuer and receptor methods combine the single-field checks, which return either one issue or
 * nothing, and add rules of their own. Input is normalised only for the comparison: the caller's
 * strings aren't changed, so cleaned values must be obtained through the normalising methods. An
 * empty list means that no rule was broken.
 */
#include "domain/fiscal/fiscal_validators.h"

#include "domain/fiscal/cfdi_catalog.h"

#include <QRegularExpression>

namespace velto {

namespace {

// The SAT's RFC for sales to the general public and what it demands of the rest of the receptor.
const QString genericRfc = QStringLiteral("XAXX010101000");
// Written without an accent, and normalizeName keeps accents: "Público en general" becomes
// "PÚBLICO EN GENERAL" and doesn't match.
const QString genericName = QStringLiteral("PUBLICO EN GENERAL");
// This code and the use below are also rows of the catalogue tables, but nothing ties them
// together; a change in one place needs a look at the other.
const QString genericRegime = QStringLiteral("616");
const QString genericUse = QStringLiteral("S01");

// Whole-text patterns; [0-9] because only ASCII digits are valid here.
const QRegularExpression& rfcPattern() {
    // Three or four letters, six digits and three final characters give 12 or 13 in all. As a
    // function-local static, the pattern is compiled once, on the first call.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-ZÑ&]{3,4}[0-9]{6}[A-Z0-9]{3}")));
    return pattern;
}

const QRegularExpression& zipPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{5}")));
    return pattern;
}

const QRegularExpression& whiteSpaceRuns() {
    // Every Unicode white space, the no-break space included, not only the ASCII ones.
    static const QRegularExpression pattern(QStringLiteral("\\s+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Leaves itemId and field unset, since these checks concern a party and not a concept.
FiscalIssue issue(const QString& code, const QString& message) {
    return FiscalIssue{code, message, std::nullopt, std::nullopt};
}

void appendIf(QList<FiscalIssue>& issues, const std::optional<FiscalIssue>& found) {
    if (found)
        issues.append(*found);
}

} // namespace

QString FiscalValidators::normalizeRfc(const QString& rfc) {
    // Inner blanks go too, so "xaxx 010101 000" becomes "XAXX010101000"; hyphens stay and make the
    // length check fail.
    return rfc.trimmed().toUpper().remove(whiteSpaceRuns());
}

QString FiscalValidators::normalizeName(const QString& name) {
    // A name of white space alone ends up empty, which is how issuer and receptor detect a missing
    // name.
    return name.trimmed().replace(whiteSpaceRuns(), QStringLiteral(" ")).toUpper();
}

std::optional<FiscalIssue> FiscalValidators::rfcStructure(const QString& rfc, const QString& role) {
    // The checks run from general to specific and stop at the first failure, so the user gets one
    // message per RFC.
    const QString normalized = normalizeRfc(rfc);
    if (normalized.isEmpty())
        return issue(QStringLiteral("fiscal.%1.rfc_required").arg(role),
                     QStringLiteral("RFC del %1 es obligatorio").arg(role));
    // The pattern below would refuse other lengths as well; testing the length first gives the
    // more precise message.
    if (normalized.size() != 12 && normalized.size() != 13)
        return issue(QStringLiteral("fiscal.%1.rfc_length").arg(role),
                     QStringLiteral("RFC del %1 debe tener 12 (moral) o 13 (física) caracteres").arg(role));
    if (!rfcPattern().match(normalized).hasMatch())
        return issue(QStringLiteral("fiscal.%1.rfc_format").arg(role),
                     QStringLiteral("RFC del %1 tiene formato inválido").arg(role));
    return std::nullopt;
}

std::optional<FiscalIssue> FiscalValidators::zip(const QString& zip, const QString& label) {
    // Surrounding blanks are tolerated, but "1234" and "12 345" both fail. Only the shape is
    // tested, not whether the postal code exists.
    if (zipPattern().match(zip.trimmed()).hasMatch())
        return std::nullopt;
    return issue(QStringLiteral("fiscal.zip_invalid"),
                 label + QStringLiteral(" debe ser exactamente 5 dígitos"));
}

std::optional<FiscalIssue> FiscalValidators::regime(const QString& code) {
    if (CfdiCatalog::isRegime(code.trimmed()))
        return std::nullopt;
    return issue(QStringLiteral("fiscal.regime_invalid"),
                 QStringLiteral("Régimen fiscal no está en el catálogo CFDI 4.0"));
}

std::optional<FiscalIssue> FiscalValidators::use(const QString& code) {
    if (CfdiCatalog::isUse(code.trimmed()))
        return std::nullopt;
    return issue(QStringLiteral("fiscal.use_invalid"),
                 QStringLiteral("UsoCFDI no está en el catálogo CFDI 4.0"));
}

// The parameters are all strings, so a swapped pair still compiles. The names regimeCode and
// zipCode keep the regime and zip checks callable in the body; parameters called regime or zip
// would hide them.
QList<FiscalIssue> FiscalValidators::issuer(const QString& name, const QString& regimeCode,
                                            const QString& rfc, const QString& series,
                                            const QString& zipCode) {
    QList<FiscalIssue> issues;
    // The role becomes part of the code, as in "fiscal.emisor.rfc_required". A bad RFC doesn't
    // stop the remaining checks here, unlike in receptor.
    appendIf(issues, rfcStructure(rfc, QStringLiteral("emisor")));
    if (normalizeName(name).isEmpty())
        issues.append(issue(QStringLiteral("fiscal.issuer.name_required"),
                            QStringLiteral("Nombre o razón social del emisor es obligatorio")));
    appendIf(issues, zip(zipCode, QStringLiteral("CP de expedición")));
    appendIf(issues, regime(regimeCode));
    if (series.trimmed().isEmpty())
        issues.append(issue(QStringLiteral("fiscal.issuer.series_required"),
                            QStringLiteral("Serie fiscal es obligatoria")));
    return issues;
}

QList<FiscalIssue> FiscalValidators::receptor(const QString& cfdiUse, const QString& name,
                                              const QString& regimeCode, const QString& rfc,
                                              const QString& zipCode) {
    // The RFC decides which rules apply to the other fields, so without a well-formed one only its
    // own issue is returned.
    if (std::optional<FiscalIssue> rfcIssue = rfcStructure(rfc))
        return {*rfcIssue};

    const QString zipLabel = QStringLiteral("CP fiscal del receptor");
    const QString normalizedName = normalizeName(name);
    QList<FiscalIssue> issues;
    // Both sides must be in normal form: the constant already is, and the input is normalised
    // again because rfcStructure returns only issues, not the cleaned text.
    if (normalizeRfc(rfc) == genericRfc) {
        // The general public has fixed data; the catalogues are not consulted on this path.
        if (normalizedName != genericName)
            issues.append(
                issue(QStringLiteral("fiscal.receptor.generic_name"),
                      QStringLiteral("RFC genérico exige nombre fiscal exacto: PUBLICO EN GENERAL")));
        appendIf(issues, zip(zipCode, zipLabel));
        if (regimeCode.trimmed() != genericRegime)
            issues.append(issue(QStringLiteral("fiscal.receptor.generic_regime"),
                                QStringLiteral("RFC genérico exige régimen 616")));
        if (cfdiUse.trimmed() != genericUse)
            issues.append(issue(QStringLiteral("fiscal.receptor.generic_use"),
                                QStringLiteral("RFC genérico sólo admite UsoCFDI S01")));
        // Returning here keeps the ordinary rules from reporting the same field twice, for
        // instance an unknown regime.
        return issues;
    }

    if (normalizedName.isEmpty())
        issues.append(issue(QStringLiteral("fiscal.receptor.name_required"),
                            QStringLiteral("Nombre fiscal exacto del receptor es obligatorio")));
    appendIf(issues, zip(zipCode, zipLabel));
    appendIf(issues, regime(regimeCode));
    // Regime and use are each looked up in their own catalogue; whether the two fit together isn't
    // tested.
    appendIf(issues, use(cfdiUse));
    return issues;
}

} // namespace velto
