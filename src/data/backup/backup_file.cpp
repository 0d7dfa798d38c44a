#include "data/backup/backup_file.h"

#include "core/errors.h"
#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"

namespace velto {

namespace {

constexpr int indentStep = 2;

void appendIndent(QByteArray& out, int depth) {
    out.append('\n');
    out.append(QByteArray(depth * indentStep, ' '));
}

// Containers open one level deeper per line; scalars keep the database's exact JSON form.
void appendIndented(QByteArray& out, const quarnel::Value& value, int depth) {
    if (const quarnel::Map* map = value.mapIf(); map && !map->isEmpty()) {
        out.append('{');
        bool first = true;
        for (const auto& [key, entry] : *map) {
            if (!first)
                out.append(',');
            first = false;
            appendIndent(out, depth + 1);
            quarnel::appendJson(out, quarnel::Value(key));
            out.append(": ");
            appendIndented(out, entry, depth + 1);
        }
        appendIndent(out, depth);
        out.append('}');
    } else if (const quarnel::List* list = value.listIf(); list && !list->isEmpty()) {
        out.append('[');
        bool first = true;
        for (const quarnel::Value& entry : *list) {
            if (!first)
                out.append(',');
            first = false;
            appendIndent(out, depth + 1);
            appendIndented(out, entry, depth + 1);
        }
        appendIndent(out, depth);
        out.append(']');
    } else {
        quarnel::appendJson(out, value);
    }
}

QString invalidFile() {
    return QStringLiteral("El archivo no es válido");
}

} // namespace

QByteArray encodeBackupFile(const quarnel::Map& backup) {
    QByteArray out;
    appendIndented(out, quarnel::JsonEncodableCodec::defaultCodec().encode(backup), 0);
    out.append('\n');
    return out;
}

quarnel::Map decodeBackupFile(QByteArrayView bytes) {
    // Some editors put a byte order mark in front of UTF-8 text.
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());
    quarnel::Value parsed;
    try {
        quarnel::JsonParser parser;
        parsed = parser.parse(bytes);
    } catch (const quarnel::FormatError&) {
        throw StateError(invalidFile());
    }
    if (!parsed.isMap())
        throw StateError(invalidFile());
    return quarnel::JsonEncodableCodec::defaultCodec().decode(parsed).toMap();
}

} // namespace velto
