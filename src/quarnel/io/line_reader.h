#pragma once

#include "quarnel/api/file_system.h"
#include "quarnel/io/line_arena.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace quarnel {

inline constexpr qsizetype linePadding = 64;

enum class LineMode {
    // Every line, empty ones included; malformed UTF-8 raises FormatError, except in a last line
    // without its end.
    strict,
    // Non-empty lines only; lines that are not UTF-8 are handed out marked as such.
    lenient,
    // Every line, as strict, but unchecked (marked UTF-8): for a caller whose JSON parser checks the
    // UTF-8 of every line anyway and raises FormatError itself for an ended line that is not UTF-8.
    parserChecked,
};

// One line of a file, valid during the call it is handed to, or, when the file is read into an arena,
// until the arena is cleared. At least linePadding readable bytes follow its bytes, so that a JSON
// parser may read past the end of the line where it lies.
struct FileLine {
    QByteArrayView bytes;
    // The offset in the file just past the line and its line end.
    qint64 end = 0;
    // Only the last line of a file can lack a line end.
    bool ended = true;
    // Not checked in the parserChecked mode.
    bool utf8 = true;
};

// Reads the file in large chunks and hands out the bytes of each line, split at \n, \r\n and a lone
// \r; a last line without an end is a line. onLine returns false to stop.
// The path names the file in errors. With an arena, the file is read whole into its blocks.
void readFileLines(File& file, const QString& path, LineMode mode,
                   const std::function<bool(const FileLine& line)>& onLine, LineArena* arena = nullptr);

} // namespace quarnel
