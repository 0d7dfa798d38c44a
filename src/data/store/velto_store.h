#pragma once

#include "data/assistant/brain_repositories.h"
#include "data/backup/backup_format.h"
#include "data/cash/cash_count.h"
#include "data/catalog/item_save_extras.h"
#include "data/cloud/banxico_fx.h"
#include "data/cloud/cloud_http.h"
#include "data/cloud/customer_sync_api.h"
#include "data/cloud/sat_product_service_catalog.h"
#include "data/customers/conflict_acceptance.h"
#include "data/customers/customer_change.h"
#include "data/customers/customer_conflict.h"
#include "data/customers/favorite_buy.h"
#include "data/invoices/invoice_request.h"
#include "data/production/batch_request.h"
#include "data/production/ingredient_unit_cost.h"
#include "data/production/production_apply.h"
#include "data/production/production_events.h"
#include "data/production/production_plan.h"
#include "data/production/recipe_draft.h"
#include "data/purchasing/order_receipt.h"
#include "data/purchasing/purchase_order_filter.h"
#include "data/returns/return_matching.h"
#include "data/returns/sale_consumption.h"
#include "data/stock/inventory_adjustment.h"
#include "data/stock/ledger_write.h"
#include "data/stock/movement_query.h"
#include "data/stock/stock_index.h"
#include "data/stock/stock_place.h"
#include "data/store/giro_config.h"
#include "data/store/keychain_wait.h"
#include "data/store/keyed_list.h"
#include "data/store/navigation.h"
#include "data/store/stepped_list_load.h"
#include "data/store/store_refs.h"
#include "data/store/store_revisions.h"
#include "data/store/store_secrets.h"
#include "data/store/store_services.h"
#include "data/store/store_state.h"
#include "data/store/unique_micros.h"
#include "data/store/unreadable_records.h"
#include "data/sync/remote_change.h"
#include "data/sync/sync_event.h"
#include "domain/brain/stock_query_answer.h"
#include "domain/fiscal/fiscal_issue.h"
#include "domain/inventory/replenishment_engine.h"
#include "domain/production/production_capacity.h"
#include "quarnel/api/database.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace velto {

class Platform;
struct PerviaSnapshot;
class TrackedArrivals;

// What the store is built with; production takes the defaults, tests replace them.
struct StoreOptions {
    // Opens the application's database at start-up.
    std::function<std::shared_ptr<quarnel::Database>()> openDatabase;
    // Base address of the cloud API, without a trailing "/".
    QUrl cloudOrigin;
    // How long a cloud call may stall before it fails; tests shorten it.
    std::chrono::milliseconds cloudCallTimeout = cloud::defaultCallTimeout;
    // Whether start-up brings the demonstration business in and tops it up; tests start empty.
    bool seedDemoData = true;
    // How long a keychain request may go unanswered before the start screen says what it waits for;
    // tests shorten it.
    std::chrono::milliseconds keychainPatience = std::chrono::seconds(4);
    // How long a turn of the event loop the load after the sign-in takes at most, well under what a user
    // feels as a stall; tests shorten it to spread a small business over many turns.
    std::chrono::nanoseconds loadShare = std::chrono::milliseconds(8);
    // Whether the database opens on a thread of its own, the sign-in showing meanwhile: the application's
    // file does; a test's database opens at once.
    bool openInBackground = false;

    // The application's database file and the build's cloud origin.
    static StoreOptions defaults();
};

// The one owner of the running state: every list read from the database, the open ticket, the
// signed-in user, the section shown and the business settings. Screens read it, call its operations
// and refresh on changed(). Local work is synchronous; only keychain and network work is a task.
class VeltoStore : public QObject {
    Q_OBJECT

public:
    explicit VeltoStore(Platform& platform, StoreOptions options = StoreOptions::defaults(),
                        QObject* parent = nullptr);
    ~VeltoStore() override;

    // --- State, read by the screens (kept only until the next changed()).
    const StoreState& state() const { return current; }
    const StoreLists& lists() const { return current.lists; }
    const StoreSettings& settings() const { return current.settings; }
    const QUrl& cloudOrigin() const { return options.cloudOrigin; }
    // The host's services (share sheet, file picker), for the screens that hand the user a file.
    Platform& platformServices() const { return platform; }
    // The keychain as the store asks it: the start screen follows an unanswered request and asks again.
    KeychainWait& keychainWait() { return keychain; }

    // --- Start-up and reload (store_init.cpp, store_reload.cpp).
    // Asks the keychain what the start needs of it (the device's id and the session's tokens), once: a
    // start screen waits on it alone.
    QCoro::Task<> readSignInSecrets();
    // Reads the keychain if not yet done, opens the database unless given it opened, reads the settings,
    // the device identity and the users, and says signInReady(): the sign-in can take a user.
    QCoro::Task<> openForSignIn(std::shared_ptr<quarnel::Database> opened = nullptr);
    // Whether the start opens the database on a thread of its own, with openDatabaseInBackground().
    bool opensInBackground() const { return options.openInBackground; }
    QFuture<std::shared_ptr<quarnel::Database>> openDatabaseInBackground() const;
    bool readyForSignIn() const { return signInReadied; }
    // Loads every other list after openForSignIn, notifying once; the network steps then run in the
    // background.
    void loadAfterSignIn();
    // The same load a share at a time, each share short enough for one turn of the event loop: the app
    // calls it on turns after the sign-in shows until it answers true. Until then a reload leaves the
    // lists still to load alone; a user signing in meanwhile waits for the rest.
    bool loadAfterSignInStep();
    // Both steps at once: returns once the store is ready.
    QCoro::Task<> init();
    // Brings every list in line with its store, re-reading only the stores changed since the last
    // reload, and notifies once.
    void reload();
    // Local midnight of the current day.
    DateTime startOfToday() const;

    // --- Settings and business profile (store_settings.cpp).
    void setBusinessKind(BusinessKind kind);
    void setBusinessName(const QString& name);
    void setPosPrintSettings(TicketPrintMode mode, qint64 copies, const QString& printerName,
                             bool clearPrinter);
    void setPreparesProductsEnabled(bool enabled);

    // --- Exchange rates (store_exchange_rates.cpp).
    // The official rate: today's stored quote when it came from "banxico", otherwise fetched.
    QCoro::Task<cloud::FxQuote> refreshUsdRate(bool force);
    void setDofUsdRate(QDate day, const QString& source, const std::optional<QString>& title, double rate);
    // Administrators only.
    void setInternalUsdRate(double rate);
    QString dofRateLabel() const;
    QString internalRateLabel() const;
    QString usdRateLabel() const;

    // --- Device identity and session secrets (store_identity.cpp, store_secrets.cpp).
    QCoro::Task<QString> rotateDeviceIdentity();
    const std::optional<QString>& cloudAccountToken() const { return tokens.cloudAccount; }
    const std::optional<QString>& deviceSessionToken() const { return tokens.deviceSession; }
    // An empty token removes it.
    QCoro::Task<> setCloudAccountToken(const QString& token);
    QCoro::Task<> setDeviceSessionToken(const QString& token);

    // --- Backup (store_backup_export.cpp, store_backup_import.cpp, store_backup_counts.cpp).
    // Administrators only. The business as one map: the records of every backup store and the portable
    // settings; no token, installation key or plain PIN travels in it. Records their reader refuses stay
    // out, so that a backup always restores.
    quarnel::Map exportBusinessBackup();
    // Administrators only, with an empty ticket. Reads every record of the backup first (a backup
    // without an active administrator is refused), then replaces the backup stores and the portable
    // settings with its content as one change, forgets the pending customer changes, signs the user out
    // and reloads. A backup of another business is refused unless `match` allows taking it over and
    // this installation holds no business records of its own.
    void importBusinessBackup(const quarnel::Map& backup,
                              BackupBusinessMatch match = BackupBusinessMatch::sameBusinessOnly);
    // The backup is of another business and this installation holds none of its own: restoring it takes
    // over the backup's business id, which the screen has the user confirm by typing.
    bool backupNeedsAdoption(const quarnel::Map& backup) const;
    // Refuses a backup that holds no active administrator with a PIN or password hash the sign-in can
    // check: after restoring it nobody could sign in to manage the business. The restore checks it too;
    // the screen asks before the confirmation.
    void refuseBackupWithoutAdmin(const quarnel::Map& backup) const;
    // The main records a restore would bring, read from the backup alone.
    static BackupCounts backupCounts(const quarnel::Map& backup);

    // --- Reset and purges (store_reset.cpp, store_purges.cpp).
    // Administrators only, with an empty ticket. Each deletes as one change (the catalogue purge one
    // change per article) with its deletion events for the other devices, then reloads.
    // Clears every business record and setting but the users and this device's own settings, and marks
    // the next start clean; returns the size of the ten main lists before.
    qint64 resetBusinessDataKeepingUsers();
    // Tickets, invoices, held carts and cash records go and the numbering starts again at 1; stock
    // stays as the sales left it. Returns the number of tickets before.
    qint64 purgeSalesAndCash();
    // Customers with their opportunities, follow-ups and activities; returns the number of customers.
    qint64 purgeCustomersAndCrm();
    // The listed articles that are still purgeable (what the user confirmed to lose) with their lots,
    // serials and list prices; returns how many went.
    qint64 purgeUnusedBusinessItems(const QStringList& listedIds);
    // The articles of the current business kind without history, in list order.
    std::vector<CatalogItem> purgeableBusinessItems() const;

    // --- Vocabulary and navigation (store_navigation.cpp).
    const GiroConfig& vocab() const;
    bool usesAppointments() const;
    InventoryCapabilities inventoryCapabilities() const;
    bool canManageWarehouse() const;
    std::vector<VeltoSection> navSections() const;
    std::vector<VeltoSection> phoneNavSections() const;
    void setSection(VeltoSection section);

