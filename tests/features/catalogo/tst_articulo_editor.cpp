/*
 * Drives the item editor through its widgets and checks both what it shows and what ends up in the
 * store. Most tests open a scene, type or choose by object name, press save and read the article
 * back under the id kept in the editor's state. The rest cover the pushed page with its title, the
 * mouse wheel over a drop-down, a failing database write and the change of stock mode, which is
 * refused while stock remains. The last test renders each kind and mode of article at two widths
 * and saves pictures.
 */
#include "app/wheel_guard.h"
#include "data/stock/inventory_adjustment.h"
#include "editor_scene.h"
#include "support/memory_files.h"
#include "support/screen_shots.h"
#include "widgets/page_navigator.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace velto;
using test::EditorScene;

namespace {

// Everything but the id, name and mode is fixed: id "a" gives the SKU "SKU-a", a price of 10 and
// the retail kind, which matches the scene's default business.
CatalogItem editorProduct(const QString& id, const QString& name, StockMode mode = StockMode::normal) {
    CatalogItem item(id, QStringLiteral("SKU-") + id, name, ItemKind::product, 10, BusinessKind::retail);
    item.stockMode = mode;
    return item;
}

} // namespace

// The editor as a user drives it: its cards, the save and what reaches the store.
class ArticuloEditorTest : public QObject {
    Q_OBJECT

private slots:
    void aNewProductIsSavedAndThePageReportsIt() {
        EditorScene scene;
        ArticuloEditorPage& page = scene.open();
        QCOMPARE(page.title(), QStringLiteral("Nuevo artículo"));
        // Attached before the first click, so the refused save is counted too: the signal must
        // come once in the whole test, from the second click.
        QSignalSpy saved(&page, &ArticuloEditorPage::saved);

        scene.click(QStringLiteral("editorSave"));
        QCOMPARE(scene.error(), QStringLiteral("Escribe el nombre del artículo"));
        QVERIFY(saved.isEmpty());

        // No SKU is typed, so it is derived from the name: trimmed and in capitals, "  agua
        // natural  " becomes "AGUA NATURAL".
        scene.type(QStringLiteral("editorName"), QStringLiteral("  agua natural  "));
        // A comma is taken as the decimal sign, so this is stored as 12.5.
        scene.type(QStringLiteral("editorPrice"), QStringLiteral("12,5"));
        scene.type(QStringLiteral("editorStock"), QStringLiteral("7"));
        scene.click(QStringLiteral("editorSave"));

        QCOMPARE(saved.size(), 1);
        const CatalogItem* item = scene.store().itemById(scene.state().id);
        QVERIFY(item != nullptr);
        QCOMPARE(item->sku, QStringLiteral("AGUA NATURAL"));
        QCOMPARE(item->price, 12.5);
        QCOMPARE(item->stock, 7.0);
        QVERIFY(scene.error().isEmpty());
    }

    void thePushedPageIsTitledByTheNameAndClosesAfterSaving() {
        EditorScene scene;
        scene.store().saveItem(editorProduct("a", "Clavo"));
        PageNavigator navigator;
        navigator.setBase(new QWidget);
        navigator.resize(1200, 800);
        navigator.show();
        // The guarded pointer turns null once the page is deleted, which is how the test later
        // sees that the page has closed.
        const QPointer<PushedPage> pushed =
            pushArticuloEditor(navigator, scene.store(), *scene.store().itemById("a"), {});
        auto* title = pushed->findChild<QLabel*>(QStringLiteral("pageTitle"));
        QCOMPARE(title->text(), QStringLiteral("Clavo"));
        auto* name = pushed->findChild<QLineEdit*>(QStringLiteral("editorName"));
        name->setFocus();
        // The cursor stands after the loaded name, so the typed text is appended and the title
        // must follow without a save.
        QTest::keyClicks(name, QStringLiteral(" grande"));
        QCOMPARE(title->text(), QStringLiteral("Clavo grande"));

        auto* save = pushed->findChild<QPushButton*>(QStringLiteral("editorSave"));
        // With the same parent as the title, the save button sits in the page's header and not
        // among the cards.
        QCOMPARE(save->parentWidget(), title->parentWidget());
        save->click();
        // The page goes away through the event loop rather than inside click(), hence the wait.
        // The store is read only afterwards.
        QTRY_VERIFY(pushed.isNull());
        QCOMPARE(scene.store().itemById("a")->name, QStringLiteral("Clavo grande"));
    }

