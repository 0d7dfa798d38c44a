/*
 * Follows the actions behind the "Más" entries from the click to the saved setting: renaming the
 * business, choosing its kind, setting up ticket printing and changing the device id. The tests
 * open a dialog through MasActionsScene, edit its fields and end it with a button or a key. They
 * then look at the store's settings, the saved values read through the fixture, the row's subtitle
 * or the message bar. The actions may finish after the click has returned, so a test first waits
 * for one effect and then compares the rest directly.
 */
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "features/mas/mas_page.h"
#include "features/mas/menu_rows.h"
#include "navigation/device_dialogs.h"
#include "support/app_scene.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

using namespace velto;
using Id = VeltoMenuItemId;

namespace {

// The application's root on the "Más" page, with `role` signed in.
struct MasActionsScene : test::AppScene {
    // An admin in a retail business unless told otherwise. The role matters for the device change,
    // which a cashier is not offered, and the kind for the agenda, which the salon has.
    explicit MasActionsScene(UserRole role = UserRole::admin, BusinessKind kind = BusinessKind::retail)
        : AppScene(role, {1200, 800}, kind, VeltoSection::more) {}

    MasPage& page() { return *qobject_cast<MasPage*>(app->shell().pageOf(VeltoSection::more)); }
    MenuRow* row(Id id) { return page().findChild<MenuRow*>(MasPage::rowName(id)); }
    // Chooses the entry's card and waits for the dialog it opens.
    ResponsiveDialog* open(Id id, const QString& dialogName) {
        // The cast gives null for a missing entry and for a row that is not a card, and the caller
        // then gets null instead of a dialog.
        auto* card = qobject_cast<MenuCard*>(row(id));
        if (card == nullptr)
            return nullptr;
        QTest::mouseClick(card, Qt::LeftButton);
        // The dialog must already exist under the application when the click returns; only its
        // becoming visible is waited for.
        auto* dialog = app->findChild<ResponsiveDialog*>(dialogName);
        // qWaitFor gives up after its time limit and returns false. A dialog that never shows thus
        // ends as null, which the callers catch with QVERIFY.
        if (dialog == nullptr || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
            return nullptr;
        return dialog;
    }
    // Clicks the first button whose text matches exactly and returns at once, since the click may
    // close the dialog whose buttons are being walked. Without a match, QFAIL marks the running
    // test as failed but leaves only this helper, so the caller's next lines still run.
    static void press(ResponsiveDialog* dialog, const QString& text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
    }
    // The text showing in the bar at this moment. Tests that expect silence compare it with an
    // empty string.
    QString message() const { return app->messages().currentText(); }
};

} // namespace

class MenuActionsTest : public QObject {
    Q_OBJECT

private slots:
    void renamingStoresTheTrimmedNameOrTheDefault_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Only the outer blanks go; the one between the two words stays.
        QTest::newRow("a name") << QStringLiteral("  Panadería Sol ") << QStringLiteral("Panadería Sol");
        // A name made of blanks counts as no name, so the default is stored in its place.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Mi negocio");
    }

