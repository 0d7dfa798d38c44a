#pragma once

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

// What the poppler tools read from a document, for the tests of printed documents.
namespace velto::test {

// What a poppler tool prints about the document; the test fails when the tool is missing or fails.
inline QString popplerOutput(const QString& tool, const QByteArray& pdf, QStringList arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" not found: install poppler-utils")), __FILE__,
                     __LINE__);
        return {};
    }
    const TempDir folder;
    const QString file = folder.filePath(QStringLiteral("document.pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    out.close();
    QProcess process;
    process.start(program, arguments.replaceInStrings(QStringLiteral("%pdf"), file));
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" failed: ") + process.readAllStandardError()),
                     __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page's text line by line, each with its runs of blanks made one.
inline QStringList pdfLines(const QByteArray& pdf) {
    QStringList lines;
    const QString text = popplerOutput(QStringLiteral("pdftotext"), pdf,
                                       {QStringLiteral("-layout"), QStringLiteral("%pdf"), "-"});
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (const QString simple = line.simplified(); !simple.isEmpty())
            lines << simple;
    }
    return lines;
}

// One entry of pdfinfo ("Pages", "Page size", "Title"), blanks simplified.
inline QString pdfInfo(const QByteArray& pdf, const QString& key) {
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), pdf, {QStringLiteral("%pdf")});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).simplified();
    }
    return {};
}

// Renders the page into $VELTO_SHOTS, when that folder is named.
inline void savePdfShot(const QByteArray& pdf, const QString& name) {
    const QString folder = qEnvironmentVariable("VELTO_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    popplerOutput(QStringLiteral("pdftoppm"), pdf,
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                   QStringLiteral("-singlefile"), QStringLiteral("%pdf"), QDir(folder).filePath(name)});
}

// The document without its creation time, which the writer takes from the clock: the same document built a
// second later differs only there.
inline QByteArray withoutCreationDate(QByteArray pdf) {
    const qsizetype start = pdf.indexOf("/CreationDate (");
    if (start >= 0)
        pdf.remove(start, pdf.indexOf(')', start) + 1 - start);
    return pdf;
}

} // namespace velto::test
