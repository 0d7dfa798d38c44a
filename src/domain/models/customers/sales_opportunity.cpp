/*
 * Computes an opportunity's total and the key of its stage, and turns opportunities into key-value
 * maps and back. The total and the key are worked out on each call from the lines and the stage
 * fields and are never written to the map, so they can't go stale.
 */
#include "domain/models/customers/sales_opportunity.h"

#include "core/rounding.h"
#include "domain/support/map_reader.h"

namespace velto {

double SalesOpportunity::total() const {
    double sum = 0;
    for (const QuoteLine& line : lines)
        sum += line.qty * line.unitPrice;
    // Rounding the sum rather than each line keeps fractions of a cent: three lines of 1 × 0.333
    // add up to 0.999 and give 1.00, where rounded lines would give 0.99. Without lines the result
    // is 0.
    return roundMoney(sum);
}

// Without a stageId the built-in stage's name serves as the key, which is also the id that
// OpportunityStageDefinition::defaults() gives that stage.
QString SalesOpportunity::stageKey() const {
    return stageId.value_or(opportunityStageNames.name(stage));
}

SalesOpportunity SalesOpportunity::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader r(map);
    SalesOpportunity opportunity;
    opportunity.id = r.text(u"id");
    opportunity.customerId = r.text(u"customerId");
    opportunity.title = r.text(u"title");
    opportunity.createdAt = dateTimeOr(r, u"createdAt", readAt);
    opportunity.stage = r.lenientEnum(u"stage", opportunityStageNames, OpportunityStage::toContact);
    opportunity.stageId = r.optTextOrNone(u"stageId");
    opportunity.estimatedAmount = r.optNumber(u"estimatedAmount", 0);
    opportunity.currency = readCurrency(r.raw(u"currency"));
    opportunity.nextActionAt = optLenientDateTime(r, u"nextActionAt");
    opportunity.notes = r.optTextOrNone(u"notes");
    opportunity.quoteId = r.optTextOrNone(u"quoteId");
    opportunity.ownerUserId = r.optTextOrNone(u"ownerUserId");
    opportunity.lines = mapElementsOf<QuoteLine>(r.optList(u"lines"));
    return opportunity;
}

Map SalesOpportunity::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("stage"), opportunityStageNames.name(stage))
        .add(QStringLiteral("stageId"), stageId)
        .add(QStringLiteral("estimatedAmount"), estimatedAmount)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("nextActionAt"), nextActionAt)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("quoteId"), quoteId)
        .add(QStringLiteral("ownerUserId"), ownerUserId)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .take();
}

} // namespace velto
