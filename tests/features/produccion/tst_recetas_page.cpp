/*
 * Tests the page that lists finished products with their recipes: which catalogue items get a row,
 * what a row's summary says and which roles may ask for the editor. A test puts its data into a
 * RecipesScene first and then calls start, which writes the preparing setting, starts the store,
 * signs in a role and shows the page. Results are read back through widget object names, so
 * renaming a widget in the page breaks these tests. Clicks are checked through the editorRequested
 * signal, so no editor has to open here.
 */
#include "features/produccion/recetas_page.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "widgets/buttons/choosable_card.h"
#include "widgets/buttons/floating_button.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace velto;

namespace {

CatalogItem recipeItem(const QString& id, const QString& name, InventoryClass inventoryClass) {
    return CatalogItem(id, "SKU-" + id, name, ItemKind::product, 30, BusinessKind::retail, inventoryClass);
}

// The harina line adds no cost in these tests, so a batch costs just the fixed overhead of 10 and
// a unit costs 10 / yield: 4.00 for a yield of 2.5, 1.00 for a yield of 10. The id joins item and
// version, as in rcp_pan_3, which keeps the versions of one product apart.
Recipe versionOf(const QString& itemId, qint64 version, bool active, double yield) {
    Recipe recipe;
    recipe.id = QStringLiteral("rcp_%1_%2").arg(itemId).arg(version);
    recipe.finishedItemId = itemId;
    recipe.version = version;
    recipe.active = active;
    recipe.expectedYield = yield;
    recipe.fixedOverheadCost = 10;
    recipe.lines = {RecipeLine{.itemId = "harina", .name = "Harina", .qty = 1, .unit = "pza"}};
    return recipe;
}

// The recipes page over a bakery's catalogue, in a window.
struct RecipesScene {
    // Declared before window so that it is destroyed after it: the page is a child of window and
    // was built on this fixture's store.
    test::StoreFixture fixture;
    QWidget window;
    RecetasPage* page = nullptr;

    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void put(const Recipe& recipe) const { fixture.put("recipes", recipe.id, recipe.toMap()); }

    // The page is built after fixture.start() because it needs the store. The result goes back to
    // the test, since a QVERIFY in here would leave only this helper; false means the window did
    // not become active in time.
    [[nodiscard]] bool start(UserRole role, bool prepares = true) {
        fixture.putSetting("prepares_products", prepares ? QStringLiteral("1") : QStringLiteral("0"));
        fixture.start().signIn(role);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new RecetasPage(*fixture.store);
        layout->addWidget(page);
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    // Hidden labels count too, and names keep the order findChildren gives, so a comparison checks
    // the order of the rows as well as their presence.
    QStringList listed() const {
        QStringList names;
        for (const QLabel* label : window.findChildren<QLabel*>("recipeProduct"))
            names << label->text();
        return names;
    }
    // The row must exist, as neither lookup is checked for null.
    QString summaryOf(const QString& itemId) const {
        return find<QWidget>("recipe_" + itemId)->findChild<QLabel*>("recipeSummary")->text();
    }
};

// Apart from Pan and Pastel, each item misses one condition for being listed: harina is a raw
// material, viejo is inactive, vela keeps no stock and decorado is a service.
void fillBakery(const RecipesScene& scene) {
    scene.put(recipeItem("harina", "Harina", InventoryClass::rawMaterial));
    scene.put(recipeItem("pan", "Pan", InventoryClass::finishedGood));
    scene.put(recipeItem("pastel", "Pastel", InventoryClass::finishedGood));
    CatalogItem retired = recipeItem("viejo", "Pan viejo", InventoryClass::finishedGood);
    retired.active = false;
    scene.put(retired);
    CatalogItem untracked = recipeItem("vela", "Vela", InventoryClass::finishedGood);
    untracked.stockMode = StockMode::none;
    scene.put(untracked);
    scene.put(CatalogItem("decorado", "DEC", "Decorado", ItemKind::service, 50, BusinessKind::retail,
                          InventoryClass::finishedGood));
    scene.put(versionOf("pan", 1, false, 10));
    scene.put(versionOf("pan", 2, false, 10));
    scene.put(versionOf("pan", 3, true, 2.5));
}

} // namespace

class RecetasPageTest : public QObject {
    Q_OBJECT

private slots:
    // The catalogue is filled and the role is admin, so the setting alone accounts for the empty
    // list and the hidden button.
    void withPreparingOffOnlyTheNoticeShows() {
        RecipesScene scene;
        fillBakery(scene);
        QVERIFY(scene.start(UserRole::admin, false));
        QCOMPARE(scene.find<QLabel>("recipesNotice")->text(),
                 QStringLiteral("Activa “Este negocio prepara productos” en Operación."));
        QVERIFY(scene.find<QLabel>("recipesNotice")->isVisible());
        QVERIFY(scene.listed().isEmpty());
        QVERIFY(!scene.find<QPushButton>("newRecipe")->isVisible());
    }

