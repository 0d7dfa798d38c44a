/*
 * Fetches the daily dollar rate through the cloud and turns the reply into a quote. fetchDailyFix
 * sends the request and checks the status, then parseVeltoDof decides whether the body amounts to
 * a quote. A refusal by either becomes a StateError, while transport and JSON errors pass through
 * as they were raised.
 */
#include "data/cloud/banxico_fx.h"

#include "core/date_time.h"
#include "core/decimal_text.h"
#include "core/errors.h"
#include "quarnel/json_text.h"

namespace velto::cloud {

namespace {

// The rate may come as a JSON number or as text such as "17.25".
std::optional<double> rateOf(const Value& value) {
    if (value.isNumber())
        return value.toDouble();
    return parseDecimalText(quarnel::valueToText(value));
}

// A missing key and a JSON null both give none, so the source falls back to its default and the
// title stays unset in either case.
std::optional<QString> textOf(const Value* value) {
    if (!value || value->isNull())
        return std::nullopt;
    return quarnel::valueToText(*value);
}

} // namespace

std::optional<FxQuote> parseVeltoDof(const QByteArray& body) {
    quarnel::JsonParser parser;
    const Value parsed = parser.parse(body);
    const Map* answer = parsed.mapIf();
    if (!answer || answer->value(u"ok") != Value(true))
        return std::nullopt;
    const std::optional<double> rate = rateOf(answer->value(u"rate"));
    const std::optional<QString> rateDate = textOf(answer->find(u"rateDate"));
    const std::optional<DateTime> moment = rateDate ? readDateTime(*rateDate) : std::nullopt;
    // The negated comparison refuses a rate that is not a number along with zero and negative
    // ones.
    if (!rate || !moment || !(*rate > 0))
        return std::nullopt;
    return FxQuote{.rate = *rate,
                   .date = moment->date(),
                   .source = textOf(answer->find(u"source")).value_or(QStringLiteral("banxico-dof")),
                   .title = textOf(answer->find(u"title"))};
}

BanxicoFx::BanxicoFx(CloudHttp http)
    : http(std::move(http)) {}

QCoro::Task<FxQuote> BanxicoFx::fetchDailyFix() const {
    CloudRequest request;
    request.path = QStringLiteral("/v1/fx/dof");
    request.headers = {{"Accept", "application/json"}};
    const CloudAnswer answer = co_await http.send(std::move(request));
    if (answer.status != 200)
        throw StateError(QStringLiteral("No se pudo consultar Banxico (%1)").arg(answer.status));
    std::optional<FxQuote> quote = parseVeltoDof(answer.body);
    if (!quote)
        throw StateError(QStringLiteral("Velto no recibió un DOF válido de Banxico"));
    co_return *quote;
}

} // namespace velto::cloud
