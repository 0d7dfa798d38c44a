/*
 * Plays a cashier who returns goods from a sold ticket: presses quantities and serials in the
 * return sheet, confirms or leaves, and then checks what the store recorded. A test saves its sale
 * and earlier returns through ReturnScene and calls begin(), which starts the store and shows the
 * window. OpenReturnSheet then starts the sheet's coroutine and waits for the dialog. Results are
 * read from the store, the stock and the message bar once finished() or close() reports that the
 * coroutine has ended, because the recording happens inside it.
 */
#include "features/devoluciones/return_sheet.h"
#include "support/screen_shots.h"
#include "support/ticket_scene.h"
#include "theme/velto_theme.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace velto;
using test::article;
using test::TestStore;

namespace {

const QString sheetName = QStringLiteral("returnSheet");

// A plain line without lot or serials; tests that need those add them to the result.
SaleLine soldLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    SaleLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// Ticket #12, charged at the price of its lines.
Sale ticketTwelve(std::vector<SaleLine> lines) {
    Sale sale;
    sale.id = QStringLiteral("t12");
    sale.createdAt = DateTime::local(2026, 3, 2, 10, 0);
    sale.ticketNo = 12;
    // The sum must be taken before the lines are moved into the sale below, since a moved-from
    // vector can't be relied on to hold them.
    for (const SaleLine& line : lines)
        sale.total += line.qty * line.unitPrice;
    // Holds for a ticket in pesos. The dollar ticket test replaces it with the total times its
    // rate.
    sale.totalMxn = sale.total;
    sale.lines = std::move(lines);
    return sale;
}

// An earlier return of the ticket taking back `qty` of each listed line.
Sale earlierReturn(const Sale& sale, const QList<QPair<qsizetype, double>>& taken,
                   const QStringList& serialIds = {}) {
    // A return is itself a Sale, marked by isReturn and tied to its ticket by originalSaleId. The
    // lines are copies of the sold ones with the quantity replaced, so they keep price and lot.
    Sale back;
    back.id = QStringLiteral("r-") + sale.id;
    back.createdAt = sale.createdAt;
    back.ticketNo = sale.ticketNo + 1;
    back.isReturn = true;
    back.originalSaleId = sale.id;
    for (const auto& [index, qty] : taken) {
        SaleLine line = sale.lines[std::size_t(index)];
        line.qty = qty;
        // Ties the returned quantity to a position in the ticket and not to an article, so two
        // lines of the same article are counted apart. The index must exist in the ticket; it
        // isn't checked.
        line.sourceLineIndex = index;
        // Every taken line gets the same serials, so they should be passed with a single line, as
        // tickedSerialsSetTheQuantity() does.
        line.serialIds = serialIds;
        back.lines.push_back(line);
    }
    return back;
}

// Nails (8 at the till), a drill kept by serials and a syrup kept by lots, seen from a window with its
// message bar; a cashier at the till.
struct ReturnScene : test::TicketScene {
    // Declared before the bar, which is constructed with it: members are initialised in
    // declaration order.
    QWidget window;
    MessageBar bar{window};

    ReturnScene() {
        // Dialogs are sized in the style they are shown in; switching themes afterwards only recolours.
        VeltoTheme::dark().applyToApplication();
        window.resize(1200, 800);
        put(article("a", "Clavo"));
        put(article("s", "Taladro", StockMode::serial));
        put(article("k", "Jarabe", StockMode::lot));
        // The starting point of the stock checks: 9 after one nail comes back, still 8 when
        // nothing was recorded.
        stockAtPos("a", 8);
    }

    // Writes straight to the fixture, past the store's own logic. The tests do this before begin()
    // starts the store.
    void save(const Sale& sale) const { fixture.put("sales", sale.id, sale.toMap()); }
    // Marks a serial as sold on that ticket. Its visible text differs from its id, "SN-sn2" for
    // "sn2", so a test can tell whether the sheet found the record or fell back to the id.
    void soldSerial(const QString& id, const QString& saleId) const {
        fixture.put("stock_serials", id,
                    StockSerial{.id = id, .itemId = "s", .serial = "SN-" + id, .sold = true, .saleId = saleId}
                        .toMap());
    }

