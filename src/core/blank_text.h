#pragma once

#include <QString>
#include <optional>

namespace velto {

// Missing or only blanks.
inline bool isBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

// The text without blanks at its ends; none when nothing is left.
inline std::optional<QString> trimmedOrNone(const QString& text) {
    QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(std::move(trimmed));
}

} // namespace velto
