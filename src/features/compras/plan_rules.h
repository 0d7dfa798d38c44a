#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/purchase_plan.h"
#include "domain/models/purchasing/supplier.h"

#include <QString>
#include <optional>

namespace velto {

class VeltoStore;

// A draft or an interrupted confirmation: still being prepared, neither confirmed nor cancelled.
bool isPlanEditable(const PurchasePlan& plan);

// Dollars in "US$", any other currency in "$".
QString planMoney(MoneyCurrency currency, double amount);
// A whole number without decimals, any other in its shortest form (2, 2.5).
QString planShortQuantity(double quantity);
// A whole number without decimals, any other with one (12, 2.5).
QString planCardQuantity(double quantity);

// "Total estimado …" of the plan's groups, the sums per currency in the order they first occur, with the
// estimate in pesos at `usdRate` when there are two; empty with no group.
QString estimatedTotalsLabel(const PurchasePlan& plan, double usdRate);
// "Crear <G> borradores de orden" for more than one group, else "Crear borrador de orden".
QString confirmLabel(const PurchasePlan& plan);
// "Se creó 1 borrador de orden." or "Se crearon <n> borradores de orden.".
QString createdOrdersMessage(qsizetype orders);

// How much of the article a new line asks for: the suggestion's packs (or pack-rounded quantity),
// else the target stock less the stock, at least 1.
double quantityToAdd(const VeltoStore& store, const CatalogItem& item, double stock);
// The line the article becomes; an unlimited stock is stored as 0.
PurchasePlanLine lineForArticle(const VeltoStore& store, const CatalogItem& item);

// Makes the option the line's supplier with its cost and currency; none clears the supplier alone.
void applySupplierOption(PurchasePlanLine& line, const std::optional<PurchaseSupplierOption>& option);
// Chooses the supplier of that id for the line: one of its offers, else an active supplier at the
// line's own cost and currency. Whether the line changed (an unknown supplier changes nothing).
bool chooseLineSupplier(PurchasePlanLine& line, const std::optional<QString>& supplierId,
                        const VeltoStore& store);
// A new supplier for the line: it becomes the line's supplier, and one of its offers unless it is one.
void takeNewSupplier(PurchasePlanLine& line, const Supplier& supplier);
// The typed cost (a comma read as a point, unreadable as 0); a cost of 0 or less needs a cost.
void typeLineCost(PurchasePlanLine& line, const QString& typed);
// Minus: takes 1 off a quantity above 1, else nothing.
void stepDown(PurchasePlanLine& line);

} // namespace velto
