/*
 * Reads a chat message from its map and writes it back under the same keys. Reading insists only
 * on the id; the other fields have fallbacks or stay empty, so a partial map still loads.
 */
#include "domain/brain/brain_message.h"

#include "domain/brain/brain_map_forms.h"
#include "domain/support/map_reader.h"

namespace velto {

BrainMessage BrainMessage::fromMap(const Map& map, const DateTime& readAt) {
    const MapReader in(map);
    const Map* recommendation = in.raw(u"purchaseRecommendation").mapIf();
    // The id takes the strict read, while the lenient ones let a bad field fall back on its own: a
    // source without a known name becomes local, and an unreadable date becomes readAt.
    return {
        .id = in.text(u"id"),
        .role = in.lenientText(u"role", QStringLiteral("assistant")),
        .text = in.lenientText(u"text"),
        .createdAt = in.lenientDateTime(u"createdAt").value_or(readAt),
        .proposalId = textOrNone(in.raw(u"proposalId")),
        .source = in.lenientEnum(u"source", brainResponseSourceNames, BrainResponseSource::local),
        .detailRoute = textOrNone(in.raw(u"detailRoute")),
        .detailEntityId = textOrNone(in.raw(u"detailEntityId")),
        .requiresApproval = in.flag(u"requiresApproval"),
        .purchaseRecommendation = recommendation
                                      ? std::optional(BrainPurchaseRecommendation::fromMap(*recommendation))
                                      : std::nullopt,
    };
}

// A message without a recommendation writes a null value there, which fromMap reads back as none
// because it is not a map.
Map BrainMessage::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("role"), role)
        .add(QStringLiteral("text"), text)
        .add(QStringLiteral("createdAt"), localIso(createdAt))
        .add(QStringLiteral("proposalId"), proposalId)
        .add(QStringLiteral("source"), brainResponseSourceNames.name(source))
        .add(QStringLiteral("detailRoute"), detailRoute)
        .add(QStringLiteral("detailEntityId"), detailEntityId)
        .add(QStringLiteral("requiresApproval"), requiresApproval)
        .add(QStringLiteral("purchaseRecommendation"),
             purchaseRecommendation ? Value(purchaseRecommendation->toMap()) : Value())
        .take();
}

} // namespace velto
