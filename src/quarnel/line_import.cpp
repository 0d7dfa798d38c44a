#include "quarnel/line_import.h"

#include "quarnel/api/errors.h"
#include "quarnel/api/store_ref.h"
#include "quarnel/database_engine.h"
#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"
#include "quarnel/record_key.h"
#include "quarnel/value_rules.h"

namespace quarnel {

namespace {

const QString keyField = QStringLiteral("key");
const QString versionField = QStringLiteral("version");

std::optional<qint64> optionalInteger(const Map& header, const QString& field) {
    const Value& value = header.value(field);
    if (value.isNull())
        return std::nullopt;
    if (!value.isInt())
        throw TypeError(QStringLiteral("Invalid header %1: %2").arg(field, valueToText(value)));
    return value.toInt();
}

Meta readHeader(const Map& header) {
    Meta meta;
    meta.version = optionalInteger(header, versionField).value_or(0);
    meta.formatVersion = optionalInteger(header, QStringLiteral("quarnel"));
    const Value& codec = header.value(QStringLiteral("codec"));
    if (!codec.isNull()) {
        if (!codec.isText())
            throw TypeError(QStringLiteral("Invalid header codec: %1").arg(valueToText(codec)));
        throw DatabaseException(2, QStringLiteral("Invalid codec signature"));
    }
    return meta;
}

class LineImporter {
public:
    LineImporter(DatabaseEngine& engine, bool safeMode)
        : engine(engine)
        , stat(engine.stat())
        , safeMode(safeMode) {}

    bool onLine(QByteArrayView line) {
        ++stat.lineCount;
        return firstLine ? onFirstLine(line) : onLaterLine(line);
    }

    ImportResult result;

private:
    bool onFirstLine(QByteArrayView line) {
        firstLine = false;
        Value parsed;
        try {
            parsed = parser.parse(line);
        } catch (const FormatError&) {
            return stopDamaged();
        }
        if (parsed.isNull())
            return stopDamaged();
        if (!parsed.isMap())
            throw TypeError(QStringLiteral("Invalid header line: %1").arg(valueToText(parsed)));
        if (parsed.toMap().value(versionField).isNull())
            return stopDamaged();
        result.header = readHeader(parsed.toMap());
        return true;
    }

    bool onLaterLine(QByteArrayView line) {
        Value parsed;
        try {
            parsed = JsonEncodableCodec::defaultCodec().decode(parser.parse(line));
        } catch (const FormatError&) {
            if (!safeMode)
                throw;
            result.damaged = true;
            return true;
        }
        if (parsed.isNull())
            throw TypeError(QStringLiteral("Invalid null line"));
        if (!parsed.isMap())
            throw StateError(QStringLiteral("Invalid line length %1").arg(QString::fromUtf8(line).size()));
        const Map& object = parsed.toMap();
        if (!object.value(keyField).isNull()) {
            loadRecordLine(object);
        } else if (!object.value(versionField).isNull()) {
            result.header = readHeader(object);
        } else {
            // A line that is neither a record nor a header: lose that line only.
            result.damaged = true;
        }
        return true;
    }

    void loadRecordLine(const Map& object) {
        try {
            const Value& key = object.value(keyField);
            checkRecordKey(key);
            const Value& store = object.value(QStringLiteral("store"));
            const QString& storeName = store.isNull() ? mainStoreName : store.toText();
            std::optional<Value> value;
            if (object.value(QStringLiteral("deleted")) != Value(true)) {
                const Value* found = object.find(QStringLiteral("value"));
                if (!found || found->isNull())
                    throw StateError(
                        QStringLiteral("Invalid map value in %1").arg(valueToText(Value(object))));
                value = *found;
            }
            if (engine.stores().get(storeName).apply(key, std::move(value)))
                ++stat.obsoleteLineCount;
        } catch (const Error&) {
            if (!safeMode)
                throw;
            result.damaged = true;
        }
    }

    bool stopDamaged() {
        result.damaged = true;
        return false;
    }

    DatabaseEngine& engine;
    DatabaseExportStat& stat;
    const bool safeMode;
    JsonParser parser;
    bool firstLine = true;
};

} // namespace

ImportResult importLines(DatabaseEngine& engine, LineReader reader, bool safeMode) {
    engine.stat() = {};
    engine.meta().reset();
    engine.stores().reset();
    LineImporter importer(engine, safeMode);
    const auto onLine = [&](QByteArrayView line) { return importer.onLine(line); };
    if (reader == LineReader::strict)
        engine.storage().readLineBytes(onLine);
    else
        engine.storage().readSafeLineBytes(onLine);
    return importer.result;
}

} // namespace quarnel
