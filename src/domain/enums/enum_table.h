#pragma once

#include "core/errors.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace velto {

template <typename E> struct EnumName {
    E value;
    const char* name;
};

// The stored names of an enum's values, in declaration order. Declared once per enum:
//   inline constexpr EnumTable userRoleNames{std::to_array<EnumName<UserRole>>({{UserRole::admin, "admin"},
//   ...})};
template <typename E, std::size_t N> class EnumTable {
public:
    constexpr explicit EnumTable(const std::array<EnumName<E>, N>& names)
        : entries(names) {}

    QString name(E value) const {
        for (const auto& entry : entries) {
            if (entry.value == value)
                return QString::fromLatin1(entry.name);
        }
        return {};
    }

    // The value whose name equals the text exactly (case and blanks included).
    std::optional<E> find(QStringView text) const {
        for (const auto& entry : entries) {
            if (text == QLatin1String(entry.name))
                return entry.value;
        }
        return std::nullopt;
    }

    E parse(QStringView text, E fallback) const { return find(text).value_or(fallback); }

    // Raises an argument error naming the text when no value has that name.
    E parseStrict(QStringView text) const {
        if (auto found = find(text))
            return *found;
        throw ArgumentError(QStringLiteral("No enum value with name \"%1\"").arg(text),
                            QStringLiteral("name"));
    }

    const std::array<EnumName<E>, N>& values() const { return entries; }

private:
    std::array<EnumName<E>, N> entries;
};

} // namespace velto
