/*
 * Judges from line counts whether a database file is worth compacting, and gives the counts as a
 * map or as that map's text.
 */
#include "quarnel/api/export_stat.h"

namespace quarnel {

// Both limits must be passed: 6 obsolete lines of 29 (0.207) ask for compaction, 6 of 30 (0.2) do
// not.
bool DatabaseExportStat::needsCompaction() const {
    return obsoleteLineCount > 5 && double(obsoleteLineCount) / double(lineCount) > 0.2;
}

Map DatabaseExportStat::toMap() const {
    return Map{{QStringLiteral("lineCount"), lineCount},
               {QStringLiteral("obsoleteLineCount"), obsoleteLineCount},
               {QStringLiteral("compactCount"), compactCount}};
}

QString DatabaseExportStat::toString() const {
    return valueToText(Value(toMap()));
}

} // namespace quarnel
