/*
 * Renders quantities as text: whole values without a decimal point, others with a set number of
 * decimals that are either trimmed or kept.
 */
#include "domain/units/quantity_format.h"

#include <cmath>

namespace velto {

QString formatQtyPlain(double qty) {
    return formatQuantity(qty, 3);
}

QString formatQtyWithUnit(double qty, const QString& unitCode, const UnitLabels& labels) {
    return labels.quantityText(formatQtyPlain(qty), unitCode);
}

QString formatQuantity(double qty, int maxDecimals) {
    if (std::trunc(qty) == qty)
        return QString::number(qty, 'f', 0);
    QString text = QString::number(qty, 'f', maxDecimals);
    // At three decimals 2.5 starts as "2.500" and ends as "2.5"; 2.0001 starts as "2.000" and
    // shrinks to "2.", whose point is removed next.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString formatQtyTwoPlaces(double qty) {
    if (std::isfinite(qty) && std::trunc(qty) == qty)
        return QString::number(qty, 'f', 0);
    return QString::number(qty, 'f', 2);
}

} // namespace velto
