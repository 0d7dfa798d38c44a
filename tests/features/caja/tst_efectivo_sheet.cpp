/*
 * Drives the sheet that records cash put into or taken out of the drawer, from opening it to the
 * move kept by the store. Each test starts a register scene, opens the sheet for one kind of move,
 * fills in the fields with simulated input and confirms or dismisses it. The outcome is read in
 * two places: the store's list of cash moves and the message shown to the user. Both can arrive
 * after the sheet has handled the press, so the tests poll for them, and where nothing should
 * happen they wait a moment before looking. The last tests cover the menu that leads to the sheet
 * and its layout in wide and narrow windows.
 */
#include "caja_scene.h"
#include "features/caja/efectivo/efectivo_sheet.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::CajaScene;


namespace {

// The register of a signed-in cashier, with no shift open, at noon.
struct MoveScene : CajaScene {
    // Signs in and builds the window at once, so page() and store() can be used as soon as the
    // scene exists. The default width gives a floating dialog, and 600 gives a page.
    explicit MoveScene(int width = 1200) { start(UserRole::cashier, width); }

    // Returns while the sheet is still open, since the tests go on to type into it. The sheet is
    // looked up by object name, and the tests check the pointer before following it.
    ResponsiveDialog* open(CashMoveKind kind) {
        showCashMoveSheet(page(), store(), kind);
        return dialog("cashMoveSheet");
    }
    // Reads the store's list afresh on each call, so a polling check sees a move that arrives
    // late. The front is the latest move.
    const NewestFirst<CashMove>& moves() { return store().lists().cashMoves; }

    static QLineEdit& amount(ResponsiveDialog& sheet) { return child<QLineEdit>(sheet, "cashMoveAmount"); }
    static QLineEdit& note(ResponsiveDialog& sheet) { return child<QLineEdit>(sheet, "cashMoveNote"); }
    static QComboBox& reason(ResponsiveDialog& sheet) { return child<QComboBox>(sheet, "cashMoveReason"); }
    // The currency sign is a label inside the amount field, so the search starts at that field and
    // not at the sheet.
    static QString prefix(ResponsiveDialog& sheet) {
        return child<QLabel>(amount(sheet), "cashAmountPrefix").text();
    }
    // Ends the run when the widget is missing, because a reference has to be returned. The message
    // names the widget that was looked for.
    template <typename Widget> static Widget& child(QObject& parent, const char* name) {
        auto* found = parent.findChild<Widget*>(QString::fromLatin1(name));
        if (found == nullptr)
            qFatal("no %s", name);
        return *found;
    }
    // Types the amount as the user would and confirms with the sheet's button.
    void record(ResponsiveDialog& sheet, const QString& typed, const QString& confirm) {
        // Typing comes first because the press may close the sheet and leave the field reference
        // dangling. The events are processed afterwards so that work queued by the press can
        // start, but callers still poll for the result.
        QTest::keyClicks(&amount(sheet), typed);
        press(sheet, confirm);
        QCoreApplication::processEvents();
    }
};

} // namespace

