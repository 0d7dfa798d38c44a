/*
 * Hands out ids from one replaceable, process-wide source; ScopedIdSource swaps it on construction
 * and restores it on destruction, so nested replacements must end in reverse order.
 */
#include "core/ids.h"

#include <QUuid>

namespace velto {

namespace {
QString randomUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::function<QString()>& idSource() {
    static std::function<QString()> current = randomUuid;
    return current;
}
} // namespace

QString newUuid() {
    return idSource()();
}

ScopedIdSource::ScopedIdSource(std::function<QString()> replacement)
    : previous(std::exchange(idSource(), std::move(replacement))) {}

ScopedIdSource::~ScopedIdSource() {
    idSource() = std::move(previous);
}

} // namespace velto
