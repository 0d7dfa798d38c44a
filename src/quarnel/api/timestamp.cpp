/*
 * Checks, parses, converts and prints instants held as whole seconds since the epoch plus
 * nanoseconds. The nanoseconds count forward from their second even before 1970, which is why
 * splits round down with floorDiv. Parsing leaves the calendar and zone to DateTime but reads the
 * digits after a dot itself, since DateTime stops at microseconds. Printing uses its own calendar
 * arithmetic, which the constructor's error texts share because they must also show instants
 * outside the valid range.
 */
#include "quarnel/api/timestamp.h"

#include "quarnel/api/errors.h"
#include "quarnel/api/floor_div.h"

namespace quarnel {

namespace {

// The first and last second of years 1 to 9999, so a valid timestamp prints with a four-digit
// year.
constexpr qint64 minSeconds = -62'135'596'800;
constexpr qint64 maxSeconds = 253'402'300'799;
constexpr qint64 secondsPerDay = 86'400;
constexpr qint64 microsPerSecond = 1'000'000;
constexpr int maxNanoseconds = 999'999'999;
constexpr qsizetype fractionDigits = 9;

struct CivilTime {
    // 64 bits wide because error texts may show any seconds value, and the largest lie hundreds of
    // billions of years away.
    qint64 year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// The proleptic Gregorian calendar date and time of day of seconds since the epoch, for any seconds.
CivilTime civilTimeOf(qint64 seconds) {
    // Rounding down keeps the second of the day from 0 to 86,399: second -1 is day -1 at 23:59:59.
    const qint64 epochDays = floorDiv(seconds, secondsPerDay);
    const qint64 secondOfDay = seconds - epochDays * secondsPerDay;
    // Days counted from 0000-03-01, in eras of 400 years.
    const qint64 days = epochDays + 719'468;
    // The calendar repeats every 146,097 days, which are 400 years. Starting years in March puts
    // the leap day last, so it shifts no other month.
    const qint64 era = floorDiv(days, 146'097);
    const qint64 dayOfEra = days - era * 146'097;
    // The divisions take out the leap days before dividing by 365. For second 0, days is 719,468,
    // era 4 and dayOfEra 135,080; (135,080 - 92 + 3 - 0) / 365 gives year 369 of the era, and
    // dayOfYear is 306.
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, month lengths repeat in blocks of five months with 153 days. Day 306 gives
    // month 10 from March, which is January, day 1.
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February belong to the year that began the March before, so they add one: 369 +
    // 1,600 + 1 is 1970.
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day, int(secondOfDay / 3'600), int(secondOfDay / 60 % 60), int(secondOfDay % 60)};
}

QString yearText(qint64 year) {
    const QString digits = QString::number(year < 0 ? -year : year).rightJustified(4, QLatin1Char('0'));
    return year < 0 ? QLatin1Char('-') + digits : digits;
}

// "YYYY-MM-DD HH:MM:SS.mmmZ" (six fraction digits when the microseconds are not zero) of the instant
// that a pair denotes, even one outside the valid range.
QString rangeErrorText(qint64 seconds, int nanoseconds) {
    const qint64 micros = nanoseconds / 1000;
    qint64 wholeSeconds = seconds;
    // The nanoseconds may themselves be out of range here, so whole seconds are carried over:
    // 2,000,000,000 moves the text two seconds on, and -1,000 gives the second before with
    // .999999.
    const qint64 carry = floorDiv(micros, microsPerSecond);
    // When the carried sum does not fit, the text falls back to the seconds as given.
    if (qAddOverflow(seconds, carry, &wholeSeconds))
        wholeSeconds = seconds;
    const qint64 microOfSecond = micros - carry * microsPerSecond;
    const CivilTime time = civilTimeOf(wholeSeconds);
    const QString fraction = microOfSecond % 1000 == 0 ? QString::asprintf("%03d", int(microOfSecond / 1000))
                                                       : QString::asprintf("%06d", int(microOfSecond));
    return yearText(time.year) +
           QString::asprintf("-%02d-%02d %02d:%02d:%02d.", time.month, time.day, time.hour, time.minute,
                             time.second) +
           fraction + QLatin1Char('Z');
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

Timestamp::Timestamp(qint64 seconds, int nanoseconds)
    : secondsPart(seconds)
    , nanosecondsPart(nanoseconds) {
    // Seconds are checked first, so a pair with both parts out of range reports the seconds.
    if (seconds < minSeconds || seconds > maxSeconds)
        throw ArgumentError(QStringLiteral("invalid seconds part ") + rangeErrorText(seconds, nanoseconds));
    if (nanoseconds < 0 || nanoseconds > maxNanoseconds)
        throw ArgumentError(QStringLiteral("invalid nanoseconds part ") +
                            rangeErrorText(seconds, nanoseconds));
}

Timestamp Timestamp::fromDateTime(const DateTime& dateTime) {
    // A default-made DateTime has an epoch count of 0 and would otherwise pass as the start of
    // 1970.
    if (!dateTime.isValid())
        throw ArgumentError(QStringLiteral("invalid date-time"));
    const qint64 micros = dateTime.microsecondsSinceEpoch();
    const qint64 seconds = floorDiv(micros, microsPerSecond);
    return Timestamp(seconds, int(micros - seconds * microsPerSecond) * 1000);
}

std::optional<Timestamp> Timestamp::tryParse(QStringView text) {
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        const std::optional<DateTime> dateTime = DateTime::tryParse(text);
        if (!dateTime)
            return std::nullopt;
        return fromDateTime(*dateTime);
    }
    // The date-time reader keeps microseconds only: read the date with a zero fraction and take the
    // nanoseconds from the digits themselves.
    qsizetype digitsEnd = dot + 1;
    // Stops at the first character that is not a digit, so a zone after the fraction stays in the
    // text: "14:30:00.1234567Z" is read as "14:30:00.000Z".
    while (digitsEnd < text.size() && isAsciiDigit(text[digitsEnd]))
        ++digitsEnd;
    const QString dateText =
        text.left(dot + 1).toString() + QLatin1String("000") + text.mid(digitsEnd).toString();
    const std::optional<DateTime> dateTime = DateTime::tryParse(dateText);
    if (!dateTime)
        return std::nullopt;
    // Cutting to nine digits keeps the number within an int, and padding on the right gives each
    // digit its place: "1234567" becomes 123,456,700 nanoseconds.
    const QStringView digits = text.mid(dot + 1, std::min(digitsEnd - dot - 1, fractionDigits));
    const int nanoseconds = digits.toString().leftJustified(fractionDigits, QLatin1Char('0')).toInt();
    return Timestamp(floorDiv(dateTime->qDateTime().toMSecsSinceEpoch(), 1000), nanoseconds);
}

Timestamp Timestamp::parse(QStringView text) {
    if (std::optional<Timestamp> parsed = tryParse(text))
        return *parsed;
    throw FormatError(QStringLiteral("timestamp ") + text.toString());
}

DateTime Timestamp::toDateTime() const {
    // The product stays far inside 64 bits for the valid range. Nanoseconds are never negative, so
    // dropping the last three digits always moves to an earlier instant, also before 1970.
    return DateTime::fromMicrosecondsSinceEpoch(secondsPart * microsPerSecond + nanosecondsPart / 1000, true);
}

QString Timestamp::toIso8601String() const {
    const CivilTime time = civilTimeOf(secondsPart);
    QString fraction;
    // Takes the shortest of three, six or nine digits that loses nothing: 120,000,000 prints as
    // 120, and 123,456,700 needs all nine.
    if (nanosecondsPart % 1'000'000 == 0)
        fraction = QString::asprintf("%03d", nanosecondsPart / 1'000'000);
    else if (nanosecondsPart % 1000 == 0)
        fraction = QString::asprintf("%06d", nanosecondsPart / 1000);
    else
        fraction = QString::asprintf("%09d", nanosecondsPart);
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.", int(time.year), time.month, time.day,
                             time.hour, time.minute, time.second) +
           fraction + QLatin1Char('Z');
}

int Timestamp::compareTo(const Timestamp& other) const {
    // Seconds are compared, not subtracted, because their difference can exceed an int; that of
    // two nanosecond parts always fits.
    if (secondsPart != other.secondsPart)
        return secondsPart < other.secondsPart ? -1 : 1;
    return nanosecondsPart - other.nanosecondsPart;
}

QString Timestamp::toString() const {
    return QStringLiteral("Timestamp(") + toIso8601String() + QLatin1Char(')');
}

} // namespace quarnel