    void choosingAKindResetsItsStockMode() {
        EditorScene scene;
        scene.open();
        // Lot control and the perishable mark are set first, so that the change to a service has
        // something to clear.
        scene.choose(QStringLiteral("editorStockMode"), int(StockMode::lot));
        scene.find<QAbstractButton>(QStringLiteral("editorPerishable"))->click();
        QVERIFY(scene.state().perishable);

        // The kind buttons carry the enum's number at the end of their name, so the name is put
        // together the same way here.
        scene.click(QStringLiteral("editorKind") + QString::number(int(ItemKind::service)));
        QCOMPARE(scene.state().stockMode, StockMode::none);
        QVERIFY(!scene.state().perishable);
        // The cards follow the kind: a service has minutes to fill in and no kiosk stock switch.
        QVERIFY(scene.find(QStringLiteral("editorMinutes")) != nullptr);
        QVERIFY(scene.find(QStringLiteral("editorKioskStock")) == nullptr);

        scene.click(QStringLiteral("editorKind") + QString::number(int(ItemKind::product)));
        // Going back to a product gives the normal mode; the lot mode chosen earlier is not
        // remembered.
        QCOMPARE(scene.state().stockMode, StockMode::normal);
        QVERIFY(scene.find(QStringLiteral("editorMinStock")) != nullptr);
    }

    void unitRowsFollowTheirConversion() {
        EditorScene scene;
        CatalogItem item = editorProduct("g1", "Harina");
        item.inventoryUnit = QStringLiteral("g");
        scene.open(item);
        scene.click(QStringLiteral("editorAddUnitFactor"));

        auto* from = scene.find<QComboBox>(QStringLiteral("unitFactorFrom0"));
        // Looks the drop-down up again on each call, so it does not depend on the row's widgets
        // surviving the previous choice.
        const auto pick = [&](const QString& code) {
            auto* box = scene.find<QComboBox>(QStringLiteral("unitFactorFrom0"));
            const int at = box->findData(code);
            box->setCurrentIndex(at);
            emit box->activated(at);
            QCoreApplication::processEvents();
        };
        // The article's own inventory unit is not offered, since a conversion from grams to grams
        // would say nothing.
        QVERIFY(from->findData(QStringLiteral("g")) < 0);

        // Both units are masses with a fixed ratio, so the factor is filled in as 1000 and shown
        // in a field that cannot be edited.
        pick(QStringLiteral("kg"));
        QCOMPARE(scene.state().unitFactors[0].factor, QStringLiteral("1000"));
        auto* standard = scene.find<QLineEdit>(QStringLiteral("unitFactorStandard0"));
        QVERIFY(standard != nullptr && standard->isReadOnly());
        QCOMPARE(standard->text(), QStringLiteral("Conversión estándar: 1 kilogramo = 1,000 gramos"));

        // A box has no standard size in grams, so the factor is the user's to type and the field
        // is enabled.
        pick(QStringLiteral("caja"));
        auto* factor = scene.find<QLineEdit>(QStringLiteral("unitFactorValue0"));
        QVERIFY(factor != nullptr && factor->isEnabled());
        QCOMPARE(scene.text(QStringLiteral("unitFactorValue0Help")),
                 QStringLiteral("Factor del empaque/presentación"));

        // Litres measure volume and grams mass, so no factor can apply: the field is disabled and
        // the factor left from before is gone. The field is looked up afresh, since the pointer
        // from the previous choice may no longer be valid.
        pick(QStringLiteral("l"));
        factor = scene.find<QLineEdit>(QStringLiteral("unitFactorValue0"));
        QVERIFY(!factor->isEnabled());
        QVERIFY(factor->text().isEmpty());
        QCOMPARE(scene.text(QStringLiteral("unitFactorValue0Help")),
                 QStringLiteral("Unidades incompatibles"));
    }

