/*
 * Builds the PDF of a cash cut from a store and a CashCut, then reads it back with poppler's tools
 * to compare its text lines, word positions and page size. The layout tests mostly start from the
 * one invented cut of shiftCut(), change a few fields and build the page over a CutPdfScene, whose
 * clock is held still. The print and share tests go through a recording platform instead and look
 * at the name and bytes it was handed. Settings must be in the fixture before it starts, and a cut
 * stored afterwards needs a reload before the page can take it into account.
 */
#include "core/clock.h"
#include "core/errors.h"
#include "features/reportes/cortes/corte_pdf.h"
#include "support/failing_platform.h"
#include "support/pdf_probe.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::pdfInfo;
using test::pdfLines;
using test::popplerOutput;

namespace {

// A store with the business's name and both dollar rates, "now" held at 13 Dec 2026 18:30.
struct CutPdfScene {
    // Declared before the clock because the clock's function reads it. The fixture comes last, so
    // the store starts and is torn down while the time is still held.
    DateTime moment = DateTime::local(2026, 12, 13, 18, 30);
    // The function captures this, so the scene has to stay where it was built: a copy or a move
    // would leave the clock reading the old object.
    ScopedNow clock{[this] { return moment; }};
    test::StoreFixture fixture;

    // The settings go into the database before start(), so the store already has the name and both
    // rates when it comes up.
    explicit CutPdfScene(const QString& business = QStringLiteral("Tlapalería Luz")) {
        fixture.putSetting(QStringLiteral("business_name"), business);
        fixture.putSetting(QStringLiteral("usd_rate"), 17.5);
        // Five decimals, so the page has to round: the expected line reads DOF 18.1235, while 17.5
        // is padded to 17.5000.
        fixture.putSetting(QStringLiteral("dof_rate"), 18.12346);
        fixture.start();
    }
    const VeltoStore& store() const { return *fixture.store; }
    test::RecordingPlatform& platform() { return fixture.platform; }
    // What was asked of the platform of that kind; the store's start asks the keychain too.
    std::vector<test::RecordingPlatform::Request> requests(const QString& kind) const {
        // Copies the matching requests in the order they were made and leaves the platform's own
        // record untouched, so a test can ask for several kinds.
        std::vector<test::RecordingPlatform::Request> asked;
        std::ranges::copy_if(fixture.platform.requests, std::back_inserter(asked),
                             [&](const auto& request) { return request.kind == kind; });
        return asked;
    }
};

// Where each word of the page stands, from pdftotext's word boxes, in reading order.
std::vector<std::pair<QString, QRectF>> wordBoxes(const QByteArray& pdf) {
    // Captures 1 to 4 are the left, top, right and bottom edges and capture 5 is the word. The
    // word is taken as the markup has it, so an escaped character would stay escaped.
    static const QRegularExpression box(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    // With -bbox pdftotext writes markup with one box per word, and the closing dash sends it to
    // standard output instead of a file.
    const QString boxes = popplerOutput(QStringLiteral("pdftotext"), pdf,
                                        {QStringLiteral("-bbox"), QStringLiteral("%pdf"), "-"});
    std::vector<std::pair<QString, QRectF>> words;
    for (auto found = box.globalMatch(boxes); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        // The rectangle is built from two opposite corners, not from a corner and a size.
        // pdftotext counts y downwards from the top of the page in points, so top() is the
        // distance to the upper edge.
        words.emplace_back(match.captured(5),
                           QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                  QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())));
    }
    return words;
}

// The box of the first word that reads so; an empty box when there is none.
QRectF firstBox(const std::vector<std::pair<QString, QRectF>>& words, const QString& word) {
    // The projection compares the word alone, and the whole word has to match: "Caja:" with its
    // colon is a different word from "Caja".
    const auto found = std::ranges::find(words, word, &std::pair<QString, QRectF>::first);
    // An empty box has its edges at 0, so the lower bounds that the margin test puts on them fail
    // when the word is not on the page.
    return found != words.end() ? found->second : QRectF();
}

