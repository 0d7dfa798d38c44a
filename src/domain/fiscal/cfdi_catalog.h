#pragma once

#include <QString>
#include <QStringView>
#include <span>

namespace velto {

// One entry of a SAT catalogue: its code and its Spanish label.
struct CfdiCatalogEntry {
    const char* code;
    const char* label; // UTF-8
};

// The SAT catalogues of CFDI 4.0 that the system knows, in catalogue order.
class CfdiCatalog {
public:
    CfdiCatalog() = delete;

    static std::span<const CfdiCatalogEntry> regimes();
    static std::span<const CfdiCatalogEntry> uses();
    static std::span<const CfdiCatalogEntry> paymentForms();

    // Exact lookups: the code is not trimmed.
    static bool isRegime(QStringView code);
    static bool isUse(QStringView code);

    // "<code> <label>" when the code, exactly as passed, is in the catalogue; otherwise the code alone.
    static QString regimeLabel(const QString& code);
    static QString useLabel(const QString& code);
    static QString paymentFormLabel(const QString& code);
};

} // namespace velto