    // A stored factor that contradicts the standard one is reported but not corrected: 1 kg is
    // kept as 1200 g against the standard 1000, and saving without a change leaves the 1200 in
    // place.
    void aConflictingFactorIsShownAndSaved() {
        EditorScene scene;
        CatalogItem item = editorProduct("g1", "Harina");
        item.inventoryUnit = QStringLiteral("g");
        item.unitFactors = {UnitFactor{.fromUnit = QStringLiteral("kg"), .factor = 1200}};
        scene.open(item);
        QVERIFY(scene.text(QStringLiteral("unitFactorConflict0"))
                    .startsWith("Configuración conflictiva: guardado 1 "));
        QCOMPARE(scene.find<QLineEdit>(QStringLiteral("unitFactorValue0"))->text(), QStringLiteral("1200.0"));

        scene.click(QStringLiteral("editorSave"));
        QCOMPARE(scene.store().itemById("g1")->unitFactors.front().factor, 1200.0);
    }

    // With prepared products switched off, the class and unit fields are absent, yet saving must
    // not wipe the values they would have shown. An article set up earlier therefore keeps its
    // class, its unit and its one conversion.
    void withoutPreparedProductsClassAndUnitsHideAndStay() {
        EditorScene scene(BusinessKind::retail, false);
        CatalogItem item = editorProduct("p1", "Pan");
        item.inventoryClass = InventoryClass::finishedGood;
        item.inventoryUnit = QStringLiteral("kg");
        item.unitFactors = {UnitFactor{.fromUnit = QStringLiteral("costal"), .factor = 25}};
        scene.open(item);
        QVERIFY(scene.find(QStringLiteral("editorInventoryClass")) == nullptr);
        QVERIFY(scene.find(QStringLiteral("editorBaseUnit")) == nullptr);
        QVERIFY(scene.find(QStringLiteral("unitFactorRow0")) == nullptr);

        scene.click(QStringLiteral("editorSave"));
        const CatalogItem* saved = scene.store().itemById("p1");
        QCOMPARE(saved->inventoryClass, InventoryClass::finishedGood);
        QCOMPARE(saved->inventoryUnit, QStringLiteral("kg"));
        QCOMPARE(saved->unitFactors.size(), std::size_t(1));
    }

