/*
 * Turns stored values into currencies and rate books, and currencies into codes and formatted
 * amounts. The three currency readers share one exact-name lookup and differ only in what a failed
 * lookup becomes.
 */
#include "domain/enums/money_currency.h"

namespace velto {

namespace {
std::optional<MoneyCurrency> named(const quarnel::Value& stored) {
    const QString* text = stored.textIf();
    return text ? moneyCurrencyNames.find(*text) : std::nullopt;
}
} // namespace

MoneyCurrency readCurrency(const quarnel::Value& stored) {
    return named(stored).value_or(MoneyCurrency::mxn);
}

std::optional<MoneyCurrency> readCurrencyOrNone(const quarnel::Value& stored) {
    return named(stored);
}

std::optional<MoneyCurrency> readListedCurrency(const quarnel::Value& stored) {
    // Null must be caught before the lookup, which gives none for null and unknown text alike:
    // null stays none, while "eur" becomes mxn.
    if (stored.isNull())
        return std::nullopt;
    return named(stored).value_or(MoneyCurrency::mxn);
}

const MoneyFormat& moneyFmt(MoneyCurrency currency) {
    // Every value but usd takes the peso format, so a further currency needs its own branch here
    // and in currencyCode.
    return currency == MoneyCurrency::usd ? moneyUsd() : money();
}

QString moneyOf(MoneyCurrency currency, double amount) {
    return moneyFmt(currency).format(amount);
}

FxBook readFxBook(const quarnel::Value& stored) {
    const QString* text = stored.textIf();
    return text ? fxBookNames.parse(*text, FxBook::internal) : FxBook::internal;
}

QString currencyCode(MoneyCurrency currency) {
    return currency == MoneyCurrency::usd ? QStringLiteral("USD") : QStringLiteral("MXN");
}

} // namespace velto
