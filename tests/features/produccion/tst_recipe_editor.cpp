/*
 * Tests the recipe editor from typed input to the stored recipe: picking ingredients, units, cost
 * estimates, merging duplicates, layout by width and saving as a new version. RecipeEditorScene
 * fills a small catalogue when constructed; a test may put more items or a recipe, then calls
 * start, which pushes the page onto a navigator and shows the window. Input goes through real key
 * and mouse events where possible, and outcomes are read from the widgets, from the page's
 * draftLines and from the store. Rows are addressed by their position among those not hidden,
 * counted from zero. One test skips the window and calls mergeQuantity directly.
 */
#include "features/produccion/draft_lines.h"
#include "features/produccion/ingredient_row.h"
#include "features/produccion/recipe_editor_page.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "support/text_room.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace velto;

namespace {

// The unit becomes the item's inventory unit, which decides the units a row offers once the item
// is picked.
CatalogItem editorItem(const QString& id, const QString& name, InventoryClass inventoryClass,
                       const QString& unit = QStringLiteral("pza")) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, 30, BusinessKind::retail, inventoryClass);
    item.inventoryUnit = unit;
    return item;
}

// The recipe editor pushed over a bakery that prepares its products, an administrator signed in.
struct RecipeEditorScene {
    // Declared before window so that the store outlives the page and the other widgets under the
    // window.
    test::StoreFixture fixture;
    QWidget window;
    PageNavigator* navigator = nullptr;
    MessageBar* bar = nullptr;
    // A successful save closes the page and destroys it, so a plain pointer would dangle; QPointer
    // turns null, which a test can wait for.
    QPointer<RecipeEditorPage> page;

    // The seeded units matter to the tests: harina in kg and azucar in g can be converted within
    // their kind, while huevo keeps the default pza.
    RecipeEditorScene() {
        put(editorItem("pan", "Pan", InventoryClass::finishedGood));
        put(editorItem("pastel", "Pastel", InventoryClass::finishedGood));
        put(editorItem("harina", "Harina", InventoryClass::rawMaterial, "kg"));
        put(editorItem("azucar", "Azúcar", InventoryClass::rawMaterial, "g"));
        put(editorItem("huevo", "Huevo", InventoryClass::rawMaterial));
        fixture.putSetting("prepares_products", QStringLiteral("1"));
    }
    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void put(const Recipe& recipe) const { fixture.put("recipes", recipe.id, recipe.toMap()); }

