/*
 * Drives the reservation editor through its widgets, as a user would, and checks what the dialog
 * shows and what reaches the store. Tests fill an AgendaScene, mostly with putSalon(), open the
 * dialog through OpenEditor, act on widgets found by object name, then read labels or the stored
 * appointment. The editor runs as a coroutine over the scene's shell and store, so a test ends it
 * by saving or rejecting and waits for closes() before it reads the final record or lets the scene
 * go. Expected dates and free starts rest on the scene's clock, which reads 09:10 on 5 March 2026.
 */
#include "core/ids.h"
#include "features/agenda/reservation_editor.h"
#include "reservation_scene.h"
#include "support/dialog_refusal.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "support/value_metatypes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace velto;
using test::AgendaScene;
using test::onDay;

namespace {

// The dialog's object name. OpenEditor finds the open editor by it, and the test of a salon with
// nothing to book uses it to show that no dialog was made.
const QString editorName = QStringLiteral("reservationEditor");

// A salon with four services (the first by name of 45 minutes), Ana and Beto with two chairs, and two
// customers.
void putSalon(AgendaScene& scene) {
    // Tests repeat these names, ids and minutes as literals. The minutes also feed their sums,
    // such as 45 + 30 = 75 with "Lavado" and 45 + 60 + 30 = 135 with "Tinte" and "Lavado", so a
    // change here moves those numbers too.
    scene.put(test::salonService("corte", "Corte de dama", 45));
    scene.put(test::salonService("lavado", "Lavado", 30));
    scene.put(test::salonService("tinte", "Tinte", 60));
    // Has no minutes, so that tests can reach the fallback of 30. It is also stored after "Tinte"
    // but expected before it in the lists, which tells sorting by name from the order of storing.
    scene.put(test::salonService("peinado", "Peinado", std::nullopt));
    scene.put(test::stylist("s-ana", "Ana", "Colorista"));
    // Without a speciality Beto's entry in the staff list is just "Beto", while Ana's reads "Ana ·
    // Colorista". choose() needs the entry exactly as shown.
    scene.put(test::stylist("s-beto", "Beto"));
    scene.put(test::chair("p-1", "Sillón 1"));
    scene.put(test::chair("p-2", "Sillón 2"));
    scene.put(test::client("c-lucia", "Lucía Ramos"));
    scene.put(test::client("c-rosa", "Rosa Peña"));
}

// The editor opened over the shell, open until it closes.
struct OpenEditor {
    // Declared before dialog because members are initialised in this order: the editor has to be
    // started before its dialog can be looked up.
    QCoro::Task<> task;
    ResponsiveDialog* dialog = nullptr;

    // The task starts running as soon as it is created, so the dialog is already there to be found
    // when the next member is initialised. The request is moved in and must not be read
    // afterwards.
    OpenEditor(AgendaScene& scene, ReservationEditorRequest request)
        : task(showReservationEditor(scene.shell(), scene.store(), std::move(request)))
        , dialog(scene.dialog(editorName)) {}

    // Gives null when no child has both this type and this name. Tests use that to show that a
    // field is absent; helpers such as availability() and start() read the result directly and
    // need the field to exist.
    template <typename Widget> Widget* field(const char* name) const {
        return dialog->findChild<Widget*>(QLatin1String(name));
    }
    QComboBox* choice(const char* name) const { return field<QComboBox>(name); }
    QLineEdit* duration() const { return field<QLineEdit>("reservationDuration"); }
    QPushButton* save() const { return AgendaScene::action(*dialog, QStringLiteral("Guardar")); }
    QString availability() const { return field<QLabel>("reservationAvailability")->text(); }
    QString start() const { return field<QPushButton>("reservationStart")->text(); }

