/*
 * Formats the figures and labels that insight texts show.
 */
#include "domain/pervia/pervia_text.h"

#include "core/format.h"
#include "core/growth.h"

#include <cmath>

namespace velto::pervia {

namespace {

// No "-0.00" for an amount that rounds to zero from below.
double withoutNegativeZero(double value) {
    // Negative zero compares equal to 0, so it is replaced by the positive one; other values pass
    // unchanged.
    return value == 0 ? 0.0 : value;
}

} // namespace

QString delta(double current, double previous) {
    // This tests whether a percentage exists, not its value, so a growth of zero is still shown as
    // a percentage.
    if (const std::optional<double> percent = growthPercent(current, previous))
        return growthText(*percent);
    if (current == 0 && previous == 0)
        return QStringLiteral("igual (") + money().format(0) + u')';
    return QStringLiteral("sin base previa (ahora ") + money().format(current) + u')';
}

QString saleLabel(const Sale& sale) {
    return sale.folio();
}

QString quantity(double qty) {
    if (qty == std::trunc(qty))
        return QString::number(withoutNegativeZero(qty), 'f', 0);
    return QString::number(qty, 'f', 2);
}

} // namespace velto::pervia
