#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// fund: float added to the drawer; cashIn: other cash put in; cashOut: cash taken out.
enum class CashMoveKind { fund, cashIn, cashOut };
inline constexpr EnumTable cashMoveKindNames{std::to_array<EnumName<CashMoveKind>>({
    {CashMoveKind::fund, "fund"},
    {CashMoveKind::cashIn, "cashIn"},
    {CashMoveKind::cashOut, "cashOut"},
})};
// The reason a move gets when none is given: "Fondo", "Entrada" or "Retiro".
QString cashMoveKindWord(CashMoveKind kind);

// x: a look at the shift that closes nothing; y: closes the current shift; z: closes the day.
enum class CashCutType { x, y, z };
inline constexpr EnumTable cashCutTypeNames{std::to_array<EnumName<CashCutType>>({
    {CashCutType::x, "x"},
    {CashCutType::y, "y"},
    {CashCutType::z, "z"},
})};
// "Corte X", "Corte Y", "Corte Z".
QString cashCutTypeLabel(CashCutType type);

} // namespace velto