    // --- Catalogue and units of measure (store_places.cpp, store_catalog.cpp, store_business_units.cpp).
    // The first article with that id, of any business kind, active or not; valid until the next change.
    const CatalogItem* itemById(const QString& itemId) const;
    // The revision of the articles' store that lists().items holds, for a screen that keeps what it
    // derived from the articles between changes; unknownRevision while the list is not read whole.
    qint64 itemsRevision() const;
    // The ids of the articles put or deleted since that revision, each once, in no set order (some may
    // be newer than the list, which holds them at a later reload); none when it cannot tell.
    std::optional<QStringList> itemIdsChangedSince(qint64 revision) const;
    // Moves whenever an article may have taken another place in lists().items (one added or removed,
    // one moved by a new name, the list read whole); while it stays, every article keeps its place.
    std::uint64_t itemPlacesRevision() const { return itemPlaces; }
    // The articles of the current business kind, in list order.
    std::vector<CatalogItem> businessItems() const;
    // Those of them that are active.
    std::vector<CatalogItem> catalogItems() const;
    // Administrators only. The article, the list prices, the initial stock given (at the point of sale,
    // with its opening movements) and their events as one change.
    void saveItem(const CatalogItem& item, const ItemSaveExtras& extras = {});
    // Administrators only. Creates a unit or renames the one with that code; returns it as stored.
    BusinessUnit saveBusinessUnit(const QString& code, const QString& label);
    QStringList availableUnitCodes() const;

    // --- The tax authority's product and service keys (store_sat_catalog.cpp).
    // Searched in the cloud catalogue; answers are kept while the store lives, so a repeated text
    // sends nothing. Fails when the catalogue cannot be reached or answers something unreadable.
    QCoro::Task<std::vector<cloud::SatProductServiceKey>> searchSatProductServices(QString query);

    // --- Warehouses and locations (store_places.cpp, store_warehouses.cpp).
    std::optional<Warehouse> defaultWarehouse() const;
    std::optional<WarehouseLocation> defaultLocationFor(const QString& warehouseId) const;
    // The point-of-sale place: the default warehouse at its default location; none without warehouse.
    std::optional<StockPlace> posLocationRef() const;
    // The point-of-sale place, or a refusal when no warehouse is active.
    StockPlace requirePosLocation() const;
    std::optional<Warehouse> warehouseById(const QString& warehouseId) const;
    // The active locations of a warehouse, in list order.
    std::vector<WarehouseLocation> locationsOf(const QString& warehouseId) const;
    // Writes the built-in place when there is no warehouse at all. Never call it inside a
    // transaction: operations that need a place make sure of it before theirs.
    void ensureDefaultWarehouse();
    // Administrators only.
    void saveWarehouse(Warehouse warehouse);
    void saveWarehouseLocation(WarehouseLocation location);

    // --- Stock queries, from memory only (store_stock_queries.cpp, store_lots.cpp).
    // Unlimited is +infinity. An article that contains itself, directly or through others, has none.
    double availableStock(const CatalogItem& item) const;
    double posAvailableStock(const CatalogItem& item) const;
    double availableStockInWarehouse(const CatalogItem& item, const QString& warehouseId) const;
    // What the till cannot sell of an article because it lies elsewhere: by warehouse, in list order,
    // those holding some; the till's own warehouse with what its other locations hold. None without a
    // warehouse, where every record counts at the till.
    std::vector<PlacedStock> stockAwayFromPos(const CatalogItem& item) const;
    // A refusal at the till: `lead` and the article's name ("Sin existencias de Coca-Cola"), then how
    // many there are here and where the rest lies ("...: hay 6 aquí y 3 en Bodega 2"); for a dish made
    // to order, how many more whole dishes the ticket can still take here ("...: se pueden agregar 3 más
    // aquí"); at the kiosk, no figure unless the article shows its stock there.
    QString tillStockRefusal(const QString& lead, const CatalogItem& item) const;
    // The balance at one place; a missing location means the warehouse's default one.
    double stockAtLocation(const QString& itemId, const std::optional<QString>& locationId,
                           const QString& warehouseId) const;
    // The article's lots with quantity, earliest expiry first, undated last.
    std::vector<StockLot> lotsOf(const QString& itemId) const;
    // The lots a sale may take, in lotsOf order.
    std::vector<StockLot> sellableLotsOf(const CatalogItem& item) const;
    // The unsold serials at the point-of-sale place, by serial text.
    std::vector<StockSerial> serialsOf(const QString& itemId) const;
    // Lots of every article that expire within that many days or already did, by expiry.
    std::vector<StockLot> expiringLots(qint64 withinDays = 30) const;
    // The article's lots in stock at the point of sale that expire within its warning days of `at`
    // (now, unless given) or carry no expiry, by expiry.
    std::vector<StockLot> expiryAlertsFor(const CatalogItem& item) const;
    std::vector<StockLot> expiryAlertsFor(const CatalogItem& item, const DateTime& at) const;
    qint64 expiryAlertCount() const;

    // --- Stock questions of the assistant (store_stock_query.cpp).
    // The answer from the store's own stock; a text that is no stock question gets the kind-none answer.
    // Reads only.
    StockQueryAnswer answerStockQuery(const QString& text) const;

    // --- Recipes and what they allow (store_recipes.cpp, store_production_capacity.cpp).
    // Administrators only, while the business prepares products. Writes the draft as the article's new
    // active version and switches the previous one off, both with their events as one change; returns
    // the new version.
    Recipe saveRecipe(const RecipeDraft& draft);
    // The newest active version of an article's recipe; valid until the next change.
    const Recipe* activeRecipeFor(const QString& finishedItemId) const;
    // Any version, active or not; valid until the next change.
    const Recipe* recipeById(const QString& recipeId) const;
    // Every version of the article's recipe, the newest first.
    std::vector<Recipe> recipeHistoryFor(const QString& finishedItemId) const;
    // The units a recipe line of the article may be given in, its inventory unit first.
    QStringList recipeUnitChoicesFor(const CatalogItem& item) const;
    std::optional<ProductionCapacity> productionCapacityFor(const QString& itemId) const;
    // Of every finished article with a recipe, the largest first; none while the business does not
    // prepare products.
    std::vector<ProductionCapacity> productionCapacities() const;
    // The batches that count for stock (applied ones), newest first.
    std::vector<ProductionBatch> operationalProductionBatches() const;

    // --- Production batches (store_production_*.cpp).
    // What one inventory unit of the ingredient costs in pesos, unrounded: the average of its receipt
    // lines weighted by quantity, else its preferred supplier's price (an estimate), else 0. Dollar
    // costs count at the internal rate.
    IngredientUnitCost ingredientUnitCostInfo(const QString& itemId) const;
    double ingredientUnitCost(const QString& itemId) const;
    // The cost of a quantity of an ingredient in a unit, unrounded; 0 for an unknown article. Raises the
    // conversion's error for a unit that does not convert.
    double recipeLineCost(const QString& itemId, const QString& unit, double qty) const;
    // The SKU's letters and digits ("PT" for a blank SKU), a dash and today as yyyymmdd.
    QString suggestFinishedLotCode(const CatalogItem& item) const;
    // Administrators and warehouse users. Takes the recipe's ingredients out of stock, puts the
    // product in at the destination and costs the batch; writes it all with its events for the other
    // devices as one change and returns the batch as stored.
    ProductionBatch prepareBatch(const BatchRequest& request);
    // The batch a request would make, worked out from memory alone; refuses as prepareBatch does.
    ProductionPlan planBatch(const BatchRequest& request) const;

    // --- Stock ledger (store_stock_ledger.cpp).
    // Writes the lot or serial, reloads and queues the article's whole stock picture.
    void saveLot(const StockLot& lot);
    void saveSerial(const StockSerial& serial);
    // The quantity of the balance under that key; 0 when there is none.
    double stockAtBalanceKey(const QString& key) const;
    // A page of the stock movements, read from the database: they are not kept in memory, a shop's
    // history grows without end (store_movement_queries.cpp).
    std::vector<StockMovement> stockMovements(const MovementQuery& query);

    // --- Transfers, adjustments and counts (store_transfers.cpp, store_adjustments.cpp,
    //     store_physical_counts.cpp, store_stock_change.cpp).
    // Warehouse users and administrators only. Each writes its lots, serials, balances and movements
    // as one change and reloads.
    // Moves stock from the default location of one warehouse to that of another, lots and serials with
    // it. Serial codes are serial ids or printed numbers; without codes the first free ones go.
    void transferStock(const QString& fromWarehouseId, const CatalogItem& item,
                       const std::optional<QString>& lotId, const QStringList& serialCodes,
                       const QString& toWarehouseId, double qty);
    // Changes the stock at the warehouse's default location for a reason; the movement written.
    StockMovement adjustInventory(const CatalogItem& item, const InventoryAdjustment& adjustment);
    // Sets the balance of a place to the quantity counted; the movement written. Without a location,
    // the warehouse's default one.
    StockMovement applyPhysicalCount(const CatalogItem& item, const QString& warehouseId, double counted,
                                     const std::optional<QString>& locationId = std::nullopt,
                                     const std::optional<QString>& notes = std::nullopt);

    // --- Stock alerts and replenishment (store_stock_alerts.cpp, store_replenishment.cpp).
    // From memory only.
    // The article's settings in force, with 8 (pharmacy) or 5 as the minimum of one that states none.
    EffectiveReplenishment replenishmentFor(const CatalogItem& item,
                                            const std::optional<QString>& warehouseId = std::nullopt) const;
    // Article id to the inventory units still to arrive on open purchase orders.
    QHash<QString, double> pendingOnOrderBase() const;
    // The alerting articles that are low, critical or out, least stock first.
    std::vector<CatalogItem> lowStockItems() const;
    // The alerts not silenced nor attended at their level, excess first, then least stock first.
    std::vector<StockAlertView> activeStockAlerts(std::optional<StockAlertLevel> level = std::nullopt) const;
    std::optional<StockAlertState> stockAlertStateFor(const QString& itemId) const;
    // What to buy or prepare, excess first, then the largest need first; at most `limit`.
    std::vector<ReplenishmentSuggestion> buildReplenishmentSuggestions(qsizetype limit) const;