    void theWheelOverTheChosenClassScrollsTheEditorAndKeepsTheClass() {
        // The application's guard, as the program installs it.
        WheelGuard guard;
        // Declared before the scene, the guard outlives the editor; Qt drops the filter when the
        // guard is destroyed at the end of the test.
        qApp->installEventFilter(&guard);
        EditorScene scene;
        CatalogItem item = editorProduct("h1", "Harina", StockMode::normal);
        item.inventoryClass = InventoryClass::rawMaterial;
        // A small window makes the cards taller than the visible area, so there is something to
        // scroll.
        scene.open(item, {800, 600});
        auto* classes = scene.find<QComboBox>(QStringLiteral("editorInventoryClass"));
        scene.page->activateWindow();
        // Opening the list and leaving it with Escape changes nothing but puts the focus on the
        // box. A focused drop-down is the hard case, as Qt's combo box steps through its entries
        // on a wheel turn by default.
        QTest::mouseClick(classes, Qt::LeftButton);
        QTRY_VERIFY(classes->view()->isVisible());
        QTest::keyClick(classes->view(), Qt::Key_Escape);
        QTRY_VERIFY(!classes->view()->isVisible());
        QTRY_VERIFY(classes->hasFocus());
        // Limited to direct children so that the editor's own scroll area is found, not one nested
        // deeper in a card.
        auto* page = scene.page->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        const int before = page->verticalScrollBar()->value();
        const QPointF centre = QPointF(classes->rect().center());
        for (int turn = 0; turn < 3; ++turn) {
            // An angle of -120 is one notch towards the user, which scrolls down; three notches
            // are sent.
            QWheelEvent wheel(centre, classes->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent through the application, so the event passes the installed filter before it
            // reaches the box.
            QCoreApplication::sendEvent(classes, &wheel);
        }
        // The box and the editor's state are checked separately, since either could change without
        // the other; the page must have moved as well.
        QCOMPARE(classes->currentData().toInt(), int(InventoryClass::rawMaterial));
        QCOMPARE(scene.state().inventoryClass, InventoryClass::rawMaterial);
        QVERIFY(page->verticalScrollBar()->value() > before);
    }

    void theBaseUnitIsAnAdministratorsChoice() {
        EditorScene scene;
        scene.open();
        QVERIFY(scene.find<QComboBox>(QStringLiteral("editorBaseUnit"))->isEnabled());
        scene.store().signIn(UserRole::cashier);
        // Emitted by hand so that the open editor takes up the new role; the drop-down is then
        // looked up again rather than kept from before.
        emit scene.store().changed();
        QVERIFY(!scene.find<QComboBox>(QStringLiteral("editorBaseUnit"))->isEnabled());
    }

    void lotsAndSerialsAreTypedOnTheCard() {
        EditorScene scene;
        scene.open();
        scene.choose(QStringLiteral("editorStockMode"), int(StockMode::lot));
        scene.type(QStringLiteral("lotCode"), QStringLiteral("L1"));
        // A quantity of zero is refused with a message. The lot code stays in its field, so only
        // the quantity is typed again before the next try.
        scene.type(QStringLiteral("lotQty"), QStringLiteral("0"));
        scene.click(QStringLiteral("lotAdd"));
        QCOMPARE(scene.error(), QStringLiteral("La cantidad debe ser mayor a cero"));
        scene.type(QStringLiteral("lotQty"), QStringLiteral("2,5"));
        scene.click(QStringLiteral("lotAdd"));
        QVERIFY(scene.error().isEmpty());
        QCOMPARE(scene.text(QStringLiteral("lotSummaryFigure")), QStringLiteral("2.50"));
        QCOMPARE(scene.text(QStringLiteral("lotSummaryWords")), QStringLiteral("unidades en 1 lote"));
        // After a lot is added, the quantity field returns to 1, ready for the next lot.
        QCOMPARE(scene.find<QLineEdit>(QStringLiteral("lotQty"))->text(), QStringLiteral("1"));
        // Removing the only lot empties the pending list before the mode changes, so the serials
        // start from a clean state.
        scene.click(QStringLiteral("lotRemove0"));
        QVERIFY(scene.state().pendingLots.empty());

        scene.choose(QStringLiteral("editorStockMode"), int(StockMode::serial));
        auto* input = scene.find<QPlainTextEdit>(QStringLiteral("serialsInput"));
        // Commas, semicolons and line breaks all separate serials, and a repeat is dropped: A1,
        // A2, A2 and A3 leave three.
        input->setPlainText(QStringLiteral("A1, A2;A2\nA3"));
        scene.click(QStringLiteral("serialsAdd"));
        QCOMPARE(scene.text(QStringLiteral("serialsPrepared")),
                 QStringLiteral("3 series preparadas para alta"));
        // Serials waiting to be saved already count as registered and available, although nothing
        // has been stored yet.
        QCOMPARE(scene.text(QStringLiteral("serialCounts")),
                 QStringLiteral("Registradas: 3 · Disponibles: 3 · Vendidas: 0"));
        scene.click(QStringLiteral("serialsEmpty"));
        QVERIFY(scene.state().pendingSerials.empty());
    }

    void theBundleCardAddsComponentsInPlace() {
        EditorScene scene;
        scene.store().saveItem(editorProduct("c1", "Refresco"));
        scene.store().saveItem(editorProduct("c2", "Papas"));
        scene.open();
        scene.click(QStringLiteral("editorKind") + QString::number(int(ItemKind::bundle)));

        // Searches for a component and takes the single suggestion. It expects "refr" to match
        // Refresco and not Papas, after which the list closes and the search field shows the SKU
        // and name of the choice.
        const auto pickComponent = [&](const QString& typed) {
            auto* search = scene.find<QLineEdit>(QStringLiteral("bundleSearch"));
            search->setFocus();
            search->selectAll();
            QTest::keyClicks(search, typed);
            auto* suggestions = scene.find<QListWidget>(QStringLiteral("bundleSuggestions"));
            QCOMPARE(suggestions->count(), 1);
            QVERIFY(suggestions->isVisible());
            // Qt sends itemActivated on a user's Enter or click, so the signal is emitted here in
            // place of that gesture.
            emit suggestions->itemActivated(suggestions->item(0));
            QVERIFY(!suggestions->isVisible());
            QCOMPARE(search->text(), QStringLiteral("SKU-c1 · Refresco"));
        };
        pickComponent(QStringLiteral("refr"));
        scene.type(QStringLiteral("bundleQty"), QStringLiteral("2"));
        scene.click(QStringLiteral("bundleAdd"));
        QVERIFY(scene.find<QLineEdit>(QStringLiteral("bundleSearch"))->text().isEmpty());
        // Zero, a negative number and a word are each refused: the bundle keeps its one line, and
        // the typed text stays in the field for correction.
        for (const QString& refused : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("mucho")}) {
            pickComponent(QStringLiteral("refr"));
            scene.type(QStringLiteral("bundleQty"), refused);
            scene.click(QStringLiteral("bundleAdd"));
            QCOMPARE(scene.state().parts.size(), std::size_t(1));
            QCOMPARE(scene.find<QLineEdit>(QStringLiteral("bundleQty"))->text(), refused);
        }
        // The component picked before the last refusal is still chosen, so a valid quantity is
        // enough. It joins the existing line instead of making a second one: 2 + 1.5 = 3.5.
        scene.type(QStringLiteral("bundleQty"), QStringLiteral("1,5"));
        scene.click(QStringLiteral("bundleAdd"));
        QCOMPARE(scene.state().parts.size(), std::size_t(1));
        QCOMPARE(scene.text(QStringLiteral("bundlePartQty0")), QStringLiteral("Cantidad 3.5"));

        scene.type(QStringLiteral("editorName"), QStringLiteral("Combo"));
        scene.click(QStringLiteral("editorSave"));
        const CatalogItem* saved = scene.store().itemById(scene.state().id);
        QCOMPARE(saved->bundleParts.size(), std::size_t(1));
        QCOMPARE(saved->bundleParts.front().qty, 3.5);
    }

