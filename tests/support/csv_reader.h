#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads a CSV file back as a spreadsheet does: a byte-order mark skipped, cells split on "," outside
// quotes, a doubled quote inside quotes read as one, line breaks inside quotes kept, CR LF or LF ending
// a line.
namespace velto::test {

inline QList<QStringList> readCsv(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> lines;
    QStringList line;
    QString cell;
    bool quoted = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (quoted) {
            if (c != u'"')
                cell += c;
            else if (at + 1 < text.size() && text[at + 1] == u'"')
                cell += text[++at];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            line.append(cell);
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
                ++at;
            line.append(cell);
            lines.append(line);
            line.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (!text.isEmpty()) {
        line.append(cell);
        lines.append(line);
    }
    return lines;
}

// The number a money or quantity text stands for: "-$1,234.50" is -1234.5, "US$10.00" is 10.
inline double numberOfText(QString text) {
    text.remove(QStringLiteral("US$")).remove(u'$').remove(u',');
    bool read = false;
    const double number = text.toDouble(&read);
    return read ? number : qQNaN();
}

} // namespace velto::test
