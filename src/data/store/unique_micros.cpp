#include "data/store/unique_micros.h"

#include <algorithm>

namespace velto {

QString UniqueMicros::next(const DateTime& at) {
    last = std::max(at.microsecondsSinceEpoch(), last + 1);
    return QString::number(last);
}

} // namespace velto
