#pragma once

#include "quarnel/api/value.h"

#include <QString>
#include <optional>

namespace quarnel {

// The header line of a database file.
struct Meta {
    qint64 version = 0;
    // The file format's version; a header read without one keeps none.
    std::optional<qint64> formatVersion = 1;
    std::optional<QString> codecSignature;

    // "version", "quarnel" and, only when a codec signature is set, "codec", in this order.
    Map toMap() const;
    QString toString() const;
};

} // namespace quarnel
