#pragma once

#include <QString>
#include <optional>

namespace velto {

// Missing or only blanks.
inline bool isBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

} // namespace velto