    // Called once the records are saved. The window has to be really on screen, because the
    // sheet's visibility, size and keyboard focus are checked later; if it isn't exposed in time
    // there is a warning and the test goes on.
    TestStore& begin() {
        TestStore& store = start();
        store.signIn(UserRole::cashier);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the scene's window was not exposed");
        return store;
    }

    // Looks for a visible sheet and not merely an existing one, since a closed dialog can still be
    // a child of the window. The search is recursive, so it also finds a sheet that belongs to a
    // widget inside the window.
    ResponsiveDialog* shownSheet() const {
        for (ResponsiveDialog* dialog : window.findChildren<ResponsiveDialog*>(sheetName)) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    // Reads the balance from the fixture rather than from the store's lists, at the place where
    // the constructor left 8 nails. The record must exist, since the result is dereferenced
    // unchecked.
    double balanceOfA() const {
        return fixture.get("stock_balances", StockBalance::keyFor("a", "wh_main", "loc_main"))
            ->value(u"qty")
            .toDouble();
    }
    // Earlier returns saved by the test are counted along with newly recorded ones, so a test with
    // one of those expects 1 when nothing was added. The bool member itself serves as the filter.
    std::vector<Sale> returns() {
        std::vector<Sale> found;
        std::ranges::copy_if(store().lists().sales, std::back_inserter(found), &Sale::isReturn);
        return found;
    }
};

// The sheet of one ticket, open until the test confirms or closes it.
struct OpenReturnSheet {
    // Holds the running coroutine of showReturnSheet(). It starts at the call in the constructor
    // and is ready once the sheet has been dealt with, so this object has to live as long as the
    // sheet is in use.
    QCoro::Task<> task;
    ResponsiveDialog* sheet = nullptr;

    OpenReturnSheet(ReturnScene& scene, const Sale& sale, QWidget& context)
        : task(showReturnSheet(context, scene.store(), sale)) {
        // Runs the event loop until the sheet is visible and keeps the pointer as it goes. On a
        // timeout the pointer stays null, which the tests check before anything else.
        if (!QTest::qWaitFor([&] { return (sheet = scene.shownSheet()) != nullptr; }))
            qWarning("the return sheet did not show");
    }
    // The usual case, with the window itself as context. The other constructor exists for the test
    // that hides the screen the sheet was opened from.
    OpenReturnSheet(ReturnScene& scene, const Sale& sale)
        : OpenReturnSheet(scene, sale, scene.window) {}

    // The index counts from 0. Null when the sheet has no such row, as for a line that has already
    // come back in full; text() and button() need an existing row.
    QWidget* line(qsizetype index) const {
        return sheet->findChild<QWidget*>(QStringLiteral("returnLine%1").arg(index));
    }
    QString text(qsizetype index, const char* name) const {
        return line(index)->findChild<QLabel*>(QLatin1String(name))->text();
    }
    QString qty(qsizetype index) const { return text(index, "returnLineQty"); }
    QAbstractButton* button(qsizetype index, const char* name) const {
        return line(index)->findChild<QAbstractButton*>(QLatin1String(name));
    }
    QAbstractButton* plus(qsizetype index) const { return button(index, "returnLinePlus"); }
    QAbstractButton* minus(qsizetype index) const { return button(index, "returnLineMinus"); }
    // Boxes are named after the serial's id and not its visible text. Null when that serial isn't
    // offered, for instance because it was returned before.
    QCheckBox* serial(qsizetype index, const QString& serialId) const {
        return line(index)->findChild<QCheckBox*>(QStringLiteral("returnSerial_") + serialId);
    }
    QString refund() const { return sheet->findChild<QLabel*>(QStringLiteral("returnRefundAmount"))->text(); }
    // Found by its visible text, so this has to change together with the button's wording.
    QPushButton* confirm() const {
        for (QPushButton* action : sheet->findChildren<QPushButton*>()) {
            if (action->text() == QStringLiteral("Confirmar devolución"))
                return action;
        }
        return nullptr;
    }
    QPushButton* method(const char* name) const {
        return sheet->findChild<QPushButton*>(QLatin1String(name));
    }

