#include "core/date_time.h"

#include "quarnel/api/errors.h"

namespace velto {

std::optional<DateTime> readDateTime(QStringView text) {
    if (std::optional<DateTime> parsed = DateTime::tryParse(text))
        return parsed;
    // A zone-less text that reads as UTC but not as local time names a wall-clock time the local clock
    // skipped. Read with the offset in force before the jump, it lands that far past the gap's end.
    const std::optional<DateTime> wall = DateTime::tryParse(text.toString() + u'Z');
    if (!wall)
        return std::nullopt;
    const QDateTime dayBefore(wall->date().addDays(-1), wall->time(), Qt::LocalTime);
    const qint64 offsetBeforeGap = dayBefore.offsetFromUtc();
    return DateTime::fromMicrosecondsSinceEpoch(wall->microsecondsSinceEpoch() - offsetBeforeGap * 1'000'000,
                                                false);
}

DateTime readDateTimeStrict(QStringView text) {
    if (std::optional<DateTime> parsed = readDateTime(text))
        return *parsed;
    throw quarnel::FormatError(QStringLiteral("Invalid date format ") + text.toString());
}

} // namespace velto