// A shift's cut Y by Jorge: sales in both currencies, a fund, moves, and a drawer $5.50 short in pesos.
CashCut shiftCut() {
    // The peso figures add up: 1250 in cash sales + 100 in - 250 out = 1100 of movement, on a 500
    // float gives 1600 calculated. Counting 1594.50 leaves -5.50, and taking 1000 out leaves
    // 594.50.
    CashCut cut;
    cut.id = QStringLiteral("cut-1");
    cut.type = CashCutType::y;
    cut.from = DateTime::local(2026, 12, 13, 9, 0);
    // One moment serves as the period's end and the time the cut was made, which is why the page
    // shows 17:45 both under "Hecho" and at the end of "Periodo".
    cut.to = cut.createdAt = DateTime::local(2026, 12, 13, 17, 45);
    cut.userId = QStringLiteral("u-jorge");
    cut.userName = QStringLiteral("Jorge");
    cut.notes = QStringLiteral("Faltó cambio");
    // Designated initializers have to follow the order in which CashSide declares its members. The
    // float of 500 is the 300 carried over plus the 200 fund.
    cut.mxn = CashSide{.openingFloat = 500,
                       .carryOver = 300,
                       .fundAdded = 200,
                       .cashIn = 100,
                       .cashOut = 250,
                       .netMovement = 1100,
                       .counted = 1594.5,
                       .calculated = 1600,
                       .difference = -5.5,
                       .withdrawal = 1000,
                       .leftover = 594.5,
                       .salesTotal = 2450,
                       .ticketCount = 7};
    // The three methods add up to the 2450 of sales. Cash prints as "+ Efectivo de ventas" among
    // the drawer's rows, while transfer and Clip get rows right below the sales.
    cut.mxn.payments.set(PaymentMethod::cash, 1250);
    cut.mxn.payments.set(PaymentMethod::transfer, 700);
    cut.mxn.payments.set(PaymentMethod::clip, 500);
    // In dollars 20 of float + 40 of movement = 60, which is also the count. The difference and
    // the moves are left out here and print as US$0.00.
    cut.usd = CashSide{.openingFloat = 20,
                       .carryOver = 20,
                       .netMovement = 40,
                       .counted = 60,
                       .calculated = 60,
                       .withdrawal = 0,
                       .leftover = 60,
                       .salesTotal = 40,
                       .ticketCount = 1};
    cut.usd.payments.set(PaymentMethod::cash, 40);
    cut.ticketCount = 8;
    // Differs on purpose from the store's 17.5: the page is expected to print 17.5000, so this
    // figure must not reach the rate line.
    cut.exchangeRate = 17;
    return cut;
}

// Puts the whole page text into a failure message, since a line that was not found says little
// without the lines that were there.
QString shown(const QStringList& lines) {
    return QStringLiteral("\nin:\n") + lines.join(QLatin1Char('\n'));
}

} // namespace

