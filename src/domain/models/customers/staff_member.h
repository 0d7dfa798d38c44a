#pragma once

#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// A member of staff who takes appointments.
class StaffMember {
public:
    QString id;
    QString name;
    std::optional<QString> userId; // the app user this member is linked to
    std::optional<QString> title;  // role shown under the name
    bool active = true;
    qint64 color = defaultColor; // 32-bit ARGB colour in the calendar

    static constexpr qint64 defaultColor = 0xFF1B6B4A;

    static StaffMember fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const StaffMember&) const = default;
};

} // namespace velto
