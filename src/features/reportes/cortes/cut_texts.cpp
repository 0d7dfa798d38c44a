#include "features/reportes/cortes/cut_texts.h"

#include "core/format.h"
#include "core/rounding.h"

#include <QStringList>
#include <cmath>

namespace velto {

QString cashFieldText(double amount) {
    // Adding zero turns a rounded -0.0 into 0.0, which reads "0.00".
    return QString::number(roundMoney(amount) + 0.0, 'f', 2);
}

bool differsByACent(double difference) {
    // Amounts are kept to the cent; the margin only absorbs the binary form of 0.01.
    return std::abs(difference) >= 0.01 - 1e-9;
}

QString cutTypeMeaning(CashCutType type) {
    switch (type) {
    case CashCutType::z:
        return QStringLiteral("Cierre del día.");
    case CashCutType::y:
        return QStringLiteral("Cierra turno; el día sigue.");
    case CashCutType::x:
        break;
    }
    return QStringLiteral("Consulta del turno (no cierra).");
}

QString pastCutStatus(const CashCut& cut) {
    QStringList sides;
    if (differsByACent(cut.mxn.difference))
        sides << money().format(cut.mxn.difference);
    if (differsByACent(cut.usd.difference))
        sides << moneyUsd().format(cut.usd.difference);
    if (sides.isEmpty())
        return QStringLiteral("Cuadra");
    return QStringLiteral("Dif. ") + sides.join(QStringLiteral(" / "));
}

} // namespace velto