    void activeTrackedFinishedProductsAreListedWithTheirRecipe() {
        RecipesScene scene;
        fillBakery(scene);
        QVERIFY(scene.start(UserRole::admin));
        QCOMPARE(scene.listed(), QStringList({"Pan", "Pastel"}));
        // The active version 3 is summarised, while the two inactive ones show up just in the
        // final count.
        QCOMPARE(scene.summaryOf("pan"),
                 QStringLiteral("Versión 3 · rinde 2.5 piezas · lote ~ $10.00 · ud ~ $4.00 · 3 versiones"));
        QCOMPARE(scene.summaryOf("pastel"), QStringLiteral("Sin receta vigente"));
        QVERIFY(scene.find<QWidget>("recipe_pan")->findChild<QLabel*>("recipeArrow"));
        test::saveShots(scene.window, "recetas");

        QSignalSpy asked(scene.page, &RecetasPage::editorRequested);
        QTest::mouseClick(scene.find<QWidget>("recipe_pastel"), Qt::LeftButton);
        QTest::mouseClick(scene.find<QPushButton>("newRecipe"), Qt::LeftButton);
        QCOMPARE(asked.size(), 2);
        // A row asks for the editor with its own product id; the new recipe button sends no
        // product at all.
        QCOMPARE(asked.at(0).at(0).value<std::optional<QString>>(), std::optional<QString>("pastel"));
        QCOMPARE(asked.at(1).at(0).value<std::optional<QString>>(), std::nullopt);
    }

    void aWholeYieldAndASingleVersion() {
        RecipesScene scene;
        scene.put(recipeItem("pan", "Pan", InventoryClass::finishedGood));
        scene.put(versionOf("pan", 1, true, 10));
        QVERIFY(scene.start(UserRole::admin));
        // A whole yield prints without decimals, and the count of versions is left out when there
        // is a single one.
        QCOMPARE(scene.summaryOf("pan"),
                 QStringLiteral("Versión 1 · rinde 10 piezas · lote ~ $10.00 · ud ~ $1.00"));
    }

    void otherRolesOnlyRead_data() {
        QTest::addColumn<UserRole>("role");
        QTest::newRow("cashier") << UserRole::cashier;
        QTest::newRow("warehouse") << UserRole::wms;
    }

    void otherRolesOnlyRead() {
        QFETCH(UserRole, role);
        RecipesScene scene;
        fillBakery(scene);
        QVERIFY(scene.start(role));
        QCOMPARE(scene.listed(), QStringList({"Pan", "Pastel"}));
        QVERIFY(!scene.find<QPushButton>("newRecipe")->isVisible());
        QVERIFY(!scene.find<QWidget>("recipe_pan")->findChild<QLabel*>("recipeArrow"));
        QSignalSpy asked(scene.page, &RecetasPage::editorRequested);
        // The same kind of click makes the page emit for an administrator, so silence here comes
        // from the role.
        QTest::mouseClick(scene.find<QWidget>("recipe_pan"), Qt::LeftButton);
        QCOMPARE(asked.size(), 0);
    }

    // With preparing on but nothing to list, the button stays visible and is disabled, whereas
    // with preparing off it is hidden.
    void anEmptyListLeavesNewRecipeDisabled() {
        RecipesScene scene;
        QVERIFY(scene.start(UserRole::admin));
        QVERIFY(scene.find<QLabel>("recipesNotice")->isVisible());
        QCOMPARE(
            scene.find<QLabel>("recipesNotice")->text(),
            QStringLiteral(
                "Clasifica artículos como producto terminado en el catálogo para poder crearles receta."));
        QVERIFY(scene.find<QPushButton>("newRecipe")->isVisible());
        QVERIFY(!scene.find<QPushButton>("newRecipe")->isEnabled());
    }
};

VELTO_TEST(RecetasPageTest)
#include "tst_recetas_page.moc"
