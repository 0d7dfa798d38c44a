#include "domain/pervia/pervia_text.h"

#include "core/rounding.h"

#include <cmath>

namespace velto::pervia {

namespace {

// No "-0.00" for an amount that rounds to zero from below.
double withoutNegativeZero(double value) {
    return value == 0 ? 0.0 : value;
}

} // namespace

QString money(double amount) {
    return QString::number(withoutNegativeZero(roundMoney(amount)), 'f', 2);
}

QString delta(double current, double previous) {
    if (previous == 0) {
        if (current != 0)
            return QStringLiteral("sin base previa (ahora $") + money(current) + u')';
        return QStringLiteral("igual ($0)");
    }
    const double percent = (current - previous) / std::abs(previous) * 100;
    const auto magnitude = static_cast<qint64>(std::round(std::abs(percent)));
    return (percent < 0 ? u'-' : u'+') + QString::number(magnitude) + u'%';
}

QString day(const DateTime& moment) {
    const QDateTime& at = moment.qDateTime();
    const QDate date = at.date();
    const QTime time = at.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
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