    // --- Purchasing (store_purchase_*.cpp, store_suppliers.cpp).
    // Warehouse users and administrators only. Books a goods receipt the caller built: its stocked
    // lines raise the stock at its place (else the default warehouse's default location), one receipt
    // movement each, all as one change. A line of a lot- or serial-tracked article brings its lot or its
    // serials, made at that place; without them nothing is booked.
    void savePurchase(const Purchase& purchase, const LineTracking& tracking = {});
    // Warehouse users and administrators only; more than is pending needs the overage flag and an
    // administrator. Makes the lots and serials that arrive, books the receipt and advances the order as
    // stored, as one change; returns the receipt.
    Purchase receiveAgainstOrder(const PurchaseOrder& order, const OrderReceipt& receipt);
    // Administrators only. All of them or none; each given order gets its saving time. The number saved.
    qsizetype savePurchaseOrders(std::vector<PurchaseOrder>& orders);
    void savePurchaseOrder(PurchaseOrder& order);
    // Administrators only. A draft or partial order becomes sent; a sent one is left alone.
    void markPurchaseOrderSent(PurchaseOrder& order);
    // Administrators only. What was received stays; a partial order notes what it kept.
    void cancelPurchaseOrder(PurchaseOrder& order);
    // In list order: newest change first.
    std::vector<PurchaseOrder> filterPurchaseOrders(const PurchaseOrderFilter& filter) const;
    // The order's goods receipts, newest first.
    std::vector<Purchase> purchasesForOrder(const QString& orderId) const;
    // Administrators only. Stores the plan as a draft; a plan being confirmed goes back to draft.
    void savePurchasePlan(PurchasePlan& plan);
    // Administrators only; a confirmed plan stays.
    void cancelPurchasePlan(PurchasePlan& plan);
    // The drafts and interrupted confirmations, latest change first.
    std::vector<PurchasePlan> activeDraftPurchasePlans() const;
    // Valid until the next change.
    const PurchasePlan* purchasePlanById(const QString& planId) const;
    // Administrators only. Turns the plan into one draft order per supplier and currency, reusing the
    // orders made earlier under the plan's key, so confirming again never orders twice. The given plan
    // takes its confirmed state; returns the plan's orders in group order.
    std::vector<PurchaseOrder> confirmPurchasePlan(PurchasePlan& plan);
    // Administrators only.
    void saveSupplier(const Supplier& supplier);
    // Active or not.
    std::optional<Supplier> supplierById(const QString& supplierId) const;
    // By name.
    std::vector<Supplier> activeSuppliers() const;
    // Administrators only. Makes that supplier the article's only preferred offer, at that cost; an
    // unknown article changes nothing.
    void setItemPreferredSupplier(const QString& itemId, const QString& supplierId, double unitCost,
                                  MoneyCurrency currency);

    // --- Inventory conflicts (store_inventory_conflicts.cpp, store_conflict_settlement.cpp).
    // The conflicts still pending or deferred.
    qsizetype openInventoryConflictCount() const;
    // Administrators only. Each decision leaves a settled conflict alone; otherwise it updates the
    // conflict given as well as its record, logs itself in the audit with its events, and reloads.
    // Applies the remote change: a batch set aside as one change with its stock, a place conflict as
    // the change of its balance. Stock left below zero needs `allowNegative` and a reason.
    void acceptInventoryConflict(InventoryConflict& conflict, const ConflictAcceptance& acceptance = {});
    // Drops the remote change; a batch set aside is marked rejected for every device.
    void rejectInventoryConflict(InventoryConflict& conflict);
    // Sets the balance of the conflict's place to the quantity counted instead of the remote change;
    // a batch set aside is marked rejected for every device.
    void resolveInventoryConflictWithCount(InventoryConflict& conflict, double counted);
    // Leaves the conflict open for later.
    void deferInventoryConflict(InventoryConflict& conflict);
    // What accepting a batch set aside would drive below zero now; none for a place conflict.
    QStringList productionAcceptBlockers(const InventoryConflict& conflict) const;

    // --- Customers and the sales pipeline (store_customers.cpp, store_pipeline.cpp,
    //     store_customer_queue.cpp, store_charge_opportunity.cpp, store_customer_conflicts.cpp).
    // The first customer with that id; none for no id. Valid until the next change.
    const Customer* customerById(const std::optional<QString>& customerId) const;
    std::vector<Customer> prospects() const;
    // Every save makes the customer a customer, no longer a prospect, and queues it for the cloud.
    void saveCustomer(Customer customer);
    // The most bought articles of the customer, at most three, most units first.
    std::vector<FavoriteBuy> favoritesForCustomer(const QString& customerId) const;
    std::vector<OpportunityStageDefinition> activeOpportunityStages() const;
    // The stage with that id, or a stand-in named "Etapa no disponible" that is not added to the list.
    OpportunityStageDefinition opportunityStageById(const QString& stageId) const;
    // Administrators only. Stages are renamed, reordered, added and archived, never removed or retyped.
    void saveOpportunityStages(const std::vector<OpportunityStageDefinition>& stages);
    // Logs "Oportunidad creada" for a new opportunity and "Etapa actualizada" when its stage changed.
    void saveOpportunity(SalesOpportunity opportunity);
    // Saves a copy on that stage; the opportunity given is left as it is.
    void moveOpportunityToStage(const SalesOpportunity& opportunity, const QString& stageId);
    std::vector<SalesOpportunity> opportunitiesForCustomer(const QString& customerId) const;
    void saveOpportunityActivity(const OpportunityActivity& activity);
    // Latest first.
    std::vector<OpportunityActivity> activitiesForOpportunity(const QString& opportunityId) const;
    void saveFollowUp(const CustomerFollowUp& followUp);
    // Earliest due first.
    std::vector<CustomerFollowUp> followUpsForCustomer(const QString& customerId) const;
    // Opens the till with a ticket of the opportunity's lines at its prices, for its customer. A line
    // whose article is gone or short leaves the ticket as it was.
    void chargeOpportunity(const SalesOpportunity& opportunity);
    // The open ticket, which charges the opportunity, takes its lines as they are now in place of those
    // it brought before, at the prices agreed; the lines the cashier added stay. A refused line leaves
    // the ticket as it was; a ticket that does not charge the opportunity is left alone.
    void takeOpportunityLines(const SalesOpportunity& opportunity);
    // Administrators only (store_customer_conflicts.cpp). The conflicts the customer queue holds and
    // those the cloud lists, one per conflict id with the queue's data first; newest first. Without a
    // device session only the queue's.
    QCoro::Task<std::vector<CustomerSyncConflict>> listOpenCustomerConflicts();
    // Sends the decision, stores the customer it keeps, drops its queued change, logs the decision in
    // the audit, then syncs the customers and reloads. A refused request writes nothing.
    QCoro::Task<cloud::CustomerConflictResolveResult>
    resolveCustomerSyncConflict(ConflictResolutionChoice choice, CustomerSyncConflict conflict,
                                std::optional<quarnel::Map> edited = std::nullopt);
    // The newest 50 decisions, newest first.
    std::vector<ConflictResolutionAudit> listCustomerConflictAudit() const;

    // --- Quotes (store_quotes.cpp, store_quote_text.cpp).
    // Works out the total from the lines, stores the quote and queues it for the other devices.
    void saveQuote(Quote& quote);
    // Back to a draft without its sale, then saved.
    void reopenQuote(Quote& quote);
    // A draft becomes sent and is saved; any other quote is left alone.
    void markQuoteSent(Quote& quote);
    // The quote as plain text for the customer.
    QString quoteShareText(const Quote& quote) const;
    // Loads the quote into the open ticket in that currency and opens the till. Prices are turned
    // into the other currency at the book's dollar rate; a peso quote charged in dollars always uses
    // the business's own rate and book. A refused line leaves the ticket as it was.
    void chargeQuote(const Quote& quote, FxBook book, MoneyCurrency currency);

    // --- Appointments, staff and places (store_appointments.cpp, store_appointment_lookups.cpp,
    //     store_agenda_roster.cpp, store_appointment_text.cpp).
    // Refuses a duration of 0 or less and a clash; a moved booking loses the client's confirmation.
    // Remembers the names of its staff member and place on it.
    void saveAppointment(Appointment& appointment);
    // The first clash of a booking with another that blocks the agenda, or none.
    std::optional<QString> appointmentConflict(const Appointment& appointment) const;
    // The free starts of that day, every 30 minutes, for the appointment's duration.
    std::vector<DateTime> availableAppointmentStarts(const Appointment& appointment, QDate day) const;
    // The WhatsApp message that holds the booking.
    QString holdWhatsAppText(const Appointment& appointment) const;
    void markWhatsAppSent(Appointment& appointment);
    void markClientConfirmed(Appointment& appointment);
    // The appointments starting on that local day, earliest first.
    std::vector<Appointment> appointmentsOn(QDate day) const;
    // Latest first.
    std::vector<Appointment> appointmentsForCustomer(const QString& customerId) const;
    // By name.
    std::vector<StaffMember> activeStaff() const;
    // The active places of the kinds the business kind offers, by name.
    std::vector<ServicePlace> activePlaces() const;
    // Valid until the next change.
    const StaffMember* staffById(const std::optional<QString>& staffId) const;
    const ServicePlace* placeById(const std::optional<QString>& placeId) const;
    // The live name, else the name remembered on the appointment, else a stand-in.
    QString staffLabel(const Appointment& appointment) const;
    QString placeLabel(const Appointment& appointment) const;
    // Administrators only.
    void saveStaff(const StaffMember& member);
    void savePlace(const ServicePlace& place);
    // Loads the appointment's service and extras into the open ticket and opens the till; an
    // appointment of an opportunity with lines brings those lines instead of its service. A refused
    // line leaves the ticket as it was.
    void chargeAppointment(const Appointment& appointment);
    // The opportunity whose lines a charge of the appointment brings, if any. Valid until the next change.
    const SalesOpportunity* opportunityChargedWith(const Appointment& appointment) const;
    // The open ticket, which charges the appointment's opportunity, charges the appointment as well: it
    // takes the appointment and the extras the opportunity's lines leave out. A refused extra leaves the
    // ticket as it was; a ticket that charges another appointment is refused.
    void addAppointmentToTicket(const Appointment& appointment);

