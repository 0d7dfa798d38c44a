/*
 * Drives the article editor without its cards: tests put raw text into an ArticuloEditorState,
 * call the functions that check, build and stage it, and compare the results or what the store
 * then holds. A save follows one path here: builtItem makes the CatalogItem from the state,
 * saveExtras takes that same item to work out list prices and initial stock, and both go to the
 * store in one saveItem call. List prices need fillListPrices to run before a text is edited,
 * because only changes from the filled text count. Lots and serials wait in the state as pending
 * until that save. Most cases are table-driven: Qt Test runs the slot with the _data suffix first,
 * then the test once per row.
 */
#include "editor_scene.h"
#include "features/catalogo/editor/articulo_save.h"
#include "features/catalogo/editor/component_search.h"
#include "features/catalogo/editor/inventory_draft.h"
#include "features/catalogo/editor/reabasto_summary.h"

#include <QtTest>

using namespace velto;
using test::EditorScene;

namespace {

// Loading with no stored article makes a new one under the id "new-1", which tests later use to
// look up what was saved. The default name is not blank, so tests about other fields are not
// stopped by the name check.
ArticuloEditorState newProduct(const QString& name = QStringLiteral("Agua")) {
    ArticuloEditorState state = ArticuloEditorState::load(std::nullopt, QStringLiteral("new-1"));
    state.name = name;
    return state;
}

PriceList priceList(const QString& id, const QString& name) {
    PriceList list;
    list.id = id;
    list.name = name;
    return list;
}

// The caller picks the entry id so that a test can tell a rewritten entry from a newly made one.
PriceListEntry listEntry(const QString& id, const QString& listId, const QString& itemId, double price,
                         MoneyCurrency currency) {
    PriceListEntry entry;
    entry.id = id;
    entry.priceListId = listId;
    entry.itemId = itemId;
    entry.price = price;
    entry.currency = currency;
    return entry;
}

// The SKU is derived from the id, so "p1" gets "SKU-p1". The suggestion test relies on this: its
// expected text contains that SKU, and the SKU adds no match for "agua" by itself.
CatalogItem savedProduct(const QString& id, const QString& name, BusinessKind giro = BusinessKind::retail) {
    CatalogItem item(id, QStringLiteral("SKU-") + id, name, ItemKind::product, 10, giro);
    return item;
}

// The factor is how many base units one purchase unit holds: "caja" with 12 reads as "caja de 12"
// in the replenishment summary.
ItemSupplierPrice offer(const QString& supplierId, bool preferred, const QString& unit, double factor) {
    ItemSupplierPrice made;
    made.supplierId = supplierId;
    made.preferred = preferred;
    made.purchaseUnit = unit;
    made.purchaseUnitToBase = factor;
    return made;
}

} // namespace

