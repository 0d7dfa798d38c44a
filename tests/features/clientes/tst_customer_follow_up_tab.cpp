/*
 * Opens a customer's "Seguimiento" tab over a test store and checks what its buttons, lines and
 * switches show and save. TabScene stores the customer first and leaves the opening to the test,
 * so opportunities and reminders can be put in beforehand. From there a test clicks in the tab,
 * reads the record back from the store and compares the lines, which follow the store's changes.
 * Where dates are shown or limited by today, a ScopedNow has to stand before the scene is built.
 */
#include "core/clock.h"
#include "detalle_scene.h"
#include "features/clientes/detalle/customer_follow_up_tab.h"
#include "features/seguimientos/new_follow_up_dialog.h"
#include "support/grouped_test.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "widgets/icon_glyph.h"
#include "widgets/message_bar.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/toggle_switch.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using test::DetalleScene;
using test::storedCustomer;

namespace {

// Noon, local time. Records are dated from this instant, and the texts expected below follow from
// it: a reminder due in 2 hours reads "13 dic 2026 14:00".
const DateTime tabNow = DateTime::local(2026, 12, 13, 12, 0);

// The built-in stage and the stage's id are given apart because they can disagree: a record may
// have a stage and no id, or an id that no stored stage has. The creation date is three days
// before tabNow unless the caller changes it.
SalesOpportunity opportunityOf(const QString& id, const QString& title, OpportunityStage stage,
                               std::optional<QString> stageId) {
    SalesOpportunity opportunity;
    opportunity.id = id;
    opportunity.customerId = QStringLiteral("c-ana");
    opportunity.title = title;
    opportunity.createdAt = tabNow.addDays(-3);
    opportunity.stage = stage;
    opportunity.stageId = std::move(stageId);
    return opportunity;
}

// Hours may be negative for a reminder already past: -20 gives 12 December at 16:00. They are
// widened to qint64 before being multiplied into seconds.
CustomerFollowUp reminderOf(const QString& id, const QString& title, FollowUpStatus status, int hours) {
    CustomerFollowUp followUp;
    followUp.id = id;
    followUp.customerId = QStringLiteral("c-ana");
    followUp.title = title;
    followUp.status = status;
    followUp.channel = ContactChannel::email;
    followUp.dueAt = tabNow.addSeconds(qint64(hours) * 3600);
    return followUp;
}

struct TabScene : DetalleScene {
    // Pass std::nullopt for a customer without a phone. The business name is set because the
    // WhatsApp greeting quotes it.
    explicit TabScene(std::optional<QString> phone = QStringLiteral("3312345678"), QSize window = {1366, 768})
        : DetalleScene(window) {
        store().setBusinessName(QStringLiteral("Panadería Sol"));
        store().saveCustomer(storedCustomer("c-ana", "Ana Ruiz", std::move(phone)));
    }
    // Call it after the records a test needs at the start are saved. The openers stand in for the
    // pages that the tab would open; the cast gives null if the tab shown is of another class.
    CustomerFollowUpTab* openTab(ClienteDetalleOpeners openers = {}) {
        open(QStringLiteral("c-ana"), std::move(openers));
        return qobject_cast<CustomerFollowUpTab*>(showTab(QStringLiteral("Seguimiento")));
    }
    // Looked up at each call, so a read after a save sees what is stored now. Tests that change
    // the customer take a copy and save that.
    const Customer& ana() { return *store().customerById(QStringLiteral("c-ana")); }
    QStringList shownLines(const QString& prefix) { return lines(detail(), prefix); }
};

} // namespace

