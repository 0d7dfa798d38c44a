/*
 * Keeps two peso rates for the dollar: the DOF rate, which can be fetched from Banxico, and the
 * internal one, which only an admin may set. Both setters refuse a rate that is not above 0, round
 * it, update it in memory, store it as settings and emit changed. rateFor later picks one of the
 * two by the ticket's book.
 */
#include "core/clock.h"
#include "core/format.h"
#include "data/cloud/banxico_fx.h"
#include "data/store/velto_store.h"

#include <cmath>

namespace velto {

namespace {

// Four decimals: 17.123456 becomes 171234.56, rounds to 171235 and comes back as 17.1235.
double roundRate(double rate) {
    return std::round(rate * 1e4) / 1e4;
}

// The shortest text that reads back as the same number; a whole number keeps one decimal zero.
QString storedRateText(double rate) {
    return quarnel::valueToText(quarnel::Value(rate));
}

// Always shows four decimals, so 17.5 reads 17.5000.
QString rateLabelNumber(double rate) {
    return QString::number(rate, 'f', 4);
}

} // namespace

QCoro::Task<cloud::FxQuote> VeltoStore::refreshUsdRate(bool force) {
    const DateTime today = startOfToday();
    const ExchangeRates& rates = current.rates;
    // The date compared is the quote's own, so a rate published for an earlier day is fetched
    // again on each call.
    if (!force && rates.dofRateDate && rates.dofRateDate->date() == today.date() &&
        rates.dofRateSource == QStringLiteral("banxico"))
        co_return cloud::FxQuote{.rate = rates.dofRate,
                                 .date = rates.dofRateDate->date(),
                                 .source = rates.dofRateSource,
                                 .title = rates.dofRateTitle};
    // An exception from the fetch leaves the rates held so far untouched. The quote is returned as
    // fetched, while setDofUsdRate rounds the rate it keeps.
    const cloud::FxQuote quote = co_await cloud::BanxicoFx(cloudHttp()).fetchDailyFix();
    setDofUsdRate(quote.date, quote.source, quote.title, quote.rate);
    co_return quote;
}

void VeltoStore::setDofUsdRate(QDate day, const QString& source, const std::optional<QString>& title,
                               double rate) {
    // Written as a negation so that NaN is refused too, since comparing it with 0 gives false.
    if (!(rate > 0))
        throw StateError(QStringLiteral("El tipo de cambio DOF debe ser mayor a 0"));
    ExchangeRates& rates = current.rates;
    rates.dofRate = roundRate(rate);
    // Held as the start of that day, so the date test in refreshUsdRate gets the same day back.
    rates.dofRateDate = DateTime::local(day.year(), day.month(), day.day());
    rates.dofRateSource = source;
    rates.dofRateTitle = title;
    putSetting(QStringLiteral("dof_rate"), storedRateText(rates.dofRate));
    putSetting(QStringLiteral("dof_rate_date"), formatDayKey(day));
    putSetting(QStringLiteral("dof_rate_source"), source);
    // A missing title is stored as empty text, which also replaces the title of an earlier quote.
    putSetting(QStringLiteral("dof_rate_title"), title.value_or(QString()));
    emit changed();
}

void VeltoStore::setInternalUsdRate(double rate) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Sólo un Admin puede cambiar el tipo de cambio interno"));
    if (!(rate > 0))
        throw StateError(QStringLiteral("El tipo de cambio interno debe ser mayor a 0"));
    ExchangeRates& rates = current.rates;
    rates.usdRate = roundRate(rate);
    // Dated with the moment of the change, unlike the DOF rate, which carries its quote's day.
    rates.usdRateDate = now();
    putSetting(QStringLiteral("usd_rate"), storedRateText(rates.usdRate));
    putSetting(QStringLiteral("usd_rate_date"), formatDayKey(*rates.usdRateDate));
    emit changed();
}

QString VeltoStore::dofRateLabel() const {
    const ExchangeRates& rates = current.rates;
    return QStringLiteral("1 USD = %1 MXN · %2 · %3")
        .arg(rateLabelNumber(rates.dofRate),
             rates.dofRateDate ? formatDayKey(*rates.dofRateDate) : QStringLiteral("sin fecha"),
             rates.dofRateSource);
}

QString VeltoStore::internalRateLabel() const {
    const ExchangeRates& rates = current.rates;
    // A rate without a date shows "fijo" in the date's place.
    return QStringLiteral("1 USD = %1 MXN · %2 · caja")
        .arg(rateLabelNumber(rates.usdRate),
             rates.usdRateDate ? formatDayKey(*rates.usdRateDate) : QStringLiteral("fijo"));
}

QString VeltoStore::usdRateLabel() const {
    return QStringLiteral("Interno %1 · DOF %2")
        .arg(rateLabelNumber(current.rates.usdRate), rateLabelNumber(current.rates.dofRate));
}

} // namespace velto
