#pragma once

#include "quarnel/api/meta.h"

#include <optional>

namespace quarnel {

class DatabaseEngine;

struct ImportResult {
    // Lines were skipped, or the reading stopped early.
    bool damaged = false;
    // The last header read.
    std::optional<Meta> header;
};

enum class LineReader { strict, lenient };

// Empties the stores and the statistics, then loads the file's lines into them. With safeMode a
// line that is not JSON or not a valid record is skipped as damage instead of failing the import.
ImportResult importLines(DatabaseEngine& engine, LineReader reader, bool safeMode);

} // namespace quarnel
