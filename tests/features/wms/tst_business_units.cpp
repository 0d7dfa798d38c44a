/*
 * Types a code and a name into the business units page, saves, and checks the outcome in three
 * places: the message, the store's list and the row on the page. `saveTyped` does the input and
 * `unitOf` finds the stored unit by its normalised code, which may differ from what was typed.
 * Both save tests are table driven, with one run for each row of their `_data` slot.
 */
#include "features/wms/business_units_page.h"
#include "wms_scene.h"

#include <QLabel>

using namespace velto;

namespace {

using UnitsScene = test::PageScene<BusinessUnitsPage>;

// Null when no unit has exactly this code. The result points into the store's list, not at a copy,
// so look it up again after a save instead of keeping it.
const BusinessUnit* unitOf(const VeltoStore& store, const QString& code) {
    const auto& units = store.lists().businessUnits;
    const auto found = std::ranges::find(units, code, &BusinessUnit::code);
    return found == units.end() ? nullptr : &*found;
}

void saveTyped(UnitsScene& scene, const QString& code, const QString& name) {
    // Typed at once: the key simulation knows no accented letters.
    scene.find<QLineEdit>("unitCode")->setText(code);
    // An empty `name` is typed too, which clears whatever the field held before.
    scene.find<QLineEdit>("unitName")->setText(name);
    QTest::mouseClick(scene.find<QPushButton>("saveUnit"), Qt::LeftButton);
}

} // namespace