// Each scene is local to its test function, so stores, windows and recorded links do not carry
// over from one data row to the next.
class CustomerFollowUpTabTest : public QObject {
    Q_OBJECT

private slots:
    void whatsAppNeedsAPhoneAndConsent_data() {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("doNotContact");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("phone") << true << false << true;
        QTest::newRow("no phone") << false << false << false;
        // A phone is not enough: with it present, the customer's refusal alone disables the
        // button.
        QTest::newRow("do not contact") << true << true << false;
    }
    void whatsAppNeedsAPhoneAndConsent() {
        QFETCH(bool, phone);
        QFETCH(bool, doNotContact);
        QFETCH(bool, enabled);
        TabScene scene(phone ? std::optional(QStringLiteral("3312345678")) : std::nullopt);
        Customer ana = scene.ana();
        ana.doNotContact = doNotContact;
        scene.store().saveCustomer(ana);
        CustomerFollowUpTab* tab = scene.openTab();
        QCOMPARE(tab->whatsAppButton()->isEnabled(), enabled);
        // Only the "do not contact" row goes on: its button starts disabled, so lifting the
        // refusal has something to change.
        if (!doNotContact)
            return;
        // "No contactar" off: the save reloads the store and the button follows at once.
        QTest::mouseClick(tab->permission(QStringLiteral("doNotContact")), Qt::LeftButton);
        QVERIFY(!scene.ana().doNotContact);
        QVERIFY(tab->whatsAppButton()->isEnabled());
        QTest::mouseClick(tab->whatsAppButton(), Qt::LeftButton);
        // The platform fixture records the link instead of leaving the app, so its address can be
        // compared.
        QCOMPARE(scene.fixture.platform.openedUrls.size(), size_t(1));
        // Compared in encoded form, as accents and "¿" must travel as UTF-8 percent codes: "í"
        // becomes %C3%AD. Only the end is checked, from the phone number on, with the customer's
        // and the business's names filled into the greeting.
        QVERIFY(scene.fixture.platform.openedUrls.front()
                    .toString(QUrl::FullyEncoded)
                    .endsWith(QStringLiteral(
                        "/3312345678?text=Hola%20Ana%20Ruiz%2C%20soy%20el%20asistente%20de%20"
                        "Panader%C3%ADa%20Sol.%20%C2%BFC%C3%B3mo%20podemos%20ayudarte%20hoy%3F")));
    }

    void theOpportunitiesNameTheirStage() {
        const ScopedNow fixed(tabNow);
        TabScene scene;
        // This one has neither amount nor next action, so its line ends at the stage; the next has
        // both, and they are joined to the stage by " · ".
        SalesOpportunity plain =
            opportunityOf("o-1", "Pastel de boda", OpportunityStage::proposal, "proposal");
        SalesOpportunity priced =
            opportunityOf("o-2", "Mesa de postres", OpportunityStage::deciding, "deciding");
        priced.estimatedAmount = 1500;
        priced.currency = MoneyCurrency::usd;
        priced.nextActionAt = DateTime::local(2026, 12, 15, 10, 0);
        SalesOpportunity orphan = opportunityOf("o-3", "Galletas", OpportunityStage::toContact, "s-borrada");
        orphan.createdAt = tabNow.addDays(-1);
        for (const SalesOpportunity& opportunity : {plain, priced})
            scene.store().saveOpportunity(opportunity);
        // The store saves no opportunity on a stage it lacks: one written before its stage was removed.
        scene.fixture.put(QStringLiteral("sales_opportunities"), orphan.id, orphan.toMap());
        // The record was put into the table behind the store's back, so the store has to read
        // again before the tab can list it.
        scene.store().reload();
        scene.openTab();
        const QStringList shown = scene.shownLines(QStringLiteral("opportunity-"));
        QCOMPARE(shown.size(), 3);
        // Looked for anywhere in the list: this test does not fix the order of the lines.
        QVERIFY(shown.contains(QStringLiteral("Pastel de boda | Propuesta enviada")));
        QVERIFY(shown.contains(
            QStringLiteral("Mesa de postres | Está decidiendo · US$1,500.00 · 15 dic 2026 10:00")));
        // The id decides, not the built-in stage: the record still says toContact, yet the line
        // does not fall back to "Por contactar".
        QVERIFY(shown.contains(QStringLiteral("Galletas | Etapa no disponible")));
    }

