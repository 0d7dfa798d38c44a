#pragma once

#include <QString>

namespace velto {

struct StoreSettings;

// The internal fiscal data as the business data screen shows it.
struct NegocioFiscalFields {
    QString legalName;
    QString rfc;
    QString zip;
    QString regime;

    // The stored data as first shown: the business name while no legal name is captured, "612" for a
    // regime outside the catalogue.
    static NegocioFiscalFields shownFor(const StoreSettings& settings);
    // Compared as the store keeps them: trimmed, the RFC in upper case.
    bool sameAs(const NegocioFiscalFields& other) const;
};

} // namespace velto