class EfectivoSheetTest : public QObject {
    Q_OBJECT

private slots:
    void eachKindNamesItselfAndOffersItsReasons_data() {
        QTest::addColumn<CashMoveKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<QString>("button");
        // The first reason of each list matters beyond its order: it is the one selected when the
        // sheet opens, and the one recorded if the user changes nothing.
        QTest::newRow("fund") << CashMoveKind::fund << "Fondo"
                              << "Cambio en gaveta." << QStringList{"Fondo / cambio", "Fondo extra"}
                              << "Registrar fondo";
        QTest::newRow("cash in") << CashMoveKind::cashIn << "Entrada"
                                 << "Efectivo extra (no venta)."
                                 << QStringList{"Fondo extra / cambio", "Cobro fuera de venta",
                                                "Devolucion a caja", "Otro"}
                                 << "Registrar entrada";
        QTest::newRow("cash out") << CashMoveKind::cashOut << "Retiro"
                                  << "Salida de gaveta."
                                  << QStringList{"Pago a proveedor", "Deposito al banco",
                                                 "Gasto menor",      "Retiro parcial",
                                                 "Cambio",           "Otro"}
                                  << "Registrar retiro";
    }
    void eachKindNamesItselfAndOffersItsReasons() {
        QFETCH(CashMoveKind, kind);
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(QStringList, reasons);
        QFETCH(QString, button);
        MoveScene scene;
        ResponsiveDialog* sheet = scene.open(kind);
        QVERIFY(sheet != nullptr);
        QCOMPARE(cashMoveKindLabel(kind), title);
        QCOMPARE(sheet->windowTitle(), title);
        QCOMPARE(MoveScene::child<QLabel>(*sheet, "cashMoveCaption").text(), caption);
        QComboBox& offered = MoveScene::reason(*sheet);
        QStringList shown;
        for (int at = 0; at < offered.count(); ++at)
            shown << offered.itemText(at);
        QCOMPARE(shown, reasons);
        QCOMPARE(offered.currentText(), reasons.front());
        QStringList actions;
        // The currency choice is a push button too, so the buttons of the dialog are picked out by
        // the start of their object name.
        for (const QPushButton* action : sheet->findChildren<QPushButton*>()) {
            if (action->objectName().startsWith(QStringLiteral("responsiveDialogAction")))
                actions << action->text();
        }
        QVERIFY2(actions.contains(button), qPrintable(actions.join(", ")));
        // Focus is settled through the event loop, so it is waited for instead of being checked
        // straight away.
        QVERIFY(QTest::qWaitFor([&] { return MoveScene::amount(*sheet).hasFocus(); }));
        QCOMPARE(MoveScene::prefix(*sheet), QStringLiteral("$"));
        // Closes the sheet through its own button, so it isn't left open when the scene is torn
        // down.
        MoveScene::press(*sheet, QStringLiteral("Cancelar"));
    }