class BusinessUnitsTest : public QObject {
    Q_OBJECT

private slots:
    void aSavedUnitIsListedUnderItsCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>("id");
        // The code is trimmed and lower-cased for storage, while an empty name takes the trimmed
        // code as typed: "  Costal25 " gives the code costal25 and the label Costal25.
        QTest::newRow("code as name") << "  Costal25 "
                                      << ""
                                      << "costal25"
                                      << "Costal25" << false << "";
        QTest::newRow("own name") << "tira"
                                  << " Tira de 10 "
                                  << "tira"
                                  << "Tira de 10" << false << "";
        QTest::newRow("system unit renamed") << "kg"
                                             << "Kilo"
                                             << "kg"
                                             << "Kilo" << true << "unit_kg";
        // "FL OZ" and "oz liq" in the next row are two spellings of one system unit. Both must end
        // at fl_oz_us and rename it, not add a unit of their own.
        QTest::newRow("fluid ounce by another name") << "FL OZ"
                                                     << "Onza líquida"
                                                     << "fl_oz_us"
                                                     << "Onza líquida" << true << "unit_fl_oz_us";
        QTest::newRow("oz liq") << "oz liq"
                                << "Oz"
                                << "fl_oz_us"
                                << "Oz" << true << "unit_fl_oz_us";
    }

    void aSavedUnitIsListedUnderItsCode() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, storedCode);
        QFETCH(QString, label);
        QFETCH(bool, system);
        QFETCH(QString, id);
        UnitsScene scene;
        QVERIFY(scene.start());
        // Counted before the save, to tell an added unit from a renamed one.
        const std::size_t before = scene.store().lists().businessUnits.size();
        saveTyped(scene, code, name);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Unidad guardada."));
        QVERIFY(scene.find<QLineEdit>("unitCode")->text().isEmpty());
        QVERIFY(scene.find<QLineEdit>("unitName")->text().isEmpty());
        const BusinessUnit* unit = unitOf(scene.store(), storedCode);
        QVERIFY(unit);
        QCOMPARE(unit->label, label);
        QCOMPARE(unit->system, system);
        // Renaming a system unit changes it in place, so the count stays; a unit of the user's own
        // adds one.
        QCOMPARE(scene.store().lists().businessUnits.size(), before + (system ? 0 : 1));
        // Units of the user's own leave the id column empty, as their id is made on saving and
        // cannot be listed in the table.
        if (!id.isEmpty())
            QCOMPARE(unit->id, id);
        // The row is named after the stored code: typing "FL OZ" is checked on unit_fl_oz_us,
        // whose title becomes "Onza líquida (fl_oz_us)". The title is polled, since the row may be
        // refreshed a little after the save.
        auto* row = scene.find<QWidget>("unit_" + storedCode);
        QTRY_VERIFY(row && row->findChild<QLabel*>("unitTitle")->text() == label + " (" + storedCode + ")");
        QCOMPARE(row->findChild<QLabel*>("unitKind")->text(),
                 system ? QStringLiteral("Sistema") : QStringLiteral("Personalizada"));
        // The built-in names stay for the system codes.
        QVERIFY(scene.find<QLabel>("systemUnits")->text().contains("Kilogramo, Tonelada"));
    }

    void aRefusalKeepsWhatWasTyped_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no code") << ""
                                 << "Tira"
                                 << "Indica el código de la unidad.";
        QTest::newRow("blank code") << "   "
                                    << "Tira"
                                    << "Indica el código de la unidad.";
        // Only spaces is refused, whereas a wholly empty name is accepted and falls back to the
        // code, as the "code as name" row above shows.
        QTest::newRow("blank name") << "tira"
                                    << "   "
                                    << "Indica el nombre de la unidad.";
    }

    void aRefusalKeepsWhatWasTyped() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        UnitsScene scene;
        QVERIFY(scene.start());
        const std::size_t before = scene.store().lists().businessUnits.size();
        saveTyped(scene, code, name);
        QCOMPARE(scene.takeMessage(), refusal);
        // Compared with the raw input, so the three spaces of a blank code must still be in the
        // field, untrimmed.
        QCOMPARE(scene.find<QLineEdit>("unitCode")->text(), code);
        QCOMPARE(scene.find<QLineEdit>("unitName")->text(), name);
        QCOMPARE(scene.store().lists().businessUnits.size(), before);
    }

    void theSameCodeTwiceIsOneUnit() {
        UnitsScene scene;
        QVERIFY(scene.start());
        saveTyped(scene, "tira", "Tira");
        QCOMPARE(scene.takeMessage(), QStringLiteral("Unidad guardada."));
        // Copied out as a string, because the unit itself may be replaced by the second save.
        const QString id = unitOf(scene.store(), "tira")->id;
        QVERIFY(id.startsWith("unit_tira_"));
        const std::size_t count = scene.store().lists().businessUnits.size();
        // "TIRA" lower-cases to tira and so meets the unit saved above: the count and the id stay,
        // and only the label changes to "Tira larga".
        saveTyped(scene, "TIRA", "Tira larga");
        QCOMPARE(scene.takeMessage(), QStringLiteral("Unidad guardada."));
        QCOMPARE(scene.store().lists().businessUnits.size(), count);
        QCOMPARE(unitOf(scene.store(), "tira")->id, id);
        QCOMPARE(unitOf(scene.store(), "tira")->label, QStringLiteral("Tira larga"));
        test::saveShots(scene.window, "wms-units");
    }

    void theSystemLineNamesTheBuiltInUnitsInOrder() {
        UnitsScene scene;
        QVERIFY(scene.start(UserRole::cashier));
        QCOMPARE(scene.find<QLabel>("systemUnits")->text(),
                 QStringLiteral(
                     "Sistema: Pieza, Miligramo, Gramo, Kilogramo, Tonelada, Onza, Libra, Mililitro, Litro, "
                     "fl oz (US), Milímetro, Centímetro, Metro, Kilómetro, Pulgada, Pie, Yarda, Caja, Bolsa, "
                     "Costal, Docena, Charola, Rollo, Paquete, Bote, Cubeta, Saco"));
        // A cashier reads the list but adds nothing.
        QVERIFY(!scene.find<QLineEdit>("unitCode")->isVisible());
        // The input widgets exist for a cashier too, but hidden; `find` has to return them for
        // this check to work.
        QVERIFY(!scene.find<QPushButton>("saveUnit")->isVisible());
        // Checked first because the next line dereferences the row.
        QVERIFY(scene.find<QWidget>("unit_kg"));
        QCOMPARE(scene.find<QWidget>("unit_kg")->findChild<QLabel*>("unitTitle")->text(),
                 QStringLiteral("Kilogramo (kg)"));
        test::saveShots(scene.window, "wms-units-cashier");
    }
};

// The test class is declared in a .cpp file, so the meta-object code that moc generates for it has
// to be included below.
VELTO_TEST(BusinessUnitsTest)
#include "tst_business_units.moc"
