/*
 * Derives the fiscal values a form starts with from the stored settings, and tells whether two
 * sets of values differ in more than spacing or RFC letter case.
 */
#include "features/config/negocio_fiscal_fields.h"

#include "data/store/store_state.h"
#include "domain/fiscal/cfdi_catalog.h"

namespace velto {

NegocioFiscalFields NegocioFiscalFields::shownFor(const StoreSettings& settings) {
    return {.legalName = settings.issuerName.isEmpty() ? settings.businessName : settings.issuerName,
            .rfc = settings.issuerRfc,
            .zip = settings.issuerZip,
            .regime =
                CfdiCatalog::isRegime(settings.issuerRegime) ? settings.issuerRegime : QStringLiteral("612")};
}

// " xyz1 " and "XYZ1" are the same RFC, whereas "Ana" and "ANA" are different legal names.
bool NegocioFiscalFields::sameAs(const NegocioFiscalFields& other) const {
    return legalName.trimmed() == other.legalName.trimmed() &&
           rfc.trimmed().toUpper() == other.rfc.trimmed().toUpper() && zip.trimmed() == other.zip.trimmed() &&
           regime.trimmed() == other.regime.trimmed();
}

} // namespace velto
