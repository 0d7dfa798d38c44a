#pragma once

#include "quarnel/api/meta.h"
#include "quarnel/io/line_reader.h"

#include <optional>

namespace quarnel {

class DatabaseEngine;

struct ImportResult {
    // Lines were skipped, or the reading stopped early.
    bool damaged = false;
    // The last header read.
    std::optional<Meta> header;
    // Where the last line that counted ends: an append cut short may follow.
    qint64 wholeEnd = 0;
    // How many lines were read up to wholeEnd.
    qint64 wholeLineCount = 0;
};

// Empties the stores and the statistics, then loads the file's lines into them. A line that is not
// JSON, not UTF-8 or not a valid record is skipped as damage. The end of an append cut short is left
// out without being damage: a last line without its end that does not read, or a transaction whose
// lines stop at the end of the file. A line holding a zero byte is a page that a power cut left
// unwritten: nothing from there on counts.
ImportResult importLines(DatabaseEngine& engine, LineMode mode);

} // namespace quarnel