    // --- Users, sign-in and administrator authorisation (store_sign_in.cpp, store_users.cpp,
    //     store_user_cloud.cpp).
    // Signs in the first active user with that user name, typed in any case and with blanks around it.
    bool unlockWithCredentials(const QString& username, const QString& credential);
    // An administrator allows one step on the spot; nobody is signed in by it.
    bool authorizeAdmin(const QString& username, const QString& credential);
    // Signs the user out and empties the open ticket.
    void lock();
    // Creates or changes a user; the credential typed travels in its `pin` and is never stored.
    void saveUser(AppUser user);
    // The users that are not demo users and hold a complete hash.
    std::vector<AppUser> localUsersReadyToPublish() const;
    // Sends those users to the cloud user directory (administrators only); returns the cloud's answer.
    QCoro::Task<quarnel::Map> publishLocalUsersToCloud();
    // Asks the cloud to send the owner a recovery code by e-mail.
    QCoro::Task<> requestAdminPasswordRecovery(QString email);
    // With a code the cloud accepts, gives the owner (else the first active administrator) a new password.
    QCoro::Task<> recoverAdminPassword(QString code, QString email, QString newPassword);
    // The users are administered in the cloud user directory, not on this computer.
    bool hasCloudPosDirectoryFlag() const;

    // --- Prices and price lists (store_prices.cpp, store_price_lists.cpp).
    // The article's price for a customer (none: the base price) in a currency (none: the ticket's).
    ResolvedPrice resolvePrice(const CatalogItem& item, const Customer* customer,
                               std::optional<MoneyCurrency> currency = std::nullopt) const;
    // The resolved price turned into the target currency at the internal rate.
    double catalogPrice(const CatalogItem& item, MoneyCurrency target, const Customer* customer) const;
    std::optional<PriceList> priceListById(const std::optional<QString>& listId) const;
    std::optional<PriceListEntry> priceEntry(const QString& listId, const QString& itemId,
                                             MoneyCurrency currency) const;
    // The entry's own currency, else its list's, else pesos.
    MoneyCurrency priceEntryCurrency(const PriceListEntry& entry) const;
    std::vector<PriceListEntry> entriesForPriceList(const QString& listId) const;
    // Administrators only.
    void savePriceList(const PriceList& list);
    void savePriceListEntry(const PriceListEntry& entry);
    void deletePriceListEntry(const QString& entryId);

    // --- Promotions and loyalty (store_promos.cpp, store_loyalty.cpp).
    // Administrators only.
    void savePromo(const Promo& promo);
    // The promotions live now, in list order.
    std::vector<Promo> activePromos() const;
    // Administrators only.
    void setLoyaltySettings(bool enabled, qint64 pesosPerPoint);
    double cartLoyaltyDiscountMxn() const;
    void setLoyaltyRedeem(qint64 points);

    // --- Open ticket (store_cart.cpp, store_cart_totals.cpp).
    // Adds an article after checking its stock at the point-of-sale place; a line of the same article
    // (and lot) grows instead, except for serial articles. Without serials chosen, the first free ones
    // at the place are taken.
    void addToCart(const CatalogItem& item, double qty = 1,
                   const std::optional<QString>& lotId = std::nullopt,
                   const std::optional<QStringList>& serialIds = std::nullopt);
    // A quantity of 0 or below removes the line; an unknown index changes nothing.
    void setCartLineQty(qsizetype index, double qty);
    // Re-prices every line for the customer and drops the redeemed points.
    void selectTicketCustomer(const std::optional<Customer>& customer);
    void setTicketCurrency(MoneyCurrency currency);
    // Administrators only.
    void setTicketFxBook(FxBook book);
    // Kept between 0 and what the promotions leave of the gross.
    void setCartManualDiscountMxn(double amount);
    void clearCart();
    // Pesos per dollar in that book: the official rate for "dof", else the business's own.
    double rateFor(FxBook book) const;
    double cartGrossMxn() const;
    double cartDiscountMxn() const;
    double cartNet() const;
    // Refuses "Falta el tipo de cambio" for dollars without a rate above 0.
    double cartTotalIn(MoneyCurrency currency) const;
    double cartTotal() const;

    // --- Held carts (store_held_carts.cpp).
    // Parks the open ticket on this device and empties it; a kiosk order takes the next order number.
    // Without a label: "Pedido K-<number>", the customer's name, or "Cuenta <n>". Returns it as stored.
    HeldCart suspendCart(bool kioskOrder = false, const std::optional<QString>& label = std::nullopt);
    // Opens a held cart as the ticket, priced again at today's prices, and parks the ticket that was
    // open. All or nothing: a refusal leaves both the open ticket and the held cart as they were. A line
    // whose article is gone or put away, or whose serial was sold or moved meanwhile, is left out (the
    // serials still here stay); the answer names each, none when every line came back.
    std::optional<QString> resumeHeldCart(const QString& heldCartId);
    void discardHeldCart(const QString& heldCartId);

    // --- Sales queries and ticket text (store_sales_queries.cpp, store_ticket_text.cpp).
    // The tickets with from <= createdAt < to that are not voided, returns included, newest first;
    // only those charged in the currency when one is given.
    std::vector<Sale> salesBetween(const DateTime& from, const DateTime& to,
                                   std::optional<MoneyCurrency> currency = std::nullopt) const;
    // Pesos sold in that period, returns subtracted.
    double salesTotalBetween(const DateTime& from, const DateTime& to) const;
    // The customer's tickets that are not voided, returns included, newest first.
    std::vector<Sale> salesForCustomer(const QString& customerId) const;
    // The ticket as plain text to share, every line ended by a line feed.
    QString ticketText(const Sale& sale) const;
    // Records how printing the ticket went; an unknown id changes nothing.
    void updateSaleTicketPrintStatus(const QString& saleId, TicketPrintStatus status);

    // --- Cash shifts, cash moves and payment methods (store_cash.cpp, store_payment_methods.cpp).
    // The signed-in user's open shift on this device.
    std::optional<CashSession> currentCashSession() const;
    // The open shift on this device, whoever opened it.
    std::optional<CashSession> openCashSessionOnThisDevice() const;
    // Opens the signed-in cashier's shift with the floats counted in pesos and dollars.
    CashSession openCashSession(double openingMxn, double openingUsd);
    // Records money put into or taken out of the drawer under the user's open shift, if any.
    CashMove addCashMove(CashMoveKind kind, MoneyCurrency currency, double amount, const QString& reason,
                         const QString& notes);
    // Administrators only, and only for a move of the running period; an unknown id changes nothing.
    void deleteCashMove(const QString& moveId);
    // The moves with from <= createdAt < to, newest first.
    std::vector<CashMove> cashMovesBetween(const DateTime& from, const DateTime& to) const;
    // Administrators only. Replaces the business's whole list of methods.
    void savePaymentMethods(const std::vector<PaymentMethodDefinition>& methods);
    // The active methods by sort order; equal orders keep the stored order.
    std::vector<PaymentMethodDefinition> activePaymentMethods() const;

    // --- Checkout (store_checkout.cpp, payment_settlement.cpp).
    // Records the open ticket as a sale paid by those payments, in one change; the primary method is
    // the first payment's. Every refusal leaves the ticket as it was.
    Sale checkout(PaymentMethod primaryMethod, const std::vector<SalePayment>& payments);

    // --- Voids and returns (store_voids.cpp, store_returns.cpp, return_matching.cpp).
    // Administrators only, for a ticket of the running period without live returns: cancels its
    // invoice, puts its stock back and marks it voided, as one change.
    Sale voidSale(const QString& saleId, const QString& reason);
    // Records the return of some of the ticket's lines as a ticket of its own, refunding their share
    // of what was paid; the lines name their source line by position.
    Sale createReturn(const Sale& source, PaymentMethod refundMethod, const std::vector<SaleLine>& lines);
    // What the ticket's live returns took back, per line position.
    ReturnedQty returnedQtyBySourceLine(const Sale& sale) const;
    QSet<QString> returnedSerialIdsOf(const Sale& sale) const;

    // --- Cash cuts (store_cash_cuts.cpp, store_cash_cut_drafts.cpp).
    // Where a cut of that type starts when no shift is open.
    DateTime periodStartFor(CashCutType type) const;
    // The newest cut Y or Z, or only Z; valid until the next change.
    const CashCut* lastCloser(bool onlyZ) const;
    // What the newest closing cut left in the drawer, carried into a cut without a shift.
    double openingFloatFor(CashCutType type) const;
    double openingUsdFor(CashCutType type) const;
    // The goods receipts with from <= createdAt < to, to cents.
    double purchasesTotalBetween(const DateTime& from, const DateTime& to) const;
    // A cut Z is the administrator's once no shift is open anywhere; X and Y need the user's own open
    // shift, or only a signed-in user while no shift was ever opened.
    bool canPerformCut(CashCutType type) const;
    // The cut as it would be saved now, under the id "draft"; writes nothing.
    CashCut draftCut(CashCutType type, const CashCount& count = {}) const;
    // Saves the cut; a cut Y also closes the user's shift.
    CashCut performCut(CashCutType type, const CashCount& count, const std::optional<QString>& notes);
    // What the cuts Y that ended within from < to <= `to` took out of the drawer in that currency: money
    // that left the drawer before a cut Z and that the Z still counts as the day's.
    double withdrawnByShiftCuts(MoneyCurrency currency, const DateTime& from, const DateTime& to) const;
    // What the day's shifts were opened with in that currency beyond what the day's count had in the
    // drawer (the last Z's leftover and the funds put in up to then, then each cut Y's leftover), less the
    // funds put in outside a shift since: change put in at a shift's opening that a cut Z does not count.
    double shiftFloatsBeyondDay(MoneyCurrency currency) const;

