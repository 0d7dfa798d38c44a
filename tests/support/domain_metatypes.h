#pragma once

#include "domain/brain/stock_query_answer.h"
#include "domain/enums/agenda_enums.h"
#include "domain/enums/brain_enums.h"
#include "domain/enums/business_kind.h"
#include "domain/enums/cash_enums.h"
#include "domain/enums/catalog_enums.h"
#include "domain/enums/crm_enums.h"
#include "domain/enums/inventory_conflict_enums.h"
#include "domain/enums/invoice_status.h"
#include "domain/enums/money_currency.h"
#include "domain/enums/production_batch_status.h"
#include "domain/enums/purchase_order_status.h"
#include "domain/enums/purchase_plan_status.h"
#include "domain/enums/quote_status.h"
#include "domain/enums/sale_enums.h"
#include "domain/enums/stock_enums.h"
#include "domain/enums/user_role.h"
#include "domain/inventory/replenishment_engine.h"
#include "domain/models/cash/cash_cut.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/promo.h"
#include "domain/models/catalog/unit_factor.h"
#include "domain/models/customers/appointment.h"
#include "domain/models/customers/customer.h"
#include "domain/models/customers/sales_opportunity.h"
#include "domain/models/invoices/invoice.h"
#include "domain/models/sales/cart_line.h"
#include "domain/models/sales/held_cart.h"
#include "domain/models/sales/payment_method.h"
#include "domain/models/sales/sale.h"
#include "domain/models/sales/sale_line.h"
#include "domain/models/sales/sale_payment.h"
#include "domain/models/stock/stock_movement.h"
#include "domain/pervia/insight.h"
#include "domain/production/component_availability.h"
#include "domain/units/unit_conversion.h"

#include <QMetaType>
#include <optional>
#include <vector>

// The business's own types that tests put in their data columns. The tests' precompiled header brings
// it in ahead of every test file, so a declaration always precedes a use, however files meet in a unit.
Q_DECLARE_METATYPE(velto::AiProposalAction)
Q_DECLARE_METATYPE(velto::AiProposalStatus)
Q_DECLARE_METATYPE(velto::Appointment)
Q_DECLARE_METATYPE(velto::BrainResponseSource)
Q_DECLARE_METATYPE(velto::BusinessKind)
Q_DECLARE_METATYPE(std::optional<velto::BusinessKind>)
Q_DECLARE_METATYPE(velto::CashCutType)
Q_DECLARE_METATYPE(velto::CashMoveKind)
Q_DECLARE_METATYPE(velto::CatalogItem)
Q_DECLARE_METATYPE(std::vector<velto::CatalogItem>)
Q_DECLARE_METATYPE(velto::CfdiCancelReason)
Q_DECLARE_METATYPE(velto::ComponentAvailabilityStatus)
Q_DECLARE_METATYPE(velto::ConflictResolutionChoice)
Q_DECLARE_METATYPE(velto::ContactChannel)
Q_DECLARE_METATYPE(std::optional<velto::Customer>)
Q_DECLARE_METATYPE(std::vector<velto::CartLine>)
Q_DECLARE_METATYPE(velto::FollowUpStatus)
Q_DECLARE_METATYPE(velto::FxBook)
Q_DECLARE_METATYPE(velto::HeldCartLine)
Q_DECLARE_METATYPE(velto::InsightSeverity)
Q_DECLARE_METATYPE(std::optional<velto::InsightState>)
Q_DECLARE_METATYPE(velto::InventoryAdjustReason)
Q_DECLARE_METATYPE(std::optional<velto::InventoryAdjustReason>)
Q_DECLARE_METATYPE(velto::InventoryClass)
Q_DECLARE_METATYPE(velto::InventoryConflictKind)
Q_DECLARE_METATYPE(std::optional<velto::InventoryConflictKind>)
Q_DECLARE_METATYPE(velto::InventoryConflictStatus)
Q_DECLARE_METATYPE(std::vector<velto::Invoice>)
Q_DECLARE_METATYPE(velto::InvoiceStatus)
Q_DECLARE_METATYPE(velto::ItemKind)
Q_DECLARE_METATYPE(velto::LocalSalesOrderStatus)
Q_DECLARE_METATYPE(velto::MoneyCurrency)
Q_DECLARE_METATYPE(std::optional<velto::MoneyCurrency>)
Q_DECLARE_METATYPE(velto::PaymentAmounts)
Q_DECLARE_METATYPE(std::vector<velto::PaymentMethodDefinition>)
Q_DECLARE_METATYPE(velto::PlaceKind)
Q_DECLARE_METATYPE(velto::ProductionBatchStatus)
Q_DECLARE_METATYPE(std::vector<velto::Promo>)
Q_DECLARE_METATYPE(velto::ProposalSyncStatus)
Q_DECLARE_METATYPE(velto::PurchaseOrderStatus)
Q_DECLARE_METATYPE(velto::PurchasePlanStatus)
Q_DECLARE_METATYPE(velto::QuoteStatus)
Q_DECLARE_METATYPE(velto::ReplenishmentAction)
Q_DECLARE_METATYPE(velto::Sale)
Q_DECLARE_METATYPE(std::vector<velto::Sale>)
Q_DECLARE_METATYPE(velto::SaleInvoiceStatus)
Q_DECLARE_METATYPE(velto::SaleLine)
Q_DECLARE_METATYPE(std::vector<velto::SalePayment>)
Q_DECLARE_METATYPE(velto::SalesOpportunity)
Q_DECLARE_METATYPE(velto::SellFulfillmentMode)
Q_DECLARE_METATYPE(velto::StockAlertLevel)
Q_DECLARE_METATYPE(velto::StockMode)
Q_DECLARE_METATYPE(velto::StockMovement)
Q_DECLARE_METATYPE(velto::StockMovementType)
Q_DECLARE_METATYPE(velto::StockQueryMatchKind)
Q_DECLARE_METATYPE(velto::TicketFiscalStatus)
Q_DECLARE_METATYPE(velto::TicketPrintStatus)
Q_DECLARE_METATYPE(std::vector<velto::UnitFactor>)
Q_DECLARE_METATYPE(velto::UnitConversionSource)
Q_DECLARE_METATYPE(velto::UserRole)
Q_DECLARE_METATYPE(std::optional<velto::UserRole>)
