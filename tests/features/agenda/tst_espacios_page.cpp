/*
 * Tests the page that lists a business's places, such as chairs, tables or bays, and the dialog
 * that adds or edits one. The business kind decides the page's nouns and which kinds of place are
 * listed; places of other kinds stay in the store but get no card. Tests seed places through the
 * scene, open the page, act on it, then compare cards, stored records and messages. Saves are
 * awaited, as the cards are rebuilt after them. A cashier can only look, and the store refuses a
 * save made without the administrator role.
 */
#include "core/ids.h"
#include "features/agenda/espacios_page.h"
#include "navigation/velto_menu_actions.h"
#include "roster_scene.h"
#include "support/screen_shots.h"
#include "widgets/round_avatar.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::RosterScene;

namespace {

// Every field the tests compare is set here, so the result also serves as the expected value for a
// whole stored place.
ServicePlace place(const QString& id, const QString& name, PlaceKind kind,
                   std::optional<QString> address = std::nullopt, bool active = true) {
    ServicePlace made;
    made.id = id;
    made.name = name;
    made.kind = kind;
    made.address = std::move(address);
    made.active = active;
    return made;
}

// One place of every kind, named after it.
void putEveryKind(RosterScene& scene) {
    // Five places over four kinds: station occurs twice, once inactive without an address and once
    // active with one. A salon thus lists two cards, and the clinic, restaurant, cafe and workshop
    // one each.
    scene.put(place("p-bay", "Bahía 1", PlaceKind::bay));
    scene.put(place("p-room", "Consultorio A", PlaceKind::consultorio));
    scene.put(place("p-table", "Mesa 4", PlaceKind::table));
    scene.put(place("p-chair", "Sillón 2", PlaceKind::station, std::nullopt, false));
    scene.put(place("p-cabin", "Cabina 1", PlaceKind::station, QStringLiteral("Av. Juárez 12")));
}

QLineEdit* placeNameField(ResponsiveDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("placeName"));
}

QLineEdit* addressField(ResponsiveDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("placeAddress"));
}

const QString placeDialog = QStringLiteral("placeDialog");

} // namespace

class EspaciosPageTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensThePageUnderThePlaceNoun() {
        RosterScene scene(BusinessKind::clinic);
        // Not pushed on the navigator, so the test owns the page and destroys it before the scene.
        std::unique_ptr<QWidget> page(makeMenuPage(scene.store(), VeltoMenuItemId::espacios, std::nullopt));
        QVERIFY(qobject_cast<EspaciosPage*>(page.get()) != nullptr);
        QCOMPARE(page->windowTitle(), QStringLiteral("Consultorios"));
    }

    void aSalonListsOnlyItsChairs() {
        RosterScene scene(BusinessKind::salon);
        putEveryKind(scene);
        scene.open<EspaciosPage>();
        QCOMPARE(scene.page().windowTitle(), QStringLiteral("Sillones"));
        QCOMPARE(scene.addButton()->text(), QStringLiteral("Sillón"));
        // The cabin is stored after the chair yet listed before it, so the order of storing does
        // not decide.
        QCOMPARE(scene.names(), (QStringList{"Cabina 1", "Sillón 2"}));
        // The detail line joins the kind's label and the address with a dot; an inactive place
        // without an address shows the label and "inactivo".
        QCOMPARE(scene.card("place-p-cabin")->detail(), QStringLiteral("Sillón / cabina · Av. Juárez 12"));
        QCOMPARE(scene.card("place-p-chair")->detail(), QStringLiteral("Sillón / cabina · inactivo"));
        // The avatar shows an icon name here, not an initial as on the staff cards.
        QCOMPARE(scene.card("place-p-chair")->findChild<RoundAvatar*>()->shown(), QStringLiteral("chair"));
        // The others stay stored.
        QCOMPARE(scene.store().lists().places.size(), size_t(5));
        test::saveShots(*scene.app, QStringLiteral("espacios-salon"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("espacios-salon-narrow"));
    }

    // Each row names the one seeded place that its business should list, with the label and icon
    // of that place's kind. Restaurant and cafe share the table.
    void eachKindShowsItsLabelAndIcon_data() {
        QTest::addColumn<BusinessKind>("business");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("icon");
        QTest::newRow("clinic") << BusinessKind::clinic << "p-room"
                                << "Consultorio"
                                << "local_hospital";
        QTest::newRow("restaurant") << BusinessKind::restaurant << "p-table"
                                    << "Mesa"
                                    << "table_restaurant";
        QTest::newRow("cafe") << BusinessKind::cafe << "p-table"
                              << "Mesa"
                              << "table_restaurant";
        QTest::newRow("workshop") << BusinessKind::workshop << "p-bay"
                                  << "Bahía"
                                  << "garage";
    }

    // All five places are seeded for every business, so the single card proves the filter as well
    // as the label and icon.
    void eachKindShowsItsLabelAndIcon() {
        QFETCH(BusinessKind, business);
        QFETCH(QString, id);
        QFETCH(QString, detail);
        QFETCH(QString, icon);
        RosterScene scene(business);
        putEveryKind(scene);
        scene.open<EspaciosPage>();
        QCOMPARE(scene.cards().size(), 1);
        // A card's object name is "place-" and the record's id, for example "place-p-bay".
        RosterCard* card = scene.card("place-" + id);
        QVERIFY(card != nullptr);
        QCOMPARE(card->detail(), detail);
        QCOMPARE(card->findChild<RoundAvatar*>()->shown(), icon);
    }

    // A retail business has no kind of place to offer. The page still opens with its own title and
    // a visible add button, but the list is empty.
    void aRetailBusinessListsNoPlaceAndOpensNothing() {
        RosterScene scene(BusinessKind::retail);
        putEveryKind(scene);
        scene.open<EspaciosPage>();
        QCOMPARE(scene.page().windowTitle(), QStringLiteral("Áreas"));
        QVERIFY(scene.cards().isEmpty());
        QVERIFY(scene.addButton()->isVisible());
        // With no kind to choose from, pressing add opens no dialog, and the check below shows
        // that it gives no message either.
        QVERIFY(scene.openFrom(scene.addButton(), placeDialog) == nullptr);
        QCOMPARE(scene.message(), QString());
        QCOMPARE(scene.store().lists().places.size(), size_t(5));
    }

    // Adds a place without touching the kind box, so the kind stored is the one the dialog
    // preselects.
    void aNewPlaceTakesTheFirstKindAndTrimmedTexts() {
        RosterScene scene(BusinessKind::workshop);
        scene.open<EspaciosPage>();
        // Gives the new place a known id, needed below to find its record and its card.
        const ScopedIdSource ids([] { return QStringLiteral("new-place"); });
        ResponsiveDialog* dialog = scene.openFrom(scene.addButton(), placeDialog);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Bahía"));
        QCOMPARE(dialog->focusWidget(), placeNameField(dialog));
        auto* kind = dialog->findChild<QComboBox*>(QStringLiteral("placeKind"));
        // A workshop has bays only, so the box holds one entry and that is the current one.
        QCOMPARE(kind->count(), 1);
        QCOMPARE(kind->currentText(), QStringLiteral("Bahía"));
        QVERIFY(dialog->findChild<ToggleSwitch*>(QStringLiteral("rosterActive"))->isChecked());
        test::saveShots(*dialog, QStringLiteral("espacios-dialog"));
        // Inserted as text and not typed key by key; the blanks at both ends must be trimmed when
        // saving.
        placeNameField(dialog)->insert(QStringLiteral(" Bahía 3 "));
        QTest::keyClicks(addressField(dialog), QStringLiteral("  Calle 5 #20  "));
        // Return in the name field saves the whole dialog, including the address typed after the
        // name.
        QTest::keyClick(placeNameField(dialog), Qt::Key_Return);

        QTRY_COMPARE(scene.names(), QStringList{"Bahía 3"});
        // Compares the whole place, so the kind, the trimmed address and the active flag are
        // checked along with the name.
        QCOMPARE(ServicePlace::fromMap(*scene.storedPlace("new-place")),
                 place("new-place", "Bahía 3", PlaceKind::bay, QStringLiteral("Calle 5 #20")));
        QCOMPARE(scene.card("place-new-place")->detail(), QStringLiteral("Bahía · Calle 5 #20"));
    }

    // An address replaced by blanks must be removed from the record, not stored as an empty text.
    void clearingTheAddressStoresNone() {
        RosterScene scene(BusinessKind::salon);
        scene.put(place("p-cabin", "Cabina 1", PlaceKind::station, QStringLiteral("Av. Juárez 12")));
        scene.open<EspaciosPage>();
        // Narrow enough for the dialog to open as a page instead of a centred box, so it has to
        // come before the click on the card.
        scene.resize(420);
        ResponsiveDialog* dialog = scene.openFrom(scene.card("place-p-cabin"), placeDialog);
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog->isPage());
        test::saveShots(*dialog, QStringLiteral("espacios-dialog-narrow"));
        QCOMPARE(addressField(dialog)->text(), QStringLiteral("Av. Juárez 12"));
        addressField(dialog)->setText(QStringLiteral("   "));
        dialog->findChild<ToggleSwitch*>(QStringLiteral("rosterActive"))->setChecked(false);
        RosterScene::press(dialog, QStringLiteral("Guardar"));

        // The card is looked up again on every retry, because the save replaces the one that was
        // clicked.
        QTRY_COMPARE(scene.card("place-p-cabin")->detail(), QStringLiteral("Sillón / cabina · inactivo"));
        const quarnel::Map stored = *scene.storedPlace("p-cabin");
        QCOMPARE(ServicePlace::fromMap(stored),
                 place("p-cabin", "Cabina 1", PlaceKind::station, std::nullopt, false));
        // Also checks the raw map, since a blank text left under the key could be hidden by the
        // conversion. A missing key and a null value both count as no address.
        QVERIFY(!stored.contains(u"address") || stored.value(u"address").isNull());
    }

    // An empty name and a name of blanks are both refused on save, and closing drops even a valid
    // name.
    void aBlankNameOrClosingSavesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::newRow("cleared name") << QString() << QStringLiteral("Guardar");
        QTest::newRow("blank name") << QStringLiteral("  ") << QStringLiteral("Guardar");
        QTest::newRow("closed") << QStringLiteral("Cabina 9") << QStringLiteral("Cerrar");
    }

    void aBlankNameOrClosingSavesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, action);
        RosterScene scene(BusinessKind::salon);
        const ServicePlace cabin = place("p-cabin", "Cabina 1", PlaceKind::station, QStringLiteral("Norte"));
        scene.put(cabin);
        scene.open<EspaciosPage>();
        // Goes through adding and editing in turn. The card found before the loop stays usable as
        // long as no round saves anything.
        for (QWidget* opener :
             {static_cast<QWidget*>(scene.addButton()), static_cast<QWidget*>(scene.card("place-p-cabin"))}) {
            ResponsiveDialog* dialog = scene.openFrom(opener, placeDialog);
            QVERIFY(dialog != nullptr);
            placeNameField(dialog)->setText(name);
            // Differs from the stored "Norte", so an unwanted save of the existing place would
            // show in the final comparison.
            addressField(dialog)->setText(QStringLiteral("Sur"));
            RosterScene::press(dialog, action);
            // Until the old dialog is deleted, the next round could find it under the same name.
            QVERIFY(scene.noDialogLeft(placeDialog));
        }
        // Exactly the original cabin is left: nothing was added from the add button, and nothing
        // changed from the card.
        QCOMPARE(scene.store().lists().places, std::vector<ServicePlace>{cabin});
        QCOMPARE(scene.message(), QString());
    }

    // The place is listed for a cashier, but the add button is hidden and the card does not open
    // by click or by Return.
    void aCashierSeesThePlacesButChangesNothing() {
        RosterScene scene(BusinessKind::salon, UserRole::cashier);
        scene.put(place("p-cabin", "Cabina 1", PlaceKind::station));
        scene.open<EspaciosPage>();
        QCOMPARE(scene.names(), QStringList{"Cabina 1"});
        QVERIFY(!scene.addButton()->isVisible());
        RosterCard* card = scene.card("place-p-cabin");
        QVERIFY(!card->isOpenable());
        QTest::mouseClick(card, Qt::LeftButton);
        QTest::keyClick(card, Qt::Key_Return);
        // The lookup returns null at once when no such dialog exists, so this check does not use
        // up the one-second wait.
        QVERIFY(scene.dialog(placeDialog) == nullptr);
    }

    void aSaveRefusedByTheStoreShowsItsText() {
        RosterScene scene(BusinessKind::salon);
        scene.open<EspaciosPage>();
        ResponsiveDialog* dialog = scene.openFrom(scene.addButton(), placeDialog);
        QVERIFY(dialog != nullptr);
        placeNameField(dialog)->setText(QStringLiteral("Cabina 2"));
        // The role changes while the administrator's dialog is open, so the refusal has to come
        // from the store at the moment of saving. The signal below lets the page see the new role.
        scene.store().signIn(UserRole::cashier);
        emit scene.store().changed();
        RosterScene::press(dialog, QStringLiteral("Guardar"));
        QTRY_COMPARE(scene.message(), QStringLiteral("Solo el administrador puede editar los espacios"));
        // The refused place must not be left in the store's list, whatever the message says.
        QVERIFY(scene.store().lists().places.empty());
    }
};

VELTO_TEST(EspaciosPageTest)
#include "tst_espacios_page.moc"
