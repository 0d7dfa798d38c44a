/*
 * Tests the page that registers a production batch, along with the helpers that split serials and
 * format quantities. BatchScene writes a small bakery into a database, and start() then opens the
 * store, signs in and pushes the page in a window, so records a test needs beforehand must be put
 * in before start(). Tests choose a product, type quantities and read the preview, the message bar
 * and the stored batch. The page closes itself after a successful registration, which tests see by
 * its pointer turning null.
 */
#include "core/clock.h"
#include "features/produccion/batch_preview.h"
#include "features/produccion/prepare_batch_page.h"
#include "support/business_records.h"
#include "support/domain_metatypes.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace velto;

namespace {

// Fixed because the page works with the current day: the suggested lot ends in this date, and the
// expiry test picks a day later in the same month.
const DateTime batchNow = DateTime::local(2026, 3, 2, 12, 0);

// The id also makes up the SKU, so "harina" becomes "SKU-harina" and two items stay distinct as
// long as their ids do.
CatalogItem batchItem(const QString& id, const QString& name, InventoryClass inventoryClass,
                      const QString& unit = QStringLiteral("pza")) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, 30, BusinessKind::retail, inventoryClass);
    item.inventoryUnit = unit;
    return item;
}

// A recipe for bread with flour as its one ingredient. flourKg is the amount for the whole
// expectedYield and not for one piece. The finished item is always "pan", so a test that needs a
// recipe for another product overwrites finishedItemId afterwards.
Recipe breadRecipe(const QString& id, qint64 version, double yield, double flourKg, bool active = true) {
    Recipe recipe;
    recipe.id = id;
    recipe.finishedItemId = QStringLiteral("pan");
    recipe.version = version;
    recipe.active = active;
    recipe.expectedYield = yield;
    recipe.lines = {RecipeLine{.itemId = "harina", .name = "Harina", .qty = flourKg, .unit = "kg"}};
    return recipe;
}

// The batch page pushed over a bakery with 10 kg of flour, "now" fixed.
struct BatchScene {
    // Members are destroyed in reverse order, so the window and the page in it go before the
    // fixture with its store, and the fixed clock outlasts them all.
    ScopedNow clock{batchNow};
    test::StoreFixture fixture;
    QWidget window;
    PageNavigator* navigator = nullptr;
    MessageBar* bar = nullptr;
    // Turns null once the page is deleted, which is how tests tell that a batch was accepted and
    // the page closed.
    QPointer<PrepareBatchPage> page;

    // Only writes records; there is no store or page yet. The recipe uses 0.5 kg of flour for one
    // piece, and with 10 kg in stock the numbers in the tests follow from that.
    BatchScene() {
        put(batchItem("harina", "Harina", InventoryClass::rawMaterial, "kg"));
        put(batchItem("pan", "Pan", InventoryClass::finishedGood));
        fixture.put("stock_balances", StockBalance::keyFor("harina", "wh_main", "loc_main"),
                    test::balanceOf("harina", 10).toMap());
        putRecipe(breadRecipe("rcp_pan_1", 1, 1, 0.5));
    }
    // Records are keyed by id, so putting "pan" again replaces the one written by the constructor.
    // Tests use this to change its stock mode or to switch a recipe off.
    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void putRecipe(const Recipe& recipe) const { fixture.put("recipes", recipe.id, recipe.toMap()); }