    void aDeletedComponentIsNamedAndRemovable() {
        EditorScene scene;
        CatalogItem combo(QStringLiteral("b1"), QStringLiteral("PAQ"), QStringLiteral("Combo"),
                          ItemKind::bundle, 50, BusinessKind::retail);
        // Nothing is stored under this id, so the part stands for a component that was deleted
        // after the bundle was made. The row must still have a title and a remove button, or the
        // bundle could not be repaired.
        combo.bundleParts = {BundlePart{.itemId = QStringLiteral("gone"), .qty = 1}};
        scene.open(combo);
        QCOMPARE(scene.text(QStringLiteral("bundlePartTitle0")), QStringLiteral("Artículo eliminado"));
        QCOMPARE(scene.text(QStringLiteral("bundlePartQty0")), QStringLiteral("Cantidad 1.0"));
        scene.click(QStringLiteral("bundlePartRemove0"));
        QVERIFY(scene.state().parts.empty());
        QVERIFY(scene.find(QStringLiteral("bundlePart0")) == nullptr);
    }

    void bothCurrenciesOfAListAreSaved() {
        EditorScene scene;
        PriceList list;
        list.id = QStringLiteral("may");
        list.name = QStringLiteral("Mayoreo");
        scene.store().savePriceList(list);
        scene.open();
        QVERIFY(scene.find(QStringLiteral("editorNoLists")) == nullptr);
        scene.type(QStringLiteral("editorName"), QStringLiteral("Clavo"));
        // The name of a price field joins the list's id and the currency, so each pair has its own
        // field.
        scene.type(QStringLiteral("listPrice-may:mxn"), QStringLiteral("20"));
        // Switches the card to dollars; the pesos typed before must survive the switch, as both
        // are saved by the one click.
        scene.click(QStringLiteral("editorListCurrency") + QString::number(int(MoneyCurrency::usd)));
        // The comma is a decimal sign here too, not a thousands mark, and the price is rounded to
        // cents: 1.155 is stored as 1.16.
        scene.type(QStringLiteral("listPrice-may:usd"), QStringLiteral("1,155"));
        scene.click(QStringLiteral("editorSave"));

        const QString id = scene.state().id;
        QCOMPARE(scene.store().priceEntry("may", id, MoneyCurrency::mxn)->price, 20.0);
        QCOMPARE(scene.store().priceEntry("may", id, MoneyCurrency::usd)->price, 1.16);
    }

