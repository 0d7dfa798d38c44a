/*
 * Turns times into strictly increasing microsecond numbers, with one counter behind the text and
 * integer forms.
 */
#include "data/store/unique_micros.h"

#include <algorithm>

namespace velto {

QString UniqueMicros::next(const DateTime& at) {
    return QString::number(nextNumber(at));
}

qint64 UniqueMicros::nextNumber(const DateTime& at) {
    // With last at 500, a time of 480 or 500 gives 501, while 900 gives 900.
    last = std::max(at.microsecondsSinceEpoch(), last + 1);
    return last;
}

} // namespace velto
