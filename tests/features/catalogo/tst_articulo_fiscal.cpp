#include "editor_scene.h"
#include "support/cloud_stand_in.h"
#include "widgets/responsive_dialog.h"

#include <QListWidget>
#include <QtTest>

using namespace velto;
using test::EditorScene;

namespace {

// The item starts with a key already set, so a test can tell a replaced value from one that was
// never there. The id also makes the SKU: "p1" gives "SKU-p1".
CatalogItem fiscalProduct(const QString& id) {
    CatalogItem item(id, QStringLiteral("SKU-") + id, QStringLiteral("Pan de caja"), ItemKind::product, 40,
                     BusinessKind::retail);
    item.cfdiProductServiceCode = QStringLiteral("50181900");
    return item;
}

// Searches afresh on each call and returns null while the page has no such sheet, so callers can
// wait for its opening and for its destruction alike.
ResponsiveDialog* satSheet(EditorScene& scene) {
    return scene.page->findChild<ResponsiveDialog*>(QStringLiteral("satPickerSheet"));
}

} // namespace

// The editor's "Datos fiscales" card: the till switch, the SAT keys and the key picker.
class ArticuloFiscalTest : public QObject {
    Q_OBJECT

private slots:
    void switchingOffTheTillHidesTheKeysButKeepsThem() {
        EditorScene scene;
        scene.store().saveItem(fiscalProduct("p1"));
        scene.open(*scene.store().itemById("p1"));
        scene.type(QStringLiteral("fiscalProductService"), QStringLiteral("50202306"));
        // The outer spaces are deliberate: " Bolsa " has to reach the saved item as "Bolsa".
        scene.type(QStringLiteral("fiscalUnitName"), QStringLiteral(" Bolsa "));
        QVERIFY(
            scene.text(QStringLiteral("fiscalIntro")).startsWith(QStringLiteral("Datos SAT para timbrar")));

        scene.click(QStringLiteral("fiscalSellable"));
        QVERIFY(!scene.state().sellable);
        // With the switch off the key fields can no longer be found on the page, so what was typed
        // has to survive outside those widgets until the save.
        QVERIFY(scene.find(QStringLiteral("fiscalProductService")) == nullptr);
        QVERIFY(scene.find(QStringLiteral("fiscalTaxObject")) == nullptr);
        QCOMPARE(scene.text(QStringLiteral("fiscalIntro")),
                 QStringLiteral("Este artículo no se vende en caja: no exige ClaveProdServ ni aparece en "
                                "pendientes fiscales."));

        scene.click(QStringLiteral("editorSave"));
        const CatalogItem* saved = scene.store().itemById("p1");
        QVERIFY(!saved->sellable);
        // The item was stored with 50181900. Finding 50202306 shows that the save took the edit
        // although its field was gone by then.
        QCOMPARE(saved->cfdiProductServiceCode, std::optional(QStringLiteral("50202306")));
        QCOMPARE(saved->cfdiUnitName, std::optional(QStringLiteral("Bolsa")));

        scene.open(*saved);
        scene.click(QStringLiteral("fiscalSellable"));
        QCOMPARE(scene.find<QLineEdit>(QStringLiteral("fiscalProductService"))->text(),
                 QStringLiteral("50202306"));
    }

