/*
 * Builds date-times from calendar fields, microsecond counts or ISO text, and renders them as
 * text. Every path here ends in the constructor, which checks the sub-millisecond remainder and
 * computes the epoch count that comparisons read. Because the count is set only there, a change of
 * zone or an added day makes a new value instead of editing the old one.
 */
#include "quarnel/api/date_time.h"

#include "quarnel/api/errors.h"
#include "quarnel/api/floor_div.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace quarnel {

namespace {

constexpr qint64 microsPerMilli = 1000;

} // namespace

DateTime::DateTime(const QDateTime& dateTime, int extraMicroseconds)
    : moment(dateTime)
    , extraMicros(extraMicroseconds)
    , epochMicros(dateTime.toMSecsSinceEpoch() * microsPerMilli + extraMicroseconds) {
    if (extraMicroseconds < 0 || extraMicroseconds > 999)
        throw ArgumentError(QStringLiteral("microseconds beyond the millisecond must be 0 to 999"));
}

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc) {
    // Rounding down keeps the remainder in the 0 to 999 the constructor accepts: -1 microsecond
    // becomes millisecond -1 plus 999, where plain division would leave a remainder of -1.
    const qint64 millis = floorDiv(microseconds, microsPerMilli);
    const int extra = int(microseconds - millis * microsPerMilli);
    return DateTime(QDateTime::fromMSecsSinceEpoch(millis, utc ? Qt::UTC : Qt::LocalTime), extra);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         int microsecond) {
    return DateTime(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::LocalTime),
        microsecond);
}

std::optional<DateTime> DateTime::tryParse(QStringView text) {
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the whole zone, and 9 to 11
    // its sign, hours and minutes. A zone is accepted only after a time.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // An absent optional group counts as 0, so a bare date reads as midnight.
    const auto number = [&](int group) {
        return match.capturedView(group).isEmpty() ? 0 : match.capturedView(group).toInt();
    };

    const QDate date(number(1), number(2), number(3));
    int hour = number(4);
    if (!date.isValid() || hour > 24 || number(5) > 59 || number(6) > 59)
        return std::nullopt;
    // Only the first six fraction digits count: milliseconds, then microseconds.
    const QString fraction = (match.captured(7) + QStringLiteral("000000")).left(6);
    const int millis = fraction.left(3).toInt();
    const int micros = fraction.mid(3).toInt();

    bool dayOverflow = false;
    // Hour 24 is accepted only as the exact end of the day: 2025-09-05T24:00 becomes
    // 2025-09-06T00:00. QTime has no hour 24, hence the swap to hour 0 of the next day.
    if (hour == 24) {
        if (number(5) != 0 || number(6) != 0 || millis != 0 || micros != 0)
            return std::nullopt;
        hour = 0;
        dayOverflow = true;
    }
    const QTime time(hour, number(5), number(6), millis);
    const QDate day = dayOverflow ? date.addDays(1) : date;

    if (match.capturedView(8).isEmpty()) {
        const QDateTime local(day, time, Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return DateTime(local, micros);
    }
    QDateTime utc(day, time, Qt::UTC);
    if (!match.capturedView(9).isEmpty()) {
        // The offset is taken away to reach UTC: 14:30+02:00 gives 120 minutes and becomes 12:30.
        // The result is UTC; the offset itself is not kept.
        const int sign = match.capturedView(9) == u"-" ? -1 : 1;
        const int offsetMinutes = number(10) * 60 + number(11);
        utc = utc.addSecs(-sign * qint64(offsetMinutes) * 60);
    }
    return DateTime(utc, micros);
}

DateTime DateTime::parse(QStringView text) {
    if (auto parsed = tryParse(text))
        return *parsed;
    throw FormatError(QStringLiteral("Invalid date format ") + text.toString());
}

DateTime DateTime::toUtc() const {
    return DateTime(moment.toUTC(), extraMicros);
}

DateTime DateTime::toLocal() const {
    return DateTime(moment.toLocalTime(), extraMicros);
}

DateTime DateTime::addMicroseconds(qint64 microseconds) const {
    return fromMicrosecondsSinceEpoch(microsecondsSinceEpoch() + microseconds, isUtc());
}

DateTime DateTime::addDays(int days) const {
    // Moves the calendar day and keeps the time of day, so across a daylight-saving change a local
    // day may not be 24 hours, unlike addMicroseconds, which moves the instant.
    return DateTime(moment.addDays(days), extraMicros);
}

QString DateTime::toIsoString() const {
    QString text = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padded to three digits so they continue the milliseconds: .123 with 7 extra reads .123007.
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    if (isUtc())
        text += QLatin1Char('Z');
    return text;
}

bool DateTime::operator==(const DateTime& other) const {
    return isUtc() == other.isUtc() && microsecondsSinceEpoch() == other.microsecondsSinceEpoch();
}

} // namespace quarnel