    // Choosing the stage a record already has must not be skipped as no change, because the record
    // may lack the stage's id and this choice is what writes it.
    void theStageMenuMovesEvenToTheSameStage() {
        TabScene scene;
        // A record that knows only its built-in stage.
        scene.store().saveOpportunity(
            opportunityOf("o-1", "Pastel de boda", OpportunityStage::proposal, std::nullopt));
        scene.openTab();
        // A line's object name is its kind followed by the record's id, which is how the tests
        // reach one line among several.
        auto* line = scene.detail()->findChild<DetailLine*>(QStringLiteral("opportunity-o-1"));
        QMenu* menu = line->findChild<QToolButton*>(QStringLiteral("stageMenu"))->menu();
        QStringList names;
        for (const QAction* entry : menu->actions())
            names.append(entry->text());
        QCOMPARE(names, QStringList({"Por contactar", "Ya hablamos", "Propuesta enviada", "Está decidiendo",
                                     "Compró", "Por ahora no"}));
        // Entry 2 is "Propuesta enviada", the stage the record is already on. Its id was empty
        // before and must be "proposal" afterwards.
        menu->actions().at(2)->trigger();
        QVERIFY(scene.store().opportunitiesForCustomer("c-ana").front().stageId ==
                QStringLiteral("proposal"));
    }

    void aStageArchivedMeanwhileIsRefusedWithItsText() {
        TabScene scene;
        std::vector<OpportunityStageDefinition> stages = OpportunityStageDefinition::defaults();
        // Goes in after the four stages up to "Está decidiendo" and before "Compró", so it is
        // entry 4 both in this vector and in the menu.
        stages.insert(stages.begin() + 4, {QStringLiteral("s-vip"), QStringLiteral("Cliente VIP"),
                                           OpportunityStage::deciding, true});
        scene.store().saveOpportunityStages(stages);
        scene.store().saveOpportunity(
            opportunityOf("o-1", "Pastel de boda", OpportunityStage::proposal, "proposal"));
        scene.openTab();
        auto* line = scene.detail()->findChild<DetailLine*>(QStringLiteral("opportunity-o-1"));
        // The entry is taken while the stage is active and triggered after it is archived, as with
        // a menu left open. No events run in between, so the menu's deferred deletion, if the
        // lines are rebuilt, cannot take it away first.
        QAction* vip = line->findChild<QToolButton*>(QStringLiteral("stageMenu"))->menu()->actions().at(4);
        QCOMPARE(vip->text(), QStringLiteral("Cliente VIP"));
        // Archiving keeps the stage in the list with its flag off; it is not removed. The check
        // therefore has to look at the flag and not just for the id.
        stages[4].active = false;
        scene.store().saveOpportunityStages(stages);
        vip->trigger();
        // The refusal leaves the opportunity where it was, and the message tells the user why.
        QVERIFY(scene.store().opportunitiesForCustomer("c-ana").front().stageId ==
                QStringLiteral("proposal"));
        QCOMPARE(MessageBar::of(scene.detail())->currentText(),
                 QStringLiteral("La etapa ya no está disponible."));
    }

