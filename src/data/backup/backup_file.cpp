/*
 * Turns a backup map into the bytes of a file and back. Writing passes the map through the codec,
 * which tags what JSON cannot hold, and then lays the result out with indents; reading drops a
 * byte order mark, parses, insists on an object and lets the same codec undo the tags. A separate
 * test judges a file by its first bytes alone, without parsing it.
 */
#include "data/backup/backup_file.h"

#include "core/errors.h"
#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"

#include <QStringDecoder>

namespace velto {

namespace {

constexpr int indentStep = 2;

// Starts a new line and indents it: depth 2 gives four spaces.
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
            // The key goes through the JSON writer as well, so quotes and control characters in it
            // are escaped.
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

// Some editors put a byte order mark in front of UTF-8 text.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes) {
    const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    return bytes.startsWith(byteOrderMark) ? bytes.sliced(byteOrderMark.size()) : bytes;
}

bool isJsonBlank(QChar sign) {
    return sign == u' ' || sign == u'\n' || sign == u'\r' || sign == u'\t';
}

} // namespace

QByteArray encodeBackupFile(const quarnel::Map& backup) {
    QByteArray out;
    appendIndented(out, quarnel::JsonEncodableCodec::defaultCodec().encode(backup), 0);
    out.append('\n');
    return out;
}

quarnel::Map decodeBackupFile(QByteArrayView bytes) {
    bytes = withoutByteOrderMark(bytes);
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

bool beginsLikeBackupFile(QByteArrayView head) {
    // A stateful decoder keeps a sign cut short at the end instead of calling it an error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(withoutByteOrderMark(head));
    if (utf8.hasError())
        return false;
    qsizetype at = 0;
    const auto skipBlanks = [&text, &at] {
        while (at < text.size() && isJsonBlank(text.at(at)))
            ++at;
    };
    skipBlanks();
    // Blanks alone, or no bytes at all, are refused here; the first sign must be the opening
    // brace.
    if (at == text.size() || text.at(at) != u'{')
        return false;
    ++at;
    skipBlanks();
    // Ending right after the brace is accepted, as the head may be cut there. So "{" and "{ }"
    // pass, while "{ 5" and "[" do not.
    return at == text.size() || text.at(at) == u'"' || text.at(at) == u'}';
}

} // namespace velto