    // --- Invoices (store_invoice_lookup.cpp, store_invoices.cpp, store_invoice_cancel.cpp,
    //     store_invoice_stamp.cpp, store_invoice_checks.cpp, store_invoice_lists.cpp,
    //     store_fiscal_settings.cpp).
    // Valid until the next change.
    const Invoice* invoiceById(const QString& invoiceId) const;
    // The ticket's newest document; valid until the next change.
    const Invoice* invoiceForSale(const QString& saleId) const;
    // Creates the ticket's draft document under the next folio and points the ticket to it. The folio
    // is used up even when a later step fails.
    Invoice invoiceSale(const QString& saleId, const InvoiceRequest& request);
    // No stamping service is connected: a document stamped already is returned, any other is checked
    // and refused with what blocks it, or with the missing service when nothing does.
    Invoice stampCfdi(const QString& invoiceId);
    // The issuer's findings, then those of each invoiced line; always last the missing stamping service.
    QList<FiscalIssue> cfdiIssuesForSale(const Sale& sale) const;
    // Administrators only. Cancels a document that carries no fiscal UUID and frees its ticket.
    Invoice cancelInvoice(const QString& invoiceId, CfdiCancelReason reason,
                          const std::optional<QString>& substituteUuid = std::nullopt);
    // What blocks electronic invoicing; always last the missing stamping service.
    QStringList fiscalReadinessIssues() const;
    // The documents not cancelled, those that failed validation or were rejected included.
    std::vector<Invoice> issuedInvoices() const;
    std::vector<Invoice> cancelledInvoices() const;
    // The tickets that are neither voided nor returns and have no document or request yet.
    std::vector<Sale> salesAwaitingInvoice() const;
    // Dollars when the dollar payments, in pesos, outweigh the rest.
    MoneyCurrency suggestedInvoiceCurrency(const Sale& sale) const;
    // The customer's receptor data pass every receptor check; false without a customer.
    bool customerHasCompleteFiscal(const Customer* customer) const;
    // Records where the ticket's invoice request stands; an unknown ticket changes nothing.
    void updateSaleInvoiceStatus(const QString& saleId, SaleInvoiceStatus status);
    // Administrators only.
    void setIssuer(const QString& name, const QString& regime, const QString& rfc, const QString& zip);
    void setFiscalSeries(const QString& series);

    // --- Assistant hooks (store_assistant.cpp).
    // The insights over the data as it is now, each with its remembered state. Worked out when read
    // and the data the engine reads changed since, never in a reload: a sale does not wait for them.
    const std::vector<VeltoInsight>& perviaInsights() const;
    // The engine's input over the store's lists, valid until they change (store_pervia.cpp).
    PerviaSnapshot perviaSnapshot() const;
    // Remembers the state under the insight's id, replaces it on the list, writes every remembered
    // state and notifies. A failed write propagates before the notification, the memory already
    // changed.
    void markPerviaInsight(const QString& id, InsightState state);
    void markPerviaSeen(const QString& id);
    void dismissPerviaInsight(const QString& id);
    // The insights not looked at yet.
    qint64 perviaNewCount() const;
    // Sends the pending proposals through the assistant repository, re-reads them and notifies.
    QCoro::Task<BrainSyncReport> syncBrainProposals();

    // --- Assistant questions and decisions (store_brain_ask.cpp).
    // The store's one assistant repository over its one cloud assistant client, made on first use; the
    // client holds the account token as it is at each use.
    HybridBrainRepository& brain();
    // Why the last question was answered locally though the cloud was asked; none otherwise.
    std::optional<QString> brainCloudBlockMessage() const;
    // Stores the trimmed question and its answer as the conversation's next messages and notifies; a
    // blank question does nothing. When the repository fails, the question stays stored and the
    // failure is raised.
    QCoro::Task<> askBrain(QString question);
    QCoro::Task<> refreshBrainCloudStatus();
    // The repository's decisions, then the proposals re-read and a notification.
    QCoro::Task<> approveBrainProposal(QString proposalId);
    QCoro::Task<> rejectBrainProposal(QString proposalId);
    QCoro::Task<AiProposal> executeBrainProposal(QString proposalId);

    // --- Assistant proposals (store_brain_proposals.cpp, store_brain_materialize.cpp).
    // Stores the proposal under its id, replacing an earlier version, and brings the assistant's lists
    // in line with what changed; does not notify.
    void persistBrainProposal(const AiProposal& proposal);
    // Refuses "Propuesta no encontrada".
    AiProposal brainProposalById(const QString& proposalId) const;
    // The proposal state machine, administrators only: each step records its transition by the signed-in
    // user on this device and persists the proposal. Approval, rejection and the end of an execution
    // leave it pendingSync. Executing creates the proposal's record through the store's own operations;
    // an executed proposal is returned unchanged, a failed one is kept failed with the failure's text and
    // the failure is raised again.
    AiProposal approveBrainProposalLocal(const QString& proposalId);
    AiProposal rejectBrainProposalLocal(const QString& proposalId);
    AiProposal executeBrainProposalLocal(const QString& proposalId);
    // Stores the order and re-reads the local orders; no role check, sync event or notification.
    void saveLocalSalesOrder(const LocalSalesOrder& order);

    // --- Device sync (store_push.cpp, store_pull.cpp).
    // Sends the oldest pending outbox events and settles them by the cloud's answers; the number of
    // events settled. Without a device session nothing is read or sent.
    QCoro::Task<int> syncPendingOutbox();
    // Fetches the other devices' changes page by page and applies them; the number applied.
    QCoro::Task<int> pullCloudChanges();
    // One push, one pull, then the customers; a failed push or customer sync counts 0, a failed pull
    // ends the run with its error.
    QCoro::Task<int> syncNow();
    // Flushes the customer queue, settles each change by the cloud's answer, then pulls one page of
    // customers unless the flush failed; the number of answers settled (store_customer_sync.cpp).
    // Without a device session nothing is read, sent or pulled.
    QCoro::Task<int> syncCustomers();

signals:
    void changed();
    // The users and settings are read: the sign-in can take a user while the other lists load.
    void signInReady();
    // Every list is loaded, after loadAfterSignIn or its last step.
    void businessLoaded();

protected:
    // The sign-in operations set the user at the till; nobody else does.
    void setCurrentUser(std::optional<AppUser> user);
    // The domain services over the open database, built by init.
    StoreServices& services() const;
    // The open ticket, for the operations that fill it.
    OpenTicket& openTicket() { return current.ticket; }

    // Every writer of a change the other devices must see queues it here (store_outbox.cpp).
    // After the writer's own write: writes the event and starts a push without waiting for it.
    void enqueueSyncEvent(const QString& entityId, const QString& eventId, const quarnel::Map& payload,
                          const QString& type);
    // Inside the writer's transaction: writes the event only; the writer starts the push after
    // its commit.
    void putOutboxInTxn(quarnel::Transaction& txn, const DateTime& createdAt, const QString& entityId,
                        const QString& eventId, const quarnel::Map& payload, const QString& type) const;
    // Starts a push in the background; its result and failures are dropped.
    void trySyncOutbox();
    // The id of one more event of a change that can happen again to the same record.
    QString repeatableEventId(QStringView prefix, const QString& entityId);

    // The ledger primitives every stock-changing operation writes through (store_stock_ledger.cpp).
    // Adds a signed quantity to the balance of a place, then re-derives the article's stock.
    void applyBalanceDelta(const QString& itemId, const QString& locationId, const QString& warehouseId,
                           double delta, const LedgerWrite& write = {});
    void syncDerivedItemStock(const QString& itemId, quarnel::DatabaseClient& client);
    // Moves the stock an article kept on itself into its first balance, at that place.
    void seedLegacyStockIfNeeded(const CatalogItem& item, const QString& locationId,
                                 const QString& warehouseId, const LedgerWrite& write = {});
    void appendStockMovement(const StockMovement& movement);
    // The article's lots, serials and balances as another device replaces them with.
    quarnel::Map inventorySnapshot(const CatalogItem& item) const;
    void enqueueInventorySnapshot(const QString& itemId);
    void enqueueInventorySnapshots(QStringList itemIds);
    // The current time in microseconds, later than any it gave before: two movements of one
    // operation never share an id.
    QString uniqueMicros();

    // Where the article's balance under that key lies in the list, found through the article's index.
    std::optional<std::size_t> balancePosition(const QString& itemId, const QString& key) const;
    // Stock at one place by the lenient matching of lots and serials without a place.
    double availableAtLocation(const CatalogItem& item, const QString& locationId,
                               const QString& warehouseId) const;
    // Whether a lot or serial lies at the point-of-sale place; a missing id matches it.
    bool lotBelongsToPos(const std::optional<QString>& warehouseId,
                         const std::optional<QString>& locationId) const;

    // The stock effects of a sale and their reversal (store_sale_stock_*.cpp): written only through the
    // caller's transaction, at the point-of-sale place; they queue no event and do not reload.
    // Takes the line's stock out; what it took, in order.
    SaleConsumption consumeStock(const CartLine& line, const QString& saleId, quarnel::Transaction& txn);
    // Puts a sold line's stock back with a movement of that type (saleVoid or saleReturn).
    void restoreStock(const SaleLine& line, quarnel::Transaction& txn, StockMovementType type,
                      const QString& saleId);

    // The cancellation of a document through the caller's transaction (store_invoice_cancel.cpp):
    // refuses as cancelInvoice does, then writes the cancelled document, its freed ticket and its event.
    // The ticket is read through the transaction, so a change the caller staged on it is kept; a caller
    // that writes the ticket afterwards reads it back from there. Neither reloads nor pushes.
    Invoice cancelInvoiceIn(quarnel::Transaction& txn, const Invoice& invoice, CfdiCancelReason reason,
                            const std::optional<QString>& substituteUuid) const;

    // Applies one pulled change by its type (remote_change_appliers.cpp); whether it counts as
    // applied. A payload its record's reader refuses is skipped and logged, never stored.
    bool applyRemoteChange(const RemoteChange& change);