    // Extra items and recipes have to be put before this call. The store must be started before
    // the page is built on it, and the navigator gets its base page before the editor is pushed
    // over it. The width sets the window size, and with it the form the page takes. False means
    // the window did not become active, so key events could miss their field.
    [[nodiscard]] bool start(std::optional<QString> productId, int width = 1000) {
        fixture.start().signIn(UserRole::admin);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new PageNavigator(&window);
        layout->addWidget(navigator);
        navigator->setBase(new QWidget);
        page = new RecipeEditorPage(store(), std::move(productId));
        navigator->push(page, page->windowTitle())->addBarAction(page->saveButton());
        bar = new MessageBar(window);
        window.resize(width, 760);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        // Lets events already posted, such as layout requests, be handled before a test looks at
        // the widgets.
        QCoreApplication::processEvents();
        return true;
    }
    test::TestStore& store() { return *fixture.store; }
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    QList<IngredientRow*> rows() const { return window.findChildren<IngredientRow*>(); }
    // Counts just the rows that are not hidden: the && skips the decrement for a hidden one. With
    // rows A, hidden B and C, index 1 drops to 0 at A, passes over B and returns C. Gives null
    // when there are too few rows, which pick and typeQty do not check.
    IngredientRow* row(int index) const {
        for (IngredientRow* shown : rows()) {
            if (!shown->isHidden() && index-- == 0)
                return shown;
        }
        return nullptr;
    }
    // Types into the search field and accepts with Return. The field is not cleared first, so this
    // suits a row whose search is still empty; to replace a chosen ingredient, select the text
    // beforehand.
    void pick(int index, const QString& typed) const {
        QLineEdit* search = row(index)->findChild<QLineEdit*>("ingredientSearch");
        search->setFocus();
        QTest::keyClicks(search, typed);
        QTest::keyClick(search, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Replaces the text by keystrokes because QLineEdit emits textEdited for typing but not for
    // setText.
    void typeQty(int index, const QString& text) const {
        QLineEdit* qty = row(index)->findChild<QLineEdit*>("ingredientQty");
        qty->selectAll();
        QTest::keyClick(qty, Qt::Key_Backspace);
        QTest::keyClicks(qty, text);
    }
    void typeIn(const QString& name, const QString& text) const {
        auto* field = find<QLineEdit>(name);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Waits for a message, reads it and hides it, so that the next call cannot pick up the same
    // text again. An empty result means that none appeared before the wait ran out.
    QString takeMessage() const {
        if (!QTest::qWaitFor([this] { return !bar->currentText().isEmpty(); }))
            return {};
        const QString text = bar->currentText();
        bar->hideCurrent();
        return text;
    }
    // The lookup happens once and just the visibility is waited for, so the dialog object must
    // already exist when this is called. Null covers both a missing dialog and one that never
    // shows.
    ResponsiveDialog* dialog(const QString& name) const {
        auto* shown = find<ResponsiveDialog>(name);
        if (shown == nullptr || !QTest::qWaitFor([shown] { return shown->isVisible(); }))
            return nullptr;
        return shown;
    }
    // Matches the button's text exactly. QFAIL marks the test as failed but returns from this
    // helper alone, so the caller still runs its next line.
    static void press(QWidget* dialog, const QString& text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
    }
};

// Version and active flag keep the defaults of Recipe; the tests rely on these making it pan's
// active version 1, so that the next save for pan becomes version 2.
Recipe panRecipe(const std::vector<RecipeLine>& lines) {
    Recipe recipe;
    recipe.id = QStringLiteral("rcp_pan_1");
    recipe.finishedItemId = QStringLiteral("pan");
    recipe.expectedYield = 2.5;
    recipe.fixedOverheadCost = 10;
    recipe.lines = lines;
    return recipe;
}

} // namespace

class RecipeEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Pastel has no stored recipe, so this pins the starting values of a blank draft: a yield of 1
    // in pza, no overheads and the button for adding a first line.
    void aProductWithoutRecipeStartsEmpty() {
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel")));
        QCOMPARE(scene.find<QLineEdit>("recipeYield")->text(), QStringLiteral("1"));
        QCOMPARE(scene.find<QComboBox>("recipeYieldUnit")->currentData().toString(), QStringLiteral("pza"));
        QCOMPARE(scene.find<QLineEdit>("recipeFixedCost")->text(), QStringLiteral("0"));
        QCOMPARE(scene.find<QLineEdit>("recipePercent")->text(), QStringLiteral("0"));
        QVERIFY(scene.find<QPushButton>("recipeFirstLine")->isVisible());
        QCOMPARE(scene.page->windowTitle(), QStringLiteral("Receta · Ingredientes: 0"));
        QCOMPARE(scene.find<QComboBox>("recipeProductChoice")->currentText(), QStringLiteral("Pastel"));
    }

    // The item ya-no is not in the catalogue. Its line stays in the draft, giving 2 lines, but the
    // title counts 1 because it has no item behind it, and the saved version holds harina alone.
    void aGoneIngredientIsShownEmptyAndDroppedOnSave() {
        RecipeEditorScene scene;
        scene.put(panRecipe({RecipeLine{.itemId = "harina", .name = "Harina", .qty = 1, .unit = "kg"},
                             RecipeLine{.itemId = "ya-no", .name = "Levadura", .qty = 2, .unit = "pza"}}));
        QVERIFY(scene.start(QStringLiteral("pan")));
        QTRY_COMPARE(scene.page->draftLines().size(), std::size_t(2));
        QCOMPARE(scene.page->windowTitle(), QStringLiteral("Receta · Ingredientes: 1"));
        QCOMPARE(scene.find<QLineEdit>("recipeYield")->text(), QStringLiteral("2.5"));
        test::saveShots(scene.window, "receta-editor");
        QTest::mouseClick(scene.page->saveButton(), Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Receta guardada como nueva versión."));
        const Recipe* saved = scene.store().activeRecipeFor("pan");
        QVERIFY(saved);
        QCOMPARE(saved->version, 2);
        QCOMPARE(saved->lines.size(), std::size_t(1));
        QCOMPARE(saved->lines.front().itemId, QStringLiteral("harina"));
        // The page goes away some time after the save, so its destruction is waited for rather
        // than checked at once.
        QTRY_VERIFY(scene.page.isNull());
    }

    // Out of range overheads are shown as typed and brought into range on saving: -5 is stored as
    // 0 and 150 percent as 100.
    void overheadsAreEstimatedAsTypedAndSavedBounded() {
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel")));
        scene.page->addLine();
        scene.pick(0, "harina");
        QCOMPARE(scene.page->draftLines().front().item->id, QStringLiteral("harina"));
        QCOMPARE(scene.page->draftLines().front().unit, QStringLiteral("kg"));
        scene.typeIn("recipeFixedCost", "-5");
        scene.typeIn("recipePercent", "150");
        // Harina adds no cost here, so the 150 percent adds nothing either. The batch is the -5
        // alone, and over the starting yield of 1 the unit cost is -5 as well.
        QVERIFY(scene.find<QLabel>("recipeCost")
                    ->text()
                    .startsWith(QStringLiteral("Costo lote -$5.00 · unitario -$5.00")));
        scene.typeIn("recipeYield", "0");
        // A yield of 0 makes both estimates zero instead of dividing by it, and the save below is
        // refused with a message. The page stays open, so the same draft can be corrected and
        // saved.
        QVERIFY(scene.find<QLabel>("recipeCost")
                    ->text()
                    .startsWith(QStringLiteral("Costo lote $0.00 · unitario $0.00")));
        QTest::mouseClick(scene.page->saveButton(), Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Indica el rendimiento esperado del lote."));
        scene.typeIn("recipeYield", "4");
        QTest::mouseClick(scene.page->saveButton(), Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Receta guardada como nueva versión."));
        const Recipe* saved = scene.store().activeRecipeFor("pastel");
        QVERIFY(saved);
        QCOMPARE(saved->fixedOverheadCost, 0.0);
        QCOMPARE(saved->ingredientPercentOverhead, 100.0);
    }

    // Changing the product moves the draft, not the stored recipe: saving creates version 1 for
    // pastel, and pan stays at its own version 1.
    void anotherProductKeepsTheLines() {
        RecipeEditorScene scene;
        scene.put(panRecipe({RecipeLine{.itemId = "harina", .name = "Harina", .qty = 1, .unit = "kg"}}));
        QVERIFY(scene.start(QStringLiteral("pan")));
        QTRY_COMPARE(scene.page->draftLines().size(), std::size_t(1));
        auto* products = scene.find<QComboBox>("recipeProductChoice");
        const int pastel = products->findText("Pastel");
        products->setCurrentIndex(pastel);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test
        // sends it by hand.
        emit products->activated(pastel);
        QCOMPARE(scene.page->draftLines().size(), std::size_t(1));
        QTest::mouseClick(scene.page->saveButton(), Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Receta guardada como nueva versión."));
        QCOMPARE(scene.store().activeRecipeFor("pastel")->version, 1);
        QCOMPARE(scene.store().activeRecipeFor("pan")->version, 1);
    }

    // The two widths sit on either side of the limit: at 899 the column titles are hidden, at 900
    // they show.
    void theWindowWidthChoosesTheForm_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("header");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }

    void theWindowWidthChoosesTheForm() {
        QFETCH(int, width);
        QFETCH(bool, header);
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel"), width));
        scene.page->addLine();
        QCoreApplication::processEvents();
        QTRY_COMPARE(scene.find<QWidget>("recipeLines")->isVisible(), true);
        QCOMPARE(scene.find<QWidget>("recipeColumnTitles")->isVisible(), header);
        test::saveShots(scene.window, header ? "receta-ancha" : "receta-angosta");
    }

    // Typing azucar without the accent finds both Azúcar and Azúcar glass, hence 2 rows. Pastel is
    // the product being edited, so searching for it gives none, which keeps a recipe from listing
    // its own product as an ingredient.
    void theSearchFoldsAccentsAndLeavesTheProductOut() {
        RecipeEditorScene scene;
        scene.put(editorItem("azucar-glass", "Azúcar glass", InventoryClass::rawMaterial, "g"));
        QVERIFY(scene.start(QStringLiteral("pastel")));
        scene.page->addLine();
        QLineEdit* search = scene.row(0)->findChild<QLineEdit*>("ingredientSearch");
        search->setFocus();
        QTest::keyClicks(search, "azucar");
        QAbstractItemView* popup = scene.row(0)->findChild<QCompleter*>()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->rowCount(), 2);
        QVERIFY(popup->model()->index(0, 0).data().toString().startsWith(
            QStringLiteral("Azúcar\nSKU-azucar · Materia prima")));
        QVERIFY(popup->width() <= 480);
        // Closes the list before the field is emptied, so the second search starts afresh.
        QTest::keyClick(search, Qt::Key_Escape);
        search->clear();
        QTest::keyClicks(search, "pastel");
        QCOMPARE(popup->model()->rowCount(), 0);
    }

    // Part of a name is enough for both ways of accepting a suggestion; the field must then show
    // the full name with its SKU.
    void aPickedIngredientShowsItsNameAndSku_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Enter") << "har" << false << "Harina (SKU-harina)";
        QTest::newRow("click on the suggestion") << "hue" << true << "Huevo (SKU-huevo)";
    }

    void aPickedIngredientShowsItsNameAndSku() {
        QFETCH(QString, typed);
        QFETCH(bool, byClick);
        QFETCH(QString, shown);
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel")));
        scene.page->addLine();
        QLineEdit* search = scene.row(0)->findChild<QLineEdit*>("ingredientSearch");
        search->setFocus();
        QTest::keyClicks(search, typed);
        QAbstractItemView* popup = scene.row(0)->findChild<QCompleter*>()->popup();
        QTRY_VERIFY(popup->isVisible());
        if (byClick) {
            const QRect first = popup->visualRect(popup->model()->index(0, 0));
            // Item views take mouse events on their viewport, and visualRect is in viewport
            // coordinates, so the click must be sent there and not to the popup itself.
            QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, first.center());
        } else {
            QTest::keyClick(search, Qt::Key_Return);
        }
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(search->text(), shown);
        QVERIFY(scene.page->draftLines().front().item.has_value());
        // A later change of the line keeps what the field shows.
        scene.typeQty(0, "2");
        QCOMPARE(search->text(), shown);
    }

    // Choosing huevo in row 1 while row 0 already has it opens the dialog. Cancelling must leave
    // the line on harina and also put harina's text back into the field, or the row would show an
    // ingredient that it does not hold.
    void aCancelledDuplicateShowsTheIngredientTheLineKeeps() {
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel")));
        scene.page->addLine();
        scene.page->addLine();
        scene.pick(0, "huevo");
        scene.pick(1, "harina");
        QLineEdit* search = scene.row(1)->findChild<QLineEdit*>("ingredientSearch");
        search->setFocus();
        // The field holds the text of the earlier pick; selecting it makes the typed word replace
        // it instead of adding to it.
        search->selectAll();
        QTest::keyClicks(search, "huevo");
        QTest::keyClick(search, Qt::Key_Return);
        ResponsiveDialog* dialog = scene.dialog("duplicateIngredientDialog");
        QVERIFY(dialog);
        RecipeEditorScene::press(dialog, "Cancelar");
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(scene.page->draftLines().at(1).item->id, QStringLiteral("harina"));
        QTRY_COMPARE(search->text(), QStringLiteral("Harina (SKU-harina)"));
    }

    // With the limit at 900, one width gives the row with column titles above it and the other the
    // narrow form.
    void theAvailabilityShowsTwoWholeLinesAtMost_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide row") << 1000;
        QTest::newRow("narrow card") << 800;
    }

