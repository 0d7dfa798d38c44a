#pragma once

#include "core/format.h"
#include "domain/enums/enum_table.h"
#include "quarnel/api/value.h"

namespace velto {

// The currency of prices, tickets, payments and cash.
enum class MoneyCurrency { mxn, usd };
inline constexpr EnumTable moneyCurrencyNames{
    std::to_array<EnumName<MoneyCurrency>>({{MoneyCurrency::mxn, "mxn"}, {MoneyCurrency::usd, "usd"}})};

// Which US-dollar rate a ticket uses: the business's own or the official daily one.
enum class FxBook { internal, dof };
inline constexpr EnumTable fxBookNames{
    std::to_array<EnumName<FxBook>>({{FxBook::internal, "internal"}, {FxBook::dof, "dof"}})};

// The reader forms of a stored currency; each record says which one its key uses.
// Plain: "usd" is usd, anything else (missing, null, other text, not text) is mxn.
MoneyCurrency readCurrency(const quarnel::Value& stored);
// "usd" and "mxn" as named; anything else is none.
std::optional<MoneyCurrency> readCurrencyOrNone(const quarnel::Value& stored);
// "usd" and "mxn" as named; missing or null is none; any other value is mxn.
std::optional<MoneyCurrency> readListedCurrency(const quarnel::Value& stored);

// "MXN" or "USD".
QString currencyCode(MoneyCurrency currency);

// The format of the currency's amounts.
const MoneyFormat& moneyFmt(MoneyCurrency currency);
QString moneyOf(MoneyCurrency currency, double amount);

// "dof" is dof; anything else, a missing key included, is internal.
FxBook readFxBook(const quarnel::Value& stored);

} // namespace velto
