/*
 * Drives the reports page through its widgets and checks what the table, the figures, the dialogs
 * and the exported file then hold. Most tests start from PageScene, which fills the store, starts
 * it, signs in and only then builds the page; later additions to the store are followed by a
 * reload. Widgets are looked up by object name and choices by their Spanish text, so renaming
 * either breaks the tests. Exports are read back from the requests the scene's platform recorded,
 * except where a test passes a platform of its own. Checks that depend on the event loop poll with
 * the QTRY macros instead of comparing at once.
 */
#include "core/errors.h"
#include "features/reportes/report_export.h"
#include "features/reportes/report_overview.h"
#include "features/reportes/report_scene.h"
#include "features/reportes/report_table_card.h"
#include "features/reportes/report_table_model.h"
#include "features/reportes/reportes_page.h"
#include "menu/velto_menu_catalog.h"
#include "navigation/section_table.h"
#include "navigation/velto_menu_actions.h"
#include "support/csv_reader.h"
#include "support/failing_platform.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "theme/velto_theme_controller.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace velto;
using namespace velto::test;

namespace {

// A share service whose every request fails with a refused rule.
class RefusingSharePlatform final : public Platform {
public:
    PrintOutcome printPdf(const QByteArray&, const QString&) override { return PrintOutcome::failed; }
    bool sharePdf(const QByteArray&, const QString&) override { return false; }
    bool shareText(const QString&, const QString&) override { return false; }
    // Sharing a file is the one call that throws; the others just report failure or nothing
    // chosen. The text thrown here is what the message bar must repeat after its own prefix.
    bool shareFile(const QByteArray&, const QString&, const QString&, const QString&,
                   const QString&) override {
        throw StateError("Disco lleno");
    }
    bool openUrl(const QUrl&) override { return false; }
    std::optional<PickedFile> pickFile(const QString&, const QStringList&) override { return std::nullopt; }
    // co_return turns these two into coroutines that finish with a fixed result and have nothing
    // to wait for.
    QCoro::Task<SecretRead> readSecret(const QString&) override { co_return SecretRead{}; }
    QCoro::Task<bool> writeSecret(const QString&, const QString&) override { co_return false; }
};

// 25 sale lines in March: the first 5 are "Papas" of the category "Botanas", the rest "Refresco" of
// "Bebidas"; each line sells `number` units.
void putTwentyFiveLines(ReportScene& scene) {
    // The sale lines name these articles by id, and the category is given here, not on the line.
    scene.put("items", reportArticle("soda", "Refresco", QStringLiteral("Bebidas")));
    scene.put("items", reportArticle("chips", "Papas", QStringLiteral("Botanas")));
    for (int number = 1; number <= 25; ++number) {
        const bool chips = number <= 5;
        // Sale n falls on March n + 1, so the 25 sales run from the 2nd to the 26th, all within
        // March. With n units per line, the chips come to 1 + … + 5 = 15 units and all lines
        // together to 325, at 10 pesos each.
        scene.put("sales", reportSale("s-" + QString::number(number), number, marchAt(1 + number, 9),
                                      {reportLine(chips ? "chips" : "soda", chips ? "Papas" : "Refresco",
                                                  number, 10)}));
    }
}

// The reports screen in a window with its message bar, over March's store, signed in as administrator.
struct PageScene {
    // Must stay declared before the window. Members are destroyed in reverse order, so the window
    // and the page it owns go first, while the store the page refers to still exists.
    ReportScene report;
    QWidget window;
    MessageBar* bar = nullptr;
    ReportesPage* page = nullptr;

    explicit PageScene(ReportKind kind = ReportKind::sales, QSize size = {1200, 800}) {
        // The rows go in before the store starts and the administrator signs in before the page is
        // built, so the page finds both ready when it first fills itself.
        putTwentyFiveLines(report);
        report.start();
        report.store().signIn(UserRole::admin);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ReportesPage(report.store(), kind, &window);
        layout->addWidget(page);
        bar = new MessageBar(window);
        window.resize(size);
        window.show();
        // Delivers the pending show and layout events, so that the tests can read visibility and
        // geometry straight away.
        QCoreApplication::processEvents();
    }

