/*
 * Builds the Spanish words shown for cash moves and cash cuts.
 */
#include "domain/enums/cash_enums.h"

namespace velto {

QString cashMoveKindWord(CashMoveKind kind) {
    switch (kind) {
    case CashMoveKind::fund:
        return QStringLiteral("Fondo");
    case CashMoveKind::cashIn:
        return QStringLiteral("Entrada");
    case CashMoveKind::cashOut:
        return QStringLiteral("Retiro");
    }
    return {};
}

QString cashCutTypeLabel(CashCutType type) {
    // The letter comes from the stored name, so renaming "x" in cashCutTypeNames would also change
    // this label.
    return QStringLiteral("Corte ") + cashCutTypeNames.name(type).toUpper();
}

} // namespace velto
