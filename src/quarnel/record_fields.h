#pragma once

#include "quarnel/api/value.h"

#include <QByteArrayView>
#include <QStringList>
#include <memory>
#include <optional>

namespace quarnel {

// Reads from a record line only the top-level entries of its value that a query names, each exactly
// as decoding the whole value would give it, so that filters and sort keys are evaluated without
// building the rest of the record.
class RecordFieldReader {
public:
    explicit RecordFieldReader(const QStringList& names);
    ~RecordFieldReader();
    RecordFieldReader(const RecordFieldReader&) = delete;
    RecordFieldReader& operator=(const RecordFieldReader&) = delete;

    // The named entries that the value has. Nothing when the value is not a plain map (another kind,
    // or a map that the codec reads as a tag): such a value must be decoded whole.
    std::optional<Map> read(QByteArrayView recordLine);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace quarnel
