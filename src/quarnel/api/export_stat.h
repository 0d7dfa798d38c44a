#pragma once

#include "quarnel/api/value.h"

#include <QString>

namespace quarnel {

// The line statistics of an open database file: what drives compaction.
struct DatabaseExportStat {
    // Lines the file holds: read at open or written by the last compaction, plus those appended since.
    qint64 lineCount = 0;
    // Lines superseded by a later line of the same store and key.
    qint64 obsoleteLineCount = 0;
    // Compactions since the open.
    qint64 compactCount = 0;

    // Compact once more than 5 lines and more than a fifth of all lines are obsolete.
    bool needsCompaction() const;

    // "lineCount", "obsoleteLineCount", "compactCount", in this order.
    Map toMap() const;
    QString toString() const;
};

} // namespace quarnel