// Each slot builds its own store, so the tests share no state and can run in any order. A slot
// ending in _data supplies the rows for the slot of the same name.
class CortePdfTest : public QObject {
    Q_OBJECT

private slots:
    // Compares the full list of lines, so a missing, extra or moved row fails as well as a wrong
    // figure.
    void aCutIsOneLetterPageWithItsBlocksInOrder() {
        CutPdfScene scene;
        const QByteArray pdf = buildCutPdf(scene.store(), shiftCut());
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        // Letter is 8.5 by 11 inches, 612 by 792 points at 72 to the inch. Only the start is
        // compared because pdfinfo can add the paper's name after the size.
        QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")),
                 qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QString());
        const QStringList expected{
            QStringLiteral("Tlapalería Luz"),
            QStringLiteral("CORTE DE CAJA CORTE Y"),
            QStringLiteral("Caja: Esta caja"),
            QStringLiteral("Cajero: Jorge"),
            QStringLiteral("Hecho: 13 dic 2026 17:45"),
            QStringLiteral("Periodo: 13 dic 2026 09:00 - 13 dic 2026 17:45"),
            QStringLiteral("TC interno 17.5000 DOF 18.1235"),
            QStringLiteral("PESOS Contado $1,594.50 Calculado $1,600.00 Diferencia -$5.50 Retiro $1,000.00"),
            QStringLiteral("DOLARES Contado US$60.00 Calculado US$60.00 Diferencia US$0.00 Retiro US$0.00"),
            QStringLiteral("Concepto PESOS DOLARES"),
            QStringLiteral("Tickets 7 1"),
            QStringLiteral("Ventas $2,450.00 US$40.00"),
            QStringLiteral("Transferencia $700.00 US$0.00"),
            QStringLiteral("Clip / tarjeta $500.00 US$0.00"),
            QStringLiteral("Fondo inicial $500.00 US$20.00"),
            QStringLiteral("+ Efectivo de ventas $1,250.00 US$40.00"),
            QStringLiteral("+ Entradas $100.00 US$0.00"),
            QStringLiteral("- Retiros del turno $250.00 US$0.00"),
            QStringLiteral("- Compras de caja $0.00 -"),
            QStringLiteral("Movimiento del turno $1,100.00 US$40.00"),
            QStringLiteral("Calculado (en gaveta) $1,600.00 US$60.00"),
            QStringLiteral("Contado $1,594.50 US$60.00"),
            QStringLiteral("Diferencia -$5.50 US$0.00"),
            QStringLiteral("Retiro al cortar $1,000.00 US$0.00"),
            QStringLiteral("Dejar / fondo siguiente $594.50 US$60.00"),
            QStringLiteral("Cierra turno; el día sigue."),
            QStringLiteral("Notas: Faltó cambio"),
        };
        const QStringList lines = pdfLines(pdf);
        QCOMPARE(lines, expected);
        // Reached when the text matched, since a failed QCOMPARE returns from the test before this
        // line.
        test::savePdfShot(pdf, QStringLiteral("corte-pdf"));
    }

    // The body starts 36 pt below the top edge and 40 pt from the left one.
    void theBodyKeepsTheMargins() {
        CutPdfScene scene;
        const auto words = wordBoxes(buildCutPdf(scene.store(), shiftCut()));
        const QRectF business = firstBox(words, QStringLiteral("Tlapalería"));
        // The box may start a few points below the margin because of the room above the letters,
        // hence a range of 36 to 42 instead of one value.
        QVERIFY2(business.top() >= 36 && business.top() < 42, qPrintable(QString::number(business.top())));
        // The trailing underscore is needed because register is a reserved word in C++.
        const QRectF register_ = firstBox(words, QStringLiteral("Caja:"));
        QVERIFY2(register_.left() >= 40 && register_.left() < 41.5,
                 qPrintable(QString::number(register_.left())));
        // The right column ends at the right margin.
        const QRectF sales = firstBox(words, QStringLiteral("US$40.00"));
        // The page is 612 points wide and the margin 40, so the column ends at 572, with half a
        // point allowed for rounding. The first US$40.00 in reading order is the one in the sales
        // row.
        QVERIFY2(sales.right() <= 572.5 && sales.right() > 568, qPrintable(QString::number(sales.right())));
    }

    // The title's two blanks: the gap before the type is twice the one between the other words.
    void theTitleKeepsItsTwoBlanks() {
        // Extracted text lines show one blank between words however wide the gap is, so the blanks
        // are measured from the word boxes.
        CutPdfScene scene;
        CashCut cut = shiftCut();
        cut.type = CashCutType::x;
        const auto words = wordBoxes(buildCutPdf(scene.store(), cut));
        const auto title =
            std::ranges::find(words, QStringLiteral("CORTE"), &std::pair<QString, QRectF>::first);
        // Guards the indexing below, which reaches title[4]. When the word is not found the
        // iterator is the end, the distance is 0 and the test stops here.
        QVERIFY(words.end() - title >= 5);
        QCOMPARE(title[1].first, QStringLiteral("DE"));
        QCOMPARE(title[2].first, QStringLiteral("CAJA"));
        QCOMPARE(title[3].first, QStringLiteral("CORTE"));
        QCOMPARE(title[4].first, QStringLiteral("X"));
        // A gap runs from the right edge of one word to the left edge of the next. "DE" and "CAJA"
        // have a single blank between them and give the unit for this font size.
        const double single = title[2].second.left() - title[1].second.right();
        const double twoBlanks = title[3].second.left() - title[2].second.right();
        // Two blanks should measure 2.0 units; the 0.3 either way absorbs the space around the
        // letters themselves.
        QVERIFY2(twoBlanks > 1.7 * single && twoBlanks < 2.3 * single,
                 qPrintable(QStringLiteral("%1 against %2").arg(twoBlanks).arg(single)));
        // And three before the official rate.
        const QRectF internal = firstBox(words, QStringLiteral("interno"));
        const QRectF rate = firstBox(words, QStringLiteral("17.5000"));
        const QRectF dof = firstBox(words, QStringLiteral("DOF"));
        // The rate line is measured against a blank of its own, since a blank's width depends on
        // the size of the text.
        const double smallSingle = rate.left() - internal.right();
        const double threeBlanks = dof.left() - rate.right();
        QVERIFY2(threeBlanks > 2.6 * smallSingle && threeBlanks < 3.4 * smallSingle,
                 qPrintable(QStringLiteral("%1 against %2").arg(threeBlanks).arg(smallSingle)));
    }

    // The column names here have to match the variable names in QFETCH, which looks the values up
    // by name.
    void theTypeNoteFollowsTheCutType_data() {
        QTest::addColumn<CashCutType>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::newRow("X") << CashCutType::x << "CORTE DE CAJA CORTE X"
                           << "Consulta del turno (no cierra).";
        QTest::newRow("Y") << CashCutType::y << "CORTE DE CAJA CORTE Y"
                           << "Cierra turno; el día sigue.";
        QTest::newRow("Z") << CashCutType::z << "CORTE DE CAJA CORTE Z"
                           << "Cierre del día.";
    }
    void theTypeNoteFollowsTheCutType() {
        QFETCH(CashCutType, type);
        QFETCH(QString, title);
        QFETCH(QString, note);
        CutPdfScene scene;
        CashCut cut = shiftCut();
        cut.type = type;
        const QStringList lines = pdfLines(buildCutPdf(scene.store(), cut));
        // value(1) gives an empty string when the page has fewer lines, so a short page fails the
        // comparison instead of reading past the list.
        QCOMPARE(lines.value(1), title);
        QVERIFY2(lines.contains(note), qPrintable(shown(lines)));
    }

    // Absent notes and notes that are present but empty have to give the same page.
    void aCutWithoutUserOrNotesPrintsCajaAndNoNotesLine_data() {
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::newRow("no notes") << std::optional<QString>();
        QTest::newRow("empty notes") << std::optional<QString>(QString());
    }
    void aCutWithoutUserOrNotesPrintsCajaAndNoNotesLine() {
        QFETCH(std::optional<QString>, notes);
        CutPdfScene scene;
        CashCut cut = shiftCut();
        // With both the id and the name gone the cashier line falls back to "Caja".
        cut.userId.reset();
        cut.userName.reset();
        cut.notes = notes;
        const QStringList lines = pdfLines(buildCutPdf(scene.store(), cut));
        QVERIFY2(lines.contains(QStringLiteral("Cajero: Caja")), qPrintable(shown(lines)));
        // Searches the joined text, so the label is found wherever it might stand in a line,
        // unlike contains() on the list, which needs a whole line.
        QVERIFY2(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("Notas")), qPrintable(shown(lines)));
        QCOMPARE(lines.last(), QStringLiteral("Cierra turno; el día sigue."));
    }

    // The minus stands before the currency sign, as in -US$20.00 and -$5.50.
    void negativeFiguresCarryTheFormatsMinus() {
        CutPdfScene scene;
        CashCut cut = shiftCut();
        // 40 counted against the 60 calculated gives the -20 set here; both are set by hand
        // because the page prints the figures it is given.
        cut.usd.difference = -20;
        cut.usd.counted = 40;
        // The sales and moves of this cut do not add up to -150.25, so the row shows that the
        // stored movement is printed and not worked out again.
        cut.mxn.netMovement = -150.25;
        cut.purchasesTotal = 80;
        const QStringList lines = pdfLines(buildCutPdf(scene.store(), cut));
        QVERIFY2(lines.contains(QStringLiteral("Diferencia -$5.50 -US$20.00")), qPrintable(shown(lines)));
        QVERIFY2(lines.contains(QStringLiteral(
                     "DOLARES Contado US$40.00 Calculado US$60.00 Diferencia -US$20.00 Retiro US$0.00")),
                 qPrintable(shown(lines)));
        QVERIFY2(lines.contains(QStringLiteral("Movimiento del turno -$150.25 US$40.00")),
                 qPrintable(shown(lines)));
        // The first dash belongs to the row's label. The last one stands in the dollar column,
        // where purchases have no amount.
        QVERIFY2(lines.contains(QStringLiteral("- Compras de caja $80.00 -")), qPrintable(shown(lines)));
    }

    // Long notes still leave one page: the body shrinks to fit.
    void longNotesStayOnOnePage() {
        CutPdfScene scene;
        CashCut cut = shiftCut();
        // More than 3,000 characters, far longer than the one line the other tests give to notes.
        cut.notes = QStringLiteral("Se contó dos veces y faltaron monedas de diez pesos. ").repeated(60);
        const QByteArray pdf = buildCutPdf(scene.store(), cut);
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        QVERIFY(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QStringLiteral("612 x 792 pts")));
        // The lines are joined with a blank because long notes wrap, and a break between two words
        // must not hide the text.
        QVERIFY(pdfLines(pdf).join(QLatin1Char(' ')).contains(QStringLiteral("Notas: Se contó")));
    }

    // With no saved cut to start from, the draft runs from midnight to the held time, 18:30.
    void aLiveCutBeforeAnySavedOneCoversTheDaySoFar() {
        CutPdfScene scene;
        const CashCut live = scene.store().draftCut(CashCutType::x);
        const QStringList lines = pdfLines(buildCutPdf(scene.store(), live));
        QCOMPARE(lines.value(1), QStringLiteral("CORTE DE CAJA CORTE X"));
        QVERIFY2(lines.contains(QStringLiteral("Periodo: 13 dic 2026 00:00 - 13 dic 2026 18:30")),
                 qPrintable(shown(lines)));
        // This scene opens no shift and signs nobody in, and the cashier line reads "Caja".
        QVERIFY2(lines.contains(QStringLiteral("Cajero: Caja")), qPrintable(shown(lines)));
    }

    // A cancelled or failed job is an ordinary result handed back to the caller, unlike the
    // exception tested at the end of the class.
    void printingNamesTheJobAfterTheCutAndTheBusiness_data() {
        QTest::addColumn<PrintOutcome>("outcome");
        QTest::newRow("printed") << PrintOutcome::printed;
        QTest::newRow("cancelled") << PrintOutcome::cancelled;
        QTest::newRow("failed") << PrintOutcome::failed;
    }
    void printingNamesTheJobAfterTheCutAndTheBusiness() {
        QFETCH(PrintOutcome, outcome);
        CutPdfScene scene(QStringLiteral("Mi negocio"));
        // The answer has to be queued before printing, because the recording platform gives it
        // back during the call.
        scene.platform().printOutcomes.push_back(outcome);
        CashCut cut = shiftCut();
        QCOMPARE(printCutPdf(scene.store(), scene.platform(), cut), outcome);
        const auto printed = scene.requests(QStringLiteral("printPdf"));
        // Exactly one request for each outcome, so a failed job is not tried again. The check also
        // has to come before front(), which needs a non-empty vector.
        QCOMPARE(printed.size(), std::size_t(1));
        const auto& request = printed.front();
        QCOMPARE(request.texts, QStringList{QStringLiteral("Corte Y Mi negocio")});
        // PDF data starts with this marker, so the platform received a document and not a path or
        // plain text.
        QVERIFY(request.bytes.startsWith("%PDF"));
        QCOMPARE(pdfLines(request.bytes).value(0), QStringLiteral("Mi negocio"));
    }

    // The name holds the type as a small letter and the day as year, month, day.
    void sharingNamesTheFileAfterTheTypeAndTheDay_data() {
        QTest::addColumn<CashCutType>("type");
        QTest::addColumn<QString>("file");
        QTest::newRow("Z") << CashCutType::z << "corte-z-2026-12-13.pdf";
        QTest::newRow("X") << CashCutType::x << "corte-x-2026-12-13.pdf";
    }
    void sharingNamesTheFileAfterTheTypeAndTheDay() {
        QFETCH(CashCutType, type);
        QFETCH(QString, file);
        CutPdfScene scene;
        CashCut cut = shiftCut();
        cut.type = type;
        // Late in the evening: the day is the cut's own, as stored.
        cut.to = cut.createdAt = DateTime::local(2026, 12, 13, 23, 59);
        // West of UTC 23:59 local time is already the 14th in UTC, so a name taken from the UTC
        // date would read 2026-12-14.
        QVERIFY(shareCutPdf(scene.store(), scene.platform(), cut));
        const auto shared = scene.requests(QStringLiteral("sharePdf"));
        QCOMPARE(shared.size(), std::size_t(1));
        const auto& request = shared.front();
        QCOMPARE(request.texts, QStringList{file});
        QCOMPARE(pdfInfo(request.bytes, QStringLiteral("Pages")), QStringLiteral("1"));
    }

    // The demonstration business's shift, closed by a cut Y after a fund and a withdrawal were recorded.
    void aSavedCutOfTheDemoBusinessPrintsItsFigures() {
        // Built without CutPdfScene because the demo data has to be asked for before the fixture
        // starts, and that scene starts it in its constructor.
        DateTime moment = DateTime::local(2026, 12, 13, 18, 30);
        ScopedNow clock{[&moment] { return moment; }};
        test::StoreFixture fixture;
        fixture.seedDemoData = true;
        test::TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        store.openCashSession(500, 20);
        // The fund joins the opening amount: 500 + 200 gives the $700.00 expected as "Fondo
        // inicial".
        store.addCashMove(CashMoveKind::fund, MoneyCurrency::mxn, 200, QStringLiteral("Fondo / cambio"), {});
        store.addCashMove(CashMoveKind::cashOut, MoneyCurrency::usd, 5, QStringLiteral("Cambio"), {});
        // Time moves on between opening and cutting, so the period printed runs from 18:30, when
        // the shift opened, to 19:00.
        moment = DateTime::local(2026, 12, 13, 19, 0);
        // The draft tells what the drawer should hold. Counting 10 less than that gives -10.00
        // whatever the demo data adds to the figure.
        const CashCut live = store.draftCut(CashCutType::y);
        const CashCut saved = store.performCut(
            CashCutType::y, {.counted = live.mxn.calculated - 10, .countedUsd = live.usd.calculated},
            QStringLiteral("Faltan $10 de cambio"));
        const QByteArray pdf = buildCutPdf(store, saved);
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        const QStringList lines = pdfLines(pdf);
        QCOMPARE(lines.value(1), QStringLiteral("CORTE DE CAJA CORTE Y"));
        QVERIFY2(lines.contains(QStringLiteral("Fondo inicial $700.00 US$20.00")), qPrintable(shown(lines)));
        QVERIFY2(lines.contains(QStringLiteral("- Retiros del turno $0.00 US$5.00")),
                 qPrintable(shown(lines)));
        QVERIFY2(lines.contains(QStringLiteral("Diferencia -$10.00 US$0.00")), qPrintable(shown(lines)));
        QVERIFY2(lines.contains(QStringLiteral("Periodo: 13 dic 2026 18:30 - 13 dic 2026 19:00")),
                 qPrintable(shown(lines)));
        QCOMPARE(lines.last(), QStringLiteral("Notas: Faltan $10 de cambio"));
        test::savePdfShot(pdf, QStringLiteral("corte-pdf-demo"));
    }

    // The day's cut Y (9:00 to 17:45) took $1,000 out. A cut Z prints that apart from what it took
    // itself, but only when its withdrawal holds it: one saved before the day's count took it in
    // prints its withdrawal whole.
    void aDayCloseTellsTheShiftCutsTakingsApart_data() {
        // "present" holds whole lines the page must have; "absent" is a piece of text that must
        // appear in no line.
        QTest::addColumn<DateTime>("from");
        QTest::addColumn<double>("withdrawal");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("absent");
        const DateTime midnight = DateTime::local(2026, 12, 13);
        // 1250 covers the 1000 the cut Y took, so the Z itself took 250. The drawer should keep
        // 1600 - 1000 = 600, and 60 in dollars, where the cut Y took nothing.
        QTest::newRow("holding the cut Y's takings")
            << midnight << 1250.0
            << QStringList{"PESOS Contado $1,594.50 Calculado $1,600.00 Diferencia -$5.50 Retiro Z $250.00",
                           "Retirado en cortes Y $1,000.00 US$0.00", "Debe quedar en gaveta $600.00 US$60.00",
                           "Retiro al cortar Z $250.00 US$0.00"}
            << "Retiro al cortar $1,250.00 US$0.00";
        // A withdrawal of 0 cannot hold the cut Y's 1000; telling them apart would make the Z's
        // own part negative, so the plain row stays.
        QTest::newRow("saved before its count held them")
            << midnight << 0.0 << QStringList{"Retiro al cortar $0.00 US$0.00"} << "Retirado en cortes Y";
        // The period starts at 18:00, after the cut Y of 17:45, so that cut is outside it. Its
        // takings count as 0 and the whole 1250 is the Z's.
        QTest::newRow("after the cut Y")
            << DateTime::local(2026, 12, 13, 18, 0) << 1250.0
            << QStringList{"Retirado en cortes Y $0.00 US$0.00", "Retiro al cortar Z $1,250.00 US$0.00"}
            << "Retirado en cortes Y $1,000.00 US$0.00";
    }
    void aDayCloseTellsTheShiftCutsTakingsApart() {
        QFETCH(DateTime, from);
        QFETCH(double, withdrawal);
        QFETCH(QStringList, present);
        QFETCH(QString, absent);
        CutPdfScene scene;
        const CashCut shift = shiftCut();
        scene.fixture.put(QStringLiteral("cash_cuts"), shift.id, shift.toMap());
        // The shift's cut is written straight to the database, so the store has to read it again
        // before the page can find its takings.
        scene.fixture.store->reload();
        // Reuses the shift's figures under another id. The day's cut is passed to the builder
        // without being stored.
        CashCut day = shiftCut();
        day.id = QStringLiteral("cut-2");
        day.type = CashCutType::z;
        day.from = from;
        day.to = day.createdAt = scene.moment;
        day.mxn.withdrawal = withdrawal;

        const QStringList lines = pdfLines(buildCutPdf(scene.store(), day));
        for (const QString& line : present)
            QVERIFY2(lines.contains(line), qPrintable(line + shown(lines)));
        // filter() matches part of a line, so the text must not turn up inside a longer row
        // either.
        QVERIFY2(lines.filter(absent).isEmpty(), qPrintable(absent + shown(lines)));
    }

    // The failing platform goes in place of the scene's own; its StateError has to pass through
    // both calls without being turned into a return value.
    void aPlatformFailureReachesTheCaller() {
        CutPdfScene scene;
        test::FailingPlatform failing;
        QVERIFY_THROWS_EXCEPTION(StateError, printCutPdf(scene.store(), failing, shiftCut()));
        QVERIFY_THROWS_EXCEPTION(StateError, shareCutPdf(scene.store(), failing, shiftCut()));
    }
};

// The moc output is included after this because the class with Q_OBJECT is defined in a .cpp and
// not in a header.
VELTO_TEST(CortePdfTest)
#include "tst_corte_pdf.moc"
