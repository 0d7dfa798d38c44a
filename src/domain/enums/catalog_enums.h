#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// What an article is: a good, a service, or a bundle of other articles.
enum class ItemKind { product, service, bundle };
inline constexpr EnumTable itemKindNames{std::to_array<EnumName<ItemKind>>({
    {ItemKind::product, "product"},
    {ItemKind::service, "service"},
    {ItemKind::bundle, "bundle"},
})};

// How an article's stock is tracked: not at all, by quantity, by lots with expiry, by serial numbers.
enum class StockMode { none, normal, lot, serial };
inline constexpr EnumTable stockModeNames{std::to_array<EnumName<StockMode>>({
    {StockMode::none, "none"},
    {StockMode::normal, "normal"},
    {StockMode::lot, "lot"},
    {StockMode::serial, "serial"},
})};

// How a sale of the article is fulfilled: from finished stock, by consuming its recipe, or moving no
// stock (a service).
enum class SellFulfillmentMode { stockFinished, makeToOrder, serviceNoStock };
inline constexpr EnumTable sellFulfillmentModeNames{std::to_array<EnumName<SellFulfillmentMode>>({
    {SellFulfillmentMode::stockFinished, "stockFinished"},
    {SellFulfillmentMode::makeToOrder, "makeToOrder"},
    {SellFulfillmentMode::serviceNoStock, "serviceNoStock"},
})};

// Why the business holds the article: to resell, as raw material, as packaging, or made from a recipe.
enum class InventoryClass { commercial, rawMaterial, packaging, finishedGood };
inline constexpr EnumTable inventoryClassNames{std::to_array<EnumName<InventoryClass>>({
    {InventoryClass::commercial, "commercial"},
    {InventoryClass::rawMaterial, "rawMaterial"},
    {InventoryClass::packaging, "packaging"},
    {InventoryClass::finishedGood, "finishedGood"},
})};

} // namespace velto
