#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

// Reading and writing whole files, for tests that check the exact bytes a database leaves on disk.
namespace velto::test {

// The whole file, or nothing when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The bytes before the zeros that an open database keeps at the end of its file, space taken ahead
// of its appends.
inline QByteArray withoutZerosAtTheEnd(QByteArray bytes) {
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

// What a database has written to the file.
inline QByteArray writtenBytes(const QString& path) {
    return withoutZerosAtTheEnd(fileBytes(path));
}

// The file's lines without their line ends, or nothing when it cannot be read.
inline QList<QByteArray> fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeLast();
    return lines;
}

// Replaces the file with the bytes; fails the running test when it cannot.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace velto::test
