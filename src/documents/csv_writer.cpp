/*
 * Builds a CSV file in memory: addLine appends quoted cells to one text, and bytes encodes that
 * text. A formula is defused before the cell is quoted, so the added apostrophe lands inside the
 * quotes.
 */
#include "documents/csv_writer.h"

namespace velto {

namespace {

constexpr QChar csvByteOrderMark = QChar(0xFEFF);

bool csvStartsLikeFormula(const QString& text) {
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
           first == u'\r';
}

} // namespace

QString csvCell(const QString& text) {
    QString cell = text;
    // Doubled before the outer quotes go on, or those would be doubled too.
    cell.replace(u'"', QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

QString formulaSafeText(const QString& text) {
    return csvStartsLikeFormula(text) ? u'\'' + text : text;
}

CsvWriter::CsvWriter(std::vector<bool> numericColumns)
    : numericColumns(std::move(numericColumns)) {}

void CsvWriter::addLine(const QStringList& cells) {
    // A flag rather than a test for empty text, because a first line without cells adds no text
    // yet counts as a line.
    if (!empty)
        text += QStringLiteral("\r\n");
    empty = false;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (column > 0)
            text += u',';
        const auto at = static_cast<std::size_t>(column);
        // "-5" stays "-5" in a number column and becomes "'-5" in a text column.
        const bool numeric = at < numericColumns.size() && numericColumns[at];
        text += csvCell(numeric ? cells[column] : formulaSafeText(cells[column]));
    }
}

QByteArray CsvWriter::bytes() const {
    return (csvByteOrderMark + text).toUtf8();
}

} // namespace velto
