/*
 * Defines the fixed sets of values for contact channels, customer price rules, follow-ups, and
 * sales opportunities with their activities. Each enum is paired with a compile-time EnumTable
 * that gives the text of a value and finds the value of a text. Only the rows tie the two
 * together, so an enum and its table must change together.
 */
#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

enum class ContactChannel { whatsapp, email, phone };
// The array size is deduced from the rows, three here, so a forgotten row still compiles.
inline constexpr EnumTable contactChannelNames{std::to_array<EnumName<ContactChannel>>({
    {ContactChannel::whatsapp, "whatsapp"},
    {ContactChannel::email, "email"},
    {ContactChannel::phone, "phone"},
})};

// Which field of a customer's price rule carries the rule.
enum class CustomerPriceRuleKind { priceList, fixedPrice, discountPercent };
inline constexpr EnumTable customerPriceRuleKindNames{std::to_array<EnumName<CustomerPriceRuleKind>>({
    {CustomerPriceRuleKind::priceList, "priceList"},
    {CustomerPriceRuleKind::fixedPrice, "fixedPrice"},
    {CustomerPriceRuleKind::discountPercent, "discountPercent"},
})};

enum class FollowUpStatus { pending, done, cancelled };
// For an unknown name, parse() returns the caller's fallback while parseStrict() throws an
// ArgumentError.
inline constexpr EnumTable followUpStatusNames{std::to_array<EnumName<FollowUpStatus>>({
    {FollowUpStatus::pending, "pending"},
    {FollowUpStatus::done, "done"},
    {FollowUpStatus::cancelled, "cancelled"},
})};

// The built-in stages of the sales pipeline; configurable stages each count as one of them.
enum class OpportunityStage { toContact, contacted, proposal, deciding, won, paused };
// Names match exactly, case included: "toContact" is found, "tocontact" is not.
inline constexpr EnumTable opportunityStageNames{std::to_array<EnumName<OpportunityStage>>({
    {OpportunityStage::toContact, "toContact"},
    {OpportunityStage::contacted, "contacted"},
    {OpportunityStage::proposal, "proposal"},
    {OpportunityStage::deciding, "deciding"},
    {OpportunityStage::won, "won"},
    {OpportunityStage::paused, "paused"},
})};

enum class OpportunityActivityType { note, call, email, meeting, whatsapp, system };
// "whatsapp" also names a ContactChannel, but the two enums are separate types and each text must
// be read through its own table.
inline constexpr EnumTable opportunityActivityTypeNames{std::to_array<EnumName<OpportunityActivityType>>({
    {OpportunityActivityType::note, "note"},
    {OpportunityActivityType::call, "call"},
    {OpportunityActivityType::email, "email"},
    {OpportunityActivityType::meeting, "meeting"},
    {OpportunityActivityType::whatsapp, "whatsapp"},
    {OpportunityActivityType::system, "system"},
})};

// Who started an activity.
enum class ActivityDirection { inbound, outbound, internal };
inline constexpr EnumTable activityDirectionNames{std::to_array<EnumName<ActivityDirection>>({
    {ActivityDirection::inbound, "inbound"},
    {ActivityDirection::outbound, "outbound"},
    {ActivityDirection::internal, "internal"},
})};

} // namespace velto