    // Searches the whole tree below the window and gives null when the name or the type does not
    // match. The helpers below use the result without checking it.
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    QString pageRange() const { return find<QLabel>("reportPageRange")->text(); }
    ReportTableModel& model() const { return page->table().model(); }
    void press(const QString& button) const { QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton); }
    void choose(const QString& combo, const QString& text) const {
        auto* box = find<QComboBox>(combo);
        const int at = box->findText(text);
        // On failure this leaves the helper, not the calling test: the failure is recorded and the
        // test carries on with the old choice.
        QVERIFY2(at >= 0, qPrintable(text));
        box->setCurrentIndex(at);
        // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the
        // signal is sent by hand to stand for the click.
        emit box->activated(at);
    }
    // Empty while the report is being built again.
    QString kpi(const QString& label) const {
        // Read afresh at each call, so a QTRY macro can poll the figure across a rebuild. An
        // unknown label gives an empty string as well.
        const std::optional<ReportResult>& shown = page->result();
        if (!shown)
            return {};
        for (const ReportKpi& card : shown->kpis())
            if (card.label == label)
                return card.value;
        return {};
    }
    // Takes the texts from the labels on screen rather than from the result, so it also shows
    // whether the page has drawn its figures again.
    QStringList shownKpis() const {
        QStringList texts;
        for (QLabel* value : find<QWidget>("reportesBody")->findChildren<QLabel*>("reportKpiValue"))
            texts.append(value->text());
        return texts;
    }
    // The dialog the screen opened, once it is on show.
    ResponsiveDialog* dialog(const QString& name) const {
        ResponsiveDialog* shown = nullptr;
        // Waits by running the event loop, as the dialog need not be on show when the call that
        // opens it returns. A closed dialog may linger as a hidden child under the same name,
        // hence the visibility check. On timeout the answer is null, which the tests verify before
        // going on.
        const bool found = QTest::qWaitFor([this, &name, &shown] {
            for (ResponsiveDialog* dialog : window.findChildren<ResponsiveDialog*>(name))
                if (dialog->isVisible())
                    shown = dialog;
            return shown != nullptr;
        });
        return found ? shown : nullptr;
    }
    // Reads the labels from the model in column order, so hidden columns are absent and a position
    // in this list is also the model's column index.
    QStringList headers() const {
        QStringList labels;
        for (int column = 0; column < model().columnCount(); ++column)
            labels.append(model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        return labels;
    }
};

// Compares the whole text, including any mnemonic ampersand, and gives null when nothing matches.
QPushButton* buttonNamed(const QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The name holds the kind and the first day of the period, not the last.
const QString salesFile = QStringLiteral("velto-sales-2026-03-01.csv");

} // namespace

// The tests share nothing through this class. Each builds its own scene or store, since a filter
// or column choice outlives a change of kind.
class TestReportesPage : public QObject {
    Q_OBJECT

private slots:
    void theTablePagesTwentyFiveRowsByTen() {
        PageScene scene;
        // The result keeps all 25 rows while the model exposes just the page on screen, so the two
        // counts differ by design.
        QCOMPARE(scene.page->result()->rowCount(), 25);
        QCOMPARE(scene.model().rowCount(), 10);
        QCOMPARE(scene.pageRange(), QStringLiteral("1–10 de 25"));
        QVERIFY(!scene.find("reportPreviousPage")->isEnabled());
        scene.press("reportNextPage");
        QCOMPARE(scene.pageRange(), QStringLiteral("11–20 de 25"));
        scene.press("reportNextPage");
        QCOMPARE(scene.pageRange(), QStringLiteral("21–25 de 25"));
        // The third page starts at index 20, which leaves 25 - 20 = 5 rows. Row 4 on it is the
        // oldest sale, number 1, and so one of the chips.
        QCOMPARE(scene.model().rowCount(), 5);
        QVERIFY(!scene.find("reportNextPage")->isEnabled());
        // The last page's rows are the result's last ones, newest first.
        QCOMPARE(scene.model().data(scene.model().index(4, 2), Qt::DisplayRole).toString(),
                 QStringLiteral("Papas"));
        scene.press("reportPreviousPage");
        QCOMPARE(scene.pageRange(), QStringLiteral("11–20 de 25"));
        // The size changes while the second page is on screen. One page now holds everything, so
        // the page shown has to move back to the first.
        scene.choose("reportPageSize", "25");
        QCOMPARE(scene.pageRange(), QStringLiteral("1–25 de 25"));
        QCOMPARE(scene.model().rowCount(), 25);
        QVERIFY(!scene.find("reportNextPage")->isEnabled());
        saveShots(scene.window, "reportes-ventas");
    }

