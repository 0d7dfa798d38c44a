#include "quarnel/line_import.h"

#include "quarnel/api/errors.h"
#include "quarnel/api/store_ref.h"
#include "quarnel/database_engine.h"
#include "quarnel/huge_page_resource.h"
#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"
#include "quarnel/record_key.h"
#include "quarnel/record_lines.h"
#include "quarnel/value_rules.h"

#include <algorithm>
#include <memory_resource>
#include <simdjson.h>
#include <vector>

namespace quarnel {

namespace {

const QString lineKeyField = QStringLiteral("key");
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

// With a value left in its line (read into the store table's arena), the record keeps the line instead.
LoadedRecord readRecordLine(const Map& object, QByteArrayView lineWithValue) {
    const Value& key = object.value(lineKeyField);
    checkRecordKey(key);
    const Value& store = object.value(QStringLiteral("store"));
    LoadedRecord record{store.isNull() ? mainStoreName() : store.toText(), key, std::nullopt};
    if (object.value(QStringLiteral("deleted")) != Value(true)) {
        const Value* found = object.find(QStringLiteral("value"));
        if (!found || found->isNull())
            throw StateError(QStringLiteral("Invalid map value in %1").arg(valueToText(Value(object))));
        record.value = lineWithValue.isNull() ? StoredValue(*found) : StoredValue::inLine(lineWithValue);
    }
    return record;
}

// Space taken ahead of the appends reads as zeros, so a last line, without its end, that ends in
// zeros is where the appends stopped, perhaps after the start of one that a crash cut short.
bool isEndOfAppends(const FileLine& line) {
    const qsizetype firstZero = line.bytes.indexOf('\0');
    return !line.ended && firstZero >= 0 &&
           std::all_of(line.bytes.begin() + firstZero, line.bytes.end(),
                       [](char byte) { return byte == '\0'; });
}

class LineImporter {
public:
    LineImporter(DatabaseEngine& engine, LineMode readMode)
        : engine(engine)
        , stat(engine.stat())
        , readMode(readMode) {}

    bool onLine(const FileLine& line) {
        ++stat.lineCount;
        lineEnd = line.end;
        return firstLine ? onFirstLine(line) : onLaterLine(line);
    }

    // A transaction whose lines stop at the end of the file was cut off by a crash: none of it counts.
    ImportResult finish() {
        endGroup();
        return result;
    }

private:
    // How many record lines of one transaction were read, of how many; its records are held back in
    // groupRecords until the last of them has been read.
    struct Group {
        qint64 expected;
        qint64 read = 0;
    };

    // The reader leaves the UTF-8 check of a strict read to the parser, which checks every line it
    // reads: only a line that does not parse is checked here. An ended one that is not UTF-8 raises,
    // as the reader would, so that the file is read again leniently.
    void checkUtf8(const FileLine& line) const {
        if (readMode == LineMode::parserChecked && line.ended &&
            !simdjson::validate_utf8(line.bytes.data(), std::size_t(line.bytes.size())))
            throw FormatError(QStringLiteral("Invalid UTF-8"));
    }

    bool onFirstLine(const FileLine& line) {
        firstLine = false;
        static const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
        QByteArrayView text = line.bytes;
        if (text.startsWith(byteOrderMark))
            text = text.sliced(byteOrderMark.size());
        Value parsed;
        try {
            parsed = parser.parse(text);
        } catch (const FormatError&) {
            checkUtf8(line);
            if (isEndOfAppends(line))
                return false;
            // A zero byte is damage too: JSON holds none.
            return stopDamaged();
        }
        if (parsed.isNull())
            return stopDamaged();
        if (!parsed.isMap())
            throw TypeError(QStringLiteral("Invalid header line: %1").arg(valueToText(parsed)));
        if (parsed.toMap().value(versionField).isNull())
            return stopDamaged();
        result.header = readHeader(parsed.toMap());
        markWhole();
        return true;
    }

