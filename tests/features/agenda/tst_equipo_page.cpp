/*
 * Tests the page that lists a business's staff and the dialog that adds or edits a member. Each
 * test seeds members through the scene, opens the page, works it by mouse or keyboard, and
 * compares the cards, the stored records and the message bar. Saving goes from the dialog to the
 * store, and the page then rebuilds its cards, so results are awaited and cards looked up again
 * after a save. The tests also cover the wording for each business kind, and what a cashier may
 * do.
 */
#include "core/ids.h"
#include "features/agenda/equipo_page.h"
#include "features/agenda/staff_avatar.h"
#include "navigation/velto_menu_actions.h"
#include "roster_scene.h"
#include "support/screen_shots.h"
#include "widgets/toggle_switch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::RosterScene;

namespace {

// Fields that are not set here, such as colour and user link, keep the defaults of StaffMember;
// tests that depend on them set them on the result.
StaffMember member(const QString& id, const QString& name, std::optional<QString> title = std::nullopt,
                   bool active = true) {
    StaffMember made;
    made.id = id;
    made.name = name;
    made.title = std::move(title);
    made.active = active;
    return made;
}

// The field lookups here return null when the dialog has no such child, so callers check the
// dialog itself first and then use the field directly.
QLineEdit* staffNameField(ResponsiveDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("staffName"));
}

QLineEdit* titleField(ResponsiveDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("staffTitle"));
}

ToggleSwitch* activeSwitch(ResponsiveDialog* dialog) {
    return dialog->findChild<ToggleSwitch*>(QStringLiteral("rosterActive"));
}

const QString staffDialog = QStringLiteral("staffDialog");

} // namespace

class EquipoPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePageUnderTheStaffNoun() {
        RosterScene scene(BusinessKind::salon);
        // Built through the menu's own factory and not pushed on the navigator, so the test has to
        // own the page. It is declared after the scene and so is destroyed before the store it
        // uses.
        std::unique_ptr<QWidget> page(makeMenuPage(scene.store(), VeltoMenuItemId::equipo, std::nullopt));
        QVERIFY(qobject_cast<EquipoPage*>(page.get()) != nullptr);
        QCOMPARE(page->windowTitle(), QStringLiteral("Estilistas"));
    }

    // The kind of business decides the nouns: a salon shows the plural as the page title and the
    // singular on the add button and on members without a title.
    void aSalonCallsItsStaffStylists() {
        RosterScene scene(BusinessKind::salon);
        // Paola is stored first but listed second, so the cards do not simply follow the order of
        // storing.
        scene.put(member("s-2", "Paola", "Colorista"));
        scene.put(member("s-1", "Beto"));
        scene.open<EquipoPage>();
        QCOMPARE(scene.page().windowTitle(), QStringLiteral("Estilistas"));
        QCOMPARE(scene.addButton()->text(), QStringLiteral("Estilista"));
        QVERIFY(scene.addButton()->isVisible());
        QCOMPARE(scene.names(), (QStringList{"Beto", "Paola"}));
        QCOMPARE(scene.card("staff-s-1")->detail(), QStringLiteral("Estilista"));
        QCOMPARE(scene.card("staff-s-2")->detail(), QStringLiteral("Colorista"));
        test::saveShots(*scene.app, QStringLiteral("equipo-salon"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("equipo-salon-narrow"));
    }

    // Covers both parts of the detail line: the member's title, or the noun when it is missing or
    // empty, then " · inactivo" for an inactive member. An active member gets no suffix.
    void theDetailLineNamesTheJobOrTheKindsNoun_data() {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no title") << std::optional<QString>() << true << QStringLiteral("Técnico");
        // A title that is present but empty must read like a missing one, otherwise the line would
        // be blank.
        QTest::newRow("empty title") << std::optional<QString>(QString()) << true
                                     << QStringLiteral("Técnico");
        QTest::newRow("no title, inactive")
            << std::optional<QString>() << false << QStringLiteral("Técnico · inactivo");
        QTest::newRow("titled, inactive") << std::optional<QString>(QStringLiteral("Hojalatero")) << false
                                          << QStringLiteral("Hojalatero · inactivo");
    }

    void theDetailLineNamesTheJobOrTheKindsNoun() {
        QFETCH(std::optional<QString>, title);
        QFETCH(bool, active);
        QFETCH(QString, detail);
        RosterScene scene(BusinessKind::workshop);
        scene.put(member("t-1", "Ramón", title, active));
        scene.open<EquipoPage>();
        QCOMPARE(scene.page().windowTitle(), QStringLiteral("Técnicos"));
        QCOMPARE(scene.card("staff-t-1")->detail(), detail);
    }

    // The initial is the first whole character of the name, with a question mark for an empty
    // name.
    void theAvatarWearsTheMembersColourAndInitial_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("named") << QStringLiteral("Lucía") << QStringLiteral("L");
        // The emoji takes two UTF-16 units in a QString, so taking only the first unit would show
        // half a character.
        QTest::newRow("empty name") << QString() << QStringLiteral("?");
        QTest::newRow("outside the basic plane")
            << QStringLiteral("\U0001F600 Ana") << QStringLiteral("\U0001F600");
    }

    void theAvatarWearsTheMembersColourAndInitial() {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        RosterScene scene(BusinessKind::salon);
        StaffMember painted = member("p-1", name);
        // The colour is stored as ARGB: FF is the opacity, and 22, 55 and AA are the red, green
        // and blue checked in the pixel below.
        painted.color = 0xFF2255AA;
        scene.put(painted);
        scene.open<EquipoPage>();
        auto* avatar = scene.card("staff-p-1")->findChild<StaffAvatar*>();
        QVERIFY(avatar != nullptr);
        QCOMPARE(avatar->shown(), initial);
        // Inside the circle, left of the letter.
        const QImage image = avatar->grab().toImage();
        QCOMPARE(image.pixelColor(6, avatar->height() / 2), QColor(0x22, 0x55, 0xAA));
    }

    // Adds a member by keyboard alone and checks what is stored for the fields the user left alone
    // or filled with blanks.
    void aNewMemberTakesTheDefaultColourAndTrimmedTexts() {
        RosterScene scene(BusinessKind::salon);
        scene.open<EquipoPage>();
        // Fixes the id of the next new record, so the test can find both the stored map and the
        // card "staff-new-member". It must be in force before the dialog saves.
        const ScopedIdSource ids([] { return QStringLiteral("new-member"); });
        ResponsiveDialog* dialog = scene.openFrom(scene.addButton(), staffDialog);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Estilista"));
        QCOMPARE(dialog->focusWidget(), staffNameField(dialog));
        QVERIFY(staffNameField(dialog)->text().isEmpty());
        QVERIFY(activeSwitch(dialog)->isChecked());
        test::saveShots(*dialog, QStringLiteral("equipo-dialog"));
        QTest::keyClicks(staffNameField(dialog), QStringLiteral("  Ana Ruiz "));
        // A title of blanks only must be stored as no title, which is why the card falls back to
        // the noun at the end.
        QTest::keyClicks(titleField(dialog), QStringLiteral("   "));
        // Return in the name field saves, with no press on the save button.
        QTest::keyClick(staffNameField(dialog), Qt::Key_Return);

        // Retries until the new card shows, since the save need not be finished when the key press
        // returns.
        QTRY_COMPARE(scene.names(), QStringList{"Ana Ruiz"});
        const std::optional<quarnel::Map> stored = scene.storedStaff("new-member");
        QVERIFY(stored.has_value());
        const StaffMember saved = StaffMember::fromMap(*stored);
        QCOMPARE(saved.name, QStringLiteral("Ana Ruiz"));
        QCOMPARE(saved.color, qint64(0xFF1B6B4A));
        QCOMPARE(saved.title, std::nullopt);
        QCOMPARE(saved.userId, std::nullopt);
        QVERIFY(saved.active);
        QCOMPARE(scene.card("staff-new-member")->detail(), QStringLiteral("Estilista"));
        QCOMPARE(scene.message(), QString());
    }

    // The dialog edits only name, title and active flag. The other fields have to come through
    // from the stored member, or an edit would lose the colour and the link to the user.
    void anEditKeepsTheIdColourAndUserLink() {
        RosterScene scene(BusinessKind::clinic);
        StaffMember doctor = member("d-1", "Dra. Peña", "Pediatra");
        doctor.color = 0xFF8E24AA;
        doctor.userId = QStringLiteral("u-77");
        scene.put(doctor);
        scene.open<EquipoPage>();
        // On a narrow window the dialog is a page over it.
        scene.resize(420);
        ResponsiveDialog* dialog = scene.openFrom(scene.card("staff-d-1"), staffDialog);
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isPage());
        test::saveShots(*dialog, QStringLiteral("equipo-dialog-narrow"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Especialista"));
        QCOMPARE(staffNameField(dialog)->text(), QStringLiteral("Dra. Peña"));
        QCOMPARE(titleField(dialog)->text(), QStringLiteral("Pediatra"));
        QVERIFY(activeSwitch(dialog)->isChecked());
        staffNameField(dialog)->setText(QStringLiteral(" Dra. Laura Peña "));
        titleField(dialog)->clear();
        activeSwitch(dialog)->setChecked(false);
        RosterScene::press(dialog, QStringLiteral("Guardar"));

        QTRY_COMPARE(scene.names(), QStringList{"Dra. Laura Peña"});
        // Still one member: the edit replaced the record instead of adding a second one.
        QCOMPARE(scene.store().lists().staff.size(), size_t(1));
        // Copied from the original and changed in the three edited fields only, so comparing whole
        // members also proves that the id, colour and user link were kept.
        StaffMember expected = doctor;
        expected.name = QStringLiteral("Dra. Laura Peña");
        expected.title = std::nullopt;
        expected.active = false;
        QCOMPARE(StaffMember::fromMap(*scene.storedStaff("d-1")), expected);
        QCOMPARE(scene.card("staff-d-1")->detail(), QStringLiteral("Especialista · inactivo"));
    }

    // Two ways to leave without saving: pressing save with a name of blanks, and closing after
    // typing a valid name. Either way the dialog goes away and no message appears.
    void aBlankNameOrClosingSavesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("Guardar");
        QTest::newRow("closed") << QStringLiteral("Ana") << QStringLiteral("Cerrar");
    }

    void aBlankNameOrClosingSavesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, action);
        RosterScene scene(BusinessKind::salon);
        scene.put(member("s-1", "Beto", "Barbero"));
        scene.open<EquipoPage>();
        // Runs the same steps for a new member and for an existing one. The card pointer is taken
        // once before the loop, which holds because nothing is saved and so the cards are not
        // rebuilt.
        for (QWidget* opener :
             {static_cast<QWidget*>(scene.addButton()), static_cast<QWidget*>(scene.card("staff-s-1"))}) {
            ResponsiveDialog* dialog = scene.openFrom(opener, staffDialog);
            QVERIFY(dialog != nullptr);
            staffNameField(dialog)->setText(name);
            // Changes the title too, so that a save by mistake would show in the stored member
            // even if the name were refused.
            titleField(dialog)->setText(QStringLiteral("Colorista"));
            RosterScene::press(dialog, action);
            // The dialog must be gone before the next round, or the lookup by name could find the
            // old one.
            QVERIFY(scene.noDialogLeft(staffDialog));
        }
        QCOMPARE(scene.store().lists().staff, (std::vector<StaffMember>{member("s-1", "Beto", "Barbero")}));
        QCOMPARE(scene.message(), QString());
    }

    // A cashier gets the list for reading: no add button, and a card that neither takes focus nor
    // reacts to a click or to Return.
    void aCashierSeesTheStaffButChangesNothing() {
        RosterScene scene(BusinessKind::salon, UserRole::cashier);
        scene.put(member("s-1", "Beto"));
        scene.open<EquipoPage>();
        QCOMPARE(scene.names(), QStringList{"Beto"});
        QVERIFY(!scene.addButton()->isVisible());
        RosterCard* card = scene.card("staff-s-1");
        QVERIFY(!card->isOpenable());
        QCOMPARE(card->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(card, Qt::LeftButton);
        QTest::keyClick(card, Qt::Key_Return);
        QVERIFY(scene.dialog(staffDialog) == nullptr);
    }

    void aSaveRefusedByTheStoreShowsItsText() {
        RosterScene scene(BusinessKind::salon);
        scene.open<EquipoPage>();
        ResponsiveDialog* dialog = scene.openFrom(scene.addButton(), staffDialog);
        QVERIFY(dialog != nullptr);
        // A valid name is needed, since a blank one would close the dialog without reaching the
        // store's refusal.
        staffNameField(dialog)->setText(QStringLiteral("Ana"));
        // The administrator's session gives way to a cashier's while the dialog is open.
        scene.store().signIn(UserRole::cashier);
        // Tells the page about the new role by hand. The add button disappears, but the dialog
        // already open can still be submitted, so the store itself has to refuse.
        emit scene.store().changed();
        QVERIFY(!scene.addButton()->isVisible());
        RosterScene::press(dialog, QStringLiteral("Guardar"));
        QTRY_COMPARE(scene.message(), QStringLiteral("Solo el administrador puede editar el equipo"));
        // The message alone would not prove the refusal; the list must have stayed empty as well.
        QVERIFY(scene.store().lists().staff.empty());
    }

    // Space and Return both open the focused card, and Escape closes the dialog without saving.
    void theKeyboardOpensAMember() {
        RosterScene scene(BusinessKind::salon);
        scene.put(member("s-1", "Beto"));
        scene.open<EquipoPage>();
        RosterCard* card = scene.card("staff-s-1");
        QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Space);
        ResponsiveDialog* dialog = scene.dialog(staffDialog);
        QVERIFY(dialog != nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Wait for the first dialog to be deleted, as the lookup below would otherwise return it
        // instead of the second one.
        QVERIFY(scene.noDialogLeft(staffDialog));

        // Saved, the member's card is built anew and keeps the keyboard.
        QTest::keyClick(card, Qt::Key_Return);
        dialog = scene.dialog(staffDialog);
        QVERIFY(dialog != nullptr);
        staffNameField(dialog)->setText(QStringLiteral("Alberto"));
        QTest::keyClick(staffNameField(dialog), Qt::Key_Return);
        QTRY_COMPARE(scene.names(), QStringList{"Alberto"});
        // The card is looked up anew because the earlier pointer belongs to the card replaced by
        // the save. The focus must have moved to the new card of the same member.
        QCOMPARE(scene.app->window()->focusWidget(), scene.card("staff-s-1"));
    }
};

VELTO_TEST(EquipoPageTest)
#include "tst_equipo_page.moc"
