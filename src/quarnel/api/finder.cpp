/*
 * Builds field filters and renders filters, sort orders and whole queries as text, a query's text
 * being put together from the texts of its parts.
 */
#include "quarnel/api/finder.h"

namespace quarnel {

Filter Filter::equals(QString field, Value value) {
    return Filter{Kind::equals, std::move(field), std::move(value)};
}

Filter Filter::notEquals(QString field, Value value) {
    return Filter{Kind::notEquals, std::move(field), std::move(value)};
}

QString Filter::toString() const {
    const QLatin1String operation(kind == Kind::equals ? " == " : " != ");
    return field + operation + valueToText(value);
}

QString SortOrder::toString() const {
    return QLatin1Char('{') + field + QLatin1String(ascending ? ": asc}" : ": desc}");
}

QString Finder::toString() const {
    // Only the parts that are set are collected, and join then places the separators: a finder
    // with just a limit of 5 reads "Finder({limit: 5})", and one with nothing set reads
    // "Finder({})".
    QStringList parts;
    if (filter)
        parts.append(QStringLiteral("filter: ") + filter->toString());
    if (!sortOrders.empty()) {
        QStringList orders;
        for (const SortOrder& order : sortOrders)
            orders.append(order.toString());
        parts.append(QStringLiteral("sort: [") + orders.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    if (limit)
        parts.append(QStringLiteral("limit: %1").arg(*limit));
    return QStringLiteral("Finder({") + parts.join(QStringLiteral(", ")) + QStringLiteral("})");
}

} // namespace quarnel
