/*
 * Stores the business's issuer data and its invoice series. Both setters demand a signed-in admin
 * before touching anything, then tidy the text, change the settings in memory, store each value
 * under its key and signal the change last.
 */
#include "data/store/velto_store.h"

namespace velto {

void VeltoStore::setIssuer(const QString& name, const QString& regime, const QString& rfc,
                           const QString& zip) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el admin captura los datos fiscales del negocio"));
    StoreSettings& profile = current.settings;
    const QString trimmedName = name.trimmed();
    const QString trimmedRegime = regime.trimmed();
    profile.issuerRfc = rfc.trimmed().toUpper();
    // The fallback is stored as the issuer name itself, not looked up again later.
    profile.issuerName = trimmedName.isEmpty() ? profile.businessName : trimmedName;
    profile.issuerZip = zip.trimmed();
    // A blank regime is stored as "612".
    profile.issuerRegime = trimmedRegime.isEmpty() ? QStringLiteral("612") : trimmedRegime;
    putSetting(QStringLiteral("issuer_rfc"), profile.issuerRfc);
    putSetting(QStringLiteral("issuer_name"), profile.issuerName);
    putSetting(QStringLiteral("issuer_zip"), profile.issuerZip);
    putSetting(QStringLiteral("issuer_regime"), profile.issuerRegime);
    emit changed();
}

void VeltoStore::setFiscalSeries(const QString& series) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador configura facturación"));
    // " a " becomes "A"; a blank series is stored as empty text.
    current.settings.fiscalSeries = series.trimmed().toUpper();
    putSetting(QStringLiteral("fiscal_series"), current.settings.fiscalSeries);
    emit changed();
}

} // namespace velto
