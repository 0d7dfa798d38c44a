/*
 * Plain data types that together make up the running state of the store, gathered in StoreState.
 * They check nothing themselves: VeltoStore holds the one instance, its operations keep the rules,
 * and screens read it through const accessors and refresh on changed(). The initial values apply
 * until the settings are read. Those of StoreSettings are repeated as fallbacks in ensureSettings,
 * such as retail, 10 pesos per point and "612", so a default has to change in both places.
 */
#pragma once

#include "core/newest_first.h"
#include "data/assistant/assistant_state.h"
#include "domain/enums/business_kind.h"
#include "domain/enums/money_currency.h"
#include "domain/enums/sale_enums.h"
#include "domain/models/cash/cash_cut.h"
#include "domain/models/cash/cash_move.h"
#include "domain/models/cash/cash_session.h"
#include "domain/models/catalog/business_unit.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/price_list.h"
#include "domain/models/catalog/promo.h"
#include "domain/models/customers/appointment.h"
#include "domain/models/customers/customer.h"
#include "domain/models/customers/customer_follow_up.h"
#include "domain/models/customers/opportunity_activity.h"
#include "domain/models/customers/pipeline_stage.h"
#include "domain/models/customers/sales_opportunity.h"
#include "domain/models/customers/service_place.h"
#include "domain/models/customers/staff_member.h"
#include "domain/models/invoices/invoice.h"
#include "domain/models/production/production_batch.h"
#include "domain/models/production/recipe.h"
#include "domain/models/purchasing/purchase.h"
#include "domain/models/purchasing/purchase_order.h"
#include "domain/models/purchasing/purchase_plan.h"
#include "domain/models/purchasing/supplier.h"
#include "domain/models/sales/cart_line.h"
#include "domain/models/sales/held_cart.h"
#include "domain/models/sales/local_sales_order.h"
#include "domain/models/sales/payment_method.h"
#include "domain/models/sales/quote.h"
#include "domain/models/sales/sale.h"
#include "domain/models/stock/inventory_conflict.h"
#include "domain/models/stock/stock_alert.h"
#include "domain/models/stock/stock_balance.h"
#include "domain/models/stock/stock_lot.h"
#include "domain/models/stock/stock_movement.h"
#include "domain/models/stock/stock_serial.h"
#include "domain/models/stock/warehouse.h"
#include "domain/models/users/app_user.h"
#include "domain/units/unit_labels.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <vector>

