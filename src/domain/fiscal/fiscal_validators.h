#pragma once

#include "domain/fiscal/fiscal_issue.h"

#include <QList>
#include <optional>

namespace velto {

// Checks of the issuer and receptor data of a CFDI 4.0 document. They never throw: every problem
// comes back as a FiscalIssue.
class FiscalValidators {
public:
    FiscalValidators() = delete;

    // Trimmed, upper case, without any white space.
    static QString normalizeRfc(const QString& rfc);
    // Trimmed, runs of white space collapsed to one blank, upper case (accents kept).
    static QString normalizeName(const QString& name);

    // role names the party in the code and the message: "receptor" or "emisor".
    static std::optional<FiscalIssue> rfcStructure(const QString& rfc,
                                                   const QString& role = QStringLiteral("receptor"));
    // label names the field in the message, e.g. "CP fiscal del receptor".
    static std::optional<FiscalIssue> zip(const QString& zip, const QString& label);
    static std::optional<FiscalIssue> regime(const QString& code);
    static std::optional<FiscalIssue> use(const QString& code);

    static QList<FiscalIssue> issuer(const QString& name, const QString& regime, const QString& rfc,
                                     const QString& series, const QString& zip);
    static QList<FiscalIssue> receptor(const QString& cfdiUse, const QString& name, const QString& regime,
                                       const QString& rfc, const QString& zip);
};

} // namespace velto