    void materialsAndPackagingAreNotSoldAtTheTill_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sellable");
        // The column is declared int, so the enum is cast here and fetched as int; QTest needs the
        // fetched type to match the column's.
        QTest::newRow("materia prima") << int(InventoryClass::rawMaterial) << false;
        QTest::newRow("empaque") << int(InventoryClass::packaging) << false;
        QTest::newRow("producto terminado") << int(InventoryClass::finishedGood) << true;
        QTest::newRow("comercial") << int(InventoryClass::commercial) << true;
    }
    void materialsAndPackagingAreNotSoldAtTheTill() {
        QFETCH(int, kind);
        QFETCH(bool, sellable);
        EditorScene scene;
        scene.open();
        scene.choose(QStringLiteral("editorInventoryClass"), kind);
        QCOMPARE(scene.state().sellable, sellable);
        // One comparison covers both directions: the field must exist when sellable is true and be
        // absent when it is false.
        QCOMPARE(scene.find(QStringLiteral("fiscalProductService")) != nullptr, sellable);
    }

    void theChoicesShowStoredValuesAndKeepPicks_data() {
        QTest::addColumn<QString>("unitCode");
        QTest::addColumn<QString>("taxObject");
        QTest::addColumn<double>("iva");
        QTest::addColumn<QStringList>("shown");
        // Each row gives the stored unit, tax object and rate, then the three combo texts in that
        // order, so 0.16 has to show as 16%.
        QTest::newRow("offered") << QStringLiteral("KGM") << QStringLiteral("02") << 0.16
                                 << QStringList{QStringLiteral("KGM Kilogramo"),
                                                QStringLiteral("02 Sí objeto de impuesto"),
                                                QStringLiteral("16%")};
        QTest::newRow("defaults") << QStringLiteral("H87") << QStringLiteral("01") << 0.0
                                  << QStringList{QStringLiteral("H87 Pieza"),
                                                 QStringLiteral("01 No objeto de impuesto"),
                                                 QStringLiteral("No trasladar IVA")};
        // Values that came from elsewhere stay shown, raw, until another is picked.
        QTest::newRow("outside the choices")
            << QStringLiteral("MTK") << QStringLiteral("07") << 0.1
            << QStringList{QStringLiteral("MTK"), QStringLiteral("07"), QStringLiteral("0.1")};
    }
    void theChoicesShowStoredValuesAndKeepPicks() {
        QFETCH(QString, unitCode);
        QFETCH(QString, taxObject);
        QFETCH(double, iva);
        QFETCH(QStringList, shown);
        EditorScene scene;
        CatalogItem item = fiscalProduct("p1");
        item.cfdiUnitCode = unitCode;
        item.cfdiTaxObject = taxObject;
        item.cfdiIvaRate = iva;
        scene.store().saveItem(item);
        scene.open(*scene.store().itemById("p1"));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{scene.find<QComboBox>(QStringLiteral("fiscalUnitCode"))->currentText(),
                              scene.find<QComboBox>(QStringLiteral("fiscalTaxObject"))->currentText(),
                              scene.find<QComboBox>(QStringLiteral("fiscalIvaRate"))->currentText()}),
                 shown);

        // These three picks differ from the stored values of every row, so an ignored pick would
        // show up after the save.
        scene.chooseValue(QStringLiteral("fiscalUnitCode"), QStringLiteral("XBX"));
        scene.chooseValue(QStringLiteral("fiscalTaxObject"), QStringLiteral("05"));
        scene.chooseValue(QStringLiteral("fiscalIvaRate"), 0.08);
        scene.click(QStringLiteral("editorSave"));
        const CatalogItem* saved = scene.store().itemById("p1");
        QCOMPARE(saved->cfdiUnitCode, QStringLiteral("XBX"));
        QCOMPARE(saved->cfdiTaxObject, QStringLiteral("05"));
        QCOMPARE(saved->cfdiIvaRate, 0.08);
    }

    void aPickedKeyFillsTheFieldAndADismissedPickerKeepsIt() {
        test::CloudStandIn cloud;
        cloud.setProductServiceKeys({quarnel::Map{{"code", "50181900"}, {"description", "Pan dulce"}},
                                     quarnel::Map{{"code", "50181901"}, {"description", "Pan de caja"}}});
        // The cloud is declared before the scene, so it is destroyed after it and outlives the
        // page that uses its origin.
        EditorScene scene(BusinessKind::retail, true, cloud.origin());
        scene.open(std::nullopt, {1280, 900});
        // Only the prefix 5018 is typed, so a full key in the field later can only come from the
        // pick.
        scene.type(QStringLiteral("fiscalProductService"), QStringLiteral("5018"));

        scene.click(QStringLiteral("fiscalSearch"));
        QTRY_VERIFY(satSheet(scene) != nullptr);
        auto* results = satSheet(scene)->findChild<QListWidget*>(QStringLiteral("satResults"));
        // item(1) is null until the second row has arrived, so the click has to wait for both
        // rows.
        QTRY_VERIFY(results->isVisible() && results->count() == 2);
        // Item views take mouse events on their viewport, and visualItemRect answers in viewport
        // coordinates.
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                          results->visualItemRect(results->item(1)).center());
        QTRY_COMPARE(scene.state().cfdiProductService, QStringLiteral("50181901"));
        QTRY_COMPARE(scene.find<QLineEdit>(QStringLiteral("fiscalProductService"))->text(),
                     QStringLiteral("50181901"));
        QTRY_VERIFY(satSheet(scene) == nullptr);

        // The second opening ends in reject(), which must leave the key picked before in both the
        // state and the field.
        scene.click(QStringLiteral("fiscalSearch"));
        QTRY_VERIFY(satSheet(scene) != nullptr);
        satSheet(scene)->reject();
        QTRY_VERIFY(satSheet(scene) == nullptr);
        QCOMPARE(scene.state().cfdiProductService, QStringLiteral("50181901"));
        QCOMPARE(scene.find<QLineEdit>(QStringLiteral("fiscalProductService"))->text(),
                 QStringLiteral("50181901"));
    }
};

VELTO_TEST(ArticuloFiscalTest)
#include "tst_articulo_fiscal.moc"
