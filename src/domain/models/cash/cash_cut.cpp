/*
 * Holds the look-ups on a cash cut and converts the cut, its two currency sides and their payment
 * amounts to and from stored maps. Reading goes from the cut down to its sides and from each side
 * to its payments, and writing nests the maps the same way. Cuts without nested sides are read
 * from their top-level figures. Totals and differences are taken as stored, not recomputed from
 * the other figures, so whoever fills a side must keep them consistent.
 */
#include "domain/models/cash/cash_cut.h"

#include "domain/support/map_reader.h"

#include <algorithm>
#include <cmath>

namespace velto {

const CashSide& CashCut::side(MoneyCurrency currency) const {
    return currency == MoneyCurrency::mxn ? mxn : usd;
}

bool CashCut::hasDifference() const {
    // The limit sits just under one cent, so a difference of 0.01 still counts when its double
    // comes out slightly smaller. Each currency is tested apart: 5 over in pesos and 5 short in
    // dollars do not cancel out.
    return std::abs(mxn.difference) > 0.009 || std::abs(usd.difference) > 0.009;
}

PaymentAmounts PaymentAmounts::zeros() {
    PaymentAmounts amounts;
    for (const auto& entry : paymentMethodNames.values())
        amounts.set(entry.value, 0);
    return amounts;
}

// A method without an entry and one stored at 0 give the same answer; iterate over the entries to
// tell them apart.
double PaymentAmounts::value(PaymentMethod method) const {
    const auto found = std::ranges::find(entries, method, &Entry::first);
    return found == entries.end() ? 0.0 : found->second;
}

// Looking the method up first keeps one entry per method. The order of the entries matters, since
// the defaulted equality compares them in sequence: the same amounts set in another order are not
// equal.
void PaymentAmounts::set(PaymentMethod method, double amount) {
    const auto found = std::ranges::find(entries, method, &Entry::first);
    if (found == entries.end())
        entries.emplace_back(method, amount);
    else
        found->second = amount;
}

PaymentAmounts PaymentAmounts::fromMap(const Map& map) {
    const MapReader r(map);
    PaymentAmounts amounts;
    // Entries take the order in which the map is iterated, not the order of zeros().
    for (const auto& [name, amount] : map)
        amounts.set(paymentMethodNames.parseStrict(name), r.number(name));
    return amounts;
}

Map PaymentAmounts::toMap() const {
    MapWriter writer;
    for (const auto& [method, amount] : entries)
        writer.add(paymentMethodNames.name(method), amount);
    return writer.take();
}

namespace {

// An empty result still answers 0 for each method through value(), but it has no entries to
// iterate and is not equal to zeros(). A payments value that is not a map is tolerated, while a
// bad entry inside a map raises.
PaymentAmounts storedPayments(const MapReader& r) {
    const Map* payments = r.raw(u"payments").mapIf();
    return payments ? PaymentAmounts::fromMap(*payments) : PaymentAmounts();
}

// A side from the top-level figures of a cut stored before the sides existed; those cuts kept no
// movements.
CashSide legacySide(const Map& cut) {
    // The old top-level figures use the same keys as a side, so the ordinary reader can take them.
    // The movement fields are then cleared, which means openingFloat need not equal carryOver +
    // fundAdded on such a side.
    CashSide side = CashSide::fromMap(cut);
    side.carryOver = 0;
    side.fundAdded = 0;
    side.cashIn = 0;
    side.cashOut = 0;
    side.netMovement = 0;
    return side;
}

} // namespace

CashSide CashSide::fromMap(const Map& map) {
    const MapReader r(map);
    CashSide side;
    side.openingFloat = r.optNumber(u"openingFloat", 0);
    side.carryOver = r.optNumber(u"carryOver", 0);
    side.fundAdded = r.optNumber(u"fundAdded", 0);
    side.cashIn = r.optNumber(u"cashIn", 0);
    side.cashOut = r.optNumber(u"cashOut", 0);
    side.netMovement = r.optNumber(u"netMovement", 0);
    side.counted = r.optNumber(u"counted", 0);
    side.calculated = r.optNumber(u"calculated", 0);
    side.difference = r.optNumber(u"difference", 0);
    side.withdrawal = r.optNumber(u"withdrawal", 0);
    side.leftover = r.optNumber(u"leftover", 0);
    side.salesTotal = r.optNumber(u"salesTotal", 0);
    side.ticketCount = r.optInteger(u"ticketCount", 0);
    side.payments = storedPayments(r);
    return side;
}

Map CashSide::toMap() const {
    return MapWriter()
        .add(QStringLiteral("openingFloat"), openingFloat)
        .add(QStringLiteral("carryOver"), carryOver)
        .add(QStringLiteral("fundAdded"), fundAdded)
        .add(QStringLiteral("cashIn"), cashIn)
        .add(QStringLiteral("cashOut"), cashOut)
        .add(QStringLiteral("netMovement"), netMovement)
        .add(QStringLiteral("counted"), counted)
        .add(QStringLiteral("calculated"), calculated)
        .add(QStringLiteral("difference"), difference)
        .add(QStringLiteral("withdrawal"), withdrawal)
        .add(QStringLiteral("leftover"), leftover)
        .add(QStringLiteral("salesTotal"), salesTotal)
        .add(QStringLiteral("ticketCount"), ticketCount)
        .add(QStringLiteral("payments"), payments.toMap())
        .take();
}

CashCut CashCut::fromMap(const Map& map) {
    const MapReader r(map);
    // Matters just when a nested side is absent. A cut with currency "usd" and no sides puts its
    // top-level figures into usd and leaves mxn at zeros; any other currency value, or none, puts
    // them into mxn.
    const bool legacyDollars = r.raw(u"currency") == Value("usd");
    CashCut cut;
    // The nested side has to win over the top level, because toMap repeats the peso figures there
    // without the movement fields.
    if (const Map* side = r.raw(u"mxn").mapIf())
        cut.mxn = CashSide::fromMap(*side);
    else if (!legacyDollars)
        cut.mxn = legacySide(map);
    if (const Map* side = r.raw(u"usd").mapIf())
        cut.usd = CashSide::fromMap(*side);
    else if (legacyDollars)
        cut.usd = legacySide(map);
    cut.id = r.text(u"id");
    cut.type = r.strictEnum(u"type", cashCutTypeNames);
    cut.createdAt = r.dateTime(u"createdAt");
    cut.from = r.dateTime(u"from");
    cut.to = r.dateTime(u"to");
    // Must follow the reading of both sides, whose counts make up the fallback: 3 peso and 2
    // dollar tickets give 5.
    cut.ticketCount = r.optInteger(u"ticketCount", cut.mxn.ticketCount + cut.usd.ticketCount);
    cut.purchasesTotal = r.optNumber(u"purchasesTotal", 0);
    cut.userId = r.optTextOrNone(u"userId");
    cut.userName = r.optTextOrNone(u"userName");
    cut.notes = r.optTextOrNone(u"notes");
    cut.cashSessionId = r.optTextOrNone(u"cashSessionId");
    cut.exchangeRate = r.optNumber(u"exchangeRate", 1);
    return cut;
}

// The top-level ticketCount is the cut's total, not part of the peso copy. The dollar side and the
// peso movement fields are written only inside their nested maps.
Map CashCut::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("type"), cashCutTypeNames.name(type))
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("from"), from)
        .add(QStringLiteral("to"), to)
        .add(QStringLiteral("mxn"), mxn.toMap())
        .add(QStringLiteral("usd"), usd.toMap())
        .add(QStringLiteral("ticketCount"), ticketCount)
        .add(QStringLiteral("purchasesTotal"), purchasesTotal)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("cashSessionId"), cashSessionId)
        .add(QStringLiteral("exchangeRate"), exchangeRate)
        .add(QStringLiteral("openingFloat"), mxn.openingFloat)
        .add(QStringLiteral("counted"), mxn.counted)
        .add(QStringLiteral("calculated"), mxn.calculated)
        .add(QStringLiteral("difference"), mxn.difference)
        .add(QStringLiteral("withdrawal"), mxn.withdrawal)
        .add(QStringLiteral("leftover"), mxn.leftover)
        .add(QStringLiteral("salesTotal"), mxn.salesTotal)
        .add(QStringLiteral("payments"), mxn.payments.toMap())
        .take();
}

} // namespace velto
