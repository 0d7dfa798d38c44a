#pragma once

#include "core/date_time.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// One record of the store "settings" as the start-up reads it: {"value": ...}, or nothing when the
// key is not stored. Every reader tolerates any stored form and answers none when it does not fit.
class SettingValue {
public:
    explicit SettingValue(std::optional<quarnel::Map> record)
        : record(std::move(record)) {}

    bool exists() const { return record.has_value(); }
    // The value when it is a text.
    std::optional<QString> text() const;
    // The value when it is a text that is not empty.
    std::optional<QString> nonEmptyText() const;
    // A number stored as a number or as decimal text.
    std::optional<double> number() const;
    // A whole number stored as a number or as decimal text.
    std::optional<qint64> integer() const;
    // A "yyyy-MM-dd" text as local midnight of that day.
    std::optional<DateTime> day() const;

private:
    const quarnel::Value& value() const;

    std::optional<quarnel::Map> record;
};

} // namespace velto