    // Production batches and inventory conflicts of other devices (store_production_apply.cpp,
    // store_inventory_conflicts.cpp).
    // Writes a batch of another device into the local stock as one change: its finished lot and
    // serials, its movements and the balances and stock they move, each only once however often it
    // comes; the batch as applied and, when asked, the accepted conflict with its audit and the events.
    // Reloads and starts a push; a refusal leaves nothing of it.
    void applyPendingProductionPayload(const quarnel::Map& payload, const ProductionApply& apply = {});
    // Writes the conflict and, with `enqueue`, its event for the other devices.
    void persistInventoryConflict(const InventoryConflict& conflict, bool enqueue = true);
    // The production payload a conflict set aside; none when it holds none.
    static std::optional<quarnel::Map> productionPayloadOf(const InventoryConflict& conflict);
    // The balance list read again from its store, for comparisons that must see every write so far.
    void refreshBalancesFromDb();

    // The lots a transfer takes from a warehouse (and location, when one is given), in the order it
    // takes them: the one asked for, else perishables by expiry without the expired ones, else all.
    std::vector<StockLot> pickLotsForTransfer(const CatalogItem& item,
                                              const std::optional<QString>& locationId,
                                              const std::optional<QString>& lotId,
                                              const QString& warehouseId) const;

private:
    // Inventory conflict decisions (store_conflict_settlement.cpp).
    void acceptPlaceConflict(InventoryConflict& conflict, const ConflictAcceptance& acceptance,
                             const DateTime& at);
    void acceptProductionConflict(InventoryConflict& conflict, const quarnel::Map& productionPayload,
                                  const ConflictAcceptance& acceptance, const DateTime& at);
    // Marks the batch the conflict set aside as rejected, unless it was applied meanwhile, and tells
    // the other devices under that event id with that resolution.
    void rejectSetAsideBatch(const InventoryConflict& conflict, const DateTime& at, const QString& eventId,
                             const QString& resolution);
    // Writes the decided conflict with its event, puts it in the caller's, logs the action and reloads.
    void recordConflictDecision(InventoryConflict& conflict, const InventoryConflict& decided,
                                const QString& action, const std::optional<QString>& auditNotes);
    // One audit record of a decision, with the conflict as it stands and who decided, and its event.
    void appendConflictAudit(const QString& action, const InventoryConflict& conflict,
                             const std::optional<QString>& notes = std::nullopt);

    // The promotions' discount of the open ticket, in pesos (store_promos.cpp).
    double promoDiscountMxn() const;

    // The open ticket (store_cart.cpp).
    // A ticket about to receive a document's lines: none attached, linked now, the document's customer,
    // no lines and no manual discount; the currency, the book and the points stay as they are.
    void emptyTicketFor(const std::optional<QString>& customerId);
    // Runs a hand-over of a document to the till whole or not at all: when `fill` throws, the open
    // ticket and the section are put back as they were before the error goes on.
    void fillTicketWholly(const std::function<void()>& fill);
    // The appointment's services, or its opportunity's lines and the other extras, on the ticket
    // (store_appointments.cpp).
    void loadAppointmentIntoTicket(const Appointment& appointment);
    // The opportunity's lines added to the open ticket at the prices agreed (store_charge_opportunity.cpp).
    void addOpportunityLines(const SalesOpportunity& opportunity);
    // The appointment's extras that the opportunity's lines do not bring, added to the open ticket.
    void addExtrasBeyondOpportunity(const Appointment& appointment, const SalesOpportunity& opportunity);
    // The article's price for the ticket's customer in the ticket's currency.
    ResolvedPrice ticketPrice(const CatalogItem& item) const;
    CartLine pricedCartLine(const CatalogItem& item, double qty, const std::optional<QString>& lotId,
                            const QStringList& serialIds) const;
    // Refuses when the place cannot give `qty` more of the article besides what the ticket holds.
    void assertStock(const CatalogItem& item, double qty) const;
    void assertStock(const CatalogItem& item, double qty, QSet<QString>& bundlePath) const;
    // The article's quantity on the ticket, its share in bundle lines included.
    double cartQtyOf(const QString& itemId) const;
    void repriceCart();
    // Returns (store_returns.cpp).
    std::vector<SaleLine> returnLinesFor(const Sale& source, const std::vector<SaleLine>& requested) const;
    // The allocations a return line puts back: its own, or for lot articles what the source line
    // still holds, the newest first; for a bundle or a dish made to order, of each article the source
    // line still holds its share in the quantity returned.
    std::vector<LotAllocation> allocationsToReturn(const TicketReturns& returns, const SaleLine& requested,
                                                   const SaleLine& line, qsizetype index,
                                                   const ReturnedQty& returned) const;
    // Of each article among the pieces, `share` of what it holds, the newest pieces first.
    std::vector<LotAllocation> piecesInShare(const std::vector<LotAllocation>& pieces, double share) const;
    // The serials a return of a bundle's pieces gives back: of each serial article, as many of the sold
    // line's serials not yet returned as its pieces count.
    QStringList serialsOfPieces(const SaleLine& back, const SaleLine& sold,
                                const QSet<QString>& returnedSerials) const;
    void takeBackReturnPoints(const Sale& source, double refundMxn);

    // Checkout (store_checkout.cpp, store_checkout_checks.cpp).
    // Who may charge on this device now.
    void refuseChargingUser() const;
    // Refuses "Sin existencias de <name>" (with what there is here and elsewhere) when the place cannot
    // give what the whole ticket needs.
    void assertCartCanSell() const;
    // The exchange rate a sale records: the rate when dollars are involved anywhere, else 1.
    double saleExchangeRate(const std::vector<SalePayment>& payments, double rate) const;
    SaleLine saleLineOf(const CartLine& line, SaleConsumption taken, double rate) const;
    // The ticket's lines and what it charges besides them, as `ticket` holds them.
    // Both give the articles whose stock the sale moved.
    QStringList writeSale(quarnel::Transaction& txn, Sale& sale, const OpenTicket& ticket, double rate);
    QStringList queueSaleMovements(quarnel::Transaction& txn, const Sale& sale);
    // What a sale changes beside its own records, in its transaction so that none of it is lost
    // or applied twice: the buyer's points, the charged appointment, quote and opportunity.
    void writeSaleRelations(quarnel::Transaction& txn, const Sale& sale, const OpenTicket& ticket);
    void writeSaleCustomer(quarnel::Transaction& txn, const Sale& sale, const OpenTicket& ticket);
    void markOpportunityWon(quarnel::Transaction& txn, const SalesOpportunity& opportunity, const Sale& sale);

    // The manual discount never exceeds what the promotions leave of the gross.
    void capManualDiscount();
    double manualDiscountLimit() const;

    // Held carts (store_held_carts.cpp).
    // The ticket as a new held cart record; nothing is written.
    HeldCart heldCartOf(const OpenTicket& ticket, const QString& label,
                        std::optional<qint64> kioskFolio) const;
    // The held cart rebuilt as a ticket, priced again but for its agreed prices; the open ticket is
    // left as it is. What could not come back is named in `leftOut`.
    OpenTicket ticketFromHeldCart(const HeldCart& held, QStringList& leftOut);
    // The article a held line puts back on the ticket; none for a line left out.
    std::optional<CatalogItem> heldLineItem(const HeldCart& held, const HeldCartLine& line) const;
    // "Facial ya no está disponible", for a held line whose article cannot come back.
    QString goneArticleNote(const HeldCartLine& line) const;
    // The held line as it comes back with that article: without the serials no longer at the till, each
    // named in `leftOut`; none when it keeps no serial of those it had.
    std::optional<HeldCartLine> heldLineStillHere(const HeldCartLine& line, const CatalogItem& item,
                                                  QStringList& leftOut) const;

    // What a ticket charges besides its lines (store_ticket_links.cpp).
    // Puts on the ticket the appointment, quote and opportunity with those ids as they are now: one
    // deleted since is let go; one that another ticket charged since the ticket's `linkedAt` is refused
    // with what happened followed by `remedy`, so that it is never charged twice.
    void linkTicket(OpenTicket& ticket, const std::optional<QString>& appointmentId,
                    const std::optional<QString>& quoteId, const std::optional<QString>& opportunityId,
                    const QString& remedy) const;

    // Invoices (store_invoice_checks.cpp, store_invoices.cpp).
    // The issuer's legal name, the business name while none is captured.
    QString invoiceIssuerName() const;
    QList<FiscalIssue> issuerIssues() const;
    // Stores a ticket whose invoice marks changed and puts it in place in the list, without a reload.
    void saveTicketInPlace(const Sale& ticket);

    // Backup (store_backup_export.cpp, store_backup_import.cpp).
    // The 35 stores a backup carries, in backup order; a reset clears them too.
    std::vector<quarnel::StoreRef> backupStores() const;
    // Whether a settings key travels with the business; the installation's own keys and every token do not.
    static bool isPortableSetting(const QString& key);
    // Tickets, invoices, purchases, cash or production: demo data alone holds none.
    bool holdsBusinessRecords() const;
    // Every record of the backup read by its store's reader; refuses a damaged backup naming the store.
    BackupContent checkedBackupContent(const quarnel::Map& data) const;

    // Reset and purges (store_reset.cpp, store_purges.cpp).
    // The role check first, then the ticket check; both before anything is read or written.
    void refuseMaintenance(const QString& notAdmin, const QString& ticketWithLines) const;
    void refuseCatalogPurge() const;
    // Deletes each article with its lots, serials and list prices, one change each, then reloads.
    qint64 purgeItems(const QStringList& itemIds);
    // The ids of the articles with history: named by a ticket, quote, live purchase order, appointment,
    // bundle, recipe, batch or receipt, received on an order, or holding stock.
    QSet<QString> catalogItemReferences() const;
    // One deletion event per id, each with the time it is built, through the caller's transaction.
    void putDeletionEventsInTxn(quarnel::Transaction& txn, const QStringList& entityIds, QStringView prefix,
                                const QString& type);