    void theAvailabilityShowsTwoWholeLinesAtMost() {
        QFETCH(int, width);
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel"), width));
        scene.page->addLine();
        scene.pick(0, "harina");
        auto* availability = scene.row(0)->findChild<QLabel*>("ingredientAvailability");
        QTRY_VERIFY(availability->isVisible());
        // The tooltip keeps the full text, which makes it the reference for what the label may
        // have cut.
        const QString whole = availability->toolTip();
        QVERIFY(whole.startsWith(QStringLiteral("Disponible: ")));
        QVERIFY2(test::showsItsTextWhole(*availability), qPrintable(availability->text()));
        const QStringList lines = availability->text().split(u'\n');
        QVERIFY(lines.size() <= 2);
        // Either the text was shortened and ends in an ellipsis, or nothing was lost and the lines
        // joined by spaces equal the tooltip.
        QVERIFY(availability->text().endsWith(QChar(0x2026)) || lines.join(u' ') == whole);
    }

    // Row 3 repeats the harina of row 1, so accepting the merge adds 0.5 to 1.5 and removes row 3,
    // leaving 3 of the 4 lines. The empty row 2 stays. The dialog counts rows from one, so index 1
    // is named as renglón 2.
    void aDuplicateIsMergedIntoTheExistingRow() {
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel")));
        for (int index = 0; index < 4; ++index)
            scene.page->addLine();
        scene.pick(0, "huevo");
        scene.pick(1, "harina");
        scene.typeQty(1, "1.5");
        // A comma is accepted as the decimal mark, and the sum below comes out as 2.0 with its
        // decimal kept.
        scene.typeQty(3, "0,5");
        auto* unit = scene.row(3)->findChild<QComboBox*>("ingredientUnit");
        const int kilos = unit->findData(QStringLiteral("kg"));
        // The unit is set before harina is picked because the pick opens the dialog at once, and
        // the merge then uses whatever unit the row has.
        unit->setCurrentIndex(kilos);
        emit unit->activated(kilos);
        scene.pick(3, "harina");
        ResponsiveDialog* dialog = scene.dialog("duplicateIngredientDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("duplicateText")->text(),
                 QStringLiteral("Harina ya está en el renglón 2. ¿Quieres sumar la cantidad a ese renglón?"));
        test::saveShots(*dialog, "receta-duplicado");
        RecipeEditorScene::press(dialog, "Sumar cantidades");
        QTRY_COMPARE(scene.page->draftLines().size(), std::size_t(3));
        QCOMPARE(scene.page->draftLines().at(1).qtyText, QStringLiteral("2.0"));
    }

