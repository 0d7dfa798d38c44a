/*
 * Mirrors the settings store, one text record per key, into current.settings and current.rates.
 * ensureSettings fills both and falls back to defaults where a record is missing. The setters
 * change the value in memory, write it through putSetting and then notify, either by changed() or
 * by reload(). Access goes through db(), which throws a StateError until the store has been
 * started.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/store/setting_value.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// A setting is a map with the single field "value", always text, so numbers and flags are turned
// into text before they are written.
quarnel::Map settingRecord(const QString& value) {
    return quarnel::Map{{QStringLiteral("value"), value}};
}

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void VeltoStore::putSetting(const QString& key, const QString& value) {
    putSetting(db(), key, value);
}

void VeltoStore::putSetting(quarnel::DatabaseClient& client, const QString& key, const QString& value) const {
    stores.settings.record(key).put(client, settingRecord(value));
}

// The default is made only when no text is stored, and it is written at once. A generated value
// such as the business id therefore stays the same at later starts.
QString VeltoStore::ensureSetting(const QString& key, const std::function<QString()>& makeDefault) {
    if (auto stored = SettingValue(stores.settings.record(key).get(db())).text())
        return *stored;
    const QString value = makeDefault();
    putSetting(key, value);
    return value;
}

void VeltoStore::ensureSettings() {
    const auto read = [this](const char* key) {
        return SettingValue(stores.settings.record(QString::fromLatin1(key)).get(db()));
    };
    StoreSettings& profile = current.settings;
    profile.businessId = ensureSetting(QStringLiteral("business_id"), [] { return newUuid(); });
    profile.businessName =
        ensureSetting(QStringLiteral("business_name"), [] { return QStringLiteral("Mi negocio"); });
    const SettingValue kind = read("business_kind");
    // Only a missing record is written. The kind was read before this write, so on a first start
    // its text is still empty and the parse below falls back to retail, the value just stored.
    if (!kind.exists())
        putSetting(QStringLiteral("business_kind"), businessKindNames.name(BusinessKind::retail));
    profile.businessKind = businessKindNames.parse(kind.text().value_or(QString()), BusinessKind::retail);

    ExchangeRates& rates = current.rates;
    // A missing rate keeps the one already in memory, which is the 18.0 of ExchangeRates on a
    // first read. The dates have no such fallback: without a stored day they become empty.
    rates.usdRate = read("usd_rate").number().value_or(rates.usdRate);
    rates.usdRateDate = read("usd_rate_date").day();
    rates.dofRate = read("dof_rate").number().value_or(rates.dofRate);
    rates.dofRateDate = read("dof_rate_date").day();
    rates.dofRateSource = read("dof_rate_source").text().value_or(rates.dofRateSource);
    rates.dofRateTitle = read("dof_rate_title").text();

    profile.lastTicketNo = read("last_ticket_no").integer().value_or(0);
    profile.lastInvoiceNo = read("last_invoice_no").integer().value_or(0);
    profile.lastKioskOrderNo = read("last_kiosk_order_no").integer().value_or(0);

    profile.issuerRfc = read("issuer_rfc").text().value_or(QString());
    profile.issuerName = read("issuer_name").text().value_or(QString());
    profile.issuerZip = read("issuer_zip").text().value_or(QString());
    profile.issuerRegime = read("issuer_regime").text().value_or(QStringLiteral("612"));
    profile.fiscalSeries = read("fiscal_series").text().value_or(QString());

    const auto pesosPerPoint = read("loyalty_pesos_per_point").integer();
    // Held between 1 and 1000 whatever is stored: "0" becomes 1 and "5000" becomes 1000. Without a
    // number it is 10.
    profile.loyaltyPesosPerPoint = pesosPerPoint ? std::clamp<qint64>(*pesosPerPoint, 1, 1000) : 10;
    // The two flags default in opposite ways. Loyalty is on unless "0" is stored, so a missing
    // record means on; preparation is off unless "1" is stored, so a missing record means off.
    profile.loyaltyEnabled = read("loyalty_enabled").text() != QStringLiteral("0");
    profile.preparesProducts = read("prepares_products").text() == QStringLiteral("1");
    current.syncCursor = read("sync_cursor").nonEmptyText();

    profile.ticketPrintMode = ticketPrintModeNames.parse(read("ticket_print_mode").text().value_or(QString()),
                                                         TicketPrintMode::ask);
    profile.preferredPrinterId = read("preferred_printer_id").nonEmptyText();
    profile.preferredPrinterName = read("preferred_printer_name").nonEmptyText();
    const auto copies = read("ticket_print_copies").integer();
    // A stored "0" gives 1 copy and "12" gives 9.
    profile.ticketPrintCopies = copies ? std::clamp<qint64>(*copies, 1, 9) : 1;
}

void VeltoStore::setBusinessKind(BusinessKind kind) {
    // A signed-in user who is not an administrator is ignored without an error, while a locked
    // till with users gets the StateError below.
    if (current.currentUser && !signedInAdmin())
        return;
    // Nobody signed in is a first set-up only while no user exists; a locked till changes nothing.
    if (!current.currentUser && !hasNoUsers())
        throw StateError(QStringLiteral("Inicia sesión como administrador para cambiar el giro"));
    current.settings.businessKind = kind;
    putSetting(QStringLiteral("business_kind"), businessKindNames.name(kind));
    // The appointments section cannot stay open under a kind that does not use appointments.
    if (!GiroConfig::of(kind).usesAppointments && current.section == VeltoSection::citas)
        current.section = VeltoSection::home;
    const GiroConfig& vocabulary = GiroConfig::of(kind);
    // Only members whose name has a demo role in the new kind get a new title. Changed copies go
    // to the staff store; the list in memory catches up in the reload() below, which also
    // notifies, so changed() is not emitted here.
    for (const StaffMember& member : current.lists.staff) {
        const auto role = vocabulary.demoRoleOf(member.name);
        if (!role)
            continue;
        StaffMember retitled = member;
        retitled.title = role;
        stores.staff.record(retitled.id).put(db(), retitled.toMap());
    }
    reload();
}

void VeltoStore::setBusinessName(const QString& name) {
    if (!signedInAdmin())
        return;
    const QString trimmed = name.trimmed();
    // A name of blanks alone falls back to the default, and the stored text is the one kept in
    // memory: "  Sol " is stored as "Sol".
    current.settings.businessName = trimmed.isEmpty() ? QStringLiteral("Mi negocio") : trimmed;
    putSetting(QStringLiteral("business_name"), current.settings.businessName);
    emit changed();
}

void VeltoStore::setPosPrintSettings(TicketPrintMode mode, qint64 copies, const QString& printerName,
                                     bool clearPrinter) {
    StoreSettings& profile = current.settings;
    profile.ticketPrintMode = mode;
    putSetting(QStringLiteral("ticket_print_mode"), ticketPrintModeNames.name(mode));
    if (clearPrinter) {
        profile.preferredPrinterId.reset();
        profile.preferredPrinterName.reset();
        // Cleared settings are stored as empty text rather than deleted; ensureSettings reads both
        // keys with nonEmptyText, so they come back as none.
        putSetting(QStringLiteral("preferred_printer_id"), QString());
        putSetting(QStringLiteral("preferred_printer_name"), QString());
    } else {
        const QString trimmed = printerName.trimmed();
        profile.preferredPrinterName = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        putSetting(QStringLiteral("preferred_printer_name"), trimmed);
    }
    // The same range as in ensureSettings, applied before writing, so memory and record agree: 0
    // is stored as 1 and 12 as 9.
    profile.ticketPrintCopies = std::clamp<qint64>(copies, 1, 9);
    putSetting(QStringLiteral("ticket_print_copies"), QString::number(profile.ticketPrintCopies));
    emit changed();
}

void VeltoStore::setPreparesProductsEnabled(bool enabled) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Sólo el administrador puede activar la preparación."));
    current.settings.preparesProducts = enabled;
    const QString key = QStringLiteral("prepares_products");
    putSetting(key, flagText(enabled));
    // Of the setters here, only this one queues an event for the other devices itself, after its
    // own write. The flag can be switched again and again under the same key, so each switch needs
    // an event id of its own.
    enqueueSyncEvent(key, repeatableEventId(u"setting", key),
                     quarnel::Map{{QStringLiteral("key"), key}, {QStringLiteral("value"), flagText(enabled)}},
                     QStringLiteral("business_setting.saved"));
    emit changed();
}

} // namespace velto
