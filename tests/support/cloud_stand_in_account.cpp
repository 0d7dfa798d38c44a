/*
 * Answers account recovery and product-service key searches from state held in CloudStandIn. A
 * recovery request stores one entry per e-mail, and a verification that matches it removes it. The
 * code in that entry can be read back through recoveryCode as well as from the answer. The search
 * only reads its key list and changes nothing.
 */
#include "support/cloud_stand_in.h"
#include "support/cloud_stand_in_answers.h"

#include <QRandomGenerator>

namespace velto::test {

using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using stand_in::text;

std::optional<QString> CloudStandIn::recoveryCode(const QString& email) const {
    return recoveries.contains(email) ? std::optional(recoveries.value(email).code) : std::nullopt;
}

// Issues a six-digit code and, like a development server, echoes it as "debugCode".
CannedAnswer CloudStandIn::requestRecovery(const ReceivedRequest& request) {
    const Map body = request.json();
    // The code is drawn from 0 to 999999 and padded with zeros on the left, so 42 becomes
    // "000042".
    const Recovery recovery{.businessId = text(body.value(u"businessId")),
                            .deviceKey = text(body.value(u"deviceKey")),
                            .code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1'000'000),
                                                             6, 10, QLatin1Char('0'))};
    const QString email = text(body.value(u"email"));
    if (email.isEmpty() || recovery.businessId.isEmpty() || recovery.deviceKey.isEmpty())
        return stand_in::refusal(400, QStringLiteral("Faltan datos para la recuperación"));
    // A second request for the same e-mail replaces the first entry, so only the latest code can
    // be verified.
    recoveries.insert(email, recovery);
    return stand_in::json(Map{{QStringLiteral("ok"), true}, {QStringLiteral("debugCode"), recovery.code}});
}

// A code is good once, for the business and device it was issued to.
CannedAnswer CloudStandIn::verifyRecovery(const ReceivedRequest& request) {
    const Map body = request.json();
    const QString email = text(body.value(u"email"));
    const auto issued = recoveries.find(email);
    // The end check must come first, because an unknown e-mail has no entry to read. A failed
    // attempt leaves the entry in place, so the right code still works afterwards.
    const bool verified =
        issued != recoveries.end() && issued->businessId == text(body.value(u"businessId")) &&
        issued->deviceKey == text(body.value(u"deviceKey")) && issued->code == text(body.value(u"code"));
    if (verified)
        recoveries.erase(issued);
    return stand_in::json(Map{{QStringLiteral("verified"), verified}});
}

CannedAnswer CloudStandIn::searchProductServiceKeys(const ReceivedRequest& request) const {
    const QString query = request.queryValue(u"q").value_or(QString());
    // A limit that is not a number reads as 0, which gives an empty result list rather than a
    // refusal.
    const qsizetype limit = request.queryValue(u"limit").value_or(QStringLiteral("40")).toLongLong();
    List results;
    for (const Value& element : productServiceKeys) {
        const Map& key = element.toMap();
        const bool matches =
            std::ranges::any_of(std::array{u"code", u"description", u"synonyms"}, [&](auto field) {
                return text(key.value(QStringView(field))).contains(query, Qt::CaseInsensitive);
            });
        if (matches && results.size() < limit)
            results.append(key);
    }
    return stand_in::json(Map{{QStringLiteral("results"), results}});
}

} // namespace velto::test
