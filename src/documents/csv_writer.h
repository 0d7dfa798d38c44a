#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velto {

// A cell as a spreadsheet reads it back: quoted, every quote inside written twice.
QString csvCell(const QString& text);

// A text cell that a spreadsheet would run as a formula ("=", "+", "-", "@", tab or carriage return
// first) gets a leading "'", so typed or synced names stay text.
QString formulaSafeText(const QString& text);

// A CSV file for a spreadsheet: UTF-8 with a byte-order mark, every cell quoted, "," between cells and
// CR LF between lines, no break after the last line. Cells of the columns marked as numbers are written
// as they are; the others are kept from reading as formulas.
class CsvWriter {
public:
    explicit CsvWriter(std::vector<bool> numericColumns);

    // Cells past the known columns count as text.
    void addLine(const QStringList& cells);
    QByteArray bytes() const;

private:
    std::vector<bool> numericColumns;
    QString text;
    bool empty = true;
};

} // namespace velto
