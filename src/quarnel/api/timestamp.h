#pragma once

#include "quarnel/api/date_time.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace quarnel {

// An instant with nanosecond resolution, from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
class Timestamp {
public:
    // Raises ArgumentError ("invalid seconds part ..." or "invalid nanoseconds part ...") when either
    // part is out of range.
    Timestamp(qint64 seconds, int nanoseconds);

    // The instant of a date-time, to the microsecond.
    static Timestamp fromDateTime(const DateTime& dateTime);
    // Reads an ISO-8601 text; up to nine fraction digits count. Nothing for a text that does not
    // read; a readable date outside the range raises the range ArgumentError.
    static std::optional<Timestamp> tryParse(QStringView text);
    // The same, raising FormatError "timestamp <text>" for a text that does not read.
    static Timestamp parse(QStringView text);

    qint64 seconds() const { return secondsPart; }
    int nanoseconds() const { return nanosecondsPart; }

    // The UTC date-time, truncated to the microsecond.
    DateTime toDateTime() const;
    // "2025-09-05T14:30:00.000Z", with six or nine fraction digits when the finer parts are set.
    QString toIso8601String() const;
    // Negative, zero or positive: seconds first, then nanoseconds.
    int compareTo(const Timestamp& other) const;
    // "Timestamp(<ISO text>)".
    QString toString() const;

    bool operator==(const Timestamp& other) const = default;

private:
    qint64 secondsPart;
    int nanosecondsPart;
};

} // namespace quarnel
