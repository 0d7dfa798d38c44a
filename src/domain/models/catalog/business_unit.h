#pragma once

#include "domain/support/map_reader.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

// A unit of measure known to the business: one of the 27 system units or one of its own.
class BusinessUnit {
public:
    QString id;   // "unit_" + code for a system unit
    QString code; // normalised
    QString label;
    std::optional<QString> dimension; // "mass", "volume", "length", "count", "custom"; none for packaging
    bool system = false;
    bool active = true;

    static BusinessUnit fromMap(const Map& map);
    Map toMap() const;

    // The 27 system units, in their fixed order, all active.
    static std::vector<BusinessUnit> systemDefaults();
};

} // namespace velto