    [[nodiscard]] bool start(bool prepares = true) {
        // Written before the store starts, so that the store finds the switch already set.
        fixture.putSetting("prepares_products", prepares ? QStringLiteral("1") : QStringLiteral("0"));
        fixture.start().signIn(UserRole::admin);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new PageNavigator(&window);
        layout->addWidget(navigator);
        navigator->setBase(new QWidget);
        page = new PrepareBatchPage(store());
        navigator->push(page, page->windowTitle());
        bar = new MessageBar(window);
        window.resize(900, 760);
        window.show();
        window.activateWindow();
        // Key clicks and focus need an active window. On failure the caller gets false, and
        // [[nodiscard]] keeps it from being overlooked.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        QCoreApplication::processEvents();
        return true;
    }
    // Valid only after start(), which creates the store.
    test::TestStore& store() { return *fixture.store; }
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    QLineEdit* field(const QString& name) const { return find<QLineEdit>(name); }
    // Goes straight to the page and skips the combo box; the path through the box is covered by
    // choosingAProductFillsItsYieldAndPreviewsTheIngredients.
    void choose(const QString& productId) const { page->chooseProduct(productId); }
    // Clears and fills the field with key events, as a user would. QLineEdit::setText() would not
    // emit textEdited, so code listening for a user's edit would not run.
    void type(const QString& name, const QString& text) const {
        QLineEdit* edit = field(name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    QStringList ingredientTexts() const {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>("ingredientText"))
            texts << label->text();
        return texts;
    }
    // False both for a widget that does not exist and for one that is hidden, so tests need not
    // know which way the page leaves an input out.
    bool shown(const QString& name) const {
        const QWidget* widget = find<QWidget>(name);
        return widget != nullptr && widget->isVisible();
    }
    // Waits for a message, and returns an empty text if none comes in time. The bar is cleared
    // afterwards, so a later call cannot read the same message again.
    QString takeMessage() const {
        if (!QTest::qWaitFor([this] { return !bar->currentText().isEmpty(); }))
            return {};
        const QString text = bar->currentText();
        bar->hideCurrent();
        return text;
    }
};

} // namespace

class PrepareBatchTest : public QObject {
    Q_OBJECT

private slots:
    void serialsAreSplitAtBreaksCommasAndSemicolons() {
        QCOMPARE(typedSerials("A1, A2;A3\n\nA4"), QStringList({"A1", "A2", "A3", "A4"}));
        // Separators and blanks alone give no serials, as empty pieces are dropped.
        QCOMPARE(typedSerials(" ,;\n "), QStringList());
        // Repeated serials are kept; splitting does not judge them.
        QCOMPARE(typedSerials("A1,A1"), QStringList({"A1", "A1"}));
    }