// What the editor's state turns into when it is saved: the checks, the article, the list prices and the
// initial stock, each read from the state as the cards leave it.
class ArticuloSaveTest : public QObject {
    Q_OBJECT

private slots:
    // Each refused row among the first three also breaks the rules checked later, so its message
    // proves the order: name, then perishable by lot, then image link. The first row has a blank
    // name, a perishable in normal mode and an ftp link, yet only the name is reported. Reordering
    // the checks changes these results.
    void theChecksRefuseInOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("perishable");
        // Enums travel as int and are cast back in the test. QTest asserts that each streamed
        // value has its column's exact type, so the rows must cast to int explicitly.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("refusal");
        const QString badLink = QStringLiteral("La imagen debe usar un enlace http o https");
        QTest::newRow("blank name first") << "  " << true << int(StockMode::normal) << "ftp://x/a.png"
                                          << "Escribe el nombre del artículo";
        QTest::newRow("perishable not by lot") << "Leche" << true << int(StockMode::normal) << "ftp://x/a.png"
                                               << "Un producto perecedero debe controlarse por lote";
        QTest::newRow("ftp link") << "Leche" << true << int(StockMode::lot) << "ftp://x/a.png" << badLink;
        // Without a scheme, QUrl reads this text as a relative path, so both scheme and host are
        // empty.
        QTest::newRow("no scheme nor host")
            << "Leche" << false << int(StockMode::normal) << "www.x.com/a.png" << badLink;
        // The spaces around the link are deliberate: a pasted link with stray blanks must still
        // pass.
        QTest::newRow("https with a host")
            << "Leche" << false << int(StockMode::normal) << " https://img.x.com/a.png "
            << "";
        // A link of blanks counts as no link, and an image is optional.
        QTest::newRow("no link") << "Leche" << false << int(StockMode::normal) << "  "
                                 << "";
    }
    void theChecksRefuseInOrder() {
        QFETCH(QString, name);
        QFETCH(bool, perishable);
        QFETCH(int, mode);
        QFETCH(QString, image);
        QFETCH(QString, refusal);
        ArticuloEditorState state = newProduct(name);
        state.perishable = perishable;
        state.stockMode = StockMode(mode);
        state.imageUrl = image;
        // No refusal becomes an empty string, so rows that expect "" are the accepted ones.
        // QString treats null and empty as equal in this comparison.
        QCOMPARE(saveRefusal(state).value_or(QString()), refusal);
    }

    // The only column is a key that selects a branch of the test below, where the inputs and
    // expectations live. A new row needs its own branch, since an unknown key falls into the final
    // else and runs the bundle case.
    void theBuiltArticleReadsTheState_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("blank sku takes the name in capitals") << "sku";
        QTest::newRow("price with a comma") << "comma price";
        QTest::newRow("price of letters") << "letters price";
        QTest::newRow("service") << "service";
        QTest::newRow("mode none") << "mode none";
        QTest::newRow("unit rows") << "unit rows";
        QTest::newRow("aliases") << "aliases";
        QTest::newRow("parts only for a bundle") << "parts";
    }
    void theBuiltArticleReadsTheState() {
        QFETCH(QString, what);
        EditorScene scene;
        // The padding matters: the name must come out trimmed, and the SKU made from it trimmed
        // and in capitals.
        ArticuloEditorState state = newProduct(QStringLiteral("  agua natural  "));
        // Parts, minimum and aliases are set for every branch, so the branches that expect them
        // dropped have something to drop. The "sku" branch finds no parts because the kind is
        // still product.
        state.parts = {BundlePart{.itemId = QStringLiteral("x"), .qty = 2}};
        state.minStock = QStringLiteral("4");
        state.aliases = QStringLiteral("aguas, , coca");
        if (what == u"sku") {
            const CatalogItem item = builtItem(state, scene.store());
            QCOMPARE(item.sku, QStringLiteral("AGUA NATURAL"));
            QCOMPARE(item.name, QStringLiteral("agua natural"));
            QCOMPARE(item.giro, std::optional(BusinessKind::retail));
            QVERIFY(item.bundleParts.empty());
        } else if (what == u"comma price") {
            state.price = QStringLiteral("12,5");
            QCOMPARE(builtItem(state, scene.store()).price, 12.5);
        } else if (what == u"letters price") {
            // Text that is not a number gives a price of 0 and does not stop the build.
            state.price = QStringLiteral("doce");
            QCOMPARE(builtItem(state, scene.store()).price, 0.0);
        } else if (what == u"service") {
            // Stock is typed before the kind changes to service, so the 9 units must be discarded.
            // A service also ends with stock mode none, whatever mode the state held.
            state.stock = QStringLiteral("9");
            state.kind = ItemKind::service;
            state.minutes = QStringLiteral("45");
            const CatalogItem item = builtItem(state, scene.store());
            QCOMPARE(item.stock, 0.0);
            QCOMPARE(item.stockMode, StockMode::none);
            QCOMPARE(item.sellFulfillment, SellFulfillmentMode::serviceNoStock);
            QCOMPARE(item.durationMinutes, std::optional<qint64>(45));
        } else if (what == u"mode none") {
            // Without stock control the raw material class falls back to commercial, and the whole
            // replenishment policy returns to its defaults. The minimum of 4 and the aliases set
            // above must therefore vanish, which is why the maps are compared whole.
            state.stockMode = StockMode::none;
            state.inventoryClass = InventoryClass::rawMaterial;
            const CatalogItem item = builtItem(state, scene.store());
            QCOMPARE(item.inventoryClass, InventoryClass::commercial);
            QCOMPARE(item.replenishment.toMap(), ReplenishmentPolicy{}.toMap());
        } else if (what == u"unit rows") {
            state.inventoryUnit = QStringLiteral("pza");
            // Five of the seven rows must be dropped: one with no unit, one that repeats the
            // inventory unit, and those with a zero, negative or unreadable factor. The two left
            // keep their order, "costal" with 25 and then "paquete" with "2,5" read as 2.5.
            state.unitFactors = {{"", "3"},      {"pza", "2"},     {"caja", "0"},     {"bolsa", "-2"},
                                 {"rollo", "x"}, {"costal", "25"}, {"paquete", "2,5"}};
            const CatalogItem item = builtItem(state, scene.store());
            QCOMPARE(item.unitFactors.size(), std::size_t(2));
            QCOMPARE(item.unitFactors[0].fromUnit, QStringLiteral("costal"));
            QCOMPARE(item.unitFactors[0].factor, 25.0);
            QCOMPARE(item.unitFactors[1].factor, 2.5);
        } else if (what == u"aliases") {
            const CatalogItem item = builtItem(state, scene.store());
            // The text "aguas, , coca" is split at the commas, each piece is trimmed and the blank
            // middle one is dropped.
            QCOMPARE(item.replenishment.aliases, QStringList({"aguas", "coca"}));
            QCOMPARE(item.replenishment.minStock, std::optional(4.0));
        } else {
            state.kind = ItemKind::bundle;
            QCOMPARE(builtItem(state, scene.store()).bundleParts.size(), std::size_t(1));
        }
    }

    // The stored article carries values such as lead time, preferred supplier and fiscal code that
    // the test never enters in the state. Building from the state must carry them over, otherwise
    // each edit would erase them.
    void anExistingArticleKeepsWhatNoCardShows() {
        EditorScene scene;
        CatalogItem stored = savedProduct(QStringLiteral("a"), QStringLiteral("Clavo"));
        stored.stock = 14;
        stored.replenishment.leadTimeDays = 3;
        stored.replenishment.preferredSupplierId = QStringLiteral("sup-1");
        stored.cfdiProductServiceCode = QStringLiteral("31161500");
        stored.supplierPrices = {offer("sup-1", true, "caja", 12)};
        ArticuloEditorState state = ArticuloEditorState::load(stored, QStringLiteral("ignored"));
        // Typed stock counts for nothing on an article that already exists: the result must stay
        // at the stored 14, not 99.
        state.stock = QStringLiteral("99");

        const CatalogItem item = builtItem(state, scene.store());

        QCOMPARE(item.id, QStringLiteral("a"));
        QCOMPARE(item.stock, 14.0);
        QCOMPARE(item.replenishment.leadTimeDays, std::optional(3.0));
        QCOMPARE(item.replenishment.preferredSupplierId, std::optional(QStringLiteral("sup-1")));
        QCOMPARE(item.cfdiProductServiceCode, std::optional(QStringLiteral("31161500")));
        QCOMPARE(item.supplierPrices.size(), std::size_t(1));
    }

    // Only the pairs whose text was changed are written; each the way its text reads.
    void listPricesApplyOnlyTheChangedPairs_data() {
        // Each row replaces the filled text "25.00". An empty text deletes the entry, a negative
        // or unreadable one leaves 25 in place, and a valid one is rounded to cents, so "7,333" is
        // stored as 7.33.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stays");
        // Expected prices must be written as doubles, 25.0 and not 25, because QTest checks the
        // streamed type against the column.
        QTest::addColumn<double>("saved");
        QTest::newRow("emptied deletes") << "" << false << 0.0;
        QTest::newRow("negative keeps") << "-5" << true << 25.0;
        QTest::newRow("letters keep") << "abc" << true << 25.0;
        QTest::newRow("comma, rounded to cents") << "7,333" << true << 7.33;
        QTest::newRow("unchanged text writes nothing") << "25.00" << true << 25.0;
    }
    void listPricesApplyOnlyTheChangedPairs() {
        QFETCH(QString, typed);
        QFETCH(bool, stays);
        QFETCH(double, saved);
        EditorScene scene;
        scene.store().savePriceList(priceList(QStringLiteral("may"), QStringLiteral("Mayoreo")));
        const CatalogItem stored = savedProduct(QStringLiteral("a"), QStringLiteral("Clavo"));
        scene.store().saveItem(stored, {.savedPrices = {listEntry("e-1", "may", "a", 25, MoneyCurrency::mxn)},
                                        .deletedPriceEntryIds = {},
                                        .initialLots = {},
                                        .initialSerials = {}});
        ArticuloEditorState state = ArticuloEditorState::load(stored, QString());
        // This must come before the edit below: it writes the stored price as text with two
        // decimals, and that text is what later counts as unchanged. Fields are keyed by list id
        // and currency, as in "may:mxn".
        fillListPrices(state, scene.store());
        QCOMPARE(state.listPrices.value("may:mxn").text, QStringLiteral("25.00"));
        state.listPrices["may:mxn"].text = typed;
        // Meanwhile the dollar price is set elsewhere: the untouched field does not undo it.
        scene.store().savePriceListEntry(listEntry("e-2", "may", "a", 3, MoneyCurrency::usd));

        // The item is built first because saveExtras needs it, and both are handed over in one
        // saveItem call.
        const CatalogItem item = builtItem(state, scene.store());
        scene.store().saveItem(item, saveExtras(state, scene.store(), item));

        const auto entry = scene.store().priceEntry("may", "a", MoneyCurrency::mxn);
        QCOMPARE(entry.has_value(), stays);
        if (entry) {
            // The price is updated under its existing id. A new id here would mean the entry had
            // been replaced instead of edited.
            QCOMPARE(entry->id, QStringLiteral("e-1"));
            QCOMPARE(entry->price, saved);
        }
        // The dollar field was filled while no dollar price existed, so it is still empty. An
        // empty text deletes only when it is a change, so the price of 3 must survive.
        QCOMPARE(scene.store().priceEntry("may", "a", MoneyCurrency::usd)->price, 3.0);
    }

    // The list appears only after the first fill, as when it is created while the editor is open.
    // A second fill must add its fields with the stored price; otherwise the save could treat the
    // blank field as a deletion.
    void aListMadeLaterIsFilledFromTheStore() {
        EditorScene scene;
        const CatalogItem stored = savedProduct(QStringLiteral("a"), QStringLiteral("Clavo"));
        scene.store().saveItem(stored);
        ArticuloEditorState state = ArticuloEditorState::load(stored, QString());
        fillListPrices(state, scene.store());
        scene.store().savePriceList(priceList(QStringLiteral("pub"), QStringLiteral("Público")));
        scene.store().savePriceListEntry(listEntry("e-9", "pub", "a", 40, MoneyCurrency::mxn));

        fillListPrices(state, scene.store());
        const CatalogItem item = builtItem(state, scene.store());
        scene.store().saveItem(item, saveExtras(state, scene.store(), item));

        QCOMPARE(state.listPrices.value("pub:mxn").text, QStringLiteral("40.00"));
        QCOMPARE(state.listPrices.value("pub:usd").text, QString());
        QCOMPARE(scene.store().priceEntry("pub", "a", MoneyCurrency::mxn)->price, 40.0);
    }

    // Initial stock is written only in the mode that keeps it.
    void initialStockFollowsTheSavedMode_data() {
        // Every row starts with one pending lot of 5 units and two pending serials, and only the
        // final kind and mode differ. Stock is the lot's quantity in lot mode, the number of
        // serials in serial mode, and 0 otherwise, even for a service left in serial mode.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lots");
        QTest::addColumn<int>("serials");
        QTest::addColumn<double>("stock");
        QTest::newRow("lot product") << int(ItemKind::product) << int(StockMode::lot) << 1 << 0 << 5.0;
        QTest::newRow("serial product") << int(ItemKind::product) << int(StockMode::serial) << 0 << 2 << 2.0;
        QTest::newRow("switched to normal")
            << int(ItemKind::product) << int(StockMode::normal) << 0 << 0 << 0.0;
        QTest::newRow("service") << int(ItemKind::service) << int(StockMode::serial) << 0 << 0 << 0.0;
    }
    void initialStockFollowsTheSavedMode() {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, lots);
        QFETCH(int, serials);
        QFETCH(double, stock);
        EditorScene scene;
        ArticuloEditorState state = newProduct();
        state.lotCode = QStringLiteral("L1");
        state.lotQty = QStringLiteral("5");
        // Staging uses the lot code and quantity typed just above, so those fields must be set
        // first.
        addPendingLot(state);
        state.serialsInput = QStringLiteral("S1 S2");
        appendPendingSerials(state, scene.store());
        // Kind and mode are set after staging on purpose, like a user who changes them once lots
        // and serials are already listed. The pending entries remain in the state, and the save
        // has to ignore those that do not fit.
        state.kind = ItemKind(kind);
        state.stockMode = StockMode(mode);

        const CatalogItem item = builtItem(state, scene.store());
        scene.store().saveItem(item, saveExtras(state, scene.store(), item));

        QCOMPARE(int(scene.store().lists().stockLots.size()), lots);
        QCOMPARE(int(storedSerialsOf(scene.store(), state.id).size()), serials);
        QCOMPARE(scene.store().itemById(state.id)->stock, stock);
    }

    // Commas, spaces, semicolons and line breaks all separate serials. "A1, A2;A2\nA3" gives A1,
    // A2 and A3: the repeat is dropped and the typed order is kept.
    void serialsAreSplitAndKnownOnesDropped() {
        EditorScene scene;
        ArticuloEditorState state = newProduct();
        state.stockMode = StockMode::serial;
        state.serialsInput = QStringLiteral("A1, A2;A2\nA3");
        appendPendingSerials(state, scene.store());
        QStringList serials;
        for (const StockSerial& serial : state.pendingSerials)
            serials.append(serial.serial);
        QCOMPARE(serials, QStringList({"A1", "A2", "A3"}));
        QVERIFY(state.serialsInput.isEmpty());

        // A serial that is already pending adds nothing, yet the input is still cleared because it
        // did hold a serial.
        state.serialsInput = QStringLiteral("A1");
        appendPendingSerials(state, scene.store());
        QCOMPARE(state.pendingSerials.size(), std::size_t(3));
        QVERIFY(state.serialsInput.isEmpty());

        // With only separators there is no serial to take, so the input is left exactly as typed
        // and the list stays at three.
        state.serialsInput = QStringLiteral(" , ,, ");
        appendPendingSerials(state, scene.store());
        QCOMPARE(state.serialsInput, QStringLiteral(" , ,, "));
        QCOMPARE(state.pendingSerials.size(), std::size_t(3));
    }

    // The same typed lot is tried in two ways: by the add button, which reports through
    // state.error, and by the save, which returns its own wording. An empty text means accepted.
    void lotsAreRefusedByTheButtonAndByTheSave_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<bool>("perishable");
        QTest::addColumn<QString>("byButton");
        QTest::addColumn<QString>("bySave");
        QTest::newRow("no code, 5 units") << ""
                                          << "5" << false << "Escribe el código del lote"
                                          << "Escribe el código del lote para guardar esas unidades";
        // Here the two differ. The button insists on a code, while the save takes a single unit
        // without a code as a lot nobody meant to enter, so it passes and stages none. With 5
        // units the save refuses, so that they are not lost silently.
        QTest::newRow("no code, 1 unit") << ""
                                         << "1" << false << "Escribe el código del lote"
                                         << "";
        QTest::newRow("zero units") << "L1"
                                    << "0" << false << "La cantidad debe ser mayor a cero"
                                    << "La cantidad del lote debe ser mayor a cero";
        QTest::newRow("perishable without date") << "L1"
                                                 << "2" << true << "Selecciona la caducidad del lote"
                                                 << "Selecciona la caducidad del lote L1";
        QTest::newRow("good lot") << "L1"
                                  << "2" << false << ""
                                  << "";
    }
    void lotsAreRefusedByTheButtonAndByTheSave() {
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(bool, perishable);
        QFETCH(QString, byButton);
        QFETCH(QString, bySave);
        EditorScene scene;
        ArticuloEditorState state = newProduct();
        state.stockMode = StockMode::lot;
        state.perishable = perishable;
        state.lotCode = code;
        state.lotQty = qty;
        // The copy is taken before the button runs, because addPendingLot changes the state. The
        // save must start from the same untouched input.
        ArticuloEditorState saving = state;

        addPendingLot(state);
        QCOMPARE(state.error.value_or(QString()), byButton);
        QCOMPARE(state.pendingLots.size(), std::size_t(byButton.isEmpty() ? 1 : 0));

        QCOMPARE(stageInitialInventory(saving, scene.store()).value_or(QString()), bySave);
        // An accepted save does not imply a lot: the row with no code and 1 unit is accepted with
        // none pending, hence the extra test on the code.
        QCOMPARE(saving.pendingLots.size(), std::size_t(bySave.isEmpty() && !code.isEmpty() ? 1 : 0));
    }

    // The summary is built from parts that drop out when they have nothing to say. A blank minimum
    // falls back to the default of the business, 8 for a pharmacy; a target of 0 or blank is
    // omitted; a presentation of 1 is not mentioned. Whole numbers print without decimals, while
    // "7,5" prints as 7.50.
    void theReplenishmentSummaryFollowsTheLevels_data() {
        QTest::addColumn<int>("business");
        QTest::addColumn<bool>("alerts");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("target");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("summary");
        const auto pharmacy = int(BusinessKind::pharmacy);
        const auto retail = int(BusinessKind::retail);
        QTest::newRow("pharmacy default")
            << pharmacy << true << ""
            << "" << 0.0
            << "Sin mínimo propio: se usará el mínimo predeterminado del negocio (8 "
               "piezas).";
        QTest::newRow("minimum with comma, target 0")
            << retail << true << "7,5"
            << "0" << 0.0 << "Al llegar a 7.50 piezas o menos, VELTO alertará.";
        QTest::newRow("target and a box of 12") << retail << true << "10"
                                                << "40" << 12.0
                                                << "Al llegar a 10 piezas o menos, VELTO alertará. Objetivo: "
                                                   "40 piezas. Presentación: caja de 12.";
        QTest::newRow("factor 1 says nothing")
            << retail << true << "10"
            << "" << 1.0 << "Al llegar a 10 piezas o menos, VELTO alertará.";
        QTest::newRow("alerts off") << retail << false << "10"
                                    << "40" << 12.0 << "Alertas de reabasto desactivadas para este artículo.";
    }
    void theReplenishmentSummaryFollowsTheLevels() {
        QFETCH(int, business);
        QFETCH(bool, alerts);
        QFETCH(QString, minimum);
        QFETCH(QString, target);
        QFETCH(double, factor);
        QFETCH(QString, summary);
        ArticuloEditorState state = newProduct();
        state.alertsEnabled = alerts;
        state.minStock = minimum;
        state.targetStock = target;
        // A factor of 0 stands for no supplier offers at all. Otherwise the preferred offer is
        // placed second, so that picking the first one would give "bolsa de 6" and fail.
        if (factor > 0)
            state.supplierPrices = {offer("s-1", false, "bolsa", 6), offer("s-2", true, "caja", factor)};
        QCOMPARE(replenishmentSummary(state, BusinessKind(business), UnitLabels()), summary);
        // Switching alerts off keeps the numbers for the save.
        QCOMPARE(state.minStock, minimum);
    }

    // Every article stored before the first query matches "agua" by name or SKU, so each one
    // missing from the result was left out by a filter: the article being edited, the service, the
    // bundle, the inactive one and the one from another business.
    void componentSuggestionsOfferOnlyOtherActiveProductsOfTheBusiness() {
        EditorScene scene;
        test::TestStore& store = scene.store();
        store.saveItem(savedProduct("self", "Agua propia"));
        store.saveItem(savedProduct("p1", "Agua natural"));
        CatalogItem service(QStringLiteral("s1"), QStringLiteral("SRV"), QStringLiteral("Agua servicio"),
                            ItemKind::service, 5, BusinessKind::retail);
        store.saveItem(service);
        CatalogItem bundle(QStringLiteral("b1"), QStringLiteral("PAQ"), QStringLiteral("Agua paquete"),
                           ItemKind::bundle, 5, BusinessKind::retail);
        store.saveItem(bundle);
        CatalogItem inactive = savedProduct("i1", "Agua vieja");
        inactive.active = false;
        store.saveItem(inactive);
        store.saveItem(savedProduct("o1", "Agua ajena", BusinessKind::pharmacy));
        // The name has no "agua" in it, so this product can be found only through its SKU.
        CatalogItem bySku = savedProduct("k1", "Garrafón");
        bySku.sku = QStringLiteral("AGUA-20L");
        store.saveItem(bySku);

        QStringList offered;
        for (const ComponentSuggestion& suggestion :
             componentSuggestions(store, QStringLiteral("  AGUA "), "self"))
            offered.append(suggestion.itemId);
        // The padded, upper-case query must match as "agua" does. The order is compared too, with
        // p1 ahead of k1.
        QCOMPARE(offered, QStringList({"p1", "k1"}));
        QCOMPARE(componentSuggestions(store, QStringLiteral("agua"), "self").front().text,
                 QStringLiteral("SKU-p1 · Agua natural"));
        // A blank query offers nothing, instead of listing every product.
        QVERIFY(componentSuggestions(store, QStringLiteral(" "), "self").empty());
        // These 60 join p1 and k1 to make 62 matches, enough to show that the result stops at 50.
        for (int at = 0; at < 60; ++at)
            store.saveItem(savedProduct(QStringLiteral("m%1").arg(at), QStringLiteral("Agua %1").arg(at)));
        QCOMPARE(componentSuggestions(store, QStringLiteral("agua"), "self").size(), std::size_t(50));
    }
};

// The .moc include that follows has to stay: the Q_OBJECT class is defined in this .cpp, so its
// meta-object code must be compiled in the same unit.
VELTO_TEST(ArticuloSaveTest)
#include "tst_articulo_save.moc"
