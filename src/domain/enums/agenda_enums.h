/*
 * Defines the states of an appointment, of the customer's reply to a reminder, and the kinds of
 * place, each enum beside a compile-time table that turns its values into stored names and back.
 */
#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

enum class AppointmentStatus { booked, confirmed, inProgress, noShow, charged, cancelled };
// Each value needs a row: name() returns an empty string for a value without one.
inline constexpr EnumTable appointmentStatusNames{std::to_array<EnumName<AppointmentStatus>>({
    {AppointmentStatus::booked, "booked"},
    {AppointmentStatus::confirmed, "confirmed"},
    {AppointmentStatus::inProgress, "inProgress"},
    {AppointmentStatus::noShow, "noShow"},
    {AppointmentStatus::charged, "charged"},
    {AppointmentStatus::cancelled, "cancelled"},
})};

// The customer's side of a reminder: sent, then confirmed or declined.
enum class ClientConfirmStatus { none, sent, confirmed, declined };
inline constexpr EnumTable clientConfirmStatusNames{std::to_array<EnumName<ClientConfirmStatus>>({
    {ClientConfirmStatus::none, "none"},
    {ClientConfirmStatus::sent, "sent"},
    {ClientConfirmStatus::confirmed, "confirmed"},
    {ClientConfirmStatus::declined, "declined"},
})};

// consulting room, chair or cabin, table, workshop bay
enum class PlaceKind { consultorio, station, table, bay };
// Lookups compare values and never use the position, so row order is free, but changing a string
// makes names already stored unreadable.
inline constexpr EnumTable placeKindNames{std::to_array<EnumName<PlaceKind>>({
    {PlaceKind::consultorio, "consultorio"},
    {PlaceKind::station, "station"},
    {PlaceKind::table, "table"},
    {PlaceKind::bay, "bay"},
})};

} // namespace velto
