#include "core/ids.h"

#include <QUuid>

namespace velto {

namespace {
QString randomUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::function<QString()>& source() {
    static std::function<QString()> current = randomUuid;
    return current;
}
} // namespace

QString newUuid() {
    return source()();
}

ScopedIdSource::ScopedIdSource(std::function<QString()> replacement)
    : previous(std::exchange(source(), std::move(replacement))) {}

ScopedIdSource::~ScopedIdSource() {
    source() = std::move(previous);
}

} // namespace velto
