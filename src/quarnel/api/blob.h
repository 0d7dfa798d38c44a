#pragma once

#include <QByteArray>

namespace quarnel {

// An immutable sequence of bytes.
class Blob {
public:
    Blob() = default;
    explicit Blob(QByteArray bytes)
        : data(std::move(bytes)) {}

    const QByteArray& bytes() const { return data; }
    qsizetype size() const { return data.size(); }

    bool operator==(const Blob& other) const { return data == other.data; }

private:
    QByteArray data;
};

} // namespace quarnel