    bool onLaterLine(const FileLine& line) {
        Value parsed;
        bool valueLeftInLine = false;
        try {
            if (!line.utf8)
                throw FormatError(QStringLiteral("Invalid UTF-8"));
            JsonParser::Line read = parser.parseLine(line.bytes, JsonParser::Padding::followsText);
            if (read.record) {
                onPlainRecordLine(std::move(*read.record), line.bytes);
                return true;
            }
            parsed = JsonEncodableCodec::defaultCodec().decode(read.value);
            valueLeftInLine = read.valueLeftInText;
        } catch (const FormatError&) {
            checkUtf8(line);
            if (isEndOfAppends(line))
                return false;
            // JSON holds no zero byte, so only a line that does not read can be a page that a power cut
            // left unwritten.
            if (line.bytes.contains('\0'))
                return stopDamaged();
            // A last line cut short is the end of an append, not damage.
            if (!line.ended)
                return false;
            skipDamaged();
            return true;
        }
        if (parsed.isNull())
            throw TypeError(QStringLiteral("Invalid null line"));
        if (!parsed.isMap())
            throw StateError(
                QStringLiteral("Invalid line length %1").arg(QString::fromUtf8(line.bytes).size()));
        const Map& object = parsed.toMap();
        if (!object.value(lineKeyField).isNull()) {
            onRecordLine(object, valueLeftInLine ? line.bytes : QByteArrayView());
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
            record = readRecordLine(object, lineWithValue);
        } catch (const Error&) {
            skipDamaged();
            return;
        }
        onRecord(std::move(*record));
    }

    // Its key is valid and its value, unless deleted, stays in the line.
    void onPlainRecordLine(JsonParser::PlainRecord&& read, QByteArrayView line) {
        onRecord({read.store ? std::move(*read.store) : mainStoreName(), std::move(read.key),
                  read.deleted ? std::nullopt : std::optional(StoredValue::inLine(line))});
    }

    void onRecord(LoadedRecord&& record) {
        if (!group) {
            load(std::move(record));
            markWhole();
            return;
        }
        groupRecords.push_back(std::move(record));
        countGroupLine();
    }

    // One more line of the transaction being read; once it has all of them, its records count.
    void countGroupLine() {
        if (++group->read < group->expected)
            return;
        for (LoadedRecord& record : groupRecords)
            load(std::move(record));
        endGroup();
        markWhole();
    }

    // The held records go; their room stays for the next transaction, so that a file of large
    // transactions does not take fresh memory for each.
    void endGroup() {
        group.reset();
        groupRecords.clear();
    }

    void onHeaderLine(const Map& object) {
        if (group) {
            endGroup();
            result.damaged = true;
        }
        result.header = readHeader(object);
        const Value& lines = object.value(transactionLinesField());
        if (lines.isInt() && lines.toInt() > 0) {
            group = Group{lines.toInt(), 0};
            // Taken at once, the transaction's records are not moved on every growth; a damaged count
            // reserves no more than this.
            constexpr qint64 mostReserved = qint64(1) << 20;
            groupRecords.reserve(std::size_t(std::min(lines.toInt(), mostReserved)));
        } else {
            markWhole();
        }
    }

    void load(LoadedRecord&& record) {
        // Lines of one store mostly follow each other.
        if (!lastStore || lastStore->name() != record.storeName)
            lastStore = &engine.stores().get(record.storeName);
        if (lastStore->apply(std::move(record.key), std::move(record.value)))
            ++stat.obsoleteLineCount;
    }

    // The lines read so far end whole: only what follows may be cut away.
    void markWhole() {
        result.wholeEnd = lineEnd;
        result.wholeLineCount = stat.lineCount;
    }

    // A damaged line is lost alone; in a transaction it still takes its place among the lines.
    void skipDamaged() {
        result.damaged = true;
        if (group)
            countGroupLine();
    }

    bool stopDamaged() {
        result.damaged = true;
        return false;
    }

    DatabaseEngine& engine;
    DatabaseExportStat& stat;
    const LineMode readMode;
    JsonParser parser;
    bool firstLine = true;
    qint64 lineEnd = 0;
    std::optional<Group> group;
    // A transaction of a million lines holds a hundred megabytes of them: from huge pages.
    std::pmr::vector<LoadedRecord> groupRecords{&HugePageResource::instance()};
    Store* lastStore = nullptr;
    ImportResult result;
};

} // namespace

ImportResult importLines(DatabaseEngine& engine, LineMode mode) {
    engine.stat() = {};
    engine.meta().reset();
    engine.stores().reset();
    const LineMode readMode = mode == LineMode::strict ? LineMode::parserChecked : mode;
    LineImporter importer(engine, readMode);
    engine.storage().readFileLines(
        readMode, [&](const FileLine& line) { return importer.onLine(line); }, &engine.stores().lines());
    return importer.finish();
}

} // namespace quarnel