    void theTableIsReadOnlyWithNumbersRightAligned() {
        PageScene scene;
        auto* view = scene.find<QTableView>("reportTableView");
        // Selection is ruled out twice: by the view's mode and by the model's item flags.
        QCOMPARE(view->selectionMode(), QAbstractItemView::NoSelection);
        QVERIFY(!(scene.model().flags(scene.model().index(0, 0)) & Qt::ItemIsSelectable));
        // Columns are found by header because their positions depend on which ones are shown. A
        // missing header gives -1, caught below before it is used as an index.
        const int qty = int(scene.headers().indexOf(QStringLiteral("Cantidad")));
        const int item = int(scene.headers().indexOf(QStringLiteral("Artículo")));
        QVERIFY(qty >= 0 && item >= 0);
        const auto alignment = [&scene](int column) {
            return scene.model()
                .data(scene.model().index(0, column), Qt::TextAlignmentRole)
                .value<Qt::Alignment>();
        };
        QVERIFY(alignment(qty) & Qt::AlignRight);
        QVERIFY(alignment(item) & Qt::AlignLeft);
        for (int column = 0; column < scene.model().columnCount(); ++column)
            QVERIFY(view->columnWidth(column) >= ReportTableCard::minimumColumnWidth);
    }

    void theCategoryStaysAcrossKindsAndFiltersItsOwn() {
        PageScene scene;
        // Five of the 25 lines sell the article in this category.
        scene.choose("reportCategoryChoice", "Botanas");
        QCOMPARE(scene.page->result()->rowCount(), 5);
        scene.choose("reportKindChoice", "Caducidades");
        QCOMPARE(scene.page->report(), ReportKind::expiry);
        // Expiry is not filtered by category, so the selector is hidden, yet its value has to
        // survive until a kind that uses it comes back.
        QVERIFY(!scene.find("reportCategoryChoice")->isVisible());
        QCOMPARE(scene.find<QLabel>("reportesTitle")->text(), QStringLiteral("Caducidades"));
        scene.choose("reportKindChoice", "Reporte de ventas");
        QCOMPARE(scene.find<QComboBox>("reportCategoryChoice")->currentText(), QStringLiteral("Botanas"));
        // The remembered category must filter the rows again, not merely reappear in the selector.
        QCOMPARE(scene.page->result()->rowCount(), 5);
        scene.choose("reportCategoryChoice", "Todas");
        QCOMPARE(scene.page->result()->rowCount(), 25);
    }

    void theSearchNarrowsRowsAndKpis() {
        PageScene scene;
        QCOMPARE(scene.kpi("Líneas"), QStringLiteral("25"));
        // The capitals show that the search ignores case. The keys arrive one by one, and the rows
        // must already be narrowed once the last is handled, as nothing waits here.
        QTest::keyClicks(scene.find<QLineEdit>("reportSearch"), "PAPAS");
        QCOMPARE(scene.page->result()->rowCount(), 5);
        QCOMPARE(scene.kpi("Líneas"), QStringLiteral("5"));
        // Units of the five matching lines: 1 + 2 + 3 + 4 + 5 = 15.
        QCOMPARE(scene.kpi("Unidades"), QStringLiteral("15"));
        QVERIFY(scene.shownKpis().contains(QStringLiteral("15")));
        QVERIFY(scene.find<QLabel>("reportRowCount")
                    ->text()
                    .startsWith(QStringLiteral("5 registros encontrados.")));
        QVERIFY(!scene.find<QLabel>("reportEmptyLine")->isVisible());
        // The keys are added to the text already there, so the search becomes "PAPASzzz" and
        // matches nothing. The figures then drop to "0" instead of vanishing, and the empty line
        // appears.
        QTest::keyClicks(scene.find<QLineEdit>("reportSearch"), "zzz");
        QCOMPARE(scene.model().rowCount(), 0);
        QCOMPARE(scene.kpi("Líneas"), QStringLiteral("0"));
        QVERIFY(scene.find<QLabel>("reportRowCount")
                    ->text()
                    .startsWith(QStringLiteral("0 registros encontrados.")));
        QVERIFY(scene.find<QLabel>("reportEmptyLine")->isVisible());
    }

