/*
 * Converts byte sequences to and from base64 text and gives them a bytewise order.
 */
#include "quarnel/api/blob.h"

#include "quarnel/api/errors.h"

#include <algorithm>

namespace quarnel {

Blob Blob::fromBase64(QStringView text) {
    // Checked first because toLatin1 cannot represent every character, and a replaced one would no
    // longer be the caller's text.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        auto decoded =
            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return Blob(std::move(*decoded));
    }
    throw FormatError(QStringLiteral("invalid base64 ") + text.toString());
}

QString Blob::toBase64() const {
    return QString::fromLatin1(data.toBase64());
}

int Blob::compareTo(const Blob& other) const {
    // Read as unsigned so that 0x80 sorts above 0x7f; a signed char would reverse them.
    const auto* mine = reinterpret_cast<const unsigned char*>(data.constData());
    const auto* theirs = reinterpret_cast<const unsigned char*>(other.data.constData());
    const qsizetype common = std::min(size(), other.size());
    const auto [differsAt, _] = std::mismatch(mine, mine + common, theirs);
    if (differsAt != mine + common)
        return int(*differsAt) - int(theirs[differsAt - mine]);
    // The common part is equal here, so length decides: {1, 2} against {1, 2, 3} gives -1.
    return size() == other.size() ? 0 : (size() < other.size() ? -1 : 1);
}

QString Blob::toString() const {
    return QStringLiteral("Blob(len: %1)").arg(size());
}

} // namespace quarnel