    void quantitiesOfTheBatch_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "12";
        // A whole quantity has no decimals, any other in these rows has three, so 2.5 reads 2.500.
        QTest::newRow("half") << 2.5 << "2.500";
        QTest::newRow("eighth") << 0.125 << "0.125";
    }

    void quantitiesOfTheBatch() {
        QFETCH(double, qty);
        QFETCH(QString, text);
        QCOMPARE(batchQty(qty), text);
    }

    void theOffSwitchLeavesOnlyTheNotice() {
        BatchScene scene;
        QVERIFY(scene.start(false));
        QVERIFY(scene.shown("batchOff"));
        QVERIFY(!scene.shown("batchProduct"));
    }

    void theDefaultPlaceIsChosenOnFirstShow() {
        BatchScene scene;
        QVERIFY(scene.start());
        // Polled, as the places are filled in when the page is first shown and may not be there
        // yet when start() returns.
        QTRY_COMPARE(scene.find<QComboBox>("batchWarehouse")->currentText(),
                     QStringLiteral("Bodega principal"));
        QCOMPARE(scene.find<QComboBox>("batchLocation")->currentText(), QStringLiteral("General"));
    }

    void onlyTrackedFinishedGoodsWithARecipeAreOffered() {
        BatchScene scene;
        // Three products that must be left out, each for one reason: the cake has no recipe, the
        // candle has one but its stock is not tracked, and flour has one but is a raw material.
        // That leaves the bread.
        scene.put(batchItem("pastel", "Pastel", InventoryClass::finishedGood));
        CatalogItem candle = batchItem("vela", "Vela", InventoryClass::finishedGood);
        candle.stockMode = StockMode::none;
        scene.put(candle);
        Recipe candleRecipe = breadRecipe("rcp_vela_1", 1, 1, 1);
        candleRecipe.finishedItemId = "vela";
        scene.putRecipe(candleRecipe);
        Recipe flourRecipe = breadRecipe("rcp_harina_1", 1, 1, 1);
        flourRecipe.finishedItemId = "harina";
        scene.putRecipe(flourRecipe);
        QVERIFY(scene.start());
        auto* products = scene.find<QComboBox>("batchProduct");
        QCOMPARE(products->count(), 1);
        QCOMPARE(products->itemText(0), QStringLiteral("Pan"));
    }

    void choosingAProductFillsItsYieldAndPreviewsTheIngredients() {
        BatchScene scene;
        QVERIFY(scene.start());
        auto* products = scene.find<QComboBox>("batchProduct");
        products->setCurrentIndex(0);
        // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is emitted by hand.
        emit products->activated(0);
        QCOMPARE(scene.field("batchPlanned")->text(), QStringLiteral("1.0"));
        QCOMPARE(scene.field("batchActual")->text(), QStringLiteral("1.0"));
        QCOMPARE(scene.find<QLabel>("batchRecipe")->text(), QStringLiteral("Receta v1 · rinde 1 pieza"));
        // 10 kg of flour at 0.5 kg a piece is enough for 20 pieces, and flour, the one ingredient,
        // sets that limit.
        QCOMPARE(scene.find<QLabel>("batchCapacity")->text(),
                 QStringLiteral("Con lo que hay puedes preparar hasta 20 (limita: Harina)."));
        scene.type("batchPlanned", "5");
        // 5 pieces at 0.5 kg need 2.5 kg, written with three decimals, while the 10 kg in stock is
        // whole and has none.
        QCOMPARE(scene.ingredientTexts(), QStringList({"Harina: usar 2.500 kilogramos · hay 10 kilogramos"}));
        QCOMPARE(scene.find<QLabel>("batchIngredientsHeading")->text(), QStringLiteral("Insumos a consumir"));
        QVERIFY(scene.find<QPushButton>("registerBatch")->isEnabled());
        // A normal product takes neither lot nor serials.
        QVERIFY(!scene.shown("batchLot"));
        QVERIFY(!scene.shown("batchSerials"));
        test::saveShots(scene.window, "preparar-lote");
    }

    void oneShortIngredientHoldsTheBatch() {
        BatchScene scene;
        QVERIFY(scene.start());
        scene.choose("pan");
        // A decimal comma is accepted: 2.5 pieces need 1.25 kg, well within stock, so the button
        // stays enabled.
        scene.type("batchPlanned", "2,5");
        QVERIFY(scene.find<QPushButton>("registerBatch")->isEnabled());
        scene.type("batchPlanned", "30");
        QCOMPARE(scene.find<QLabel>("batchIngredientsHeading")->text(),
                 QStringLiteral("Insumos a consumir · 1 con faltante"));
        // 30 pieces need 15 kg, which is 5 more than the 10 kg in stock.
        QCOMPARE(scene.ingredientTexts(),
                 QStringList({"Harina: usar 15 kilogramos · hay 10 kilogramos · faltan 5 kilogramos"}));
        QVERIFY(!scene.find<QPushButton>("registerBatch")->isEnabled());
        test::saveShots(scene.window, "preparar-lote-faltante");
    }

    void theInputsFollowTheStockMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("perishable");
        QTest::addColumn<bool>("lot");
        QTest::addColumn<bool>("expiry");
        QTest::addColumn<bool>("serials");
        // A perishable product asks for a lot and an expiry date even though its stock mode is
        // normal.
        QTest::newRow("perishable") << int(StockMode::normal) << true << true << true << false;
        QTest::newRow("lot") << int(StockMode::lot) << false << true << false << false;
        QTest::newRow("serial") << int(StockMode::serial) << false << false << false << true;
    }

    void theInputsFollowTheStockMode() {
        QFETCH(int, mode);
        QFETCH(bool, perishable);
        QFETCH(bool, lot);
        QFETCH(bool, expiry);
        QFETCH(bool, serials);
        BatchScene scene;
        CatalogItem bread = batchItem("pan", "Pan", InventoryClass::finishedGood);
        bread.stockMode = static_cast<StockMode>(mode);
        bread.perishable = perishable;
        // Replaces the constructor's bread, and must come before start() so that the store loads
        // this version.
        scene.put(bread);
        QVERIFY(scene.start());
        scene.choose("pan");
        QCOMPARE(scene.shown("batchLot"), lot);
        QCOMPARE(scene.shown("batchExpiry"), expiry);
        QCOMPARE(scene.shown("batchSerials"), serials);
        if (lot)
            QVERIFY(scene.field("batchLot")->text().endsWith("-20260302"));
        if (serials)
            QCOMPARE(scene.find<QLabel>("batchSerialCaption")->text(),
                     QStringLiteral("Una serie por unidad (1)."));
    }

    void aPerishableBatchTakesTheExpiryPickedOnItsButton() {
        BatchScene scene;
        CatalogItem bread = batchItem("pan", "Pan", InventoryClass::finishedGood);
        bread.stockMode = StockMode::lot;
        bread.perishable = true;
        scene.put(bread);
        QVERIFY(scene.start());
        scene.choose("pan");
        scene.type("batchPlanned", "2");
        scene.type("batchActual", "2");
        auto* expiry = scene.find<QPushButton>("batchExpiry");
        QCOMPARE(expiry->text(), QStringLiteral("Caducidad (obligatoria)"));
        QTest::mouseClick(expiry, Qt::LeftButton);
        // Clicks the day in the calendar that the button has just opened; without a date the
        // button still reads as obligatory.
        QVERIFY(test::pickShownDate(scene.window, QDate(2026, 3, 12)));
        QTRY_VERIFY(expiry->text().startsWith(QStringLiteral("Caduca ")));
        QTest::mouseClick(scene.find<QPushButton>("registerBatch"), Qt::LeftButton);
        // The page is gone only after the batch was accepted, so the lot can be read from the
        // store right after this.
        QTRY_VERIFY(scene.page.isNull());
        const std::vector<StockLot> lots = scene.store().lotsOf(QStringLiteral("pan"));
        QCOMPARE(lots.size(), size_t(1));
        QCOMPARE(lots.front().expiresAt, std::optional(DateTime::local(2026, 3, 12)));
    }

    void theMessageNamesTheQuantityObtained() {
        BatchScene scene;
        QVERIFY(scene.start());
        scene.choose("pan");
        scene.type("batchPlanned", "2");
        // Obtained differs from planned on purpose, so the checks below can tell which of the two
        // each result comes from.
        scene.type("batchActual", "1,5");
        QTest::mouseClick(scene.find<QPushButton>("registerBatch"), Qt::LeftButton);
        // The bar belongs to the window and not to the page, so the message can still be read
        // while the page closes. The unit cost is taken from the stored batch, which ties the text
        // to what was saved.
        QCOMPARE(scene.takeMessage(),
                 QStringLiteral("Listo: 1.500 de Pan. Costo unitario %1.")
                     .arg(money().format(scene.store().operationalProductionBatches().front().unitCost)));
        QTRY_VERIFY(scene.page.isNull());
        QCOMPARE(scene.store().operationalProductionBatches().front().actualQty, 1.5);
        // Flour is used up by the planned quantity: 2 at 0.5 kg takes 1 kg and leaves 9. Going by
        // the 1.5 obtained would leave 9.25.
        QCOMPARE(scene.store().stockAtLocation("harina", std::nullopt, "wh_main"), 9.0);
    }

    void anUnreadableQuantityIsNamed() {
        BatchScene scene;
        QVERIFY(scene.start());
        scene.choose("pan");
        scene.type("batchPlanned", "x");
        QVERIFY(scene.ingredientTexts().isEmpty());
        // Unlike a shortage, an unreadable quantity does not disable the button, because pressing
        // it is what brings up the message naming the field.
        QVERIFY(scene.find<QPushButton>("registerBatch")->isEnabled());
        QTest::mouseClick(scene.find<QPushButton>("registerBatch"), Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Escribe un número en Cantidad a preparar."));
        // The refusal leaves the page open with the typed text untouched, so the user can correct
        // it.
        QVERIFY(!scene.page.isNull());
        QCOMPARE(scene.field("batchPlanned")->text(), QStringLiteral("x"));
    }

    void aRecipeReplacedMeanwhileIsRefused() {
        BatchScene scene;
        QVERIFY(scene.start());
        scene.choose("pan");
        // Version 1 is switched off and version 2 takes its place while the page already shows
        // version 1. The reload brings the change into the store, as another till's edit would.
        scene.putRecipe(breadRecipe("rcp_pan_1", 1, 1, 0.5, false));
        scene.putRecipe(breadRecipe("rcp_pan_2", 2, 2, 0.5));
        scene.store().reload();
        // The page keeps showing the recipe it was opened with, so registering is where the
        // mismatch has to be caught.
        QCOMPARE(scene.find<QLabel>("batchRecipe")->text(), QStringLiteral("Receta v1 · rinde 1 pieza"));
        QTest::mouseClick(scene.find<QPushButton>("registerBatch"), Qt::LeftButton);
        QCOMPARE(scene.takeMessage(), QStringLiteral("Usa la receta vigente del producto."));
        // The refusal comes before anything is stored.
        QVERIFY(scene.store().operationalProductionBatches().empty());
    }
};

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// after the class.
VELTO_TEST(PrepareBatchTest)
#include "tst_prepare_batch.moc"
