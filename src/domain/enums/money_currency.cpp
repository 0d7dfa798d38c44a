#include "domain/enums/money_currency.h"

#include "domain/models/map_reader.h"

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
    if (stored.isNull())
        return std::nullopt;
    return named(stored).value_or(MoneyCurrency::mxn);
}

std::optional<MoneyCurrency> readQuoteLineCurrency(QStringView key, const quarnel::Value& stored) {
    if (!stored.isNull() && !stored.isText())
        MapReader::wrongType(key, stored, "String");
    return named(stored);
}

MoneyCurrency readCashMoveCurrency(QStringView key, const quarnel::Value& stored) {
    if (stored.isNull())
        return MoneyCurrency::mxn;
    if (!stored.isText())
        MapReader::wrongType(key, stored, "String");
    return moneyCurrencyNames.parseStrict(stored.toText());
}

FxBook readFxBook(const quarnel::Value& stored) {
    const QString* text = stored.textIf();
    return text ? fxBookNames.parse(*text, FxBook::internal) : FxBook::internal;
}

} // namespace velto