    void withoutListsTheCardSaysSo() {
        EditorScene scene;
        scene.open();
        QCOMPARE(scene.text(QStringLiteral("editorNoLists")),
                 QStringLiteral("Aún no hay listas. Crea Mayoreo, Público, Distribuidor u otras."));
        QVERIFY(scene.find(QStringLiteral("editorListCurrency")) == nullptr);
    }

    // A failed write leaves nothing stored and the editor open with what was typed, so saving again works.
    void aFailedSaveKeepsThePendingLotsForTheNextTry() {
        // The write made to fail below logs a database warning, so that category is muted until
        // the failing save is over.
        QLoggingCategory::setFilterRules(QStringLiteral("quarnel.database.warning=false"));
        // Declared before the scene, so the files behind the database outlive the store that uses
        // them.
        test::MemoryFiles files;
        EditorScene scene;
        // The scene's constructor has already started a store, so the database is exchanged and
        // the fixture started again. That is why the sign-in is repeated before the editor opens.
        scene.fixture.data.db = files.open();
        scene.fixture.start();
        scene.store().signIn(UserRole::admin);
        scene.open();
        scene.type(QStringLiteral("editorName"), QStringLiteral("Leche"));
        scene.choose(QStringLiteral("editorStockMode"), int(StockMode::lot));
        scene.type(QStringLiteral("lotCode"), QStringLiteral("L1"));
        scene.type(QStringLiteral("lotQty"), QStringLiteral("4"));
        scene.click(QStringLiteral("lotAdd"));
        scene.type(QStringLiteral("lotCode"), QStringLiteral("L2"));
        scene.type(QStringLiteral("lotQty"), QStringLiteral("3"));

        // Armed only once all is typed, so the failure strikes during the save and not earlier.
        // The test never disarms it: the second save relies on the first having used it up.
        files.faulty->fail({.operation = quarnel::FileOperation::write, .path = files.path});
        scene.click(QStringLiteral("editorSave"));
        QLoggingCategory::setFilterRules(QString());

        QVERIFY(!scene.error().isEmpty());
        // Neither the article nor a lot may remain from the failed save, or the retry would meet
        // half of its own data.
        QVERIFY(scene.store().itemById(scene.state().id) == nullptr);
        QVERIFY(scene.store().lists().stockLots.empty());
        QCOMPARE(scene.state().pendingLots.size(), std::size_t(2));
        QVERIFY(scene.find<QPushButton>(QStringLiteral("editorSave"))->isEnabled());

        scene.click(QStringLiteral("editorSave"));
        QVERIFY(scene.error().isEmpty());
        // The retry stores each lot once: 4 + 3 = 7 in two lots. Lots written twice would show up
        // in both figures.
        QCOMPARE(scene.store().itemById(scene.state().id)->stock, 7.0);
        QCOMPARE(scene.store().lotsOf(scene.state().id).size(), std::size_t(2));
    }