    void theColumnChoiceKeepsTheLastColumnAndCancelKeepsAll() {
        PageScene scene;
        const QStringList all = scene.headers();
        scene.page->configureColumns();
        ResponsiveDialog* dialog = scene.dialog("reportColumnsDialog");
        QVERIFY(dialog);
        // No column is hidden yet, so there is one box for each header.
        const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), all.size());
        // Unticks the boxes in order, so the last one is the box that has to spring back.
        for (QCheckBox* box : boxes)
            box->setChecked(false);
        // Every box but one unticked: the last one shown stays ticked.
        QCOMPARE(std::count_if(boxes.begin(), boxes.end(), [](QCheckBox* box) { return box->isChecked(); }),
                 1);
        QVERIFY(boxes.last()->isChecked());
        saveShots(*dialog, "reportes-columnas");
        QTest::mouseClick(buttonNamed(*dialog, QStringLiteral("Cancelar")), Qt::LeftButton);
        // Closing may take a turn of the event loop. The headers are compared afterwards, when the
        // dialog has had its chance to apply something.
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(scene.headers(), all);

        // Opens the dialog again for a choice that is applied. The lookup skips a hidden first
        // dialog that has not been deleted yet.
        scene.page->configureColumns();
        dialog = scene.dialog("reportColumnsDialog");
        QVERIFY(dialog);
        // Each box is named by the column's key, not by the label the user sees.
        dialog->findChild<QCheckBox*>("reportColumn_folio")->setChecked(false);
        dialog->findChild<QCheckBox*>("reportColumn_cashier")->setChecked(false);
        QTest::mouseClick(dialog->findChild<QPushButton*>("reportColumnsApply"), Qt::LeftButton);
        // The new columns may arrive after the click returns, so this polls; once Folio is gone,
        // the checks below can compare at once.
        QTRY_VERIFY(!scene.headers().contains(QStringLiteral("Folio")));
        QVERIFY(!scene.headers().contains(QStringLiteral("Cajero")));
        QCOMPARE(scene.headers().size(), all.size() - 2);
        // The export follows the table's columns.
        scene.page->exportShown();
        // Lines of the file end in a carriage return and line feed, so the part before the first
        // carriage return is the header.
        const QByteArray header = scene.report.fixture.platform.requests.back().bytes.split('\r').first();
        QVERIFY(!header.contains("Folio"));
        QVERIFY(header.contains("Artículo"));
        // Another kind with the same key still shows it.
        scene.choose("reportKindChoice", "Reporte de compras");
        // Going to purchases and back must not lose the choice made for sales.
        scene.choose("reportKindChoice", "Reporte de ventas");
        QVERIFY(!scene.headers().contains(QStringLiteral("Folio")));
    }

    void thePeriodDialogRefusesFirstAfterLast() {
        PageScene scene;
        QCOMPARE(scene.find<QPushButton>("reportPeriodButton")->text(),
                 QStringLiteral("2026-03-01 — 2026-03-31"));
        QTest::mouseClick(scene.find<QPushButton>("reportPeriodButton"), Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog("reportPeriodDialog");
        QVERIFY(dialog);
        auto* first = dialog->findChild<QCalendarWidget*>("reportPeriodFirst");
        auto* last = dialog->findChild<QCalendarWidget*>("reportPeriodLast");
        auto* apply = dialog->findChild<QPushButton*>("reportPeriodApply");
        // The calendars carry the limits of acceptsReportPeriod: nothing before 2020, and nothing
        // more than 365 days after the scene's today, 2026-03-15.
        QCOMPARE(first->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(last->maximumDate(), QDate(2027, 3, 15));
        QVERIFY(test::clickCalendarDay(*first, QDate(2026, 3, 20)));
        // The 10th lies before the 20th just picked as first day, so the period is reversed and
        // cannot be applied.
        QVERIFY(test::clickCalendarDay(*last, QDate(2026, 3, 10)));
        QVERIFY(!apply->isEnabled());
        saveShots(*dialog, "reportes-periodo");
        // Return would normally press a dialog's default button; with a reversed period it must
        // leave the page's period as it was.
        QTest::keyClick(dialog, Qt::Key_Return);
        QCOMPARE(scene.page->period(), march2026);
        QVERIFY(test::clickCalendarDay(*last, QDate(2026, 3, 25)));
        QVERIFY(apply->isEnabled());
        QTest::mouseClick(apply, Qt::LeftButton);
        QTRY_COMPARE(scene.page->period(), (ReportPeriod{QDate(2026, 3, 20), QDate(2026, 3, 25)}));
        QCOMPARE(scene.find<QPushButton>("reportPeriodButton")->text(),
                 QStringLiteral("2026-03-20 — 2026-03-25"));
        // Lines of the 20th to the 25th: tickets 19 to 24.
        QCOMPARE(scene.page->result()->rowCount(), 6);
    }

    void theExportHandsTheCsvToTheShareSheet() {
        PageScene scene;
        scene.page->exportShown();
        // Keeps just the file shares, so that other calls to the platform cannot upset the count.
        std::vector<RecordingPlatform::Request> requests;
        for (const RecordingPlatform::Request& request : scene.report.fixture.platform.requests)
            if (request.kind == QStringLiteral("shareFile"))
                requests.push_back(request);
        QCOMPARE(requests.size(), std::size_t(1));
        QCOMPARE(requests.back().kind, QStringLiteral("shareFile"));
        // In the order shareFile takes them: file name, media type and the two descriptive texts,
        // the first of which spells out the period.
        QCOMPARE(requests.back().texts,
                 (QStringList{salesFile, "text/csv", "Ventas · 2026-03-01 a 2026-03-31", "Ventas"}));
        // The file opens with the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding of the accented letters.
        QVERIFY(requests.back().bytes.startsWith("\xEF\xBB\xBF\"Fecha\""));
        // A header and 25 rows make 26 lines with 25 breaks between them, so the last line has
        // none after it.
        QCOMPARE(requests.back().bytes.count("\r\n"), 25);
        QCOMPARE(scene.bar->currentText(), QString());
    }

    // A return of two of the 25th ticket's units and a dollar sale over the 25 lines: the return's row is
    // marked and negative in the table and in the file, and each total is the sum of its rows.
    void aReturnIsSignedInTheRowsAndTheCsvAddsUpToTheTotals() {
        PageScene scene;
        // The return is stored with a positive quantity; the flag below is what makes its row and
        // its share of the totals negative.
        Sale back = reportSale("s-back", 26, marchAt(28, 9), {reportLine("soda", "Refresco", 2, 10)});
        back.isReturn = true;
        back.originalSaleId = QStringLiteral("s-25");
        scene.report.put("sales", back);
        Sale dollars = reportSale("s-usd", 27, marchAt(28, 10), {reportLine("soda", "Refresco", 1, 10)});
        dollars.currency = MoneyCurrency::usd;
        // The rate must not reach the totals: the dollar sale counts as US$10.00 in a figure of
        // its own, not as 175 pesos added to the others.
        dollars.exchangeRate = 17.5;
        scene.report.put("sales", dollars);
        scene.report.store().reload();
        // 10 × (1 + … + 25) less the return; the dollar line apart.
        QTRY_COMPARE(scene.kpi("Importe"), QStringLiteral("$3,230.00"));
        QCOMPARE(scene.kpi("Importe USD"), QStringLiteral("US$10.00"));
        QCOMPARE(scene.kpi("Líneas"), QStringLiteral("27"));
        // Units are summed across currencies: 325 - 2 + 1 = 324.
        QCOMPARE(scene.kpi("Unidades"), QStringLiteral("324"));

        // The prefix stops before the accented letter, so plain keys are enough to find
        // "Devolución" in the status column.
        QTest::keyClicks(scene.find<QLineEdit>("reportSearch"), QStringLiteral("devoluci"));
        QCOMPARE(scene.model().rowCount(), 1);
        const auto cell = [&scene](const QString& header) {
            const int column = int(scene.headers().indexOf(header));
            return scene.model().data(scene.model().index(0, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(cell(QStringLiteral("Folio")), QStringLiteral("26"));
        QCOMPARE(cell(QStringLiteral("Estatus")), QStringLiteral("Devolución"));
        QCOMPARE(cell(QStringLiteral("Cantidad")), QStringLiteral("-2"));
        QCOMPARE(cell(QStringLiteral("Importe")), QStringLiteral("-$20.00"));
        QCOMPARE(scene.kpi("Importe"), QStringLiteral("-$20.00"));
        QCOMPARE(scene.kpi("Unidades"), QStringLiteral("-2"));
        // The export below is checked against the full totals, so the search must not leave the
        // rows narrowed to the return.
        scene.find<QLineEdit>("reportSearch")->clear();

        scene.press(QStringLiteral("reportExport"));
        const RecordingPlatform::Request& shared = scene.report.fixture.platform.requests.back();
        QCOMPARE(shared.kind, QStringLiteral("shareFile"));
        const QList<QStringList> lines = readCsv(shared.bytes);
        // One header line and 27 rows.
        QCOMPARE(lines.size(), 28);
        const QStringList header = lines.front();
        const auto at = [&header](const char* label) { return header.indexOf(QString::fromUtf8(label)); };
        // Pesos and dollars are summed apart, as the page does; adding them would match neither
        // figure.
        double pesos = 0;
        double dollarsSum = 0;
        double units = 0;
        for (const QStringList& line : lines.mid(1)) {
            // A field with a badly quoted separator would change the number of cells in its line.
            QCOMPARE(line.size(), header.size());
            const double amount = numberOfText(line[at("Importe")]);
            (line[at("Moneda")] == u"USD" ? dollarsSum : pesos) += amount;
            units += numberOfText(line[at("Cantidad")]);
            if (line[at("Folio")] == u"26") {
                QCOMPARE(line[at("Estatus")], QStringLiteral("Devolución"));
                QCOMPARE(amount, -20.0);
            }
        }
        // The file's sum must equal the figure on screen, 3,250 - 20 = 3,230, which holds only if
        // the return's row is negative in the file too. QCOMPARE allows for rounding between
        // doubles.
        QCOMPARE(pesos, numberOfText(scene.kpi("Importe")));
        QCOMPARE(dollarsSum, numberOfText(scene.kpi("Importe USD")));
        QCOMPARE(units, numberOfText(scene.kpi("Unidades")));
        QCOMPARE(QString::number(lines.size() - 1), scene.kpi("Líneas"));
    }

    void aFailedExportSaysSoAndADismissedOneSaysNothing() {
        PageScene scene;
        FailingPlatform dismissing;
        // Calls the export directly so that the platform can be swapped; the page passed along
        // leads the message to the bar of its window. The quiet case runs first, while the bar is
        // still empty.
        exportReport(*scene.page, dismissing, *scene.page->result(), scene.page->result()->columns(),
                     scene.page->period());
        QCOMPARE(scene.bar->currentText(), QString());
        RefusingSharePlatform refusing;
        exportReport(*scene.page, refusing, *scene.page->result(), scene.page->result()->columns(),
                     scene.page->period());
        // The prefix is the export's own, and the rest is the text of the error the platform
        // threw.
        QCOMPARE(scene.bar->currentText(), QStringLiteral("No se pudo exportar: Disco lleno"));
    }

    void aNarrowScreenGivesEachFilterItsOwnLine() {
        PageScene scene(ReportKind::sales, {640, 700});
        auto* period = scene.find("reportPeriodButton");
        auto* search = scene.find("reportSearch");
        // Equal widths mean that both filters fill a whole line. The narrow layout may settle
        // after the window is shown, hence the polling.
        QTRY_COMPARE(period->width(), search->width());
        QVERIFY(search->y() > period->y());
        // Without preparing products the selector lists nine kinds.
        QCOMPARE(scene.find<QComboBox>("reportKindChoice")->count(), 9);
        saveShots(scene.window, "reportes-angosto");
    }

    // Built a ticket at each turn of the event loop, the report shows its progress with nothing to
    // configure or export, then the rows of a whole build.
    void aReportBuiltInStepsShowsItsProgressThenItsRows() {
        PageScene scene;
        // A slice of zero makes the build yield after each step, so its unfinished state can be
        // seen. With the default slice the other tests find the result ready as soon as a choice
        // returns.
        scene.page->setBuildSlice(std::chrono::nanoseconds(0));
        // Leaving sales and coming back starts a new build under the new slice, as the first one
        // was finished while the scene was set up.
        scene.choose("reportKindChoice", "Reporte de compras");
        scene.choose("reportKindChoice", "Reporte de ventas");
        QVERIFY(scene.page->isBuilding());
        QVERIFY(!scene.page->result());
        // The pointer clears itself when the bar is deleted, so the later check proves that it is
        // gone and not merely hidden.
        const QPointer<QProgressBar> progress = scene.find<QProgressBar>("reportProgress");
        QVERIFY(progress && progress->isVisible());
        // One ticket of 25 is done before the choice returns: 1 / 25 = 4 %.
        QCOMPARE(progress->value(), 4);
        QVERIFY(!scene.find<QToolButton>("reportExport")->isEnabled());
        QVERIFY(!scene.page->table().isVisible());
        QTRY_VERIFY(scene.page->result().has_value());
        QVERIFY(!scene.page->isBuilding());
        QVERIFY(!progress);
        QVERIFY(scene.find<QToolButton>("reportExport")->isEnabled());
        // Builds the same report in one go from a separate cache. Comparing row by row shows that
        // working in steps neither loses, repeats nor reorders lines.
        ReportRowsCache whole(scene.report.store());
        const ReportResult expected = whole.result(ReportKind::sales, march2026, {});
        const ReportResult& shown = *scene.page->result();
        QCOMPARE(shown.rowCount(), expected.rowCount());
        for (qsizetype at = 0; at < shown.rowCount(); ++at)
            QCOMPARE(shown.row(at).cells, expected.row(at).cells);
        QCOMPARE(scene.pageRange(), QStringLiteral("1–10 de 25"));
    }

    // Another report asked for drops the build under way, which never shows; a change of the store
    // starts it again over the new lists.
    void aBuildUnderWayGivesWayToAnotherReportOrAChange() {
        PageScene scene;
        scene.page->setBuildSlice(std::chrono::nanoseconds(0));
        scene.choose("reportKindChoice", "Reporte de compras");
        scene.choose("reportKindChoice", "Reporte de ventas");
        QVERIFY(scene.page->isBuilding());
        // Purchases has so little to go through that it is complete when the choice returns, even
        // with a slice of zero.
        scene.choose("reportKindChoice", "Reporte de compras");
        QVERIFY(!scene.page->isBuilding());
        QCOMPARE(scene.page->result()->kind(), ReportKind::purchases);
        // Gives a dropped sales build several turns of the event loop in which it could still
        // replace the purchases.
        QTest::qWait(50);
        QCOMPARE(scene.page->result()->kind(), ReportKind::purchases);

        scene.choose("reportKindChoice", "Reporte de ventas");
        QVERIFY(scene.page->isBuilding());
        scene.report.put("sales",
                         reportSale("s-new", 26, marchAt(14), {reportLine("soda", "Refresco", 1, 10)}));
        scene.report.store().reload();
        // The reload must restart the build, not end it.
        QVERIFY(scene.page->isBuilding());
        QTRY_VERIFY(scene.page->result().has_value());
        QCOMPARE(scene.page->result()->kind(), ReportKind::sales);
        // 25 lines and the new one. A build that went on over the old list would end with 25.
        QCOMPARE(scene.page->result()->rowCount(), 26);
    }

    void theOverviewShowsThePeriodsFigures() {
        PageScene scene(ReportKind::overview);
        // The overview has figures but no rows, so there is no result, and whatever works on rows
        // is disabled or hidden.
        QVERIFY(!scene.page->result());
        QVERIFY(!scene.find("reportConfigure")->isEnabled());
        QVERIFY(!scene.find("reportExport")->isEnabled());
        QVERIFY(!scene.find("reportSearch")->isVisible());
        QVERIFY(!scene.find("reportTable")->isVisible());
        QStringList expected;
        // The expected texts come from the function that computes the figures, so the comparison
        // below is about which ones the page shows and in what order. The total checked after it
        // is the independent one: 325 × 10 = 3,250.
        for (const ReportKpi& figure : reportOverviewFigures(scene.report.store(), march2026))
            expected.append(figure.value);
        QCOMPARE(expected.size(), 7);
        QCOMPARE(scene.shownKpis(), expected);
        // 25 lines of 1..25 units at 10 pesos.
        QVERIFY(expected.first().contains(QStringLiteral("3,250.00")));
        saveShots(scene.window, "reportes-panorama");
    }

    void theMenuEntryOpensItsKindAndTheSectionTheOverview() {
        ReportScene report;
        report.start();
        report.store().signIn(UserRole::admin);
        // Copied out of the menu, so that the item can still be used after the loop over the
        // sections.
        std::optional<VeltoMenuItem> kardex;
        for (const VeltoMenuSection& section : buildVeltoOverflowMenu(report.store(), false))
            for (const VeltoMenuItem& item : section.items)
                if (item.id == VeltoMenuItemId::kardex)
                    kardex = item;
        QVERIFY(kardex);
        // The page is made without a parent, so the smart pointer has to own it. Being declared
        // after the store's scene, it is also destroyed before it.
        const std::unique_ptr<QWidget> opened(makeMenuPage(report.store(), kardex->id, kardex->reportKind));
        auto* page = qobject_cast<ReportesPage*>(opened.get());
        QVERIFY(page);
        QCOMPARE(page->report(), ReportKind::kardex);
        QCOMPARE(page->period(), march2026);
        QCOMPARE(page->result()->title(), QStringLiteral("Kardex de inventario"));

        // Declared before the section page, which is given a reference to it, so that it outlives
        // the page.
        VeltoThemeController theme;
        const std::unique_ptr<QWidget> section(
            makeSectionPage(report.store(), theme, VeltoSection::reports, nullptr));
        auto* overview = qobject_cast<ReportesPage*>(section.get());
        QVERIFY(overview);
        QCOMPARE(overview->report(), ReportKind::overview);
    }

    void aPushedReportIsTitledByItsKindInThePagesBarAlone() {
        ReportScene report;
        putTwentyFiveLines(report);
        report.start();
        report.store().signIn(UserRole::admin);
        // Declared after the scene, so the navigator and the pages in it are destroyed while the
        // store still exists.
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.resize(1366, 768);
        navigator.show();
        auto* page = new ReportesPage(report.store(), ReportKind::overview);
        const QPointer<PushedPage> pushed = navigator.push(page, QStringLiteral("Reportes"));
        QCoreApplication::processEvents();
        // This label belongs to the bar of the pushed page. The report's own title must be hidden,
        // or the name would stand there twice.
        auto* heading = pushed->findChild<QLabel*>(QStringLiteral("pageTitle"));
        QCOMPARE(heading->text(), QStringLiteral("Panorama general"));
        QVERIFY(!page->findChild<QLabel*>(QStringLiteral("reportesTitle"))->isVisible());
        // The table's actions stand on the title's row, leaving no band of their own under it.
        const auto middle = [&navigator](const QWidget* widget) {
            return widget->mapTo(&navigator, widget->rect().center()).y();
        };
        for (const QString& name : {QStringLiteral("reportConfigure"), QStringLiteral("reportExport")}) {
            // Searched from the pushed page rather than the report, since the actions may have
            // been moved into its bar.
            auto* action = pushed->findChild<QToolButton*>(name);
            QVERIFY2(action != nullptr && action->isVisible(), qPrintable(name));
            // Two pixels of slack allow for rounding when widgets of different heights are centred
            // on one row.
            QVERIFY2(qAbs(middle(action) - middle(heading)) <= 2, qPrintable(name));
        }
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("reportesBar"))->isVisible());

        auto* kinds = page->findChild<QComboBox*>(QStringLiteral("reportKindChoice"));
        const int sales = kinds->findText(QStringLiteral("Reporte de ventas"));
        QVERIFY(sales >= 0);
        kinds->setCurrentIndex(sales);
        // Sent by hand because setting the index alone does not count as a user's choice.
        emit kinds->activated(sales);
        // The title must follow the kind now chosen, neither the one the page opened with nor the
        // text given to push.
        QCOMPARE(heading->text(), QStringLiteral("Reporte de ventas"));
    }
};

VELTO_TEST(TestReportesPage)

#include "tst_reportes_page.moc"