    // Runs the event loop until the coroutine has ended, and gives false if it doesn't in time.
    // The tests don't use the sheet pointer after this, since the dialog may be gone by then.
    bool finished() {
        return QTest::qWaitFor([this] { return task.isReady(); });
    }
    // Ends a test that doesn't confirm. A sheet still open is rejected first, so the coroutine is
    // over before the scene it works on is torn down.
    bool close() {
        if (sheet->isVisible())
            sheet->reject();
        return finished();
    }
};

using SaleSetup = std::function<Sale(ReturnScene&)>;

} // namespace

// Stands outside the anonymous namespace because the macro specialises a global Qt template, which
// can't be done from inside another namespace. The table of someTicketsOpenNoSheet() carries these
// functions as a column.
Q_DECLARE_METATYPE(SaleSetup)

class ReturnSheetTest : public QObject {
    Q_OBJECT

private slots:
    // Each row builds its own ticket and, where needed, its earlier return. An empty message means
    // that the ticket is refused silently.
    void someTicketsOpenNoSheet_data() {
        QTest::addColumn<SaleSetup>("setup");
        QTest::addColumn<QString>("message");

        QTest::newRow("every line returned") << SaleSetup([](ReturnScene& scene) {
            const Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 10), soldLine("k", "Jarabe", 1.5, 40)});
            scene.save(earlierReturn(sale, {{0, 2}, {1, 1.5}}));
            return sale;
        }) << "Ya se devolvió todo este ticket";
        QTest::newRow("under a thousandth left") << SaleSetup([](ReturnScene& scene) {
            const Sale sale = ticketTwelve({soldLine("k", "Jarabe", 3, 40)});
            // 3 - 2.9995 leaves 0.0005. A rest that small counts as nothing left, so decimal
            // quantities can't keep a finished ticket open.
            scene.save(earlierReturn(sale, {{0, 2.9995}}));
            return sale;
        }) << "Ya se devolvió todo este ticket";
        QTest::newRow("a voided ticket") << SaleSetup([](ReturnScene&) {
            Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 10)});
            sale.voided = true;
            return sale;
        }) << "";
        QTest::newRow("a return") << SaleSetup([](ReturnScene&) {
            Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 10)});
            sale.isReturn = true;
            sale.originalSaleId = QStringLiteral("t1");
            return sale;
        }) << "";
    }
    void someTicketsOpenNoSheet() {
        QFETCH(SaleSetup, setup);
        ReturnScene scene;
        const Sale sale = setup(scene);
        scene.save(sale);
        scene.begin();

        QCoro::Task<> task = showReturnSheet(scene.window, scene.store(), sale);

        // Checked right after the call, without running the event loop: a refused ticket must end
        // the coroutine before it waits for anything.
        QVERIFY(task.isReady());
        QVERIFY(scene.window.findChildren<ResponsiveDialog*>().isEmpty());
        QTEST(scene.bar.currentText(), "message");
    }

    void theSheetListsWhatIsLeftToReturn() {
        ReturnScene scene;
        SaleLine lotLine = soldLine("k", "Jarabe", 1, 55.5);
        lotLine.lotId = QStringLiteral("lot-7");
        // This lot gets no record below, so its row has to fall back to the lot's id, while lot-7
        // shows its code.
        SaleLine goneLotLine = soldLine("k", "Jarabe", 2, 55.5);
        goneLotLine.lotId = QStringLiteral("lot-gone");
        // The first and last lines share the article "a". The earlier return takes 1 of 3 nails
        // and the only shovel, so the nails keep "máx 2" and the shovel disappears, which works
        // only if returns are counted by line.
        const Sale sale =
            ticketTwelve({soldLine("a", "Clavo", 3, 10), lotLine, goneLotLine, soldLine("a", "Pala", 1, 30)});
        scene.save(sale);
        scene.save(earlierReturn(sale, {{0, 1}, {3, 1}}));
        scene.fixture.put("stock_lots", "lot-7",
                          StockLot{.id = "lot-7", .itemId = "k", .code = "L-2026-07", .qty = 4}.toMap());
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        QCOMPARE(open.sheet->windowTitle(), QStringLiteral("Devolver · Ticket #12"));
        QStringList titles;
        QStringList subtitles;
        for (qsizetype index = 0; index < 3; ++index) {
            titles << open.text(index, "returnLineTitle");
            subtitles << open.text(index, "returnLineSubtitle");
            QCOMPARE(open.qty(index), QStringLiteral("0"));
            // At zero there is nothing to lower, so minus starts disabled while plus is ready.
            QVERIFY(!open.minus(index)->isEnabled());
            QVERIFY(open.plus(index)->isEnabled());
        }
        QCOMPARE(titles, (QStringList{"Clavo", "Jarabe · lote L-2026-07", "Jarabe · lote lot-gone"}));
        QCOMPARE(subtitles, (QStringList{"$10.00 · máx 2", "$55.50 · máx 1", "$55.50 · máx 2"}));
        QVERIFY(open.line(3) == nullptr);
        QVERIFY(open.sheet->findChildren<QCheckBox*>().isEmpty());
        QCOMPARE(open.refund(), QStringLiteral("$0.00"));
        // With nothing to refund there is nothing to confirm.
        QVERIFY(!open.confirm()->isEnabled());
        // Cash is the method preselected, and it is the only one of the three that is checked.
        QVERIFY(open.method("returnMethodCash")->isChecked());
        QVERIFY(!open.method("returnMethodTransfer")->isChecked());
        QVERIFY(!open.method("returnMethodClip")->isChecked());
        open.plus(0)->click();
        open.plus(1)->click();
        test::saveShots(*open.sheet, QStringLiteral("return-sheet"));
        // Two lines have been raised by now; closing has to drop them.
        QVERIFY(open.close());
        QCOMPARE(scene.returns().size(), std::size_t(1)); // the earlier one only
    }

    void aLongNameTakesAtMostTwoLines() {
        ReturnScene scene;
        const QString name = QStringLiteral("Jarabe para la tos con miel de abeja y extracto de eucalipto ") +
                             QStringLiteral("en frasco de vidrio ámbar de doscientos cincuenta mililitros");
        SaleLine syrup = soldLine("k", name, 1, 40);
        syrup.lotId = QStringLiteral("lot-7");
        const Sale sale = ticketTwelve({syrup});
        scene.save(sale);
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        const auto* title = open.line(0)->findChild<QLabel*>(QStringLiteral("returnLineTitle"));
        // Polled, because the title may be broken into lines only after the sheet has its width.
        // One line break means two lines.
        QTRY_COMPARE(title->text().count(u'\n'), qsizetype(1));
        QVERIFY(title->text().endsWith(u'…'));
        // The first line must be an unchanged beginning of the name, so nothing but the end is
        // cut. The tooltip keeps the full name together with the lot.
        QVERIFY(name.startsWith(title->text().section(u'\n', 0, 0)));
        QCOMPARE(title->toolTip(), name + QStringLiteral(" · lote lot-7"));
        QVERIFY(open.close());
    }

    // Each character of presses is one click on plus or minus, and shown lists the quantity after
    // each of them. The last two columns are the state of the buttons at the end.
    void theQuantityStepsByOneWithinTheRest_data() {
        QTest::addColumn<double>("sold");
        QTest::addColumn<double>("returnedBefore");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("canLower");
        QTest::addColumn<bool>("canRaise");

        // 3 sold less 1 returned leaves 2, so the third press changes nothing.
        QTest::newRow("máx 2 never reaches 3")
            << 3.0 << 1.0 << "+++" << QStringList{"1", "2", "2"} << true << false;
        QTest::newRow("2.5 kg up") << 2.5 << 0.0 << "+++" << QStringList{"1", "2", "2.5"} << true << false;
        // Up stops at the rest, 2.5. Down takes whole steps from there, 1.5 and 0.5, and then
        // stops at 0 instead of going to -0.5; the fourth press has no effect.
        QTest::newRow("2.5 kg down to 0")
            << 2.5 << 0.0 << "+++----" << QStringList{"1", "2", "2.5", "1.5", "0.5", "0", "0"} << false
            << true;
        // 4 - 2.5 leaves 1.5. The second press adds just the half that is left, and the step down
        // takes a full 1 from 1.5.
        QTest::newRow("1.5 left") << 4.0 << 2.5 << "++-+" << QStringList{"1", "1.5", "0.5", "1.5"} << true
                                  << false;
    }
    void theQuantityStepsByOneWithinTheRest() {
        QFETCH(double, sold);
        QFETCH(double, returnedBefore);
        QFETCH(QString, presses);
        QFETCH(QStringList, shown);
        ReturnScene scene;
        const Sale sale = ticketTwelve({soldLine("k", "Jarabe", sold, 40)});
        scene.save(sale);
        if (returnedBefore > 0)
            scene.save(earlierReturn(sale, {{0, returnedBefore}}));
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        QStringList seen;
        // click() does nothing on a disabled button, so a press at either limit simply repeats the
        // previous quantity.
        for (const QChar press : presses) {
            (press == u'+' ? open.plus(0) : open.minus(0))->click();
            seen << open.qty(0);
        }
        QCOMPARE(seen, shown);
        QTEST(open.minus(0)->isEnabled(), "canLower");
        QTEST(open.plus(0)->isEnabled(), "canRaise");
        QVERIFY(open.close());
    }

    void theSheetGrowsWithWhatTheLinesGiveBack() {
        ReturnScene scene;
        const Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 10), soldLine("k", "Jarabe", 3, 40)});
        scene.save(sale);
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        auto* scroll = open.sheet->findChild<QScrollArea*>();
        QVERIFY(scroll != nullptr);
        // Measured before any press, because the refund texts that need more room appear once a
        // line has a quantity.
        const int before = open.sheet->height();
        open.plus(0)->click();
        open.plus(1)->click();
        QCOMPARE(open.text(1, "returnLineRefund"), QStringLiteral("Devuelve $40.00"));
        // The new layout may arrive after the clicks, so both the height and the scroll bar are
        // polled. The sheet should take the extra room instead of scrolling, but without going
        // past the bottom of the window.
        QTRY_VERIFY(open.sheet->height() > before);
        QTRY_VERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(open.sheet->geometry().bottom() <= scene.window.geometry().bottom());
        test::saveShots(*open.sheet, QStringLiteral("return-sheet-grown"));
        QVERIFY(open.close());
    }

    void freeLinesAloneRefundNothing() {
        ReturnScene scene;
        const Sale sale = ticketTwelve({soldLine("b", "Bolsa", 2, 0), soldLine("a", "Clavo", 1, 10)});
        scene.save(sale);
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        // A free bag can be counted, but it gives back nothing. Confirming depends on the amount
        // and not on the quantity, so the button stays off until a paid nail is added and goes off
        // again without it.
        open.plus(0)->click();
        QCOMPARE(open.qty(0), QStringLiteral("1"));
        QCOMPARE(open.refund(), QStringLiteral("$0.00"));
        QVERIFY(!open.confirm()->isEnabled());
        open.plus(1)->click();
        QCOMPARE(open.refund(), QStringLiteral("$10.00"));
        QVERIFY(open.confirm()->isEnabled());
        open.minus(1)->click();
        QVERIFY(!open.confirm()->isEnabled());
        QVERIFY(open.close());
    }

    void tickedSerialsSetTheQuantity() {
        ReturnScene scene;
        SaleLine drills = soldLine("s", "Taladro", 3, 100);
        drills.serialIds = {QStringLiteral("sn1"), QStringLiteral("sn2"), QStringLiteral("sn3")};
        const Sale sale = ticketTwelve({drills});
        scene.save(sale);
        // One of the three drills came back before, so two boxes remain and sn1 isn't offered
        // again.
        scene.save(earlierReturn(sale, {{0, 1}}, {QStringLiteral("sn1")}));
        scene.soldSerial("sn2", sale.id); // sn3 has no record left
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        QCOMPARE(open.text(0, "returnLineSerialsHeading"), QStringLiteral("Series a devolver (exactas):"));
        QCOMPARE(open.line(0)->findChildren<QCheckBox*>().size(), qsizetype(2));
        QVERIFY(open.serial(0, "sn1") == nullptr);
        QCOMPARE(open.serial(0, "sn2")->text(), QStringLiteral("SN-sn2"));
        QCOMPARE(open.serial(0, "sn3")->text(), QStringLiteral("sn3"));

        // For an article kept by serials, ticking a box is what raises the quantity.
        open.serial(0, "sn3")->click();
        QCOMPARE(open.qty(0), QStringLiteral("1"));
        open.serial(0, "sn2")->click();
        QCOMPARE(open.qty(0), QStringLiteral("2"));
        QCOMPARE(open.refund(), QStringLiteral("$200.00"));
        // Both remaining serials are ticked, 2 x 100 = 200, and the line is at its limit.
        QVERIFY(!open.plus(0)->isEnabled());
        test::saveShots(*open.sheet, QStringLiteral("return-sheet-serials"));
        // Lowering the quantity also has to untick a serial, so the two keep matching: sn2 gives
        // way and sn3 stays.
        open.minus(0)->click();
        QCOMPARE(open.qty(0), QStringLiteral("1"));
        QVERIFY(open.serial(0, "sn3")->isChecked());
        QVERIFY(!open.serial(0, "sn2")->isChecked());
        open.serial(0, "sn3")->click();
        QCOMPARE(open.qty(0), QStringLiteral("0"));
        QVERIFY(!open.confirm()->isEnabled());
        QVERIFY(open.close());
    }

    void aDollarTicketRefundsInDollars() {
        ReturnScene scene;
        Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 12.5)});
        sale.currency = MoneyCurrency::usd;
        sale.exchangeRate = 17.5;
        // 2 x 12.50 = 25 dollars, at 17.5 makes 437.50 pesos. The sheet has to stay in the
        // ticket's currency, so one nail gives back US$12.50 and the rate plays no part.
        sale.totalMxn = 437.5;
        scene.save(sale);
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        QCOMPARE(open.text(0, "returnLineSubtitle"), QStringLiteral("US$12.50 · máx 2"));
        QCOMPARE(open.refund(), QStringLiteral("US$0.00"));
        open.plus(0)->click();
        QCOMPARE(open.refund(), QStringLiteral("US$12.50"));
        QVERIFY(open.close());
    }

    // One line of each stock mode, returned in one go, so that the balance, the serial and the lot
    // are all checked after a single confirmation.
    void confirmingFromTheKeyboardRecordsTheReturn() {
        ReturnScene scene;
        SaleLine drill = soldLine("s", "Taladro", 1, 100);
        drill.serialIds = {QStringLiteral("sn1")};
        SaleLine syrup = soldLine("k", "Jarabe", 1, 40);
        syrup.lotId = QStringLiteral("lot-7");
        LotAllocation taken;
        taken.lotId = QStringLiteral("lot-7");
        taken.qty = 1;
        syrup.lotAllocations = {taken};
        const Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 10), drill, syrup});
        scene.save(sale);
        scene.soldSerial("sn1", sale.id);
        scene.fixture.put("stock_lots", "lot-7",
                          StockLot{.id = "lot-7", .itemId = "k", .code = "L-7", .qty = 3}.toMap());
        // The last number used is the ticket's own, so the return becomes #13 in the message at
        // the end.
        scene.fixture.putSetting(QStringLiteral("last_ticket_no"), QStringLiteral("12"));
        TestStore& store = scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        // Polled, since focus settles after the window is shown. The first plus button has it, so
        // the cashier can start with the space bar.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(open.plus(0)));
        QTest::keyClick(open.plus(0), Qt::Key_Space);
        QCOMPARE(open.qty(0), QStringLiteral("1"));
        QTest::keyClick(open.serial(1, "sn1"), Qt::Key_Space);
        QCOMPARE(open.qty(1), QStringLiteral("1"));
        QTest::keyClick(open.plus(2), Qt::Key_Space);
        open.method("returnMethodTransfer")->click();
        QVERIFY(open.method("returnMethodTransfer")->isChecked());
        QVERIFY(!open.method("returnMethodCash")->isChecked());
        // One of each line: 10 + 100 + 40.
        QCOMPARE(open.refund(), QStringLiteral("$150.00"));
        // A check box toggles on Space but not on Return, so this key goes to the sheet and
        // confirms it even while a serial has the focus.
        QTest::keyClick(open.serial(1, "sn1"), Qt::Key_Return);
        QVERIFY(open.finished());

        const std::vector<Sale> returns = scene.returns();
        QCOMPARE(returns.size(), std::size_t(1));
        const Sale& back = returns[0];
        QCOMPARE(back.originalSaleId, std::optional(sale.id));
        QCOMPARE(back.total, 150.0);
        QCOMPARE(back.payments.at(0).method, PaymentMethod::transfer);
        QCOMPARE(back.lines.size(), std::size_t(3));
        // The recorded line points back to the position it was sold at, which is what later
        // returns of this ticket are counted by.
        QCOMPARE(back.lines[0].sourceLineIndex, std::optional<qint64>(0));
        QCOMPARE(back.lines[0].qty, 1.0);
        QCOMPARE(back.lines[1].serialIds, QStringList{"sn1"});
        QCOMPARE(back.lines[2].lotId, std::optional<QString>("lot-7"));
        // Each kind of stock gets its unit back: nails go from 8 to 9, the serial is no longer
        // sold, and the lot goes from 3 to 4.
        QCOMPARE(scene.balanceOfA(), 9.0);
        const auto serial =
            std::ranges::find(store.lists().stockSerials, QStringLiteral("sn1"), &StockSerial::id);
        QVERIFY(!serial->sold);
        const auto lot = std::ranges::find(store.lists().stockLots, QStringLiteral("lot-7"), &StockLot::id);
        QCOMPARE(lot->qty, 4.0);
        QCOMPARE(scene.bar.currentText(), QStringLiteral("Devolución registrada · Ticket #13"));
        QVERIFY(scene.shownSheet() == nullptr);
    }

    void closingWithoutConfirmingChangesNothing() {
        ReturnScene scene;
        const Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 10)});
        scene.save(sale);
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        open.plus(0)->click();
        // Escape leaves the sheet like the close button would: the chosen quantity is dropped, the
        // stock stays at 8 and no message is shown.
        QTest::keyClick(open.plus(0), Qt::Key_Escape);
        QVERIFY(open.finished());

        QVERIFY(scene.returns().empty());
        QCOMPARE(scene.balanceOfA(), 8.0);
        QCOMPARE(scene.bar.currentText(), QString());
    }

    void aConfirmationAfterTheScreenWentAwayRecordsNothing() {
        ReturnScene scene;
        const Sale sale = ticketTwelve({soldLine("a", "Clavo", 2, 10)});
        scene.save(sale);
        scene.begin();
        // The screen the sheet is opened from, inside the window. It is declared before the
        // sheet's holder and so outlives it.
        QWidget tickets(&scene.window);
        tickets.show();

        OpenReturnSheet open(scene, sale, tickets);
        QVERIFY(open.sheet != nullptr);
        open.plus(0)->click();
        // The sheet itself is still open and can be confirmed, but its context is no longer
        // visible. The coroutine must then end without recording anything.
        tickets.hide();
        open.confirm()->click();
        QVERIFY(open.finished());

        QVERIFY(scene.returns().empty());
        QCOMPARE(scene.balanceOfA(), 8.0);
    }

    void aRefusedReturnShowsTheStoresMessage() {
        ReturnScene scene;
        SaleLine drill = soldLine("s", "Taladro", 1, 100);
        drill.serialIds = {QStringLiteral("sn1")};
        const Sale sale = ticketTwelve({drill});
        scene.save(sale);
        scene.soldSerial("sn1", sale.id);
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        // Plus raises the quantity without ticking a box, so the sheet now asks for one drill and
        // names none. The sheet lets that through, and it is the store that refuses it.
        open.plus(0)->click();
        QVERIFY(!open.serial(0, "sn1")->isChecked());
        open.confirm()->click();
        QVERIFY(open.finished());

        QCOMPARE(scene.bar.currentText(), QStringLiteral("Selecciona exactamente 1 serie de Taladro."));
        QVERIFY(scene.returns().empty());
        // The sheet closes on a refusal too; the store's reason is left in the message bar.
        QVERIFY(scene.shownSheet() == nullptr);
    }

    // The total column replaces the sum of the lines, and the gap between the two is the ticket's
    // discount. In every row one unit of the first line is returned, and refund is what the sheet
    // must show for it.
    void theShownRefundIsWhatTheStoreRefunds_data() {
        QTest::addColumn<std::vector<SaleLine>>("lines");
        QTest::addColumn<double>("total");
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<QString>("refund");
        QTest::addColumn<QString>("keptShare"); // the note's amount; empty: no note

        // Worth 2 x 10 + 30 = 50 at the price of its lines.
        const std::vector<SaleLine> nailsAndShovel{soldLine("a", "Clavo", 2, 10),
                                                   soldLine("a", "Pala", 1, 30)};
        // 50.00 of goods charged 40.00: every peso of a line was paid 0.80.
        QTest::newRow("a fifth off") << nailsAndShovel << 40.0 << MoneyCurrency::mxn << "$8.00"
                                     << "$2.00";
        // 45 charged for 50 of goods is a factor of 0.90, so a nail of 10 gives back 9 and 1 is
        // held back, in dollars.
        QTest::newRow("points off a dollar ticket")
            << nailsAndShovel << 45.0 << MoneyCurrency::usd << "US$9.00"
            << "US$1.00";
        // Charged in full: the nail gives back its whole price, and no note explains a difference
        // that isn't there.
        QTest::newRow("no discount") << nailsAndShovel << 50.0 << MoneyCurrency::mxn << "$10.00"
                                     << "";
        // 145.00 of goods, 20.00 off: a 22.00 unit was paid 18.97.
        QTest::newRow("twenty off") << std::vector{soldLine("a", "Clavo", 2, 22),
                                                   soldLine("a", "Pala", 1, 101)}
                                    << 125.0 << MoneyCurrency::mxn << "$18.97"
                                    << "$3.03";
        // 3 x 0.333 is 1.00 once rounded; 0.90 charged: one unit gives back 0.2997.
        QTest::newRow("rounded to cents")
            << std::vector{soldLine("a", "Clavo", 3, 0.333)} << 0.9 << MoneyCurrency::mxn << "$0.30"
            << "$0.03";
    }
    void theShownRefundIsWhatTheStoreRefunds() {
        QFETCH(std::vector<SaleLine>, lines);
        QFETCH(double, total);
        QFETCH(MoneyCurrency, currency);
        ReturnScene scene;
        Sale sale = ticketTwelve(lines);
        // Set after ticketTwelve(), which would otherwise leave the plain sum of the lines and
        // therefore no discount.
        sale.total = total;
        sale.currency = currency;
        scene.save(sale);
        scene.begin();

        OpenReturnSheet open(scene, sale);
        QVERIFY(open.sheet != nullptr);
        // The label exists from the start but is hidden while its line has no quantity.
        // isVisibleTo() asks about that relative to the sheet, whatever the state of the windows
        // above it.
        QVERIFY(!open.sheet->findChild<QLabel*>(QStringLiteral("returnLineRefund"))->isVisibleTo(open.sheet));
        open.plus(0)->click();
        QTEST(open.refund(), "refund");
        // Kept as text, because the sheet is gone by the time the stored return is compared with
        // it.
        const QString shown = open.refund();
        // The line says what it gives back, and the note why that is less than its price.
        QCOMPARE(open.text(0, "returnLineRefund"), QStringLiteral("Devuelve ") + shown);
        QVERIFY(
            open.line(0)->findChild<QLabel*>(QStringLiteral("returnLineRefund"))->isVisibleTo(open.sheet));
        QFETCH(QString, keptShare);
        const auto* note = open.sheet->findChild<QLabel*>(QStringLiteral("returnDiscountNote"));
        QCOMPARE(note->isVisibleTo(open.sheet), !keptShare.isEmpty());
        if (!keptShare.isEmpty())
            QCOMPARE(note->text(),
                     QStringLiteral("Se descuentan %1: su parte del descuento del ticket").arg(keptShare));
        if (QTest::currentDataTag() == QLatin1String("twenty off"))
            test::saveShots(*open.sheet, QStringLiteral("return-sheet-discount"));
        open.confirm()->click();
        QVERIFY(open.finished());

        const std::vector<Sale> returns = scene.returns();
        QCOMPARE(returns.size(), std::size_t(1));
        // The stored amounts are formatted like the shown one, so the comparison is about what the
        // customer sees. The total and the payment both have to agree with it, or the till would
        // hand out something other than what the sheet promised.
        QCOMPARE(moneyOf(currency, returns[0].total), shown);
        QCOMPARE(moneyOf(currency, returns[0].payments.at(0).amount), shown);
    }
};

VELTO_TEST(ReturnSheetTest)
#include "tst_return_sheet.moc"
