/*
 * Drives the new follow-up dialog through its widgets and checks what reaches the store. Most
 * tests save two customers, open the dialog from the page's button, fill it in and end with
 * Guardar, Cancelar or Escape. Tests that compare dates pin the clock first, and the others leave
 * it running. Refused input has to leave the store empty and the dialog open with its fields
 * untouched.
 */
#include "seguimientos_scene.h"
#include "support/dialog_refusal.h"
#include "support/grouped_test.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "widgets/pickers/date_picker_dialog.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QUuid>
#include <QtTest>

using namespace velto;
using test::SeguimientosScene;
using test::workspaceCustomer;
using test::workspaceNow;

namespace {

// Matches the whole label exactly, so the Spanish text passed in has to equal the button's. Gives
// null when no button has it.
QPushButton* actionOf(QDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Ana prefers mail, Luis a call.
void putCustomers(SeguimientosScene& scene) {
    Customer ana = workspaceCustomer("c-ana", "Ana Ruiz");
    ana.preferredChannel = ContactChannel::email;
    scene.store().saveCustomer(ana);
    Customer luis = workspaceCustomer("c-luis", "Luis Pérez");
    luis.preferredChannel = ContactChannel::phone;
    scene.store().saveCustomer(luis);
}

// Customers have to be saved before this call if the dialog is to offer them. The result is null
// if the click opened no dialog.
NewFollowUpDialog* openReminder(SeguimientosScene& scene) {
    scene.open();
    QTest::mouseClick(scene.named<QPushButton>("seguimientosReminder"), Qt::LeftButton);
    QCoreApplication::processEvents();
    return scene.reminderDialog();
}

} // namespace

// Qt Test runs each private slot as a test. Q_OBJECT in a .cpp file is what makes the .moc include
// at the end necessary.
class NewFollowUpTest : public QObject {
    Q_OBJECT

private slots:
    void aReminderLeftOnItsDateIsDueADayAfterTheOpening() {
        // Declared before the scene, so it is destroyed after it and the clock stays fixed for the
        // scene's whole life.
        const ScopedNow fixed(workspaceNow);
        SeguimientosScene scene;
        putCustomers(scene);
        NewFollowUpDialog* dialog = openReminder(scene);
        QVERIFY(dialog != nullptr);
        // No customer yet: WhatsApp, and the list starts empty.
        QCOMPARE(dialog->customerBox()->currentText(), QString());
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("WhatsApp"));
        // The clock stands at noon on 13 December, and a day later is the 14th.
        QCOMPARE(dialog->dateButton()->text(), QStringLiteral("14 dic 2026"));
        // Typed in part and taken from the completions with Enter, which does not save the dialog.
        QTest::keyClicks(dialog->customerBox()->lineEdit(), QStringLiteral("Luis"));
        QAbstractItemView* completions = dialog->customerBox()->completer()->popup();
        QVERIFY(completions->isVisible());
        // The keys go to the popup rather than the line edit. Down moves onto the first
        // completion, and Enter then takes it.
        QTest::keyClick(completions, Qt::Key_Down);
        QTest::keyClick(completions, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->customerBox()->currentText(), QStringLiteral("Luis Pérez"));
        // Choosing Luis moved the channel from WhatsApp to his preferred one, a call.
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("Llamada"));
        // The outer spaces are there to show that the saved title is trimmed.
        dialog->taskField()->setText(QStringLiteral("  Llamar por la cotización  "));
        test::saveShots(*scene.app, QStringLiteral("seguimientos-recordatorio"));
        QTest::mouseClick(actionOf(dialog, QStringLiteral("Guardar")), Qt::LeftButton);
        QCoreApplication::processEvents();