    // Settings.
    void putSetting(const QString& key, const QString& value);
    // Inside a transaction, through it.
    void putSetting(quarnel::DatabaseClient& client, const QString& key, const QString& value) const;
    void ensureSettings();
    QString ensureSetting(const QString& key, const std::function<QString()>& makeDefault);
    bool signedInAdmin() const;

    // Cash cuts (store_cash_cuts.cpp, store_cash_cut_drafts.cpp).
    // The shift a cut of that type covers: none for a cut Z, else the user's own open shift.
    std::optional<CashSession> shiftCoveredBy(CashCutType type) const;
    // Where such a cut starts: at the shift's opening, else where periodStartFor says.
    DateTime cutStart(CashCutType type, const std::optional<CashSession>& shift) const;
    // What a cut's period holds: its shift, when there is one, and that shift's tickets and cash moves
    // (all of the period's without a shift); the goods paid from the peso drawer.
    struct DraftPeriod {
        const std::optional<CashSession>& shift;
        const std::vector<const Sale*>& tickets;
        const std::vector<const CashMove*>& moves;
        double purchases = 0;
    };
    // The figures of one currency of the period.
    CashSide draftSide(CashCutType type, MoneyCurrency currency, const DraftPeriod& period, double counted,
                       double withdrawal) const;

    // The users are administered in the cloud user directory (store_directory_flag.cpp).
    void setCloudPosDirectoryFlag();

    // Customers and the pipeline (store_customer_queue.cpp, store_pipeline.cpp).
    // Puts the customer just saved in the customer queue, replacing its earlier pending change; a
    // change the cloud refused stays refused, now carrying the newest data.
    void enqueueCustomerChange(const Customer& customer);
    // Starts a customer sync in the background; its result and failures are dropped
    // (store_customer_sync.cpp).
    void trySyncCustomers();
    // Applies one page of the cloud's customer changes and keeps its cursor.
    QCoro::Task<> pullCustomers(const cloud::CustomerSyncApi& client);
    void applyPulledCustomer(const quarnel::Map& entry);
    // A queued change of the customer, pending or in conflict.
    bool hasPendingCustomerChange(const QString& customerId) const;
    // The customer's queue record while it still holds the change with that key.
    std::optional<quarnel::Map> queuedChangeWithKey(const QString& customerId,
                                                    const QString& idempotencyKey) const;
    void settleCustomerChange(const PendingCustomerChange& change, const cloud::CustomerPushOutcome& outcome);
    // Stores and queues the activity without a reload; its caller reloads.
    void writeOpportunityActivity(const OpportunityActivity& activity);
    void putOpportunityActivity(quarnel::Transaction& txn, const OpportunityActivity& activity);
    // An activity the store writes by itself, by whoever is signed in.
    OpportunityActivity systemActivity(const SalesOpportunity& opportunity, const QString& subject,
                                       const QString& details, const DateTime& occurredAt,
                                       const quarnel::Map& metadata) const;
    void logOpportunityActivity(const SalesOpportunity& opportunity, const QString& subject,
                                const QString& details, const DateTime& occurredAt,
                                const quarnel::Map& metadata);

    // Users (store_sign_in.cpp, store_users.cpp, store_user_setup.cpp).
    bool verifyCredentials(const AppUser& user, const QString& credential);
    // First set-up: no user has been made yet, so nobody can sign in.
    bool hasNoUsers() const;
    void refuseLosingLastAdmin(const AppUser& user, const AppUser* stored) const;
    void ensureUsers();
    void writeDemoUsers();
    void retireUnusedDemoUsers(const std::vector<AppUser>& users);

    // Identity and secrets.
    // What the keychain answered at the start, reconciled with the database once it is open.
    struct SignInSecrets {
        SecretRead deviceId;
        SecretRead cloudAccount;
        SecretRead deviceSession;
    };
    QCoro::Task<QString> loadDeviceIdentity(SecretRead entry);
    QCoro::Task<QString> storeNewDeviceIdentity();
    QCoro::Task<> loadSecrets(SecretRead account, SecretRead session);
    // Writes a keychain entry; a refusal is reported once and answered false.
    QCoro::Task<bool> writeSecret(const QString& key, const QString& value);
    void reportKeychainUnavailable();

    // Refuses a recipe draft with the first rule it breaks; reads only (store_recipes.cpp).
    void refuseInvalidRecipe(const RecipeDraft& draft) const;

    // Stock through bundles and recipes (store_stock_queries.cpp, store_production_capacity.cpp). The
    // path holds the articles being worked out further up the call: an article met again on it
    // contains itself and counts as none, instead of recursing for ever.
    using ItemPath = std::vector<QString>;
    using StockOnPath = double (VeltoStore::*)(const CatalogItem&, ItemPath&) const;
    double availableStockOnPath(const CatalogItem& item, ItemPath& path) const;
    double posAvailableStockOnPath(const CatalogItem& item, ItemPath& path) const;
    // Services, bundles and made-to-order articles, whose stock is not their own; none for the rest.
    std::optional<double> stockNotKeptOnPath(const CatalogItem& item, ItemPath& path,
                                             StockOnPath partStock) const;
    double bundleStockOnPath(const CatalogItem& bundle, ItemPath& path, StockOnPath partStock) const;
    std::optional<ProductionCapacity> productionCapacityOnPath(const QString& itemId, ItemPath& path) const;

    // Stock effects of a sale (store_sale_stock_consume.cpp, store_sale_stock_restore.cpp).
    // Everything goes through the caller's transaction at the point-of-sale place; lots and serials
    // change in memory as they go, so a later line of the same ticket sees what an earlier one left.
    // The path holds the bundles being taken apart further up, so a bundle that contains itself ends;
    // what a bundle's parts take is recorded piece by piece, each naming its article.
    void consumeStockOnPath(const CartLine& line, const QString& saleId, quarnel::Transaction& txn,
                            ItemPath& path, SaleConsumption& taken);
    // Takes the chosen lot, or else the lots at the place by expiry, undated last.
    std::vector<LotAllocation>
    consumeLotsInClient(quarnel::Transaction& txn, const CatalogItem& item, const QString& locationId,
                        const QString& warehouseId, double qty,
                        const std::optional<QString>& lotId = std::nullopt,
                        const std::optional<QString>& itemIdForAllocation = std::nullopt);
    // Without serials listed, the first unsold ones at the point-of-sale place are taken; the ones
    // marked sold.
    QStringList consumeSerialsInClient(quarnel::Transaction& txn, const CatalogItem& item,
                                       const QString& locationId, const QString& saleId,
                                       const QStringList& serialIds, double qty, const QString& warehouseId);
    // The ingredients of the active recipe for `qty` of the article; every piece taken, each naming its
    // ingredient.
    std::vector<LotAllocation> consumeRecipeAtSale(quarnel::Transaction& txn, const CatalogItem& item,
                                                   const QString& saleId, double qty);
    // Shared by both (store_sale_stock_movement.cpp).
    // What `qty` of the recipe's article takes of the line's ingredient, in the ingredient's unit.
    double ingredientNeed(const CatalogItem& ingredient, const RecipeLine& line, const Recipe& recipe,
                          double qty) const;
    void writeStockMovement(const StockMovement& movement, quarnel::Transaction& txn);
    // The movements of sales written since the sale being written started, for its events.
    std::vector<StockMovement> saleMovementsWritten;
    // A kardex entry of the article at a place for the sale, by whoever is signed in; its id is the
    // parts and a fresh microsecond stamp joined by "-".
    StockMovement saleStockMovement(const QStringList& idParts, StockMovementType type,
                                    const CatalogItem& item, double qty, const QString& saleId,
                                    const StockPlace& place);
    // The lists changed in memory ahead of the caller's commit are read again by the next reload,
    // even when that commit fails.
    void rereadStockListsOnReload();
    // Puts back, piece by piece, what a bundle or a dish made to order recorded at its sale, whatever
    // its composition or recipe is now.
    void restoreRecordedPieces(const SaleLine& line, quarnel::Transaction& txn, StockMovementType type,
                               const QString& saleId);
    // The article a recorded piece took: the one it names, or its lot's.
    const CatalogItem* pieceArticle(const LotAllocation& piece) const;
    // Takes out of `left` its first `count` serials of the article.
    QStringList takeSerialsOf(QStringList& left, const QString& itemId, qsizetype count) const;
    void restoreSerialsInClient(quarnel::Transaction& txn, const CatalogItem& item,
                                const QStringList& serialIds);
    void restoreLotsInClient(quarnel::Transaction& txn, const QString& lotId, double qty);

    // Transfers, adjustments and counts (store_stock_change.cpp).
    // Runs the writes of one stock operation as one change and starts the push; when they fail, the
    // stock lists are read again from what is stored.
    void writeStockChange(const std::function<void(quarnel::Transaction&)>& writes);
    // The ledger's balance change inside the transaction, with its event queued there.
    void applyBalanceDeltaInTxn(quarnel::Transaction& txn, const QString& itemId, const StockPlace& place,
                                double delta, bool allowNegative = false);
    void putStockMovementInTxn(quarnel::Transaction& txn, const StockMovement& movement);
    // A manual movement of the article by the signed-in user, at that time.
    StockMovement manualMovement(const CatalogItem& item, StockMovementType type, double qty,
                                 InventoryAdjustReason reason, const DateTime& at) const;
    // The opening movement of an article's initial stock at the place, by the signed-in user.
    StockMovement openingMovement(const CatalogItem& item, const StockPlace& place, double qty,
                                  const DateTime& at) const;
    // A warehouse at its default location, "" when it has no active one.
    StockPlace defaultPlaceOf(const QString& warehouseId) const;
    // What the article's lots with quantity, or its unsold serials, hold at the place.
    double trackedAtPlace(const CatalogItem& item, const StockPlace& place) const;
    // The article's first serial whose id or printed number is the code.
    std::optional<StockSerial> serialByCode(const QString& itemId, const QString& code) const;

