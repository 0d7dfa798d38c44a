#pragma once

#include "domain/support/map_reader.h"

namespace velto {

// An extra unit an article can be counted in: how many inventory units one `fromUnit` holds.
class UnitFactor {
public:
    QString fromUnit; // lower case and trimmed
    double factor = 0;

    static UnitFactor fromMap(const Map& map);
    Map toMap() const;
};

} // namespace velto
