#pragma once

#include <QString>
#include <functional>

namespace velto {

// A new random version-4 UUID text ("3f2b...-..."), or the next id of the installed test source.
QString newUuid();

// Replaces the id source for the lifetime of the object (tests); the previous one comes back after.
class ScopedIdSource {
public:
    explicit ScopedIdSource(std::function<QString()> source);
    ~ScopedIdSource();
    ScopedIdSource(const ScopedIdSource&) = delete;
    ScopedIdSource& operator=(const ScopedIdSource&) = delete;

private:
    std::function<QString()> previous;
};

} // namespace velto
