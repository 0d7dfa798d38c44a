#pragma once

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
// "usd" and "mxn" as named; missing or null is none; other text is none; a value that is not text
// raises a TypeError naming the key.
std::optional<MoneyCurrency> readQuoteLineCurrency(QStringView key, const quarnel::Value& stored);
// "usd" is usd; missing, null and "mxn" are mxn; anything else raises (ArgumentError for other text,
// TypeError for a value that is not text).
MoneyCurrency readCashMoveCurrency(QStringView key, const quarnel::Value& stored);

// "dof" is dof; anything else, a missing key included, is internal.
FxBook readFxBook(const quarnel::Value& stored);

} // namespace velto
