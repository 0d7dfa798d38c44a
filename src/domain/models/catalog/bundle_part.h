#pragma once

#include "domain/support/map_reader.h"

namespace velto {

// One component of a bundle and its quantity per bundle.
class BundlePart {
public:
    QString itemId;
    double qty = 0;

    static BundlePart fromMap(const Map& map);
    Map toMap() const;
};

} // namespace velto
