/*
 * Tests backup rows by reading them with the readers the store itself uses and throwing the result
 * away; only an exception matters. Records find their reader through a table keyed by store name,
 * settings through the beginning of their key. The export uses these tests to leave out what could
 * not be read back.
 */
#include "data/backup/backup_record_check.h"

#include "data/store/stage_setting.h"
#include "data/store/store_state.h"
#include "data/store/unreadable_records.h"

#include <QHash>

namespace velto {

namespace {

using BackupRecordCheck = void (*)(const quarnel::Map&, const DateTime&);

// Gives every record type a function of the same signature, so that the table can hold plain
// function pointers. The cast to void says that the record read is dropped on purpose.
template <typename Record> void readsAs(const quarnel::Map& map, const DateTime& readAt) {
    static_cast<void>(readRecord<Record>(map, readAt));
}

// Built once, on the first call, and shared afterwards. A store added to the backup needs its
// entry here, under the exact name of the store, or its rows go unchecked.
const QHash<QString, BackupRecordCheck>& recordChecks() {
    static const QHash<QString, BackupRecordCheck> checks{
        {QStringLiteral("items"), &readsAs<CatalogItem>},
        {QStringLiteral("customers"), &readsAs<Customer>},
        {QStringLiteral("appointments"), &readsAs<Appointment>},
        {QStringLiteral("sales"), &readsAs<Sale>},
        {QStringLiteral("purchases"), &readsAs<Purchase>},
        {QStringLiteral("purchase_orders"), &readsAs<PurchaseOrder>},
        {QStringLiteral("purchase_plans"), &readsAs<PurchasePlan>},
        {QStringLiteral("warehouses"), &readsAs<Warehouse>},
        {QStringLiteral("warehouse_locations"), &readsAs<WarehouseLocation>},
        {QStringLiteral("stock_movements"), &readsAs<StockMovement>},
        {QStringLiteral("stock_balances"), &readsAs<StockBalance>},
        {QStringLiteral("stock_alert_states"), &readsAs<StockAlertState>},
        {QStringLiteral("recipes"), &readsAs<Recipe>},
        {QStringLiteral("production_batches"), &readsAs<ProductionBatch>},
        {QStringLiteral("business_units"), &readsAs<BusinessUnit>},
        {QStringLiteral("inventory_conflicts"), &readsAs<InventoryConflict>},
        {QStringLiteral("inventory_conflict_audit"), &readsAs<InventoryConflictAudit>},
        {QStringLiteral("users"), &readsAs<AppUser>},
        {QStringLiteral("quotes"), &readsAs<Quote>},
        {QStringLiteral("staff"), &readsAs<StaffMember>},
        {QStringLiteral("places"), &readsAs<ServicePlace>},
        {QStringLiteral("cash_cuts"), &readsAs<CashCut>},
        {QStringLiteral("cash_moves"), &readsAs<CashMove>},
        {QStringLiteral("cash_sessions"), &readsAs<CashSession>},
        {QStringLiteral("stock_lots"), &readsAs<StockLot>},
        {QStringLiteral("stock_serials"), &readsAs<StockSerial>},
        {QStringLiteral("promos"), &readsAs<Promo>},
        {QStringLiteral("invoices"), &readsAs<Invoice>},
        {QStringLiteral("suppliers"), &readsAs<Supplier>},
        {QStringLiteral("held_carts"), &readsAs<HeldCart>},
        {QStringLiteral("price_lists"), &readsAs<PriceList>},
        {QStringLiteral("price_list_entries"), &readsAs<PriceListEntry>},
        {QStringLiteral("sales_opportunities"), &readsAs<SalesOpportunity>},
        {QStringLiteral("customer_follow_ups"), &readsAs<CustomerFollowUp>},
        {QStringLiteral("opportunity_activities"), &readsAs<OpportunityActivity>},
    };
    return checks;
}

} // namespace

void checkBackupRecord(const QString& storeName, const quarnel::Map& value, const DateTime& readAt) {
    // An unknown name gives a null pointer from the hash, and its record passes without a test.
    if (const BackupRecordCheck check = recordChecks().value(storeName))
        check(value, readAt);
}

void checkBackupSetting(const QString& key, const quarnel::Map& value) {
    // The key built from an empty id serves as the prefix shared by the keys of all ids. If the
    // way these keys are built changes so that the id no longer comes last, this test stops
    // matching.
    if (key.startsWith(paymentMethodsSettingKey(QString())))
        static_cast<void>(paymentMethodsFromSetting(value));
    else if (key.startsWith(opportunityStagesSettingKey(QString())))
        static_cast<void>(opportunityStagesFromSetting(value));
}

} // namespace velto