    // The free starts shown, as their chips read.
    QStringList freeStarts() const {
        // The chips come in the order findChildren() gives them, and theFreeStartsOfADay() takes
        // the first and last as the day's limits, so the order of the chips matters. isVisibleTo()
        // asks whether a chip would show with the dialog, which leaves out hidden ones.
        QStringList shown;
        for (const QPushButton* chip :
             field<QWidget>("reservationFreeStarts")->findChildren<QPushButton*>()) {
            if (chip->isVisibleTo(dialog))
                shown.append(chip->text());
        }
        return shown;
    }
    QStringList extras() const {
        QStringList shown;
        // QLabel is itself a QFrame, so this search also returns the labels inside the chips. The
        // "extra-" prefix keeps the chips alone, and each chip's first label gives the name.
        for (const QFrame* chip : field<QWidget>("reservationExtras")->findChildren<QFrame*>()) {
            if (chip->objectName().startsWith(QStringLiteral("extra-")) && chip->isVisibleTo(dialog))
                shown.append(chip->findChild<QLabel*>()->text());
        }
        return shown;
    }
    // What the suggestions list offers for the typed text.
    QStringList suggestionsFor(const QString& typed) const {
        // Real key presses are needed here: a completer reacts to typing, not to text set from
        // code. Clearing first keeps an earlier search out of the new one.
        auto* search = field<QLineEdit>("reservationExtraSearch");
        search->clear();
        QTest::keyClicks(search, typed);
        const QAbstractItemView* popup = suggestionList();
        QStringList offered;
        // Reads the popup's own model, which holds just the rows that match the typed text. This
        // works whether or not the popup has been shown yet.
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            offered.append(popup->model()->index(row, 0).data().toString());
        return offered;
    }
    QAbstractItemView* suggestionList() const {
        const auto* search = field<QLineEdit>("reservationExtraSearch");
        // An editable combo box, as the customer field is, has a completer of its own. The one
        // wanted is therefore told apart by the line edit it serves; null means that none serves
        // it.
        for (const QCompleter* completer : dialog->findChildren<QCompleter*>()) {
            if (completer->widget() == search)
                return completer->popup();
        }
        return nullptr;
    }
    // Types into "Agregar servicio extra" and clicks the suggestion with that name.
    void addExtra(const QString& typed, const QString& name) const {
        // Does the typing as well as the check. A QVERIFY that fails in a helper leaves just the
        // helper: the failure is recorded, but the calling test runs on to its next line.
        QVERIFY(suggestionsFor(typed).contains(name));
        QAbstractItemView* popup = suggestionList();
        // The click below needs a popup that is on screen and laid out, so this waits up to a
        // second for it.
        QVERIFY(QTest::qWaitFor([popup] { return popup->isVisible(); }, 1000));
        // With its default flags match() returns at most one row, the first whose text starts with
        // the name.
        const QModelIndexList found =
            popup->model()->match(popup->model()->index(0, 0), Qt::DisplayRole, name);
        QVERIFY(!found.isEmpty());
        // visualRect() is in the viewport's coordinates and item views take mouse events there, so
        // the click goes to the viewport and not to the popup itself.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(found.front()).center());
    }
    // Takes the item's id, where addExtra() takes its name: "lavado" leads to the chip
    // "extra-lavado".
    void removeExtra(const QString& itemId) const {
        auto* chip = dialog->findChild<QFrame*>(QStringLiteral("extra-") + itemId);
        QVERIFY(chip != nullptr);
        chip->findChild<QToolButton*>(QStringLiteral("removeExtra"))->click();
    }
    void choose(const char* name, const QString& text) const {
        QComboBox* box = choice(name);
        // findText() wants the whole entry in the same case by default, such as "Sillón 2 · Sillón
        // / cabina", and gives -1 when there is none. Without the check below, -1 would clear the
        // choice instead of failing.
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
    }
    void setDuration(const QString& text) const {
        // Typing replaces the selected text. For an empty text there is nothing to type and the
        // old number would stay, hence the Backspace. Digits arrive one at a time, so "2000"
        // passes through 2, 20 and 200, and the editor has to cope with each.
        duration()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(duration(), Qt::Key_Backspace);
        else
            QTest::keyClicks(duration(), text);
    }
    // Waits for the coroutine itself to end, which is later than the click that asked for it.
    // Stored values are compared after this.
    bool closes() const { return AgendaScene::finishes(task); }
};

// Keeps the order of the box, so comparing the result checks the sorting as well as the entries.
QStringList comboTexts(const QComboBox& box) {
    QStringList texts;
    for (int index = 0; index < box.count(); ++index)
        texts.append(box.itemText(index));
    return texts;
}

// Leaves existing unset, which makes the editor treat the request as a new booking. Ids left out
// mean that the calendar preset nobody and no place.
ReservationEditorRequest newBookingAt(const DateTime& day, std::optional<QString> staffId = std::nullopt,
                                      std::optional<QString> placeId = std::nullopt) {
    ReservationEditorRequest request;
    request.day = day;
    request.staffId = std::move(staffId);
    request.placeId = std::move(placeId);
    return request;
}

// Sets no day: the start comes from the appointment itself, and having one is what brings up the
// status field.
ReservationEditorRequest editing(const Appointment& existing) {
    ReservationEditorRequest request;
    request.existing = existing;
    return request;
}

ReservationEditorRequest bookingFor(const SalesOpportunity& deal, const DateTime& day) {
    ReservationEditorRequest request;
    request.day = day;
    request.opportunity = deal;
    return request;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the rows for the slot
// named without it, which then runs once per row. Each test builds its own scene as a local,
// declared before the editor so that it outlives it.
class ReservationEditorTest : public QObject {
    Q_OBJECT

private slots:
    // --- Opening.

    void withoutWhatToBookTheEditorDoesNotOpen_data() {
        QTest::addColumn<bool>("services");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("places");
        QTest::addColumn<QString>("message");
        // Each row takes away just one of the three things a booking needs, so the message can be
        // traced to that one. Staff and places share a message.
        QTest::newRow("no service") << false << true << true << "Primero crea un servicio en Catálogo";
        QTest::newRow("no staff") << true << false << true << "Agrega estilistas y sillones en Más";
        QTest::newRow("no place") << true << true << false << "Agrega estilistas y sillones en Más";
    }
    void withoutWhatToBookTheEditorDoesNotOpen() {
        QFETCH(bool, services);
        QFETCH(bool, staff);
        QFETCH(bool, places);
        AgendaScene scene;
        if (services)
            scene.put(test::salonService("corte", "Corte de dama", 45));
        // A product, an inactive service and one of another business kind offer nothing to book.
        CatalogItem product("gel", "SKU-gel", "Gel", ItemKind::product, 90, BusinessKind::salon);
        scene.put(product);
        CatalogItem retired = test::salonService("viejo", "Ondulado", 60);
        retired.active = false;
        scene.put(retired);
        scene.put(CatalogItem("consulta", "SKU-c", "Consulta", ItemKind::service, 500, BusinessKind::clinic));
        if (staff)
            scene.put(test::stylist("s-ana", "Ana"));
        // In the "no staff" row Eva is the only person stored, which shows that inactive staff do
        // not count as someone to book.
        StaffMember away = test::stylist("s-eva", "Eva");
        away.active = false;
        scene.put(away);
        if (places)
            scene.put(test::chair("p-1", "Sillón 1"));

        // Calls the editor directly, as there is no dialog for OpenEditor to hold. The task has to
        // end by itself, without any click.
        const QCoro::Task<> task =
            showReservationEditor(scene.shell(), scene.store(), newBookingAt(onDay(6, 10)));
        QVERIFY(AgendaScene::finishes(task));
        QCOMPARE(scene.app->findChild<ResponsiveDialog*>(editorName), nullptr);
        QTEST(scene.message(), "message");
    }

    void aNewBookingProposesTheFirstServiceAndWhatTheCalendarPreset_data() {
        QTest::addColumn<std::optional<QString>>("staffId");
        QTest::addColumn<std::optional<QString>>("placeId");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("place");
        QTest::newRow("nothing preset")
            << std::optional<QString>() << std::optional<QString>() << "Ana · Colorista"
            << "Sillón 1 · Sillón / cabina";
        QTest::newRow("both preset") << std::optional<QString>("s-beto") << std::optional<QString>("p-2")
                                     << "Beto"
                                     << "Sillón 2 · Sillón / cabina";
        // Ids that match nobody are not an error: the editor falls back to the first person and
        // the first place, as in the row with nothing preset.
        QTest::newRow("unknown ids") << std::optional<QString>("s-gone") << std::optional<QString>("p-gone")
                                     << "Ana · Colorista"
                                     << "Sillón 1 · Sillón / cabina";
    }
    void aNewBookingProposesTheFirstServiceAndWhatTheCalendarPreset() {
        QFETCH(std::optional<QString>, staffId);
        QFETCH(std::optional<QString>, placeId);
        AgendaScene scene;
        putSalon(scene);
        OpenEditor editor(scene, newBookingAt(onDay(6, 10), staffId, placeId));
        QVERIFY(editor.dialog != nullptr);

        QCOMPARE(editor.dialog->windowTitle(), QStringLiteral("Apartar cita"));
        QCOMPARE(editor.choice("reservationService")->currentText(), QStringLiteral("Corte de dama"));
        QCOMPARE(editor.duration()->text(), QStringLiteral("45"));
        QCOMPARE(editor.start(), QStringLiteral("6 mar 2026 10:00"));
        QCOMPARE(editor.choice("reservationCustomer")->currentText(), QStringLiteral("Sin cliente"));
        QCOMPARE(comboTexts(*editor.choice("reservationCustomer")),
                 (QStringList{"Sin cliente", "Lucía Ramos", "Rosa Peña"}));
        QTEST(editor.choice("reservationStaff")->currentText(), "staff");
        QTEST(editor.choice("reservationPlace")->currentText(), "place");
        QCOMPARE(editor.field<QLabel>("reservationStaffLabel")->text(), QStringLiteral("Estilista"));
        QCOMPARE(editor.field<QLabel>("reservationPlaceLabel")->text(), QStringLiteral("Sillón"));
        // The status field exists only when an appointment is edited. A new booking has none, so
        // the lookup gives null.
        QCOMPARE(editor.choice("reservationStatus"), nullptr);
        QCOMPARE(editor.availability(), QStringLiteral("Persona y espacio disponibles"));
        QVERIFY(editor.save()->isEnabled());
        // Ends the coroutine while the shell and store it works on still exist.
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }

    void withoutADayTheStartIsThisHour() {
        AgendaScene scene;
        putSalon(scene);
        // With no day in the request the start comes from the clock, cut to the full hour: 09:10
        // becomes 09:00.
        OpenEditor editor(scene, ReservationEditorRequest());
        QCOMPARE(editor.start(), QStringLiteral("5 mar 2026 09:00"));
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }

    // --- Services, extras and the duration.

    void extrasAddAndRemoveTheirMinutes() {
        AgendaScene scene;
        putSalon(scene);
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));

        editor.addExtra("lav", "Lavado");
        QCOMPARE(editor.extras(), QStringList{"Lavado"});
        QCOMPARE(editor.duration()->text(), QStringLiteral("75"));
        // Picking a suggestion empties the search field, ready for the next extra.
        QCOMPARE(editor.field<QLineEdit>("reservationExtraSearch")->text(), QString());
        editor.removeExtra("lavado");
        QCOMPARE(editor.extras(), QStringList());
        QCOMPARE(editor.duration()->text(), QStringLiteral("45"));

        // Neither the service nor an extra already taken is offered again; blanks offer nothing.
        editor.addExtra("TIN", "Tinte");
        // The match ignores case and looks anywhere in the name. "A" finds "Lavado" and "Peinado";
        // "Corte de dama" has one too, but it is the service being booked.
        QCOMPARE(editor.suggestionsFor("A"), (QStringList{"Lavado", "Peinado"}));
        QCOMPARE(editor.suggestionsFor("   "), QStringList());
        // An extra of 60 minutes taken off 45 leaves the least duration there is.
        editor.setDuration("45");
        // Extras are added to and taken from the number in the field, not worked out again from
        // the service. The typed 45 has replaced 105, so this gives 45 - 60 = -15, which is raised
        // to 1.
        editor.removeExtra("tinte");
        QCOMPARE(editor.duration()->text(), QStringLiteral("1"));
        // A service without minutes counts 30.
        editor.addExtra("pein", "Peinado");
        // Again counted from the field: 1 + 30 = 31.
        QCOMPARE(editor.duration()->text(), QStringLiteral("31"));
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }

    void changingTheServiceResetsTheDurationAndDropsItAsAnExtra() {
        AgendaScene scene;
        putSalon(scene);
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));
        editor.addExtra("tin", "Tinte");
        editor.addExtra("lav", "Lavado");
        QCOMPARE(editor.duration()->text(), QStringLiteral("135"));

        // A new service sets the duration to its own minutes alone. "Lavado" stays as an extra,
        // but its 30 minutes are not added again, so the field reads 60 and not 90.
        editor.choose("reservationService", "Tinte");
        QCOMPARE(editor.duration()->text(), QStringLiteral("60"));
        QCOMPARE(editor.extras(), QStringList{"Lavado"});
        editor.choose("reservationService", "Peinado");
        // "Peinado" has no minutes of its own, so the fallback of 30 applies to a service as it
        // does to an extra.
        QCOMPARE(editor.duration()->text(), QStringLiteral("30"));
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }

    void anOpportunitysProductIsAServiceButNeverAnExtra() {
        AgendaScene scene;
        putSalon(scene);
        CatalogItem kit("kit", "SKU-kit", "Kit de tinte", ItemKind::product, 350, BusinessKind::salon);
        // 20 differs from the fallback of 30 and from every service here, so seeing it in the
        // field proves that the product's own minutes were used.
        kit.durationMinutes = 20;
        scene.put(kit);
        SalesOpportunity deal;
        deal.id = "op1";
        deal.customerId = "c-rosa";
        deal.title = "Novia";
        deal.createdAt = onDay(1, 9);
        QuoteLine kitLine;
        kitLine.itemId = "kit";
        kitLine.name = "Kit de tinte";
        QuoteLine tinteLine;
        tinteLine.itemId = "tinte";
        tinteLine.name = "Tinte";
        // One line is already a salon service and the other is a product. The service must not be
        // listed twice, and the product must be added to the list.
        deal.lines = {tinteLine, kitLine};
        scene.put(deal);

        // Fixes the id that the new appointment gets, so the test can look it up in the store
        // afterwards.
        ScopedIdSource ids([] { return QStringLiteral("new-1"); });
        OpenEditor editor(scene, bookingFor(deal, onDay(6, 10)));
        // The services come first, sorted by name, and the product from the deal follows them.
        // "Tinte" appears once although the deal has it too.
        QCOMPARE(comboTexts(*editor.choice("reservationService")),
                 (QStringList{"Corte de dama", "Lavado", "Peinado", "Tinte", "Kit de tinte"}));
        QCOMPARE(editor.choice("reservationCustomer")->currentText(), QStringLiteral("Rosa Peña"));
        // "Kit de tinte" also has a "t" but is a product, and "Corte de dama" is the chosen
        // service, so "Tinte" is the only extra left.
        QCOMPARE(editor.suggestionsFor("t"), (QStringList{"Tinte"}));
        editor.choose("reservationService", "Kit de tinte");
        QCOMPARE(editor.duration()->text(), QStringLiteral("20"));
        QCOMPARE(editor.suggestionsFor("kit"), QStringList());
        editor.save()->click();
        QVERIFY(editor.closes());

        const auto saved = scene.stored("new-1");
        QVERIFY(saved);
        QCOMPARE(saved->serviceItemId, QStringLiteral("kit"));
        QCOMPARE(saved->opportunityId, std::optional<QString>("op1"));
        QCOMPARE(saved->customerId, std::optional<QString>("c-rosa"));
    }

    // --- The clash line, the free starts and "Guardar".

    void theClashAndTheFreeStartsFollowEveryChange() {
        AgendaScene scene;
        putSalon(scene);
        // Ana is busy from 10:30 to 11:30. The proposed 10:00 to 10:45 runs 15 minutes into that.
        // The booking is in the other chair, so at first only the person clashes.
        scene.put(test::booking("taken", onDay(6, 10, 30), 60, "s-ana", "p-2"));
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));

        QCOMPARE(editor.availability(), QStringLiteral("Estilista Ana ya tiene cita a esa hora"));
        QVERIFY(!editor.save()->isEnabled());
        // A start is free only if the whole duration fits. With 45 minutes, 10:00 would end at
        // 10:45 and 11:00 falls inside the booking, while 11:30 begins just as it ends, and
        // touching is no clash.
        QVERIFY(!editor.freeStarts().contains("10:00"));
        QVERIFY(!editor.freeStarts().contains("11:00"));
        QVERIFY(editor.freeStarts().contains("11:30"));

        // An empty duration counts 30 minutes for the checks but cannot be stored.
        editor.setDuration("");
        // Counted as 30 minutes the booking ends at 10:30, the moment Ana's other one starts, so
        // the clash goes. Saving stays off because the field holds no number.
        QCOMPARE(editor.availability(), QStringLiteral("Persona y espacio disponibles"));
        QVERIFY(editor.freeStarts().contains("10:00"));
        QVERIFY(!editor.save()->isEnabled());
        editor.setDuration("0");
        QVERIFY(!editor.save()->isEnabled());
        editor.setDuration("30");
        QVERIFY(editor.save()->isEnabled());

        editor.setDuration("45");
        editor.choose("reservationPlace", "Sillón 2 · Sillón / cabina");
        // The staff member is checked before the place.
        QCOMPARE(editor.availability(), QStringLiteral("Estilista Ana ya tiene cita a esa hora"));
        // Beto is free, which leaves only the chair in the way: Sillón 2 is the one taken from
        // 10:30.
        editor.choose("reservationStaff", "Beto");
        QCOMPARE(editor.availability(), QStringLiteral("Sillón 2 ya está ocupado a esa hora"));
        QVERIFY(!editor.save()->isEnabled());
        editor.choose("reservationPlace", "Sillón 1 · Sillón / cabina");
        QCOMPARE(editor.availability(), QStringLiteral("Persona y espacio disponibles"));

        // A free start chip becomes the start.
        editor.choose("reservationStaff", "Ana · Colorista");
        QTest::mouseClick(editor.field<QPushButton>("freeStart-11:30"), Qt::LeftButton);
        QCOMPARE(editor.start(), QStringLiteral("6 mar 2026 11:30"));
        QCOMPARE(editor.availability(), QStringLiteral("Persona y espacio disponibles"));
        QVERIFY(editor.save()->isEnabled());
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }

    void theFreeStartsOfADay_data() {
        QTest::addColumn<DateTime>("start");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Starts are half an hour apart. Today runs from 09:30, the first after 09:10, to 23:30,
        // which makes 29; a 30-minute booking at 23:30 ends exactly at midnight and still fits.
        QTest::addColumn<int>("count");
        // The clock reads 09:10 on the 5th.
        QTest::newRow("today: the times gone are dropped") << onDay(5, 12) << "30"
                                                           << "09:30"
                                                           << "23:30" << 29;
        QTest::newRow("a day gone by") << onDay(4, 12) << "30"
                                       << ""
                                       << "" << 0;
        // At 60 minutes a start at 23:30 would pass midnight, so 23:00 is the last: 00:00 to 23:00
        // makes 47. The start in the request is itself 23:30 and is still not offered.
        QTest::newRow("an hour at 23:30 ends the day at 23:00") << onDay(6, 23, 30) << "60"
                                                                << "00:00"
                                                                << "23:00" << 47;
    }
    void theFreeStartsOfADay() {
        QFETCH(DateTime, start);
        QFETCH(QString, duration);
        AgendaScene scene;
        putSalon(scene);
        OpenEditor editor(scene, newBookingAt(start));
        editor.setDuration(duration);
        const QStringList starts = editor.freeStarts();
        QTEST(int(starts.size()), "count");
        // value(0) gives an empty string for an empty list, which is what the row with no starts
        // expects. back() has no such fallback and needs the check.
        QTEST(starts.value(0), "first");
        QTEST(starts.isEmpty() ? QString() : starts.back(), "last");
        if (starts.isEmpty()) {
            // More than one label may carry this name, so the test looks for one that shows and
            // does not rely on the first found.
            const QList<QLabel*> notes =
                editor.dialog->findChildren<QLabel*>(QStringLiteral("reservationNoFreeStarts"));
            const auto shown = std::ranges::find_if(
                notes, [&](const QLabel* note) { return note->isVisibleTo(editor.dialog); });
            QVERIFY(shown != notes.end());
            // The short note stands on one line, whole.
            const QLabel& note = **shown;
            // Less than two line heights means that the text has not wrapped, and a width of at
            // least the text's own means that none of it is cut off.
            QVERIFY(note.height() < 2 * note.fontMetrics().lineSpacing());
            QVERIFY(note.width() >= note.fontMetrics().horizontalAdvance(note.text()));
        }
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }

    // --- Saving.

    void aNewBookingIsStoredWithEverythingChosen() {
        AgendaScene scene;
        putSalon(scene);
        ScopedIdSource ids([] { return QStringLiteral("new-1"); });
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));
        editor.addExtra("lav", "Lavado");
        editor.choose("reservationCustomer", "Lucía Ramos");
        editor.choose("reservationStaff", "Beto");
        editor.choose("reservationPlace", "Sillón 2 · Sillón / cabina");
        // The blanks around the note are typed on purpose: the stored note is expected without
        // them.
        QTest::keyClicks(editor.field<QLineEdit>("reservationNotes"), "  trae foto  ");
        editor.save()->click();
        QVERIFY(editor.closes());
        QCOMPARE(scene.message(), QString());

        const auto saved = scene.stored("new-1");
        QVERIFY(saved);
        QCOMPARE(saved->startAt, onDay(6, 10));
        QCOMPARE(saved->serviceItemId, QStringLiteral("corte"));
        QCOMPARE(saved->extraServiceIds, QStringList{"lavado"});
        QCOMPARE(saved->durationMinutes, std::optional<qint64>(75));
        QCOMPARE(saved->customerId, std::optional<QString>("c-lucia"));
        QCOMPARE(saved->staffId, std::optional<QString>("s-beto"));
        QCOMPARE(saved->placeId, std::optional<QString>("p-2"));
        // The name is stored beside the id, so both have to follow the choice of staff.
        QCOMPARE(saved->staffName, std::optional<QString>("Beto"));
        QCOMPARE(saved->notes, std::optional<QString>("trae foto"));
        QCOMPARE(saved->status, AppointmentStatus::booked);
        QCOMPARE(saved->clientConfirm, ClientConfirmStatus::none);
        QVERIFY(!saved->opportunityId);
    }

    // "Cliente" takes a customer of the list, typed or picked; a text that names none is refused beside
    // the field and the booking waits, with everything else as entered.
    void aTypedCustomerIsTakenOnlyWhenItIsOneOfTheList_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("booked"); // the customer's id, "" for none
        // Accents count when names are compared, so "Ana Lopez" is not "Ana López". Upper and
        // lower case and outer blanks do not count, as the "marta GIL" row shows.
        QTest::newRow("a name without its accent") << "Ana Lopez" << false << "";
        QTest::newRow("a name not in the list, then Enter") << "Nadie Conocido" << true << "";
        QTest::newRow("a name in other case, with blanks") << "  marta GIL " << false << "c-marta";
        QTest::newRow("a name typed, then Enter") << "Marta Gil" << true << "c-marta";
        // An empty field is a valid answer that means no customer, so it is saved and not refused.
        QTest::newRow("blank") << "" << false << "";
    }
    void aTypedCustomerIsTakenOnlyWhenItIsOneOfTheList() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, booked);
        AgendaScene scene;
        putSalon(scene);
        scene.put(test::client("c-ana", "Ana López"));
        scene.put(test::client("c-marta", "Marta Gil"));
        ScopedIdSource ids([] { return QStringLiteral("new-1"); });
        OpenEditor editor(scene, editing(test::booking("a1", onDay(6, 10), 45, "s-ana", "p-1")));
        // Starts from a real choice, so that a text the editor ignored would show up as Rosa still
        // being booked.
        editor.choose("reservationCustomer", "Rosa Peña");
        QTest::keyClicks(editor.field<QLineEdit>("reservationNotes"), "Trae foto");
        QLineEdit* customer = editor.choice("reservationCustomer")->lineEdit();
        QTest::mouseClick(customer, Qt::LeftButton);
        customer->selectAll();
        // Needed for the blank row, which types nothing and would otherwise leave the old name in
        // place.
        QTest::keyClick(customer, Qt::Key_Backspace);
        QTest::keyClicks(customer, typed);
        if (byEnter)
            QTest::keyClick(customer, Qt::Key_Return);
        else
            QTest::mouseClick(editor.save(), Qt::LeftButton);
        QCoreApplication::processEvents();

        // An empty id stands for two cases here: a name that must be refused and a blank that must
        // be accepted. The typed text tells them apart, so "Ana Lopez" counts as unknown and "" as
        // known.
        const bool known = !booked.isEmpty() || typed.trimmed().isEmpty();
        auto* refusal = editor.field<QLabel>("reservationCustomerRefusal");
        if (!known) {
            QVERIFY(editor.dialog->isVisible());
            QVERIFY(refusal->isVisibleTo(editor.dialog));
            QCOMPARE(refusal->text(), QStringLiteral("Elige un cliente de la lista"));
            QCOMPARE(customer->text(), typed);
            QCOMPARE(editor.field<QLineEdit>("reservationNotes")->text(), QStringLiteral("Trae foto"));
            QCOMPARE(scene.stored("a1")->customerId, std::nullopt);
            // One picture of the refusal is enough, so just one of the refused rows takes it.
            if (QTest::currentDataTag() == QByteArrayLiteral("a name without its accent"))
                test::saveShots(*editor.dialog, QStringLiteral("reservation-editor-unknown-customer"));
            // Typing again takes the refusal away; picking from the list books that customer.
            QTest::keyClick(customer, Qt::Key_Backspace);
            QVERIFY(!refusal->isVisibleTo(editor.dialog));
            editor.choose("reservationCustomer", "Ana López");
            QCOMPARE(customer->text(), QStringLiteral("Ana López"));
            QTest::mouseClick(editor.save(), Qt::LeftButton);
            QVERIFY(editor.closes());
            QCOMPARE(scene.stored("a1")->customerId, std::optional<QString>("c-ana"));
            return;
        }
        // "Marta Gil" is the only row that gets here by Enter, as the unknown name has returned
        // above. That is why the name can be written out below.
        if (byEnter) {
            // Enter takes the name as the list writes it; "Guardar" books.
            QVERIFY(!refusal->isVisibleTo(editor.dialog));
            QCOMPARE(customer->text(), QStringLiteral("Marta Gil"));
            QTest::mouseClick(editor.save(), Qt::LeftButton);
        }
        QVERIFY(editor.closes());
        QCOMPARE(scene.stored("a1")->customerId,
                 booked.isEmpty() ? std::nullopt : std::optional<QString>(booked));
        QCOMPARE(scene.stored("a1")->notes, std::optional<QString>("Trae foto"));
    }

    void anEditKeepsWhatTheDialogDoesNotShow() {
        AgendaScene scene;
        putSalon(scene);
        Appointment existing = test::booking("a1", onDay(6, 10), 45, "s-ana", "p-1");
        existing.customerId = "c-rosa";
        existing.extraServiceIds = {"lavado"};
        // The dialog has no field for the address, yet saving trims it: "Calle 5" is expected
        // back.
        existing.visitAddress = "  Calle 5  ";
        existing.clientConfirm = ClientConfirmStatus::sent;
        existing.whatsappSentAt = onDay(4, 18);
        // No opportunity with this id is stored. The link must survive the edit all the same.
        existing.opportunityId = "op-old";
        existing.notes = "Primera vez";
        scene.put(existing);
        OpenEditor editor(scene, editing(existing));

        QCOMPARE(editor.dialog->windowTitle(), QStringLiteral("Cita"));
        QCOMPARE(editor.extras(), QStringList{"Lavado"});
        QCOMPARE(editor.choice("reservationCustomer")->currentText(), QStringLiteral("Rosa Peña"));
        QCOMPARE(editor.field<QLineEdit>("reservationNotes")->text(), QStringLiteral("Primera vez"));
        // "Cobrada" is not among the choices, so an appointment cannot be marked as charged from
        // here.
        QCOMPARE(comboTexts(*editor.choice("reservationStatus")),
                 (QStringList{"Apartada", "Confirmada", "En curso", "No se presentó", "Cancelada"}));
        editor.choose("reservationStatus", "En curso");
        // The stored "a1" already holds this person, chair and hour. The save goes through because
        // an appointment does not clash with itself.
        editor.save()->click();
        QVERIFY(editor.closes());

        const auto saved = scene.stored("a1");
        QCOMPARE(saved->status, AppointmentStatus::inProgress);
        QCOMPARE(saved->visitAddress, std::optional<QString>("Calle 5"));
        QCOMPARE(saved->clientConfirm, ClientConfirmStatus::sent);
        QCOMPARE(saved->whatsappSentAt, std::optional(onDay(4, 18)));
        QCOMPARE(saved->opportunityId, std::optional<QString>("op-old"));
        QCOMPARE(saved->extraServiceIds, QStringList{"lavado"});
    }

    void aChargedAppointmentStaysCharged() {
        AgendaScene scene;
        putSalon(scene);
        // Lies on the day before the scene's today, so the test also shows that a past appointment
        // can be saved again.
        Appointment charged = test::booking("a1", onDay(4, 10), 45, "s-ana", "p-1");
        charged.status = AppointmentStatus::charged;
        charged.saleId = "sale-9";
        scene.put(charged);
        OpenEditor editor(scene, editing(charged));

        QComboBox* status = editor.choice("reservationStatus");
        QCOMPARE(status->currentText(), QStringLiteral("Cobrada"));
        // The field shows the charged status but is locked, so saving can neither change it nor
        // part it from its sale.
        QVERIFY(!status->isEnabled());
        editor.save()->click();
        QVERIFY(editor.closes());
        QCOMPARE(scene.stored("a1")->status, AppointmentStatus::charged);
        QCOMPARE(scene.stored("a1")->saleId, std::optional<QString>("sale-9"));
    }

    void aCancelledAppointmentIsSavedOverAClash() {
        AgendaScene scene;
        putSalon(scene);
        scene.put(test::booking("other", onDay(6, 10), 60, "s-ana", "p-2"));
        const Appointment mine = test::booking("a1", onDay(6, 10), 45, "s-ana", "p-1");
        // Stored before the other one took the hour, as a sync can leave it.
        scene.put(mine);
        OpenEditor editor(scene, editing(mine));
        QCOMPARE(editor.availability(), QStringLiteral("Estilista Ana ya tiene cita a esa hora"));
        QVERIFY(!editor.save()->isEnabled());

        editor.choose("reservationStatus", "Cancelada");
        QCOMPARE(editor.availability(), QStringLiteral("Estilista Ana ya tiene cita a esa hora"));
        // A cancelled appointment takes up nobody's time, so the clash no longer blocks saving.
        // The line about it stays, as the hour is still taken.
        QVERIFY(editor.save()->isEnabled());
        editor.save()->click();
        QVERIFY(editor.closes());
        QCOMPARE(scene.stored("a1")->status, AppointmentStatus::cancelled);
    }

    void aRefusedSaveKeepsTheEditorAndItsEntries() {
        AgendaScene scene;
        putSalon(scene);
        // The next day's booking is beyond the longest span the live check looks at.
        scene.put(test::booking("tomorrow", onDay(7, 12), 60, "s-ana", "p-2"));
        ScopedIdSource ids([] { return QStringLiteral("new-1"); });
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));
        // 2000 minutes from 10:00 on the 6th run to 19:20 on the 7th, over the booking at 12:00.
        // The live check does not see that far, so "Guardar" stays enabled and the refusal comes
        // on saving.
        editor.setDuration("2000");
        QTest::keyClicks(editor.field<QLineEdit>("reservationNotes"), "Novia");
        QVERIFY(editor.save()->isEnabled());

        editor.save()->click();
        QCoreApplication::processEvents();
        QVERIFY(editor.dialog->isVisible());
        // The coroutine must still be waiting on the dialog: a refusal keeps it going, so the user
        // can correct the entries and save again.
        QVERIFY(!editor.task.isReady());
        auto* refusal = editor.field<QLabel>("reservationRefusal");
        QCOMPARE(test::shownNote(*editor.dialog, "reservationRefusal"),
                 QStringLiteral("Estilista Ana ya tiene cita a esa hora"));
        // The user should read the plain reason, without the error's own prefix.
        QVERIFY(!refusal->text().contains("Bad state"));
        QCOMPARE(editor.duration()->text(), QStringLiteral("2000"));
        QCOMPARE(editor.field<QLineEdit>("reservationNotes")->text(), QStringLiteral("Novia"));
        QVERIFY(!scene.stored("new-1"));
        test::saveShots(*editor.dialog, QStringLiteral("reservation-editor-refused"));

        // The next change takes the message away; a storable booking closes the editor.
        editor.setDuration("60");
        QVERIFY(!refusal->isVisibleTo(editor.dialog));
        editor.save()->click();
        QVERIFY(editor.closes());
        QCOMPARE(scene.stored("new-1")->notes, std::optional<QString>("Novia"));
    }

    void theStartIsPickedDayThenTime() {
        AgendaScene scene;
        putSalon(scene);
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));
        QTest::mouseClick(editor.field<QPushButton>("reservationStart"), Qt::LeftButton);
        ResponsiveDialog* days = nullptr;
        // The day picker opens after the click has been handled, so this waits until a visible
        // dialog other than the editor turns up.
        QVERIFY(QTest::qWaitFor([&] {
            for (auto* shown : scene.app->findChildren<ResponsiveDialog*>())
                if (shown != editor.dialog && shown->isVisible())
                    days = shown;
            return days != nullptr;
        }));
        QVERIFY(days->windowTitle().contains("Día"));
        days->reject();
        // Cancelling the day changes nothing.
        QVERIFY(QTest::qWaitFor([&] { return !days || !days->isVisible(); }));
        QCOMPARE(editor.start(), QStringLiteral("6 mar 2026 10:00"));
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }

    void theDayAndTimePickedAreTheStoredStart() {
        AgendaScene scene;
        putSalon(scene);
        ScopedIdSource ids([] { return QStringLiteral("new-1"); });
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));
        QTest::mouseClick(editor.field<QPushButton>("reservationStart"), Qt::LeftButton);
        // The order is fixed: the time is asked for only after a day has been picked.
        QVERIFY(test::pickShownDate(*scene.app, QDate(2026, 3, 9)));
        QVERIFY(test::pickShownTime(*scene.app, QTime(16, 30)));
        // The new start reaches the button some time after the last pick, so the comparison is
        // repeated until it holds or times out.
        QTRY_COMPARE(editor.start(), QStringLiteral("9 mar 2026 16:30"));
        editor.save()->click();
        QVERIFY(editor.closes());
        const auto saved = scene.stored("new-1");
        QVERIFY(saved);
        QCOMPARE(saved->startAt, DateTime::local(2026, 3, 9, 16, 30));
    }

    void shots_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1366;
        QTest::newRow("narrow") << 650;
    }
    void shots() {
        QFETCH(int, width);
        AgendaScene scene(width);
        putSalon(scene);
        // Overlaps the proposed start, so the pictures show the editor with its clash line.
        scene.put(test::booking("taken", onDay(6, 10, 30), 60, "s-ana", "p-2"));
        OpenEditor editor(scene, newBookingAt(onDay(6, 10)));
        // The window's width decides the form: a page below centredFrom, and not a page from that
        // width on.
        QCOMPARE(editor.dialog->isPage(), width < ResponsiveDialog::centredFrom);
        editor.addExtra("lav", "Lavado");
        // The row's tag goes into the file names, so the wide and narrow pictures do not overwrite
        // each other.
        test::saveShots(*scene.app, QStringLiteral("reservation-editor-") + QTest::currentDataTag());
        test::saveShots(*editor.dialog,
                        QStringLiteral("reservation-editor-dialog-") + QTest::currentDataTag());
        editor.dialog->reject();
        QVERIFY(editor.closes());
    }
};

VELTO_TEST(ReservationEditorTest)
#include "tst_reservation_editor.moc"