    // Production batches (store_production_checks.cpp, store_production_plan.cpp,
    // store_production_consumption.cpp, store_production_commit.cpp).
    // The checks that need no place: the setting, the role, the recipe, the quantities, the product.
    void refuseBatchRequest(const BatchRequest& request) const;
    // The destination warehouse and location; an inactive location of that warehouse is accepted.
    BatchDestination batchDestination(const BatchRequest& request) const;
    // Each recipe line scaled, with its ingredient; refuses a missing ingredient or one that the stock
    // of every warehouse cannot cover.
    std::vector<PlannedIngredient> plannedIngredients(const Recipe& recipe, double scale) const;
    // The serials typed for a serial product, trimmed, checked against each other and the unsold stock.
    QStringList acceptedFinishedSerials(const CatalogItem& item, const BatchRequest& request) const;
    // The balances of the batch's articles as they stand, and each ingredient's destination balance.
    quarnel::Map balancesBeforeBatch(const std::vector<PlannedIngredient>& needs,
                                     const QString& finishedItemId, const StockPlace& destination) const;
    // Takes one ingredient into the plan, from lots or from balances; what it could not find.
    double consumeFromLots(ProductionPlan& plan, const PlannedIngredient& need, const StockPlace& destination,
                           double unitCost) const;
    double consumeFromBalances(ProductionPlan& plan, const PlannedIngredient& need,
                               const StockPlace& destination, double unitCost) const;
    // Marks that many unsold serials of the article at the place sold; refuses when there are fewer.
    void useUpSerials(ProductionPlan& plan, const CatalogItem& item, const StockPlace& place,
                      double qty) const;
    // The consumption record and, for an article that keeps stock, its movement out of the place.
    void addConsumption(ProductionPlan& plan, const CatalogItem& item, const StockPlace& place, double qty,
                        double unitCost, const StockLot* lot) const;
    // The finished lot or serials, the output movement and the destination balance.
    void addFinishedOutput(ProductionPlan& plan, const CatalogItem& item, const BatchDestination& destination,
                           const BatchRequest& request, const QStringList& serials) const;
    // A movement of the batch, by the signed-in user.
    StockMovement batchMovement(const ProductionPlan& plan, const CatalogItem& item, StockMovementType type,
                                double qty) const;
    // The balance under the key as the plan has left it so far.
    double workingBalance(const ProductionPlan& plan, const QString& itemId, const QString& key) const;
    // Writes the plan and its events as one change, starts the push and reloads; the stored batch.
    ProductionBatch commitBatch(const ProductionPlan& plan);
    ItemStockAfterBatch stockAfterBatch(const ProductionPlan& plan, const QString& itemId) const;

    // Stock alerts (store_stock_alerts.cpp).
    // Active products with stock control whose own settings raise alerts, in list order; they point
    // into the catalogue, valid until it changes.
    std::vector<const CatalogItem*> alertingItems() const;
    // The article's price from its preferred supplier, with that supplier's name.
    std::pair<std::optional<ItemSupplierPrice>, std::optional<QString>>
    preferredSupplierOf(const CatalogItem& item, const EffectiveReplenishment& settings) const;

    // Purchasing (store_purchase_*.cpp).
    // "Recibido ..." of a receipt line, for its kardex movement.
    QString purchaseKardexNote(const PurchaseLine& line, const CatalogItem& item) const;
    // A receipt line's movement into the place, by the receiving user.
    StockMovement receiptMovement(const Purchase& receipt, const PurchaseLine& line, const CatalogItem& item,
                                  const StockPlace& place, const DateTime& at) const;
    // Writes the lots and serials a receipt brings.
    void putArrivalsInTxn(quarnel::Transaction& txn, const TrackedArrivals& arrivals);
    // After the receipt: queues its articles' stock states for the other devices.
    void enqueueReceivedStock(const Purchase& purchase);
    // The receiving place: the warehouse asked for, at the location asked for or its default one.
    std::pair<Warehouse, std::optional<WarehouseLocation>> receivingPlace(const OrderReceipt& receipt) const;
    // The orders stored under those ids, in that order; a missing one is left out.
    std::vector<PurchaseOrder> storedPurchaseOrders(const QStringList& orderIds) const;
    // Orders already made under the plan's key, by their notes.
    QHash<QString, PurchaseOrder> ordersMadeForPlan(const PurchasePlan& plan, const QString& key) const;
    PurchaseOrder orderForGroup(const PurchaseOrderGroup& group, const PurchasePlan& plan,
                                const QString& notes, const DateTime& at) const;
    // A confirmation that failed before its orders were stored leaves the plan a draft again.
    void reopenInterruptedConfirmation(const QString& planId);

    // Older appointments name their staff member and place only as text: start-up links them to the
    // records of those names, the last of equal names winning (store_agenda_roster.cpp).
    void linkLegacyAppointments();

    // The demonstration business, made once: at the first start, or the first after a reset, which tops
    // up what the reset left out (store_demo_*.cpp). Its records go straight into their stores and queue
    // no event: they stay on this installation, and start-up has nobody signed in. A top-up adds what is
    // missing and never rewrites a record.
    void seedDemo();
    void writeDemoArticles(const std::vector<CatalogItem>& items);
    void writeDemoAppointment();
    void ensureAgendaRoster();
    void ensureDemoCustomers();
    void ensureExtraCatalog();
    void seedSampleQuote();
    void ensurePackAndPromos();
    // With an empty catalogue on a start that is not clean the whole business, else the top-ups.
    void seedOrTopUpDemo(bool cleanStart);

    // Reload.
    // Whether the stock index no longer matches the lists. Given a stepped load, reads the share of
    // its pending stores that fits in the pass.
    bool reloadLists(const MovedStores& moved, SteppedListLoad* stepping = nullptr);
    // The stores a reload reads: all but those a stepped load has still to read.
    QStringList reloadedStores() const;
    // The settings and the users alone, all the sign-in reads; the next reload reads the rest.
    void reloadSignInLists();
    void reloadSettingsLists(const MovedStores& moved);
    void ensureBusinessUnitsLoaded();
    // Whether it wrote balances.
    bool migrateStockBalancesIfNeeded();

    // Background network work started by init.
    QCoro::Task<> syncInBackground();
    QCoro::Task<> trySyncNow();
    void settlePublishedUser(const QString& userId);

    // The appliers of pulled changes (remote_change_appliers.cpp, store_inventory_sync.cpp).
    bool applyRemoteItemDeletion(const RemoteChange& change);
    bool applyRemoteCustomer(const RemoteChange& change);
    bool applyRemoteCustomerDeletion(const RemoteChange& change);
    bool applyRemoteSaleDeletion(const RemoteChange& change);
    bool applyRemoteStockMovement(const RemoteChange& change);
    bool applyRemoteBusinessSetting(const RemoteChange& change);
    bool applyRemotePurchaseOrderCancellation(const RemoteChange& change);
    bool applyRemoteUser(const RemoteChange& change);
    bool applyRemoteUserDeactivation(const RemoteChange& change);
    void upsertCloudPosUser(quarnel::Map map);
    // Another device's stock of an article replaces the local one, unless the local balances are not
    // those it saw: then it is kept as a conflict (false) and nothing else is written.
    bool applyInventorySnapshotSafely(const QString& itemId, const quarnel::Map& payload);
    // Production batches of other devices (store_production_sync.cpp): each applied, kept as this
    // device's own, set aside as a conflict or taken as a decision made elsewhere.
    void applyProductionSyncPayload(const QString& batchId, const quarnel::Map& payload);
    // A movement of a batch that is not applied here: it enters the ledger only with its batch.
    bool awaitsItsBatch(const quarnel::Map& movement) const;
    // Stores the batch as pending and, unless one is open already, its conflict with its event.
    void setProductionAside(const QString& batchId, const quarnel::Map& payload,
                            const InventoryConflict& conflict);
    // Takes an acceptance, rejection or count made on another device for the batch (`stored`, its
    // record here if any), settling its open conflicts without events.
    void mirrorProductionDecision(const QString& batchId, const quarnel::Map& payload,
                                  const std::optional<quarnel::Map>& stored);
    // Another device's conflict record, with the stock effect of its decision on the batch it names.
    void applyInventoryConflictSyncPayload(const QString& conflictId, const quarnel::Map& payload);

    // Assistant.
    void refreshPerviaInsights() const;
    void ensurePerviaStatesLoaded();
    void persistPerviaStates();
    void reloadBrainLists();
    cloud::BrainApi& brainApi();
    // Creates the record an approved proposal asks for; returns its id.
    QString materializeBrainProposal(const AiProposal& proposal);
    QString materializeProposedPurchaseOrder(const quarnel::Map& payload);
    QString materializeProposedBatch(const quarnel::Map& payload);

    NavigationContext navigationContext() const;
    quarnel::Database& db() const;
    // The cloud API over the store's one network manager.
    cloud::CloudHttp cloudHttp();

    Platform& platform;
    StoreOptions options;
    KeychainWait keychain;
    StoreRefs stores;
    StoreState current;
    SessionTokens tokens;
    StoreRevisions revisions;
    std::uint64_t itemPlaces = 0;
    // The store keys of each list, by store name.
    QHash<QString, ListKeys> listKeys;
    UnreadableRecords unreadable;
    StockIndex stockIndex;
    // While the lists load after the sign-in.
    std::optional<SteppedListLoad> steppedLoad;
    std::optional<SignInSecrets> signInSecrets;
    bool signInReadied = false;
    bool businessLoadedOnce = false;
    UniqueMicros movementClock;
    // Only orders the outbox's writes, so writers that are otherwise const may queue events.
    mutable UniqueMicros outboxClock;
    std::shared_ptr<quarnel::Database> database;
    std::unique_ptr<StoreServices> domainServices;
    QNetworkAccessManager network;
    // Made at the first search and kept, so its answers stay cached for the store's life.
    std::unique_ptr<cloud::SatProductServiceCatalog> satCatalog;
    bool networkStopped = false;
    bool keychainUnavailableReported = false;
    // The assistant's client and repository; the repository uses the client, so it goes first.
    std::optional<cloud::BrainApi> brainClient;
    std::unique_ptr<HybridBrainRepository> brainRepository;
    mutable PerviaInsightCache perviaCache;
};

} // namespace velto
