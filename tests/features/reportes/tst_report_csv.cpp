/*
 * Checks the bytes of CSV output, first from a bare CsvWriter fed with lines, then from whole
 * reports. The report cases write sales into a scene's database, reload the store, take a
 * ReportResult from a ReportRowsCache and pass it with a column list to reportExport. The expected
 * text is spelled out byte for byte, because quoting, the CR LF breaks and the leading mark are
 * what a spreadsheet reads. The helpers put in named sales and cut a file back into lines.
 */
#include "documents/csv_writer.h"
#include "features/reportes/report_csv.h"
#include "features/reportes/report_scene.h"

#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// UTF-8 byte order mark, three bytes long; the mid(3) calls below rely on that length to reach the
// first cell.
const QByteArray bom = "\xEF\xBB\xBF";

// Splits on LF alone, so each line but the last still ends in its CR, which everyRowOfEveryPage
// checks. A break inside a quoted cell would be split too, so the names put in must have none.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    return bytes.mid(3).split('\n');
}

// Writes one sale per name, numbered from 1, and reloads so that the store sees them. The article
// is the same each time; the name varies on the sale's line, and that is the text the report
// shows.
void putSalesNamed(ReportScene& scene, const QStringList& names) {
    scene.put("items", reportArticle("soda", "Refresco", QStringLiteral("Bebidas")));
    qint64 number = 1;
    for (const QString& name : names) {
        // Sale 1 falls on 2 March and sale 27 on 28 March, but sale 28 wraps to day 1. Up to 27
        // names therefore stay in the order given when sorted by rising date.
        scene.put("sales", reportSale("s-" + QString::number(number), number,
                                      marchAt(1 + int(number % 28), 9, int(number % 60)),
                                      {reportLine("soda", name, 1, 1234.5)}));
        ++number;
    }
    scene.store().reload();
}

} // namespace

// The bytes of the report's CSV file, its name and its share text.
class TestReportCsv : public QObject {
    Q_OBJECT

private slots:
    void writerBytes_data() {
        QTest::addColumn<QList<QStringList>>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("header alone, no final break")
            << QList<QStringList>{{"Fecha", "Importe"}} << bom + "\"Fecha\",\"Importe\"";
        QTest::newRow("CR LF between lines")
            << QList<QStringList>{{"a", "b"}, {"c", "d"}} << bom + "\"a\",\"b\"\r\n\"c\",\"d\"";
        QTest::newRow("quotes doubled, separators kept in the cell")
            << QList<QStringList>{{"Tubo 3/4\" cobre", "$1,234.50"}}
            << bom + "\"Tubo 3/4\"\" cobre\",\"$1,234.50\"";
        QTest::newRow("UTF-8") << QList<QStringList>{{"Categoría — ñ"}}
                               << bom + QString("\"Categoría — ñ\"").toUtf8();
        QTest::newRow("line breaks stay inside the quotes")
            << QList<QStringList>{{"dos\nlíneas"}} << bom + QString("\"dos\nlíneas\"").toUtf8();
    }
    // The flags mark the second column as numeric. A numeric cell is quoted like the others, and a
    // line may have fewer cells than there are flags.
    void writerBytes() {
        QFETCH(QList<QStringList>, lines);
        CsvWriter writer({false, true});
        for (const QStringList& line : lines)
            writer.addLine(line);
        QTEST(writer.bytes(), "bytes");
    }