        const std::vector<CustomerFollowUp>& saved = scene.store().lists().followUps;
        // The size is checked first because a failed QCOMPARE leaves the test, which keeps
        // saved[0] from being read in an empty list.
        QCOMPARE(saved.size(), size_t(1));
        QCOMPARE(saved[0].customerId, QStringLiteral("c-luis"));
        QCOMPARE(saved[0].title, QStringLiteral("Llamar por la cotización"));
        // An untouched date keeps the time of day: noon on the 13th plus 86,400 seconds is noon on
        // the 14th, not its midnight.
        QCOMPARE(saved[0].dueAt, workspaceNow.addSeconds(24 * 3600));
        QCOMPARE(saved[0].status, FollowUpStatus::pending);
        QCOMPARE(saved[0].channel, ContactChannel::phone);
        QVERIFY(!saved[0].opportunityId);
        QVERIFY(!saved[0].notes);
        QCOMPARE(QUuid::fromString(saved[0].id).version(), QUuid::Random);
        QCOMPARE(scene.inboxTitles(), QStringList{"Llamar por la cotización"});
    }

    void aPickedDayIsDueAtItsStart() {
        const ScopedNow fixed(workspaceNow);
        SeguimientosScene scene;
        putCustomers(scene);
        // Built directly with a customer's id, so Ana and her mail channel are already filled in
        // and no page is needed.
        auto* dialog = new NewFollowUpDialog(scene.app.get(), scene.store(), QStringLiteral("c-ana"));
        dialog->show();
        QCOMPARE(dialog->customerBox()->currentText(), QStringLiteral("Ana Ruiz"));
        QCOMPARE(dialog->channelBox()->currentText(), QStringLiteral("Correo"));
        QTest::mouseClick(dialog->dateButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* picker = dialog->findChild<DatePickerDialog*>();
        QVERIFY(picker != nullptr);
        // With today at 13 December 2026, the calendar begins one day earlier and ends two years
        // after that first day. It opens on the default due date, the 14th.
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2026, 12, 12));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2028, 12, 12));
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2026, 12, 14));
        QVERIFY(test::clickCalendarDay(*picker->calendar(), QDate(2027, 1, 6)));
        QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(dialog->dateButton()->text(), QStringLiteral("6 ene 2027"));
        dialog->taskField()->setText(QStringLiteral("Rosca de reyes"));
        // Once a day is picked the noon of the default is gone, and the due time is 00:00 of that
        // day. The follow-up is read from the dialog without pressing Guardar.
        QCOMPARE(dialog->followUp()->dueAt, DateTime::local(2027, 1, 6, 0, 0));
        QCOMPARE(dialog->followUp()->channel, ContactChannel::email);
        delete dialog;
    }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row. Column names and types have to match its QFETCH lines.
    void guardarWithoutCustomerOrTaskStaysOpenAndNamesWhatIsMissing_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("missing");
        const QString noCustomer = QStringLiteral("Elige un cliente de la lista");
        QTest::newRow("no customer") << ""
                                     << "Llamar" << noCustomer;
        // The start of "Ana Ruiz" is not enough: a partial name counts as no customer.
        QTest::newRow("a name that is nobody's") << "Ana R"
                                                 << "Llamar" << noCustomer;
        // Three spaces count as an empty task, though the field keeps them as typed.
        QTest::newRow("blank task") << "Ana Ruiz"
                                    << "   " << QStringLiteral("Escribe qué debes hacer");
        QTest::newRow("neither") << ""
                                 << ""
                                 << QStringLiteral("Elige un cliente de la lista y escribe qué debes hacer");
    }
    void guardarWithoutCustomerOrTaskStaysOpenAndNamesWhatIsMissing() {
        QFETCH(QString, customer);
        QFETCH(QString, task);
        QFETCH(QString, missing);
        SeguimientosScene scene;
        putCustomers(scene);
        NewFollowUpDialog* dialog = openReminder(scene);
        // A customer's name is chosen from the list; anything else is only typed.
        const int listed = dialog->customerBox()->findText(customer);
        // findText matches the whole text, so "Ana Ruiz" gives an index while "Ana R" and the
        // empty string give -1 and are set as typed text.
        if (listed >= 0)
            dialog->customerBox()->setCurrentIndex(listed);
        else
            dialog->customerBox()->setEditText(customer);
        QTest::keyClicks(dialog->taskField(), task);
        QTest::mouseClick(actionOf(dialog, QStringLiteral("Guardar")), Qt::LeftButton);
        QCoreApplication::processEvents();

        QVERIFY(scene.store().lists().followUps.empty());
        // The same dialog must still be there, not a new one opened in its place.
        QCOMPARE(scene.reminderDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->customerBox()->currentText(), customer);
        QCOMPARE(dialog->taskField()->text(), task);
        QCOMPARE(test::shownNote(*dialog, QStringLiteral("followUpMissing")), missing);
        test::saveShots(*scene.app, QStringLiteral("seguimientos-recordatorio-falta"));

        // What is missing, once given, saves the reminder.
        dialog->customerBox()->setCurrentIndex(dialog->customerBox()->findText(QStringLiteral("Ana Ruiz")));
        // Typing adds to what is in the field, so without clearing, the rows that already hold
        // "Llamar" would end with "LlamarLlamar".
        dialog->taskField()->clear();
        QTest::keyClicks(dialog->taskField(), QStringLiteral("Llamar"));
        // The note has to go as soon as the fields are corrected, before Guardar is pressed again.
        QVERIFY(!dialog->missingNote()->isVisible());
        QTest::mouseClick(actionOf(dialog, QStringLiteral("Guardar")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(scene.store().lists().followUps.size(), size_t(1));
        QCOMPARE(scene.store().lists().followUps[0].customerId, QStringLiteral("c-ana"));
        // A closed dialog may be already deleted or just hidden, and either counts as closed.
        QVERIFY(scene.reminderDialog() == nullptr || !scene.reminderDialog()->isVisible());
    }

    // The refused "Guardar" is not remembered: Escape afterwards still cancels.
    void escapeAfterARefusedGuardarSavesNothing() {
        SeguimientosScene scene;
        putCustomers(scene);
        NewFollowUpDialog* dialog = openReminder(scene);
        QTest::keyClicks(dialog->taskField(), QStringLiteral("Llamar"));
        QTest::mouseClick(actionOf(dialog, QStringLiteral("Guardar")), Qt::LeftButton);
        // Confirms that Guardar really was refused, without which the Escape below would prove
        // nothing.
        QVERIFY(dialog->missingNote()->isVisible());
        // With the customer filled in, the dialog now holds everything a save needs, so only
        // Escape can account for the empty store.
        dialog->customerBox()->setCurrentIndex(dialog->customerBox()->findText(QStringLiteral("Ana Ruiz")));
        QTest::keyClick(dialog->taskField(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(scene.store().lists().followUps.empty());
        QVERIFY(scene.reminderDialog() == nullptr || !scene.reminderDialog()->isVisible());
    }

    // Both fields are valid before Cancelar is pressed, so the store stays empty because of the
    // cancel and not because of missing input.
    void cancelSavesNothing() {
        SeguimientosScene scene;
        putCustomers(scene);
        NewFollowUpDialog* dialog = openReminder(scene);
        dialog->customerBox()->setCurrentIndex(dialog->customerBox()->findText(QStringLiteral("Ana Ruiz")));
        QTest::keyClicks(dialog->taskField(), QStringLiteral("Llamar"));
        QTest::mouseClick(actionOf(dialog, QStringLiteral("Cancelar")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(scene.store().lists().followUps.empty());
        QVERIFY(scene.reminderDialog() == nullptr || !scene.reminderDialog()->isVisible());
    }

    void theCustomerListCompletesAnyPartOfAName() {
        SeguimientosScene scene;
        putCustomers(scene);
        NewFollowUpDialog* dialog = openReminder(scene);
        QCompleter* completer = dialog->customerBox()->completer();
        // The prefix is a surname in lower case, so one match shows that completion looks inside
        // the name and ignores case. Ana Ruiz is filtered out, which leaves a count of 1.
        completer->setCompletionPrefix(QStringLiteral("pérez"));
        QCOMPARE(completer->completionCount(), 1);
        QCOMPARE(completer->currentCompletion(), QStringLiteral("Luis Pérez"));
    }
};

VELTO_TEST(NewFollowUpTest)
#include "tst_new_follow_up.moc"