    void renamingStoresTheTrimmedNameOrTheDefault() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        MasActionsScene scene;
        // Differs from both expected results. The scene starts out with the default name, so
        // without this the blank case would pass even if nothing were stored.
        scene.store().setBusinessName(QStringLiteral("La Espiga"));
        ResponsiveDialog* dialog = scene.open(Id::nombreNegocio, QStringLiteral("renameBusinessDialog"));
        QVERIFY(dialog != nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("businessNameField"));
        QCOMPARE(field->text(), QStringLiteral("La Espiga"));
        // The field has the focus as soon as the dialog opens, so a name can be typed without a
        // click.
        QCOMPARE(dialog->focusWidget(), field);
        field->setText(typed);
        // Return in the field confirms the dialog without its button.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(scene.store().settings().businessName, stored);
        // The store's copy and the saved value are checked apart, as the first could change
        // without the second being written.
        QCOMPARE(scene.fixture.setting(QStringLiteral("business_name")),
                 std::optional<quarnel::Value>(stored));
        QTRY_COMPARE(scene.row(Id::nombreNegocio)->subtitle(), stored);
    }

    void cancellingTheRenameKeepsTheName() {
        MasActionsScene scene;
        ResponsiveDialog* dialog = scene.open(Id::nombreNegocio, QStringLiteral("renameBusinessDialog"));
        QVERIFY(dialog != nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("businessNameField"))->setText(QStringLiteral("Otro"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Waits until the dialog is no longer among the application's children, not just hidden,
        // so the cancelled action has had time to do its work before the name is compared.
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("renameBusinessDialog")) ==
                    nullptr);
        QCOMPARE(scene.store().settings().businessName, QStringLiteral("Mi negocio"));
    }

    void theKindSheetSavesTheChosenKindEvenTheSameOne_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("label");
        QTest::newRow("another kind") << QStringLiteral("pharmacy") << QStringLiteral("Farmacia");
        // The scene is already a retail shop, so this row chooses the kind that is marked as
        // current.
        QTest::newRow("the same kind") << QStringLiteral("retail") << QStringLiteral("Tienda / abarrotes");
    }

    void theKindSheetSavesTheChosenKindEvenTheSameOne() {
        QFETCH(QString, choice);
        QFETCH(QString, label);
        MasActionsScene scene;
        ResponsiveDialog* sheet = scene.open(Id::tipoEmpresa, QStringLiteral("businessKindSheet"));
        QVERIFY(sheet != nullptr);
        auto* current = sheet->findChild<QPushButton*>(QStringLiteral("businessKindRow-retail"));
        // The current kind is marked by a property on its row; the salon row serves as the
        // contrast, so a sheet that marked each row would fail.
        QVERIFY(current->property("selected").toBool());
        QVERIFY(!sheet->findChild<QPushButton*>(QStringLiteral("businessKindRow-salon"))
                     ->property("selected")
                     .toBool());
        // Counts the rows by the start of their names, so the test has to change when a kind is
        // added or removed.
        QCOMPARE(
            sheet->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^businessKindRow-"))).size(),
            8);
        // Overwrites only the saved value, while the store was started with retail. In the "same
        // kind" case the value can become "retail" again only if the choice is really written, so
        // an action that skipped equal kinds would leave "clinic" and fail.
        scene.fixture.putSetting(QStringLiteral("business_kind"), QStringLiteral("clinic"));

        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("businessKindRow-") + choice),
                          Qt::LeftButton);
        // The choice is written even when it was already the business's kind.
        QTRY_COMPARE(scene.fixture.setting(QStringLiteral("business_kind")),
                     std::optional<quarnel::Value>(choice));
        // The store holds an enum value; businessKindNames turns it into the text that is used
        // both in the row names and in the saved setting.
        QCOMPARE(businessKindNames.name(scene.store().settings().businessKind), choice);
        QTRY_COMPARE(scene.row(Id::tipoEmpresa)->subtitle(), label);
    }

    void theKindSheetShowsEachRowWholeAndApart_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("1366") << 1366;
    }

    void theKindSheetShowsEachRowWholeAndApart() {
        QFETCH(int, width);
        MasActionsScene scene;
        // Resized before the sheet opens, so the sheet is laid out for the width under test.
        scene.resize(width);
        ResponsiveDialog* sheet = scene.open(Id::tipoEmpresa, QStringLiteral("businessKindSheet"));
        QVERIFY(sheet != nullptr);
        const QList<QPushButton*> rows =
            sheet->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^businessKindRow-")));
        QCOMPARE(rows.size(), 8);
        // Waits for the layout, as the geometry checked below has no meaning until the rows have a
        // size.
        QTRY_VERIFY(rows.front()->height() > 0);
        test::saveShots(*sheet, QStringLiteral("tipo-empresa-%1").arg(width));
        for (const QPushButton* row : rows) {
            for (const QLabel* text : row->findChildren<QLabel*>()) {
                // geometry() is relative to the label's parent, so this comparison takes the
                // labels to be direct children of the row.
                QVERIFY2(row->rect().contains(text->geometry()), qPrintable(text->text()));
                // heightForWidth gives the height the text needs at the label's present width; a
                // lower label would cut off a line.
                QVERIFY2(text->height() >= text->heightForWidth(text->width()), qPrintable(text->text()));
            }
            // Compares each row with the seven others and passes over itself, since a rectangle
            // intersects itself. The geometries can be compared because they share one parent.
            for (const QPushButton* other : rows)
                QVERIFY(other == row || !other->geometry().intersects(row->geometry()));
        }
        sheet->reject();
    }

    void dismissingTheKindSheetChangesNothing() {
        MasActionsScene scene;
        ResponsiveDialog* sheet = scene.open(Id::tipoEmpresa, QStringLiteral("businessKindSheet"));
        QVERIFY(sheet != nullptr);
        // Set up after the sheet is open, so only what the dismissal causes is counted.
        QSignalSpy changes(&scene.store(), &VeltoStore::changed);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("businessKindSheet")) == nullptr);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(scene.store().settings().businessKind, BusinessKind::retail);
    }

    void aSalonTurnedRetailLeavesTheAgendaForHome() {
        MasActionsScene scene(UserRole::admin, BusinessKind::salon);
        QVERIFY(scene.row(Id::agenda) != nullptr);
        // The agenda becomes the current section before the kind changes. The row is reached
        // through the shell, so the sheet can still be opened from here.
        scene.store().setSection(VeltoSection::citas);
        ResponsiveDialog* sheet = scene.open(Id::tipoEmpresa, QStringLiteral("businessKindSheet"));
        QVERIFY(sheet != nullptr);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("businessKindRow-retail")),
                          Qt::LeftButton);
        QTRY_COMPARE(scene.store().settings().businessKind, BusinessKind::retail);
        // Compared without a wait once the kind has changed: the store must leave the agenda's
        // section in the same step, or it would stand on a section that the retail menu no longer
        // offers.
        QCOMPARE(scene.store().state().section, VeltoSection::home);
        QVERIFY(scene.row(Id::agenda) == nullptr);
        QVERIFY(scene.row(Id::equipo) == nullptr);
    }

    void typedCopies_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("saved");
        QTest::newRow("3") << QStringLiteral("3") << qint64(3);
        // The count is held between 1 and 9: 12 comes down to 9, while 0 and -2 go up to 1.
        QTest::newRow("12") << QStringLiteral("12") << qint64(9);
        QTest::newRow("0") << QStringLiteral("0") << qint64(1);
        QTest::newRow("-2") << QStringLiteral("-2") << qint64(1);
        // Text that is not a whole number gives 1. The fraction is not cut to 2, and the previous
        // count is not kept.
        QTest::newRow("2.5") << QStringLiteral("2.5") << qint64(1);
        QTest::newRow("empty") << QString() << qint64(1);
        QTest::newRow("dos") << QStringLiteral("dos") << qint64(1);
        // Blanks around the number and a plus sign are accepted.
        QTest::newRow("+4 with blanks") << QStringLiteral(" +4 ") << qint64(4);
    }

    void typedCopies() {
        QFETCH(QString, typed);
        QFETCH(qint64, saved);
        MasActionsScene scene;
        // Starts from 2 copies, which no case expects, so a result of 1 must come from the typed
        // text and not from a field that was ignored.
        scene.store().setPosPrintSettings(TicketPrintMode::ask, 2, {}, true);
        ResponsiveDialog* dialog = scene.open(Id::impresionTickets, QStringLiteral("printSettingsDialog"));
        QVERIFY(dialog != nullptr);
        auto* copies = dialog->findChild<QLineEdit*>(QStringLiteral("printCopiesField"));
        QCOMPARE(copies->text(), QStringLiteral("2"));
        copies->setText(typed);
        MasActionsScene::press(dialog, QStringLiteral("Guardar"));
        // The message is the effect to wait for; the settings are compared directly after it, so
        // they must be saved by the time it appears.
        QTRY_COMPARE(scene.message(), QStringLiteral("Impresión: Preguntar antes de imprimir"));
        QCOMPARE(scene.store().settings().ticketPrintCopies, saved);
        // Saved as text, so the number is turned into a string for the comparison.
        QCOMPARE(scene.fixture.setting(QStringLiteral("ticket_print_copies")),
                 std::optional<quarnel::Value>(QString::number(saved)));
    }

    void thePrinterIsClearedWhenBlankAndKeptTrimmedOtherwise_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedId");
        QTest::newRow("blank") << QStringLiteral("   ") << QString() << QString();
        // Keeping a name leaves the saved printer id alone, whereas the blank case clears name and
        // id together.
        QTest::newRow("a name") << QStringLiteral("  Caja 1 ") << QStringLiteral("Caja 1")
                                << QStringLiteral("p-7");
    }

    void thePrinterIsClearedWhenBlankAndKeptTrimmedOtherwise() {
        QFETCH(QString, typed);
        QFETCH(QString, storedName);
        QFETCH(QString, storedId);
        MasActionsScene scene;
        scene.store().setPosPrintSettings(TicketPrintMode::ask, 2, QStringLiteral("Térmica"), false);
        // The call above takes a printer name but no id, so the id is put beside it straight into
        // the saved settings.
        scene.fixture.putSetting(QStringLiteral("preferred_printer_id"), QStringLiteral("p-7"));
        ResponsiveDialog* dialog = scene.open(Id::impresionTickets, QStringLiteral("printSettingsDialog"));
        QVERIFY(dialog != nullptr);
        auto* printer = dialog->findChild<QLineEdit*>(QStringLiteral("printerNameField"));
        QCOMPARE(printer->text(), QStringLiteral("Térmica"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("printCopiesField"))->text(),
                 QStringLiteral("2"));
        printer->setText(typed);
        auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("printModeField"));
        QCOMPARE(mode->currentText(), QStringLiteral("Preguntar antes de imprimir"));
        // Index 2 is "Imprimir automáticamente", stored as `always`; the field showed the text for
        // `ask` before this.
        mode->setCurrentIndex(2);
        MasActionsScene::press(dialog, QStringLiteral("Guardar"));

        QTRY_COMPARE(scene.message(), QStringLiteral("Impresión: Imprimir automáticamente"));
        QCOMPARE(scene.store().settings().ticketPrintMode, TicketPrintMode::always);
        // The name is optional in the store, so value_or lets a missing name be compared as a
        // string in the blank case.
        QCOMPARE(scene.store().settings().preferredPrinterName.value_or(QString()), storedName);
        QCOMPARE(scene.fixture.setting(QStringLiteral("preferred_printer_name")),
                 std::optional<quarnel::Value>(storedName));
        QCOMPARE(scene.fixture.setting(QStringLiteral("preferred_printer_id")),
                 std::optional<quarnel::Value>(storedId));
        QCOMPARE(scene.row(Id::impresionTickets)->subtitle(), QStringLiteral("Imprimir automáticamente"));
    }

    void cancellingThePrintSettingsSavesAndSaysNothing() {
        MasActionsScene scene;
        ResponsiveDialog* dialog = scene.open(Id::impresionTickets, QStringLiteral("printSettingsDialog"));
        QVERIFY(dialog != nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("printModeField"))->setCurrentIndex(0);
        dialog->findChild<QLineEdit*>(QStringLiteral("printCopiesField"))->setText(QStringLiteral("5"));
        // Both fields are altered by now, so from here only a save could cause a change.
        // Afterwards the settings must still read `ask` and 1 copy, not the edited values.
        QSignalSpy changes(&scene.store(), &VeltoStore::changed);
        MasActionsScene::press(dialog, QStringLiteral("Cancelar"));
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("printSettingsDialog")) ==
                    nullptr);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(scene.store().settings().ticketPrintMode, TicketPrintMode::ask);
        QCOMPARE(scene.store().settings().ticketPrintCopies, 1);
        QCOMPARE(scene.message(), QString());
    }

    void printSettingsAreNotSavedOnceTheMenuIsGone() {
        MasActionsScene scene;
        ResponsiveDialog* dialog = scene.open(Id::impresionTickets, QStringLiteral("printSettingsDialog"));
        QVERIFY(dialog != nullptr);
        dialog->findChild<QComboBox*>(QStringLiteral("printModeField"))->setCurrentIndex(2);
        // Puts another page over the menu while the dialog stays open. "Guardar" can still be
        // pressed, but the action has to notice that its page is hidden and drop the edit without
        // a message.
        scene.app->navigator().push(new QWidget, QStringLiteral("Tickets"));
        QVERIFY(!scene.page().isVisible());
        MasActionsScene::press(dialog, QStringLiteral("Guardar"));
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(QStringLiteral("printSettingsDialog")) ==
                    nullptr);
        QCOMPARE(scene.store().settings().ticketPrintMode, TicketPrintMode::ask);
        QCOMPARE(scene.message(), QString());
    }

    void anAdminsDeviceChangeShowsTheNewIdAtOnce() {
        MasActionsScene scene;
        // Kept as a separate string, because the setting itself is about to change and the wait
        // below needs the old value.
        const QString before = scene.store().settings().deviceId;
        QCOMPARE(scene.row(Id::dispositivo)->subtitle(), before);
        ResponsiveDialog* dialog = scene.open(Id::cambiarDispositivo, QStringLiteral("deviceChangeDialog"));
        QVERIFY(dialog != nullptr);
        MasActionsScene::press(dialog, QStringLiteral("Generar nuevo ID"));
        QTRY_VERIFY(scene.store().settings().deviceId != before);
        const QString after = scene.store().settings().deviceId;
        QTRY_COMPARE(scene.row(Id::dispositivo)->subtitle(), after);
        QCOMPARE(scene.fixture.setting(QStringLiteral("device_id")), std::optional<quarnel::Value>(after));
        QTRY_VERIFY(!scene.message().isEmpty());
        // The wording of the success message is left open; it must only be there and not be the
        // refusal that a non-admin gets.
        QVERIFY(scene.message() != QStringLiteral("Solo el admin puede cambiar el dispositivo"));
    }

    void aNonAdminKeepsTheDeviceIdAndSeesWhy() {
        MasActionsScene scene(UserRole::cashier);
        QVERIFY(scene.row(Id::cambiarDispositivo) == nullptr);
        const QString before = scene.store().settings().deviceId;
        // A cashier has no entry to click, so the action is called directly. The coroutine runs up
        // to its first wait before returning, which is why the dialog can be looked up on the next
        // line. The task is kept to tell when the action has ended.
        const QCoro::Task<> done = changeDeviceIdentity(scene.page(), scene.store());
        auto* dialog = scene.app->findChild<ResponsiveDialog*>(QStringLiteral("deviceChangeDialog"));
        QVERIFY(dialog != nullptr);
        QTRY_VERIFY(dialog->isVisible());
        MasActionsScene::press(dialog, QStringLiteral("Generar nuevo ID"));
        // Once the task is ready nothing more can follow, so the unchanged id below is the final
        // one. The dialog opens for a cashier too; the refusal comes only after the button is
        // pressed.
        QTRY_VERIFY(done.isReady());
        QCOMPARE(scene.message(), QStringLiteral("Solo el admin puede cambiar el dispositivo"));
        QCOMPARE(scene.store().settings().deviceId, before);
    }
};

VELTO_TEST(MenuActionsTest)
#include "tst_menu_actions.moc"