    // A text cell that starts with =, +, -, @, a tab or a carriage return gets an apostrophe
    // inside its quotes, so a spreadsheet shows it instead of computing it. The first character
    // decides: a=b stays as it is.
    void formulasStayText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("equals") << "=HYPERLINK(\"x\")" << false << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("plus") << "+52 55" << false << QByteArray("\"'+52 55\"");
        QTest::newRow("minus") << "-cmd" << false << QByteArray("\"'-cmd\"");
        QTest::newRow("at") << "@SUM(A1)" << false << QByteArray("\"'@SUM(A1)\"");
        QTest::newRow("tab") << "\tx" << false << QByteArray("\"'\tx\"");
        QTest::newRow("carriage return") << "\rx" << false << QByteArray("\"'\rx\"");
        QTest::newRow("inside is fine") << "a=b" << false << QByteArray("\"a=b\"");
        QTest::newRow("empty") << "" << false << QByteArray("\"\"");
        // A numeric column takes no apostrophe, otherwise negative amounts would turn into text in
        // the spreadsheet.
        QTest::newRow("numeric negative money") << "-$3.00" << true << QByteArray("\"-$3.00\"");
        QTest::newRow("numeric negative quantity") << "-3" << true << QByteArray("\"-3\"");
    }
    void formulasStayText() {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        CsvWriter writer({numeric});
        writer.addLine({text});
        QTEST(writer.bytes().mid(3), "cell");
    }

    void reportFileOfVisibleColumns() {
        ReportScene scene;
        scene.start();
        putSalesNamed(scene, {"Tubo 3/4\" cobre", "=1+1", "Pan"});
        ReportRowsCache cache(scene.store());
        const ReportResult result =
            cache.result(ReportKind::sales, march2026, {.sortKey = ReportSortKey::date, .ascending = true});
        // Sales have eleven columns; hiding these eight leaves the article, the quantity and the
        // amount.
        HiddenReportColumns hidden;
        hidden.set(ReportKind::sales,
                   {"date", "category", "customer", "cashier", "currency", "unit", "status", "folio"});
        // Ticked in another order, shown in the report's.
        const std::vector<ReportColumn> visible =
            visibleColumns(result.columns(), hidden.of(ReportKind::sales));
        const ReportExport file = reportExport(result, visible, march2026);
        QVERIFY(file.bytes.startsWith(bom));
        QVERIFY(!file.bytes.endsWith('\n'));
        QCOMPARE(QString::fromUtf8(file.bytes.mid(3)),
                 QStringLiteral("\"Artículo\",\"Cantidad\",\"Importe\"\r\n"
                                "\"Tubo 3/4\"\" cobre\",\"1\",\"$1,234.50\"\r\n"
                                "\"'=1+1\",\"1\",\"$1,234.50\"\r\n"
                                "\"Pan\",\"1\",\"$1,234.50\""));
        // The name carries the kind and the first day of the period, while the share text gives
        // both ends.
        QCOMPARE(file.fileName, QStringLiteral("velto-sales-2026-03-01.csv"));
        QCOMPARE(file.shareText, QStringLiteral("Ventas · 2026-03-01 a 2026-03-31"));
        QCOMPARE(file.title, QStringLiteral("Ventas"));
        QCOMPARE(file.mimeType, QStringLiteral("text/csv"));
    }

    // The export takes the whole result and not one page of it: 25 rows at 10 a page make 3 pages,
    // yet the file has 25 lines and a header.
    void everyRowOfEveryPage() {
        ReportScene scene;
        scene.start();
        QStringList names;
        for (int n = 0; n < 25; ++n)
            names.append(QStringLiteral("Artículo %1").arg(n));
        putSalesNamed(scene, names);
        ReportRowsCache cache(scene.store());
        const ReportResult result = cache.result(ReportKind::sales, march2026, {});
        QCOMPARE(reportPage(result.rowCount(), 0, 10).pageCount, 3);
        const ReportExport file = reportExport(result, result.columns(), march2026);
        const QList<QByteArray> lines = linesOf(file.bytes);
        QCOMPARE(lines.size(), 26);
        QVERIFY(std::ranges::all_of(lines.first(lines.size() - 1),
                                    [](const QByteArray& line) { return line.endsWith('\r'); }));
        // Ten separators between quoted cells mean eleven columns.
        QCOMPARE(lines.first().count("\",\""), 10);
    }

    // With no lots in the store the file is the header line alone, without a line break after it.
    void emptyReportIsItsHeader() {
        ReportScene scene;
        scene.start();
        ReportRowsCache cache(scene.store());
        const ReportResult result = cache.result(ReportKind::expiry, march2026, {});
        const ReportExport file = reportExport(result, result.columns(), march2026);
        QCOMPARE(file.bytes,
                 bom + "\"Artículo\",\"Lote\",\"Caducidad\",\"Días\",\"Cantidad\",\"Bodega\",\"Estado\"");
        QCOMPARE(file.fileName, QStringLiteral("velto-expiry-2026-03-01.csv"));
        QCOMPARE(file.shareText, QStringLiteral("Caducidades · 2026-03-01 a 2026-03-31"));
    }
};

VELTO_TEST(TestReportCsv)
#include "tst_report_csv.moc"