    void onlyAPendingReminderIsMarkedDone() {
        const ScopedNow fixed(tabNow);
        TabScene scene;
        scene.store().saveFollowUp(reminderOf("f-1", "Enviar cotización", FollowUpStatus::pending, 2));
        scene.store().saveFollowUp(reminderOf("f-2", "Llamada cancelada", FollowUpStatus::cancelled, 1));
        scene.openTab();
        // The earlier due time comes first: f-2 at 13:00 stands above f-1 at 14:00 although it was
        // saved second. A cancelled reminder stays listed.
        QCOMPARE(scene.shownLines(QStringLiteral("followUp-")),
                 QStringList({"Llamada cancelada | Correo · 13 dic 2026 13:00",
                              "Enviar cotización | Correo · 13 dic 2026 14:00"}));
        // Finds the line afresh at each call, because a save replaces the lines and a kept pointer
        // would dangle. The line itself must exist; only the widget inside it may come back null,
        // which is how a missing button is checked.
        const auto part = [&scene](const char* line, const char* name) {
            return scene.detail()
                ->findChild<DetailLine*>(QString::fromLatin1(line))
                ->findChild<QWidget*>(QString::fromLatin1(name));
        };
        // A cancelled reminder cannot be marked done, so it has no button, and it keeps the clock
        // icon instead of the tick.
        QVERIFY(part("followUp-f-2", "followUpDone") == nullptr);
        QCOMPARE(static_cast<IconGlyph*>(part("followUp-f-2", "followUpIcon"))->name(),
                 QStringLiteral("schedule"));
        test::saveShots(*scene.app, QStringLiteral("cliente-seguimiento-recordatorios"));
        QTest::mouseClick(static_cast<QToolButton*>(part("followUp-f-1", "followUpDone")), Qt::LeftButton);
        // The lines it replaced go once the click is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // back() is f-1, the later of the two; the button disappears with the status, so a
        // reminder cannot be marked twice.
        QCOMPARE(scene.store().followUpsForCustomer("c-ana").back().status, FollowUpStatus::done);
        QVERIFY(part("followUp-f-1", "followUpDone") == nullptr);
        QCOMPARE(static_cast<IconGlyph*>(part("followUp-f-1", "followUpIcon"))->name(),
                 QStringLiteral("check_circle"));
    }

    // The tab must not save the copy of the customer it was opened with: that would write the old
    // points over the 120 earned since. Each preference is therefore checked together with the
    // points.
    void thePreferencesSaveTheStoredRecordWithOneFieldChanged() {
        TabScene scene;
        CustomerFollowUpTab* tab = scene.openTab();
        QCOMPARE(tab->channelBox()->currentText(), QStringLiteral("WhatsApp"));
        QVERIFY(!tab->permission(QStringLiteral("allowOffers"))->isChecked());
        // Points earned at the till while the tab stays open.
        Customer earned = scene.ana();
        earned.loyaltyPoints = 120;
        scene.store().saveCustomer(earned);

        QTest::mouseClick(tab->permission(QStringLiteral("allowOffers")), Qt::LeftButton);
        QVERIFY(scene.ana().allowOffers);
        QCOMPARE(scene.ana().loyaltyPoints, qint64(120));
        // Setting the index from code does not emit activated(), which Qt keeps for a user's
        // choice, so the test emits it. Entry 2 is the phone.
        tab->channelBox()->setCurrentIndex(2);
        emit tab->channelBox()->activated(2);
        QCOMPARE(scene.ana().preferredChannel, ContactChannel::phone);
        // The second preference must not undo the first: the switch turned on above is still on
        // after the channel is saved.
        QVERIFY(scene.ana().allowOffers);
        QCOMPARE(scene.ana().loyaltyPoints, qint64(120));
    }

    void theBirthdayPickerStartsIn1990AndKeepsWhatChangedMeanwhile() {
        const ScopedNow fixed(tabNow);
        TabScene scene;
        CustomerFollowUpTab* tab = scene.openTab();
        QCOMPARE(tab->birthdayLine()->subtitle(), QStringLiteral("Sin registrar"));
        QTest::mouseClick(tab->birthdayLine(), Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* picker = scene.app->findChild<DatePickerDialog*>();
        QVERIFY(picker != nullptr);
        // With no birthday stored the calendar opens on 1 January 1990. The last day allowed is
        // today, which is why the clock is fixed: tabNow makes it 13 December 2026.
        QCOMPARE(picker->calendar()->selectedDate(), QDate(1990, 1, 1));
        QCOMPARE(picker->calendar()->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2026, 12, 13));
        // Saved while the picker is open. Accepting it must change the birthday on the record as
        // it is then, or the 75 points would be lost.
        Customer earned = scene.ana();
        earned.loyaltyPoints = 75;
        scene.store().saveCustomer(earned);
        QVERIFY(test::clickCalendarDay(*picker->calendar(), QDate(1988, 5, 20)));
        QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(scene.ana().birthday->date(), QDate(1988, 5, 20));
        QCOMPARE(scene.ana().loyaltyPoints, qint64(75));
        // The line leaves out the year, but the weekday is that of the birth date itself: 20 May
        // 1988 was a Friday.
        QCOMPARE(tab->birthdayLine()->subtitle(), QStringLiteral("viernes 20 may"));
    }