    void theTypedAmountIsReadWithOneDecimalMark_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("a decimal comma") << "12,5" << 12.5 << "Fondo registrado";
        // 7.006 is kept to the cent as 7.01, so the move holds the rounded figure and not the
        // typed one.
        QTest::newRow("cents rounded by the store") << "7,006" << 7.01 << "Fondo registrado";
        // Two different marks don't make a number here. The text is refused as if nothing had been
        // typed, and is taken neither as 1000 nor as 1. The stored value 0.0 tells the test to
        // expect no move.
        QTest::newRow("thousands and cents marks")
            << "1.000,00" << 0.0 << "El importe tiene que ser mayor a cero";
        QTest::newRow("nothing typed") << "" << 0.0 << "El importe tiene que ser mayor a cero";
        QTest::newRow("zero") << "0,00" << 0.0 << "El importe tiene que ser mayor a cero";
    }
    void theTypedAmountIsReadWithOneDecimalMark() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, message);
        MoveScene scene;
        ResponsiveDialog* sheet = scene.open(CashMoveKind::fund);
        QVERIFY(sheet != nullptr);
        scene.record(*sheet, typed, QStringLiteral("Registrar fondo"));
        QTRY_COMPARE(scene.message(), message);
        // Zero in the table means that no move may exist, which fits because an amount of zero is
        // refused.
        if (stored > 0) {
            QCOMPARE(scene.moves().size(), std::size_t(1));
            QCOMPARE(scene.moves().front().amount, stored);
        } else {
            QVERIFY(scene.moves().empty());
        }
        // The sheet is gone after a refusal as well, so the user reads the message on the register
        // and has to open the sheet again.
        QVERIFY(scene.find<ResponsiveDialog>("cashMoveSheet") == nullptr);
    }

    void untouchedChoicesRecordPesosTheFirstReasonAndNoNote() {
        MoveScene scene;
        ResponsiveDialog* sheet = scene.open(CashMoveKind::fund);
        QVERIFY(sheet != nullptr);
        // A note made of blanks has to end up as no note, which the std::nullopt check below tells
        // apart from an empty text.
        QTest::keyClicks(&MoveScene::note(*sheet), QStringLiteral("   "));
        scene.record(*sheet, QStringLiteral("500"), QStringLiteral("Registrar fondo"));
        QTRY_COMPARE(scene.moves().size(), std::size_t(1));
        const CashMove& move = scene.moves().front();
        QCOMPARE(move.kind, CashMoveKind::fund);
        QCOMPARE(move.currency, MoneyCurrency::mxn);
        QCOMPARE(move.amount, 500.0);
        QCOMPARE(move.reason, QStringLiteral("Fondo / cambio"));
        QCOMPARE(move.notes, std::nullopt);
        // The name and the time are not typed anywhere: they come from the signed-in cashier and
        // from the scene's clock.
        QCOMPARE(move.userName, std::optional<QString>(QStringLiteral("Ana López")));
        QCOMPARE(move.createdAt, scene.moment);
    }

    void aWithdrawalInDollarsKeepsItsReasonAndNote() {
        MoveScene scene;
        ResponsiveDialog* sheet = scene.open(CashMoveKind::cashOut);
        QVERIFY(sheet != nullptr);
        // Choosing dollars changes the sign in the amount field and gives the focus back to it, so
        // the user can go on typing the amount.
        QTest::mouseClick(&MoveScene::child<QPushButton>(*sheet, "cashMoveCurrencyUsd"), Qt::LeftButton);
        QCOMPARE(MoveScene::prefix(*sheet), QStringLiteral("US$"));
        QVERIFY(QTest::qWaitFor([&] { return MoveScene::amount(*sheet).hasFocus(); }));
        // A combo box that isn't editable ignores a text it doesn't offer. The check of the
        // recorded reason would then find the first entry and fail.
        MoveScene::reason(*sheet).setCurrentText(QStringLiteral("Deposito al banco"));
        // The outer blanks are dropped and the inner ones stay, so the note is kept as "Banco del
        // centro".
        QTest::keyClicks(&MoveScene::note(*sheet), QStringLiteral(" Banco del centro "));
        // The amount is stored in the chosen currency without conversion: "40,25" becomes 40.25 in
        // dollars.
        scene.record(*sheet, QStringLiteral("40,25"), QStringLiteral("Registrar retiro"));
        QTRY_COMPARE(scene.message(), QStringLiteral("Retiro registrado"));
        QCOMPARE(scene.moves().size(), std::size_t(1));
        const CashMove& move = scene.moves().front();
        QCOMPARE(move.kind, CashMoveKind::cashOut);
        QCOMPARE(move.currency, MoneyCurrency::usd);
        QCOMPARE(move.amount, 40.25);
        QCOMPARE(move.reason, QStringLiteral("Deposito al banco"));
        QCOMPARE(move.notes, std::optional<QString>(QStringLiteral("Banco del centro")));
    }

    void enterInTheAmountConfirms() {
        MoveScene scene;
        ResponsiveDialog* sheet = scene.open(CashMoveKind::cashIn);
        QVERIFY(sheet != nullptr);
        QTest::keyClicks(&MoveScene::amount(*sheet), QStringLiteral("80"));
        // Return in the amount field has to do the same as the confirm button, with the first
        // reason still selected.
        QTest::keyClick(&MoveScene::amount(*sheet), Qt::Key_Return);
        QTRY_COMPARE(scene.message(), QStringLiteral("Entrada registrado"));
        QCOMPARE(scene.moves().size(), std::size_t(1));
        QCOMPARE(scene.moves().front().reason, QStringLiteral("Fondo extra / cambio"));
    }

    void dismissingRecordsNothingAndSaysNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Escape") << true;
    }
    void dismissingRecordsNothingAndSaysNothing() {
        QFETCH(bool, escape);
        MoveScene scene;
        ResponsiveDialog* sheet = scene.open(CashMoveKind::cashOut);
        QVERIFY(sheet != nullptr);
        // A valid amount is typed first, so that only the dismissal can be the cause when nothing
        // is recorded.
        QTest::keyClicks(&MoveScene::amount(*sheet), QStringLiteral("150"));
        if (escape)
            QTest::keyClick(&MoveScene::amount(*sheet), Qt::Key_Escape);
        else
            MoveScene::press(*sheet, QStringLiteral("Cancelar"));
        QTRY_VERIFY(scene.find<ResponsiveDialog>("cashMoveSheet") == nullptr);
        // The absence of a move or message can't be polled for, as it would pass at once. The
        // short wait gives a late one time to show up.
        QTest::qWait(20);
        QVERIFY(scene.moves().empty());
        QCOMPARE(scene.message(), QString());
    }

    void nobodySignedInIsRefusedWithTheStoresText() {
        MoveScene scene;
        ResponsiveDialog* sheet = scene.open(CashMoveKind::fund);
        QVERIFY(sheet != nullptr);
        // The user goes away after the sheet was opened, so the check has to happen on confirming.
        // The amount is valid, which leaves the missing user as the reason for the refusal.
        scene.store().setCurrentUser(std::nullopt);
        scene.record(*sheet, QStringLiteral("20"), QStringLiteral("Registrar fondo"));
        QTRY_COMPARE(scene.message(), QStringLiteral("Inicia sesión para mover efectivo"));
        QVERIFY(scene.moves().empty());
    }

    void aScreenGoneWhileTheSheetWasOpenRecordsNothing() {
        MoveScene scene;
        // A widget of its own stands for the screen that asked for the sheet, so it can be hidden
        // while the page and the sheet stay in place.
        QWidget context(&scene.page());
        context.show();
        showCashMoveSheet(context, scene.store(), CashMoveKind::fund);
        ResponsiveDialog* sheet = scene.dialog("cashMoveSheet");
        QVERIFY(sheet != nullptr);
        QTest::keyClicks(&MoveScene::amount(*sheet), QStringLiteral("30"));
        // Hidden before the confirm button is pressed: the sheet still takes the press, but the
        // move must be dropped without a message.
        context.hide();
        MoveScene::press(*sheet, QStringLiteral("Registrar fondo"));
        QTest::qWait(20);
        QVERIFY(scene.moves().empty());
        QCOMPARE(scene.message(), QString());
    }

    void theRegistersCashMenuOpensTheSheetOfEachKind_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::newRow("fund") << "Poner fondo"
                              << "Fondo";
        QTest::newRow("cash in") << "Entrada de efectivo"
                                 << "Entrada";
        QTest::newRow("cash out") << "Retiro de efectivo"
                                  << "Retiro";
    }
    void theRegistersCashMenuOpensTheSheetOfEachKind() {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        MoveScene scene;
        auto* button = scene.find<QToolButton>("cashMenuButton");
        QVERIFY(button != nullptr);
        QCOMPARE(button->toolTip(), QStringLiteral("Efectivo"));
        QMenu* menu = button->menu();
        QVERIFY(menu != nullptr);
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text();
        QCOMPARE(entries, (QStringList{"Poner fondo", "Entrada de efectivo", "Retiro de efectivo"}));
        // The position can be used without a check for -1, because the comparison above has
        // already ended the test if an entry is missing.
        menu->actions().at(int(entries.indexOf(entry)))->trigger();
        ResponsiveDialog* sheet = scene.dialog("cashMoveSheet");
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->windowTitle(), title);
        // The button text follows from the title: "Retiro" gives "Registrar retiro", and the
        // message below is "Retiro registrado". This shows that the menu entry opened the right
        // kind and not just a sheet with the right heading.
        scene.record(*sheet, QStringLiteral("10"), QStringLiteral("Registrar ") + title.toLower());
        QTRY_COMPARE(scene.message(), title + QStringLiteral(" registrado"));
    }

    void theKioskHasNoCashMenu() {
        CajaScene scene;
        // MoveScene would sign in a cashier, so the plain scene is used. The search covers the
        // whole application window and not only the page.
        scene.start(UserRole::kiosk);
        QVERIFY(scene.app->findChild<QToolButton*>(QStringLiteral("cashMenuButton")) == nullptr);
    }

    void theSheetFitsWideAndNarrowWindows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("page");
        QTest::newRow("wide") << 1200 << false;
        QTest::newRow("narrow") << 600 << true;
    }
    void theSheetFitsWideAndNarrowWindows() {
        QFETCH(int, width);
        QFETCH(bool, page);
        MoveScene scene(width);
        ResponsiveDialog* sheet = scene.open(CashMoveKind::cashOut);
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->isPage(), page);
        for (const char* name : {"cashMoveAmount", "cashMoveReason", "cashMoveNote", "cashMoveCurrencyUsd"}) {
            const auto& field = MoveScene::child<QWidget>(*sheet, name);
            // Moves the field's rectangle into the sheet's coordinates. One edge outside the sheet
            // is enough to fail the check, and the failure names the field.
            const QRect inSheet(field.mapTo(sheet, QPoint(0, 0)), field.size());
            QVERIFY2(sheet->rect().contains(inSheet), name);
        }
        test::saveShots(*sheet, QStringLiteral("cash-move-sheet-") + (page ? "narrow" : "wide"));
        MoveScene::press(*sheet, QStringLiteral("Cancelar"));
    }
};

VELTO_TEST(EfectivoSheetTest)
#include "tst_efectivo_sheet.moc"