    // No unit is chosen for the second row here, so its quantity cannot be turned into the kg of
    // the first. The merge then ends in a message, both rows remain and the first keeps its
    // quantity of 1.
    void anUnconvertibleDuplicateKeepsBothRows() {
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel")));
        scene.page->addLine();
        scene.page->addLine();
        scene.pick(0, "harina");
        scene.pick(1, "harina");
        ResponsiveDialog* dialog = scene.dialog("duplicateIngredientDialog");
        QVERIFY(dialog);
        RecipeEditorScene::press(dialog, "Sumar cantidades");
        QVERIFY(!scene.takeMessage().isEmpty());
        QCOMPARE(scene.page->draftLines().size(), std::size_t(2));
        QCOMPARE(scene.page->draftLines().at(0).qtyText, QStringLiteral("1"));
    }

    // The result takes the unit of the existing line: 500 g becomes 0.5 kg, and 1 + 0.5 gives 1.5.
    // Pieces cannot become kilos, so mergeQuantity throws, and it must do so before touching the
    // target, which still reads 1.5 afterwards.
    void mergingConvertsIntoTheExistingUnit() {
        const CatalogItem flour = editorItem("harina", "Harina", InventoryClass::rawMaterial, "kg");
        DraftLine kilos{.key = "a", .item = flour, .qtyText = "1", .unit = "kg"};
        const DraftLine grams{.key = "b", .item = flour, .qtyText = "500", .unit = "g"};
        mergeQuantity(kilos, grams, UnitLabels());
        QCOMPARE(kilos.qtyText, QStringLiteral("1.5"));
        const DraftLine pieces{.key = "c", .item = flour, .qtyText = "2", .unit = "pza"};
        QVERIFY_THROWS_EXCEPTION(std::exception, mergeQuantity(kilos, pieces, UnitLabels()));
        QCOMPARE(kilos.qtyText, QStringLiteral("1.5"));
    }

    // An item counted in pza offers that unit alone. One kept in g lists g first, also offers kg,
    // and the line takes g as its unit when the item is picked.
    void theUnitsFollowTheIngredient() {
        RecipeEditorScene scene;
        QVERIFY(scene.start(QStringLiteral("pastel")));
        scene.page->addLine();
        scene.page->addLine();
        scene.pick(0, "huevo");
        scene.pick(1, "azucar");
        QStringList eggUnits;
        auto* eggChoice = scene.row(0)->findChild<QComboBox*>("ingredientUnit");
        for (int index = 0; index < eggChoice->count(); ++index)
            eggUnits << eggChoice->itemData(index).toString();
        QCOMPARE(eggUnits, QStringList({"pza"}));
        auto* sugarChoice = scene.row(1)->findChild<QComboBox*>("ingredientUnit");
        QCOMPARE(sugarChoice->itemData(0).toString(), QStringLiteral("g"));
        QVERIFY(sugarChoice->findData(QStringLiteral("kg")) >= 0);
        QCOMPARE(scene.page->draftLines().at(1).unit, QStringLiteral("g"));
    }
};

VELTO_TEST(RecipeEditorTest)
#include "tst_recipe_editor.moc"