    void theQuickActionsOpenTheEditorAndTheReminder() {
        const ScopedNow fixed(tabNow);
        TabScene scene;
        scene.store().saveOpportunity(
            opportunityOf("o-1", "Pastel de boda", OpportunityStage::proposal, "proposal"));
        QStringList asked;
        // These openers only note what they were asked for. The flag tells a quick opportunity
        // from a full one: the tab's button passes false, which is noted as "c-ana new".
        CustomerFollowUpTab* tab = scene.openTab(
            {.opportunity = [&asked](QWidget&, const Customer& customer,
                                     bool quick) { asked.append(customer.id + (quick ? " quick" : " new")); },
             .editOpportunity =
                 [&asked](QWidget&, const SalesOpportunity& opportunity) {
                     asked.append(QStringLiteral("edit ") + opportunity.id);
                 }});
        QTest::mouseClick(tab->findChild<QPushButton*>(QStringLiteral("tabNewOpportunity")), Qt::LeftButton);
        // The line as a whole is the way to edit; the stage menu inside it is a separate button.
        QTest::mouseClick(scene.detail()->findChild<DetailLine*>(QStringLiteral("opportunity-o-1")),
                          Qt::LeftButton);
        QCOMPARE(asked, QStringList({"c-ana new", "edit o-1"}));

        QTest::mouseClick(tab->reminderButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* dialog = scene.app->findChild<NewFollowUpDialog*>();
        QVERIFY(dialog != nullptr);
        // The dialog comes with the customer already chosen, so a reminder started here need not
        // ask for whom it is.
        QCOMPARE(dialog->customerBox()->currentText(), QStringLiteral("Ana Ruiz"));
        dialog->reject();
        QCoreApplication::processEvents();
        // processEvents() called from here does not carry out deferred deletions. Without this the
        // search below could find the dialog just rejected instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // "Recordar" in the title bar asks for the same customer.
        QTest::mouseClick(scene.detail()->actions()->findChild<QPushButton*>(QStringLiteral("detailRemind")),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        dialog = scene.app->findChild<NewFollowUpDialog*>();
        QVERIFY(dialog != nullptr && dialog->isVisible());
        QCOMPARE(dialog->customerBox()->currentText(), QStringLiteral("Ana Ruiz"));
    }

    void theScreens_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    // Takes a picture at a wide and a small window size, with a priced opportunity and both a
    // pending and a done reminder in view. The fixed clock keeps the dates the same from run to
    // run.
    void theScreens() {
        QFETCH(QSize, window);
        const ScopedNow fixed(tabNow);
        TabScene scene(QStringLiteral("3312345678"), window);
        SalesOpportunity priced =
            opportunityOf("o-2", "Mesa de postres", OpportunityStage::deciding, "deciding");
        priced.estimatedAmount = 2450;
        priced.nextActionAt = DateTime::local(2026, 12, 15, 10, 0);
        scene.store().saveOpportunity(priced);
        scene.store().saveFollowUp(reminderOf("f-1", "Enviar cotización", FollowUpStatus::pending, 2));
        scene.store().saveFollowUp(reminderOf("f-2", "Confirmar sabor", FollowUpStatus::done, -20));
        scene.openTab({.opportunity = [](QWidget&, const Customer&, bool) {}});
        test::saveShots(*scene.app,
                        QStringLiteral("cliente-seguimiento-%1x%2").arg(window.width()).arg(window.height()));
    }
};

VELTO_TEST(CustomerFollowUpTabTest)
#include "tst_customer_follow_up_tab.moc"
