#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace quarnel {

// An immutable sequence of bytes.
class Blob {
public:
    Blob() = default;
    explicit Blob(QByteArray bytes)
        : data(std::move(bytes)) {}

    // Decodes standard base64 text; raises FormatError for text that is not base64.
    static Blob fromBase64(QStringView text);

    const QByteArray& bytes() const { return data; }
    qsizetype size() const { return data.size(); }
    // The byte at an index (0 to size() - 1).
    quint8 operator[](qsizetype index) const { return quint8(data.at(index)); }

    // Standard base64 with "=" fill characters.
    QString toBase64() const;
    // Bytewise as unsigned values; a proper prefix comes first.
    int compareTo(const Blob& other) const;
    // "Blob(len: <number of bytes>)".
    QString toString() const;

    bool operator==(const Blob& other) const { return data == other.data; }

private:
    QByteArray data;
};

} // namespace quarnel
