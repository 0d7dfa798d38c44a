/*
 * Runs the customer editor from opening to saving and compares the form with the customer the
 * store ends up with. The tests fill fields found by object name, press the save button and read
 * the store; a successful save also closes the editor, so widget pointers are fetched anew after
 * reopening. Some tests fix the clock or the source of ids, since new customers and the date
 * picker depend on them. The pickers answer through the event loop, so their results are waited
 * for. What the user did not touch, including data the form does not show, is expected to come
 * through a save unchanged, apart from the prospect mark.
 */
#include "app/wheel_guard.h"
#include "clientes_scene.h"
#include "core/clock.h"
#include "core/ids.h"
#include "quarnel/api/errors.h"
#include "support/grouped_test.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/pickers/time_picker_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QUuid>
#include <QWheelEvent>
#include <QtTest>

using namespace velto;
using test::storedCustomer;

namespace {

// The list scene with shortcuts for the form. field, type and save work on the current editor, so
// they are valid only between open and a successful save, after which editor() is null.
struct EditorScene : test::ClientesScene {
    // Without an id the form is for a new customer. The events are processed so that the page is
    // shown and has its focus before a test looks at it.
    CustomerEditorPage* open(const std::optional<QString>& id = std::nullopt) {
        CustomerEditorPage* page = showCustomerEditor(page_(), store(), id);
        QCoreApplication::processEvents();
        return page;
    }
    ClientesPage& page_() { return page(); }
    QLineEdit* field(const char* name) { return editor()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Replaces the whole text at once without key events. Qt emits textChanged for this but not
    // textEdited, so the form has to work without the latter.
    void type(const char* name, const QString& text) { field(name)->setText(text); }
    void save() { QTest::mouseClick(editor()->saveButton(), Qt::LeftButton); }
    // Points into the store and is null for an unknown id. Take a copy where the customer is to be
    // changed or has to outlast a reload.
    const Customer* customer(const QString& id) { return store().customerById(id); }
    const std::vector<Customer>& customers() { return store().lists().customers; }
};

// A customer with what the form does not show.
Customer richCustomer() {
    // Values that differ from those of a new customer, such as 120 points and version 7, so that a
    // form building the customer from scratch would be noticed.
    Customer customer = storedCustomer("c-7", "Olga Reyes", QStringLiteral("3311112222"));
    customer.loyaltyPoints = 120;
    customer.defaultPriceListId = QStringLiteral("mayoreo");
    CustomerProductPriceRule rule;
    rule.itemId = QStringLiteral("item-1");
    rule.kind = CustomerPriceRuleKind::discountPercent;
    rule.discountPercent = 10;
    customer.productPriceRules = {rule};
    customer.serverVersion = 7;
    customer.isProspect = true;
    return customer;
}

// What a field of the stored customer reads: "absent" for none.
QString storedField(const Customer& customer, const QString& field) {
    // Maps the object name of a field to the member it is stored in. The optional keeps an absent
    // value ("absent") apart from a stored empty text. An unknown name makes at() throw.
    const std::map<QString, std::optional<QString>> fields{
        {"customerName", customer.name},
        {"customerPhone", customer.phone},
        {"customerEmail", customer.email},
        {"customerAddress1", customer.addressLine1},
        {"customerAddress2", customer.addressLine2},
        {"customerColony", customer.neighborhood},
        {"customerCity", customer.city},
        {"customerState", customer.state},
        {"customerCountry", customer.country},
        {"customerRfc", customer.rfc},
        {"customerLegalName", customer.legalName},
        {"customerZip", customer.fiscalZip},
    };
    return fields.at(field).value_or(QStringLiteral("absent"));
}

} // namespace

// The tests save through the button, as a user does, and then look at the store instead of at the
// editor's internals.
class CustomerEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Logging rules hold for the whole process, so they are reset after each test function to keep
    // one test from affecting the next.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void aBlankNameIsRefusedAndNothingStored() {
        EditorScene scene;
        scene.open();
        QCOMPARE(scene.topTitle(), QStringLiteral("Nuevo cliente"));
        QVERIFY(scene.field("customerName")->hasFocus());
        // Blanks alone count as no name, since the text is trimmed before it is checked.
        scene.type("customerName", QStringLiteral("   "));
        scene.type("customerPhone", QStringLiteral("3312345678"));
        scene.save();
        QCOMPARE(scene.app->messages().currentText(), QStringLiteral("Escribe el nombre del cliente"));
        QVERIFY(scene.customers().empty());
        // After the refusal the form stays open with its texts, and the button is enabled again so
        // that the user can correct the name and save.
        QVERIFY(scene.editor() != nullptr);
        QVERIFY(scene.editor()->saveButton()->isEnabled());
        QCOMPARE(scene.field("customerPhone")->text(), QStringLiteral("3312345678"));
    }

    // Optional fields left blank are stored as absent, not as empty text. The country is the
    // exception and falls back to MEX.
    void typedTextsAreStoredTrimmed_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name") << "customerName"
                              << "  Ana López  " << QStringLiteral("Ana López");
        QTest::newRow("phone") << "customerPhone"
                               << " 33 3615 2048 "
                               << "33 3615 2048";
        QTest::newRow("empty e-mail is absent") << "customerEmail"
                                                << "   "
                                                << "absent";
        QTest::newRow("street") << "customerAddress1"
                                << " Av. Juárez 10 " << QStringLiteral("Av. Juárez 10");
        QTest::newRow("empty reference is absent") << "customerAddress2"
                                                   << ""
                                                   << "absent";
        QTest::newRow("colony") << "customerColony"
                                << "Centro "
                                << "Centro";
        QTest::newRow("city") << "customerCity"
                              << " Guadalajara"
                              << "Guadalajara";
        QTest::newRow("state") << "customerState"
                               << " Jalisco "
                               << "Jalisco";
        QTest::newRow("country in lower case") << "customerCountry"
                                               << " mex "
                                               << "MEX";
        QTest::newRow("empty country") << "customerCountry"
                                       << ""
                                       << "MEX";
        QTest::newRow("other country") << "customerCountry"
                                       << "usa"
                                       << "USA";
        // Trimming touches only the ends: the blanks inside stay while the letters are raised to
        // upper case.
        QTest::newRow("rfc upper case, inner blank kept") << "customerRfc"
                                                          << " lopa 800101 ab1 "
                                                          << "LOPA 800101 AB1";
        QTest::newRow("empty rfc is absent") << "customerRfc"
                                             << "  "
                                             << "absent";
        QTest::newRow("legal name") << "customerLegalName"
                                    << " Ana López S.A. " << QStringLiteral("Ana López S.A.");
        QTest::newRow("postal code") << "customerZip"
                                     << " 44100 "
                                     << "44100";
    }
    void typedTextsAreStoredTrimmed() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        EditorScene scene;
        scene.open();
        // A name is required, so rows about other fields need one or the save would be refused.
        if (field != "customerName")
            scene.type("customerName", QStringLiteral("Ana"));
        // The temporary byte array lives until the end of this statement, long enough for the
        // field to be looked up by its name.
        scene.type(field.toLatin1().constData(), typed);
        scene.save();
        QCOMPARE(scene.customers().size(), size_t(1));
        QCOMPARE(storedField(scene.customers().front(), field), stored);
        // The closed editor is the sign of an accepted save, and it must be gone as soon as the
        // click returns.
        QVERIFY(scene.editor() == nullptr);
    }

    void aNewCustomerTakesTheDefaults() {
        EditorScene scene;
        // The clock stands still until the end of the test, so the start of the relationship can
        // be compared exactly. It is set before the form opens and covers the save as well.
        const ScopedNow fixed(DateTime::local(2026, 5, 4, 12, 30));
        scene.open();
        scene.type("customerName", QStringLiteral("Ana"));
        scene.editor()
            ->findChild<QPlainTextEdit*>(QStringLiteral("customerNotes"))
            ->setPlainText(QStringLiteral("  Prefiere tarde \n"));
        scene.save();
        const Customer& saved = scene.customers().front();
        // Parsing gives a null UUID for text that is not one, so this checks the form of the id
        // without knowing its value.
        QVERIFY(!QUuid::fromString(saved.id).isNull());
        QCOMPARE(saved.notes, std::optional<QString>(QStringLiteral("Prefiere tarde")));
        QCOMPARE(saved.taxRegime, std::optional<QString>(QStringLiteral("616")));
        QCOMPARE(saved.cfdiUse, std::optional<QString>(QStringLiteral("S01")));
        QCOMPARE(saved.preferredChannel, ContactChannel::whatsapp);
        // Messages about appointments and the service chat start allowed; offers and special
        // moments have to be switched on by hand.
        QVERIFY(saved.allowAppointmentMessages && saved.allowServiceChat);
        QVERIFY(!saved.allowOffers && !saved.allowSpecialMoments && !saved.doNotContact);
        QCOMPARE(saved.loyaltyPoints, 0);
        QCOMPARE(saved.serverVersion, 0);
        QCOMPARE(saved.relationshipStartedAt, DateTime::local(2026, 5, 4, 12, 30));
        QVERIFY(!saved.birthday);
    }

    void choicesAndSwitchesAreStored() {
        EditorScene scene;
        scene.open();
        scene.type("customerName", QStringLiteral("Ana"));
        auto* channel = scene.editor()->findChild<QComboBox*>(QStringLiteral("customerChannel"));
        QCOMPARE(channel->currentText(), QStringLiteral("WhatsApp"));
        channel->setCurrentIndex(2);
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user. It is emitted by hand so that the form takes this as a pick.
        emit channel->activated(2);
        auto* use = scene.editor()->findChild<QComboBox*>(QStringLiteral("customerCfdiUse"));
        QCOMPARE(use->count(), 24);
        QCOMPARE(use->currentText(), QStringLiteral("S01 Sin efectos fiscales"));
        // The entry is looked up by its code, so the test does not depend on the order of the
        // catalogue.
        const int g03 = use->findData(QStringLiteral("G03"));
        use->setCurrentIndex(g03);
        emit use->activated(g03);
        // Each click flips a switch: offers and do-not-contact go from off to on, the service chat
        // from on to off.
        for (const char* name : {"customerOffers", "customerDoNotContact", "customerServiceChat"})
            QTest::mouseClick(scene.editor()->findChild<QAbstractButton*>(QString::fromLatin1(name)),
                              Qt::LeftButton);
        scene.save();
        const Customer& saved = scene.customers().front();
        QCOMPARE(saved.preferredChannel, ContactChannel::phone);
        QCOMPARE(saved.cfdiUse, std::optional<QString>(QStringLiteral("G03")));
        QVERIFY(saved.allowOffers && saved.doNotContact && !saved.allowServiceChat);
        // The two switches nobody clicked keep their defaults, one on and one off.
        QVERIFY(saved.allowAppointmentMessages && !saved.allowSpecialMoments);
    }

    void scrollingPastTheDropDownsChangesNoChoice() {
        // The application's guard, as the program installs it.
        WheelGuard guard;
        qApp->installEventFilter(&guard);
        EditorScene scene;
        scene.open();
        auto* regime = scene.editor()->findChild<QComboBox*>(QStringLiteral("customerRegime"));
        const QPoint centre = regime->rect().center();
        // One notch downwards (-120), which an unguarded drop-down would take as a step to the
        // next entry.
        QWheelEvent wheel(centre, regime->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(regime, &wheel);
        QCOMPARE(regime->currentData().toString(), QStringLiteral("616"));
        QCOMPARE(scene.editor()->taxRegime(), QStringLiteral("616"));
        // Tried again with the focus on the drop-down, because a guard that looked only at focus
        // would let this one through.
        regime->setFocus();
        QCoreApplication::sendEvent(regime, &wheel);
        QCOMPARE(regime->currentData().toString(), QStringLiteral("616"));
        // The shown entry and the form's own value are checked separately, since the form can hold
        // a code that the drop-down does not show.
        QCOMPARE(scene.editor()->taxRegime(), QStringLiteral("616"));
    }

    void aRegimeOutsideTheCatalogueShows616AndSavesItsOwnCode() {
        EditorScene scene;
        Customer odd = storedCustomer("c-1", "Ana");
        // An empty text is stored here, not an absent value, and the save has to keep that
        // difference.
        odd.taxRegime = QString();
        odd.cfdiUse = QStringLiteral("X99");
        scene.store().saveCustomer(odd);
        scene.open(QStringLiteral("c-1"));
        auto* regime = scene.editor()->findChild<QComboBox*>(QStringLiteral("customerRegime"));
        QCOMPARE(regime->count(), 22);
        QCOMPARE(regime->currentData().toString(), QStringLiteral("616"));
        QCOMPARE(regime->currentText(), QStringLiteral("616 Sin obligaciones fiscales"));
        QCOMPARE(scene.editor()
                     ->findChild<QComboBox*>(QStringLiteral("customerCfdiUse"))
                     ->currentData()
                     .toString(),
                 QStringLiteral("S01"));
        scene.save();
        QCOMPARE(scene.customer("c-1")->taxRegime, std::optional<QString>(QString()));
        QCOMPARE(scene.customer("c-1")->cfdiUse, std::optional<QString>(QStringLiteral("X99")));

        // The save closed the first form, so the form is opened again and the drop-down looked up
        // anew; the old pointer belongs to the closed page.
        scene.open(QStringLiteral("c-1"));
        regime = scene.editor()->findChild<QComboBox*>(QStringLiteral("customerRegime"));
        const int resico = regime->findData(QStringLiteral("626"));
        regime->setCurrentIndex(resico);
        // Now the user does choose, and the picked code 626 replaces the odd one.
        emit regime->activated(resico);
        scene.save();
        QCOMPARE(scene.customer("c-1")->taxRegime, std::optional<QString>(QStringLiteral("626")));
    }

    void whatTheFormDoesNotShowSurvivesAndAProspectBecomesACustomer() {
        EditorScene scene;
        const Customer rich = richCustomer();
        scene.store().saveCustomer(rich);
        // The store takes every save as a customer; the prospect is put back as the cloud would bring it.
        Customer prospect = *scene.customer("c-7");
        prospect.isProspect = true;
        // Written underneath the store, past saveCustomer, which would clear the mark again. The
        // store knows nothing of it until reload.
        scene.fixture.put(QStringLiteral("customers"), prospect.id, prospect.toMap());
        scene.store().reload();
        // Makes sure the customer really starts as a prospect; otherwise the check after the save
        // would prove nothing.
        QVERIFY(scene.customer("c-7")->isProspect);

        scene.open(QStringLiteral("c-7"));
        QCOMPARE(scene.topTitle(), QStringLiteral("Cliente"));
        QCOMPARE(scene.field("customerName")->text(), QStringLiteral("Olga Reyes"));
        scene.type("customerCity", QStringLiteral("Zapopan"));
        scene.save();
        // One edited field goes through the form; the points, price list, price rules and version
        // must come from the stored customer, not from the defaults of a new one.
        const Customer& saved = *scene.customer("c-7");
        QCOMPARE(saved.city, std::optional<QString>(QStringLiteral("Zapopan")));
        QCOMPARE(saved.loyaltyPoints, 120);
        QCOMPARE(saved.defaultPriceListId, std::optional<QString>(QStringLiteral("mayoreo")));
        QCOMPARE(saved.productPriceRules, rich.productPriceRules);
        QCOMPARE(saved.serverVersion, 7);
        QCOMPARE(saved.relationshipStartedAt, rich.relationshipStartedAt);
        // The one hidden value that does change: saving in this form turns the prospect into a
        // customer.
        QVERIFY(!saved.isProspect);
        // Still one customer, so the save replaced c-7 by its id instead of adding a second entry.
        QCOMPARE(scene.customers().size(), size_t(1));
    }

    void theBirthdayIsPickedAtLocalMidnightAndCanBeRemoved() {
        EditorScene scene;
        // Fixes today, on which the latest date of the calendar depends.
        const ScopedNow fixed(DateTime::local(2026, 5, 4, 12, 30));
        scene.store().saveCustomer(storedCustomer("c-1", "Ana"));
        scene.open(QStringLiteral("c-1"));
        auto* birthday = scene.editor()->findChild<QLabel*>(QStringLiteral("customerBirthday"));
        auto* clear = scene.editor()->findChild<IconButton*>(QStringLiteral("customerBirthdayClear"));
        QCOMPARE(birthday->text(), QStringLiteral("Sin registrar"));
        QVERIFY(!clear->isVisible());

        QTest::mouseClick(scene.editor()->findChild<IconButton*>(QStringLiteral("customerBirthdayPick")),
                          Qt::LeftButton);
        auto* dialog = scene.app->findChild<DatePickerDialog*>();
        // The null check comes first so that the wait never runs on a missing dialog. The wait
        // gives the dialog time to appear before it is used.
        QVERIFY(dialog != nullptr && QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
        QCalendarWidget* calendar = dialog->calendar();
        // Without a birthday the calendar opens on 1 January 1996. It reaches from 1900 to the
        // fixed today, so a birthday in the future cannot be picked.
        QCOMPARE(calendar->selectedDate(), QDate(1996, 1, 1));
        QCOMPARE(calendar->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2026, 5, 4));
        QStringList texts;
        // The title is looked for among the texts of all labels in the dialog, so the test does
        // not depend on which label carries it.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("Fecha de nacimiento")));
        QVERIFY(test::clickCalendarDay(*calendar, QDate(1985, 3, 7)));
        test::saveShots(*dialog, QStringLiteral("clientes-date-picker"));
        QTest::mouseClick(dialog->acceptButton(), Qt::LeftButton);
        // Retried, because the form gets the answer through the event loop after the dialog is
        // accepted. Saving earlier could miss the date.
        QTRY_COMPARE(birthday->text(), QStringLiteral("07/03/1985"));
        QVERIFY(clear->isVisible());
        scene.save();
        // The stored value is a point in time, not a bare date, so it is compared with the start
        // of that day in local time.
        QCOMPARE(scene.customer("c-1")->birthday, std::optional<DateTime>(DateTime::local(1985, 3, 7)));

        scene.open(QStringLiteral("c-1"));
        // The label of the first form went with it; this one belongs to the reopened form and
        // shows that the date was read back from the store.
        birthday = scene.editor()->findChild<QLabel*>(QStringLiteral("customerBirthday"));
        QCOMPARE(birthday->text(), QStringLiteral("07/03/1985"));
        QTest::mouseClick(scene.editor()->findChild<IconButton*>(QStringLiteral("customerBirthdayClear")),
                          Qt::LeftButton);
        // Removing the date asks nothing, so the label changes at once and no waiting is needed.
        QCOMPARE(birthday->text(), QStringLiteral("Sin registrar"));
        scene.save();
        QVERIFY(!scene.customer("c-1")->birthday);
    }

    void cancellingThePickerChangesNothing() {
        EditorScene scene;
        scene.open();
        QTest::mouseClick(scene.editor()->findChild<IconButton*>(QStringLiteral("customerBirthdayPick")),
                          Qt::LeftButton);
        auto* dialog = scene.app->findChild<DatePickerDialog*>();
        QVERIFY(dialog != nullptr && QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
        // A date is selected first, so the test shows that a selection without acceptance is
        // dropped.
        dialog->calendar()->setSelectedDate(QDate(1990, 6, 1));
        dialog->reject();
        // Gives the waiting form the chance to handle the answer; without it the checks could pass
        // before anything had a chance to change.
        QCoreApplication::processEvents();
        QVERIFY(!scene.editor()->birthday());
        QCOMPARE(scene.editor()->findChild<QLabel*>(QStringLiteral("customerBirthday"))->text(),
                 QStringLiteral("Sin registrar"));
    }

    void theTimePickerGivesWholeMinutes() {
        EditorScene scene;
        // The outer optional tells whether the picker has answered yet, the inner one is the
        // answer itself.
        std::optional<std::optional<QTime>> answer;
        // The scene and the answer are passed as parameters, not captured: the lambda object is
        // gone at the end of this statement while the coroutine still waits, and captures would
        // dangle. The references point to locals that live until the end of the test.
        [](QWidget& context, auto& answer) -> QCoro::Task<> {
            answer = co_await pickTime(context, QStringLiteral("Hora de la cita"), QTime(9, 30, 45));
        }(scene.page(), answer);
        auto* dialog = scene.app->findChild<TimePickerDialog*>();
        QVERIFY(dialog != nullptr && QTest::qWaitFor([dialog] { return dialog->isVisible(); }));
        QCOMPARE(dialog->timeField()->displayFormat(), QStringLiteral("HH:mm"));
        // The 45 seconds of the time passed in do not show, because the field works in hours and
        // minutes.
        QCOMPARE(dialog->timeField()->text(), QStringLiteral("09:30"));
        dialog->timeField()->setTime(QTime(16, 5));
        test::saveShots(*dialog, QStringLiteral("clientes-time-picker"));
        QTest::mouseClick(dialog->acceptButton(), Qt::LeftButton);
        // The coroutine resumes through the event loop after the click, so the answer has to be
        // waited for before it is dereferenced.
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<QTime>(QTime(16, 5)));
    }

    void anIdNoLongerStoredGivesAnEmptyFormAndANewCustomer() {
        EditorScene scene;
        // New ids are predictable here, so the test can tell a fresh id from the unknown "gone"
        // that was asked for.
        const ScopedIdSource ids([] { return QStringLiteral("fresh-id"); });
        scene.open(QStringLiteral("gone"));
        // The title follows the id that was passed, not whether it was found: "Cliente", although
        // the form is empty and holds the defaults of a new customer.
        QCOMPARE(scene.topTitle(), QStringLiteral("Cliente"));
        QVERIFY(scene.field("customerName")->text().isEmpty());
        QCOMPARE(scene.field("customerCountry")->text(), QStringLiteral("MEX"));
        scene.type("customerName", QStringLiteral("Nuevo"));
        scene.save();
        QCOMPARE(scene.customers().size(), size_t(1));
        // The unknown id is not revived; the customer is stored under a new one.
        QCOMPARE(scene.customers().front().id, QStringLiteral("fresh-id"));
    }

    void theEditorInBothThemes() {
        EditorScene scene;
        // Mail, birthday and RFC are added so that the pictures show a form with more of its
        // fields filled.
        Customer ana = richCustomer();
        ana.email = QStringLiteral("olga@correo.mx");
        ana.birthday = DateTime::local(1985, 3, 7);
        ana.rfc = QStringLiteral("REOO850307AB1");
        scene.store().saveCustomer(ana);
        scene.open(QStringLiteral("c-7"));
        test::saveShots(*scene.app, QStringLiteral("clientes-editor-wide"));
        scene.app->resize(600, 800);
        // The new width has to reach the layout before the picture is taken.
        QCoreApplication::processEvents();
        test::saveShots(*scene.app, QStringLiteral("clientes-editor-narrow"));
        // At 600 pixels the save button must still be on show.
        QVERIFY(scene.editor()->saveButton()->isVisible());
    }
};

VELTO_TEST(CustomerEditorTest)
#include "tst_customer_editor.moc"
