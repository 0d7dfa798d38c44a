#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quarnel {

// A date-time with microseconds, local or UTC, as the records keep them. QDateTime holds the
// milliseconds; the sub-millisecond microseconds travel beside it.
class DateTime {
public:
    DateTime() = default;
    // From a QDateTime (local or UTC) plus 0..999 microseconds beyond its milliseconds.
    explicit DateTime(const QDateTime& dateTime, int extraMicroseconds = 0);
    static DateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool utc = false);
    static DateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0, int microsecond = 0);

    // ISO-8601: "2025-09-05", "2025-09-05T14:30", "2025-09-05 14:30:00.123456", with an optional
    // "Z" or "+hh:mm" zone (a text without zone is local time). Nothing when the text does not read.
    static std::optional<DateTime> tryParse(QStringView text);
    // The same, raising FormatError for a text that does not read.
    static DateTime parse(QStringView text);

    bool isValid() const { return moment.isValid(); }
    bool isUtc() const { return moment.timeSpec() == Qt::UTC; }
    DateTime toUtc() const;
    DateTime toLocal() const;

    const QDateTime& qDateTime() const { return moment; }
    QDate date() const { return moment.date(); }
    QTime time() const { return moment.time(); }
    qint64 microsecondsSinceEpoch() const { return epochMicros; }
    int microsecond() const { return extraMicros; }

    DateTime addMicroseconds(qint64 microseconds) const;
    DateTime addSeconds(qint64 seconds) const { return addMicroseconds(seconds * 1'000'000); }
    DateTime addDays(int days) const;

    // "2025-09-05T14:30:00.000" (three more digits when the microseconds are not zero, "Z" for UTC).
    QString toIsoString() const;

    bool operator==(const DateTime& other) const;
    auto operator<=>(const DateTime& other) const {
        return microsecondsSinceEpoch() <=> other.microsecondsSinceEpoch();
    }

private:
    QDateTime moment;
    int extraMicros = 0;
    // Kept from construction: turning a local time into an instant asks the C library for the zone,
    // far too slow to repeat in every comparison of a sort.
    qint64 epochMicros = 0;
};

} // namespace quarnel
