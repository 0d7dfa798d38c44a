#include "quarnel/line_import.h"

#include "quarnel/api/errors.h"
#include "quarnel/api/store_ref.h"
#include "quarnel/database_engine.h"
#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"
#include "quarnel/record_key.h"
#include "quarnel/record_lines.h"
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
        throw DatabaseException(DatabaseError::invalidCodecSignature,
                                QStringLiteral("Invalid codec signature"));
    }
    return meta;
}

// One record line read from the file.
struct LoadedRecord {
    QString storeName;
    Value key;
    std::optional<StoredValue> value;
};

// With a value left in its line, the record keeps a copy of the line in the arena instead.
LoadedRecord readRecordLine(const Map& object, QByteArrayView lineWithValue, LineArena& arena) {
    const Value& key = object.value(keyField);
    checkRecordKey(key);
    const Value& store = object.value(QStringLiteral("store"));
    LoadedRecord record{store.isNull() ? mainStoreName() : store.toText(), key, std::nullopt};
    if (object.value(QStringLiteral("deleted")) != Value(true)) {
        const Value* found = object.find(QStringLiteral("value"));
        if (!found || found->isNull())
            throw StateError(QStringLiteral("Invalid map value in %1").arg(valueToText(Value(object))));
        record.value =
            lineWithValue.isNull() ? StoredValue(*found) : StoredValue::inLine(arena.keep(lineWithValue));
    }
    return record;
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

    // A transaction whose lines stop early was cut off by a crash: none of it counts.
    ImportResult finish() {
        if (group)
            dropGroup();
        return result;
    }

private:
    // The record lines of one transaction, held back until the last of them has been read.
    struct Group {
        qint64 expected;
        qint64 read = 0;
        bool spoiled = false;
        std::vector<LoadedRecord> records;
    };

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
        bool valueLeftInLine = false;
        try {
            JsonParser::Line read = parser.parseLine(line);
            parsed = JsonEncodableCodec::defaultCodec().decode(read.value);
            valueLeftInLine = read.valueLeftInText;
        } catch (const FormatError&) {
            if (!safeMode)
                throw;
            skipDamaged();
            return true;
        }
        if (parsed.isNull())
            throw TypeError(QStringLiteral("Invalid null line"));
        if (!parsed.isMap())
            throw StateError(QStringLiteral("Invalid line length %1").arg(QString::fromUtf8(line).size()));
        const Map& object = parsed.toMap();
        if (!object.value(keyField).isNull()) {
            onRecordLine(object, valueLeftInLine ? line : QByteArrayView());
        } else if (!object.value(versionField).isNull()) {
            onHeaderLine(object);
        } else {
            // A line that is neither a record nor a header: lose that line only.
            skipDamaged();
        }
        return true;
    }

    void onRecordLine(const Map& object, QByteArrayView lineWithValue) {
        std::optional<LoadedRecord> record;
        try {
            record = readRecordLine(object, lineWithValue, engine.stores().lines());
        } catch (const Error&) {
            if (!safeMode)
                throw;
            skipDamaged();
            return;
        }
        if (!group) {
            load(std::move(*record));
            return;
        }
        group->records.push_back(std::move(*record));
        countGroupLine();
    }

    // One more line of the transaction being read; once it has all of them, it counts unless one
    // of its lines was damaged.
    void countGroupLine() {
        if (++group->read < group->expected)
            return;
        if (group->spoiled) {
            result.damaged = true;
        } else {
            for (LoadedRecord& record : group->records)
                load(std::move(record));
        }
        group.reset();
    }

    void onHeaderLine(const Map& object) {
        if (group)
            dropGroup();
        result.header = readHeader(object);
        const Value& lines = object.value(transactionLinesField());
        if (lines.isInt() && lines.toInt() > 0)
            group = Group{lines.toInt(), 0, false, {}};
    }

    void load(LoadedRecord record) {
        if (engine.stores().get(record.storeName).apply(std::move(record.key), std::move(record.value)))
            ++stat.obsoleteLineCount;
    }

    void skipDamaged() {
        result.damaged = true;
        if (group) {
            group->spoiled = true;
            countGroupLine();
        }
    }

    void dropGroup() {
        group.reset();
        result.damaged = true;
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
    std::optional<Group> group;
    ImportResult result;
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
    return importer.finish();
}

} // namespace quarnel