namespace velto {

// The sections the shell can show, in menu order.
enum class VeltoSection { home, caja, catalogo, clientes, compras, wms, citas, reports, more };

// The business lists, each the whole content of its store in its display order.
struct StoreLists {
    // itemById hands out pointers to articles that hold only until the next change, since growing
    // or re-sorting a vector moves its elements.
    std::vector<CatalogItem> items;
    std::vector<Customer> customers;
    std::vector<SalesOpportunity> opportunities;
    std::vector<CustomerFollowUp> followUps;
    std::vector<OpportunityActivity> opportunityActivities;
    std::vector<Appointment> appointments;
    NewestFirst<Sale> sales;
    std::vector<Purchase> purchases;
    std::vector<PurchaseOrder> purchaseOrders;
    std::vector<PurchasePlan> purchasePlans;
    std::vector<LocalSalesOrder> localSalesOrders;
    std::vector<Supplier> suppliers;
    std::vector<Warehouse> warehouses;
    std::vector<WarehouseLocation> warehouseLocations;
    // balancePosition answers with positions in this list, so inserting, removing or reordering
    // balances makes earlier answers and the stock index outdated.
    std::vector<StockBalance> stockBalances;
    std::vector<StockAlertState> stockAlertStates;
    std::vector<Recipe> recipes;
    std::vector<ProductionBatch> productionBatches;
    std::vector<BusinessUnit> businessUnits;
    std::vector<InventoryConflict> inventoryConflicts;
    std::vector<AppUser> users;
    std::vector<Quote> quotes;
    std::vector<StaffMember> staff;
    std::vector<ServicePlace> places;
    std::vector<CashCut> cashCuts;
    NewestFirst<CashMove> cashMoves;
    std::vector<CashSession> cashSessions;
    // A sale changes lots and serials here before its transaction commits, so after a failed
    // commit both lists have to be read again from the database.
    std::vector<StockLot> stockLots;
    std::vector<StockSerial> stockSerials;
    std::vector<Promo> promos;
    NewestFirst<Invoice> invoices;
    std::vector<HeldCart> heldCarts;
    std::vector<PriceList> priceLists;
    std::vector<PriceListEntry> priceListEntries;
};

// The open ticket: memory only, emptied by clearing the cart.
struct OpenTicket {
    std::vector<CartLine> cart;
    // The customer and the linked documents are whole copies, not ids. A reload that replaces the
    // lists does not touch them, so they can be older than the stored records.
    std::optional<Customer> ticketCustomer;
    std::optional<Appointment> ticketAppointment;
    std::optional<Quote> ticketQuote;
    std::optional<SalesOpportunity> ticketOpportunity;
    MoneyCurrency ticketCurrency = MoneyCurrency::mxn;
    MoneyCurrency ticketSourceCurrency = MoneyCurrency::mxn;
    // Chooses the dollar rate of the ticket: dof takes ExchangeRates::dofRate, internal takes
    // usdRate.
    FxBook ticketFxBook = FxBook::internal;
    // In pesos even when the ticket is charged in dollars. A change to the lines or promotions can
    // lower its upper limit, so it has to be capped again.
    double cartManualDiscountMxn = 0.0;
    // Counted in points, not pesos; dropped when another customer is selected, because points
    // belong to the customer.
    qint64 loyaltyRedeem = 0;
    // When the appointment, quote or opportunity was put on the ticket: checkout refuses one that
    // another ticket charged since.
    std::optional<DateTime> linkedAt;
};

// The business profile and this device's preferences, mirrored from the settings.
struct StoreSettings {
    QString businessName = QStringLiteral("Mi negocio");
    QString deviceId;
    // Empty until ensureSettings reads the stored id or makes a new one.
    QString businessId;
    BusinessKind businessKind = BusinessKind::retail;
    // Read from the settings within 1 to 1000, so it is never 0 after loading.
    qint64 loyaltyPesosPerPoint = 10;
    bool loyaltyEnabled = true;
    bool preparesProducts = false;
    TicketPrintMode ticketPrintMode = TicketPrintMode::ask;
    // None means no preferred printer; in the settings that is a missing or an empty text.
    std::optional<QString> preferredPrinterId;
    std::optional<QString> preferredPrinterName;
    // Kept from 1 to 9, both when read and when set.
    qint64 ticketPrintCopies = 1;
    // The three counters hold the last number used, not the next one: 0 means none was given yet,
    // and the first is 1.
    qint64 lastTicketNo = 0;
    qint64 lastInvoiceNo = 0;
    qint64 lastKioskOrderNo = 0;
    QString issuerRfc;
    QString issuerName;
    QString issuerZip;
    QString issuerRegime = QStringLiteral("612");
    QString fiscalSeries;
};

// The dollar rates: the business's own and the official one.
struct ExchangeRates {
    // Pesos per dollar. The starting 18.0 stays in force until a rate is stored, so a value here
    // does not prove that anyone entered one; the date beside it is empty when no day is stored.
    double usdRate = 18.0;
    std::optional<DateTime> usdRateDate;
    double dofRate = 18.0;
    std::optional<DateTime> dofRateDate;
    QString dofRateSource = QStringLiteral("banxico");
    std::optional<QString> dofRateTitle;
};

// Everything the store holds in memory; the store is its only owner.
struct StoreState {
    StoreLists lists;
    // Stages and payment methods start from the built-in definitions, not empty, so both can be
    // used before anything is read.
    std::vector<OpportunityStageDefinition> opportunityStages = OpportunityStageDefinition::defaults();
    std::vector<PaymentMethodDefinition> paymentMethods = PaymentMethodDefinition::defaults();
    // Labels of units of measure, the business's own units included; passed to every unit text.
    UnitLabels unitLabels;
    // A plain value that can be copied whole and put back, which is what a failed hand-over of a
    // document to the till needs.
    OpenTicket ticket;
    StoreSettings settings;
    ExchangeRates rates;
    AssistantState assistant;
    VeltoSection section = VeltoSection::home;
    // None while the till is locked. It is set through setCurrentUser, which first finishes
    // loading the lists, so a signed-in user never works on partial ones.
    std::optional<AppUser> currentUser;
    QHash<QString, qint64> loginFailures;
    QHash<QString, DateTime> loginLockedUntil;
    // Mirrors the "sync_cursor" setting; a missing or empty record gives none.
    std::optional<QString> syncCursor;
    QSet<QString> confirmingPlanIds;
};

} // namespace velto