    // The stock mode changes, either way, only once Almacén has brought the article to zero.
    void theStockModeChangesOnlyOnceTheArticleHoldsNothing_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("held");
        // Each row names the mode to leave, the mode to choose and the stock the refusal must
        // list. Only the lot row names a lot, since the other articles hold their six units
        // without one.
        QTest::newRow("lots to normal")
            << int(StockMode::lot) << int(StockMode::normal) << "Bodega principal: 6 (lote L1)";
        QTest::newRow("normal to serials")
            << int(StockMode::normal) << int(StockMode::serial) << "Bodega principal: 6";
        QTest::newRow("normal to lots")
            << int(StockMode::normal) << int(StockMode::lot) << "Bodega principal: 6";
    }

    void theStockModeChangesOnlyOnceTheArticleHoldsNothing() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, held);
        EditorScene scene;
        test::TestStore& store = scene.store();
        store.saveItem(editorProduct("y", "Yogur natural", StockMode(from)));
        const bool lots = StockMode(from) == StockMode::lot;
        // Brings in six units; a lot code is given only when the article is kept by lots.
        store.adjustInventory(*store.itemById("y"),
                              {.warehouseId = "wh_main", .qty = 6, .newLotCode = lots ? "L1" : QString()});

        scene.open(*store.itemById("y"));
        scene.choose(QStringLiteral("editorStockMode"), to);
        scene.click(QStringLiteral("editorSave"));
        QCOMPARE(scene.error(),
                 QStringLiteral("Yogur natural tiene existencias: para cambiar su control de "
                                "inventario, déjalo primero en cero con ajustes en Almacén (%1).")
                     .arg(held));
        // The refusal must leave the stored mode as it was, not just show a message.
        QCOMPARE(store.itemById("y")->stockMode, StockMode(from));

        // A lot article is emptied from a particular lot, so the id of its only lot is read back
        // from the store; the other modes pass none.
        const std::optional<QString> lotId =
            lots ? std::optional(store.lotsOf("y").front().id) : std::nullopt;
        store.adjustInventory(*store.itemById("y"), {.warehouseId = "wh_main", .qty = -6, .lotId = lotId});
        // Opened again from a fresh copy of the article, so the editor does not work on what it
        // loaded while there was still stock.
        scene.open(*store.itemById("y"));
        scene.choose(QStringLiteral("editorStockMode"), to);
        scene.click(QStringLiteral("editorSave"));
        QVERIFY(scene.error().isEmpty());
        QCOMPARE(store.itemById("y")->stockMode, StockMode(to));
        // The change of mode must not bring any stock back.
        QCOMPARE(store.availableStock(*store.itemById("y")), 0.0);
    }

    void screenshots_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        // Six kinds and modes at two widths give twelve rows; 1366 is tagged wide and 800 narrow,
        // with the split at 1000.
        for (const int width : {1366, 800}) {
            const QString size = width > 1000 ? QStringLiteral("wide") : QStringLiteral("narrow");
            QTest::addRow("product-normal-%s", qPrintable(size))
                << int(ItemKind::product) << int(StockMode::normal) << width;
            QTest::addRow("product-lot-%s", qPrintable(size))
                << int(ItemKind::product) << int(StockMode::lot) << width;
            QTest::addRow("product-serial-%s", qPrintable(size))
                << int(ItemKind::product) << int(StockMode::serial) << width;
            QTest::addRow("product-none-%s", qPrintable(size))
                << int(ItemKind::product) << int(StockMode::none) << width;
            QTest::addRow("service-%s", qPrintable(size))
                << int(ItemKind::service) << int(StockMode::none) << width;
            QTest::addRow("bundle-%s", qPrintable(size))
                << int(ItemKind::bundle) << int(StockMode::none) << width;
        }
    }
    // Checks only that the editor opened with its name field, then saves the pictures; nothing
    // here compares them with earlier ones.
    void screenshots() {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, width);
        EditorScene scene;
        PriceList list;
        list.id = QStringLiteral("may");
        list.name = QStringLiteral("Mayoreo");
        scene.store().savePriceList(list);
        scene.store().saveItem(editorProduct("c1", "Refresco"));
        CatalogItem item(QStringLiteral("x1"), QStringLiteral("X-1"), QStringLiteral("Artículo de muestra"),
                         ItemKind(kind), 35, BusinessKind::retail);
        item.stockMode = StockMode(mode);
        // Parts and a unit conversion are set whatever the kind, so a single article serves all
        // rows and the editor decides which cards to show.
        item.bundleParts = {BundlePart{.itemId = QStringLiteral("c1"), .qty = 2}};
        item.unitFactors = {UnitFactor{.fromUnit = QStringLiteral("caja"), .factor = 12}};
        item.replenishment.minStock = 6;
        scene.store().saveItem(item);
        // The narrow window is made taller, 2400 against 1600, to give the cards more room below
        // one another.
        scene.open(*scene.store().itemById("x1"), QSize(width, width > 1000 ? 1600 : 2400));
        QVERIFY(scene.find(QStringLiteral("editorName")) != nullptr);
        // The row's tag ends the file name and keeps the pictures apart, as in
        // "articulo-editor-product-lot-narrow".
        test::saveShots(*scene.page, QStringLiteral("articulo-editor-") + QTest::currentDataTag());
    }
};

// The test class is declared in a source file, so moc's output is included after it; without that
// include its Q_OBJECT code would not link.
VELTO_TEST(ArticuloEditorTest)
#include "tst_articulo_editor.moc"
