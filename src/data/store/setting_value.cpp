/*
 * Interprets one optional settings record in the form the caller asks for. Each reader goes
 * through value(), which answers a missing record with a default value, so none of them checks for
 * the record itself.
 */
#include "data/store/setting_value.h"

#include "core/decimal_text.h"

#include <QDate>
#include <cmath>

namespace velto {

const quarnel::Value& SettingValue::value() const {
    // Static because a reference to it is returned and must outlive the call.
    static const quarnel::Value none;
    return record ? record->value(u"value") : none;
}

std::optional<QString> SettingValue::text() const {
    const QString* found = value().textIf();
    return found ? std::optional<QString>(*found) : std::nullopt;
}

std::optional<QString> SettingValue::nonEmptyText() const {
    auto found = text();
    return found && !found->isEmpty() ? found : std::nullopt;
}

std::optional<double> SettingValue::number() const {
    const auto& stored = value();
    if (stored.isNumber())
        return stored.toDouble();
    const QString* found = stored.textIf();
    return found ? parseDecimalText(*found) : std::nullopt;
}

std::optional<qint64> SettingValue::integer() const {
    const auto& stored = value();
    if (stored.isInt())
        return stored.toInt();
    if (stored.isDouble()) {
        const double number = stored.toDouble();
        // The bound keeps the cast within qint64 and refuses infinity, which equals its own
        // truncation; NaN fails the equality. So 3.0 gives 3, while 3.5 and 9.0e15 give none.
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    const QString* found = stored.textIf();
    return found ? parseIntegerText(*found) : std::nullopt;
}

std::optional<DateTime> SettingValue::day() const {
    const auto found = text();
    if (!found)
        return std::nullopt;
    // A day that does not exist, such as 2024-02-30, parses to an invalid date.
    const QDate date = QDate::fromString(*found, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return DateTime::local(date.year(), date.month(), date.day());
}

} // namespace velto
