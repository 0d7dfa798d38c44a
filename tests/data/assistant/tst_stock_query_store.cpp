/*
 * Asks a store about stock in plain Spanish and checks the whole answer, from the wording down to
 * the matched article and its quantities. Both tests write the same small water shop before the
 * store starts, then pass a question to answerStockQuery. The expected numbers follow from the
 * balances and the box size written there, so a change to the shop data changes the answers.
 */
#include "core/clock.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// Two warehouses, the till at the main one; water bought in boxes of 12, 20 pieces at the till and 10
// in the north; an inactive article and one of another business kind with the same name.
void writeWaterShop(const StoreFixture& fixture) {
    // Writes a warehouse together with its default location. The balances further down name both
    // ids, so these must stay the same as in the loop.
    const auto place = [&](const QString& warehouseId, const QString& name, bool isDefault,
                           const QString& locationId) {
        fixture.put(
            "warehouses", warehouseId,
            Warehouse{.id = warehouseId, .name = name, .active = true, .isDefault = isDefault}.toMap());
        WarehouseLocation location;
        location.id = locationId;
        location.warehouseId = warehouseId;
        location.name = name + " general";
        location.isDefault = true;
        fixture.put("warehouse_locations", location.id, location.toMap());
    };
    place("wh_main", "Bodega principal", true, "loc_main");
    place("wh_north", "Bodega norte", false, "loc_north");

    // The box size in the answers comes from purchaseUnitToBase, with purchaseUnit giving the word
    // "caja".
    CatalogItem water("agua", "AG-1", "Agua 1 L", ItemKind::product, 12, BusinessKind::retail);
    water.supplierPrices = {ItemSupplierPrice{.supplierId = "s1",
                                              .purchasePrice = 96,
                                              .currency = MoneyCurrency::mxn,
                                              .preferred = true,
                                              .supplierSku = std::nullopt,
                                              .purchaseUnit = "caja",
                                              .purchaseUnitToBase = 12}};
    fixture.put("items", water.id, water.toMap());
    // Named just "Agua", so it fits a question about "agua" more closely than "Agua 1 L" does.
    // Only the active flag keeps it out; the pharmacy article below is active and differs by
    // business kind.
    CatalogItem retired("agua-vieja", "AG-0", "Agua", ItemKind::product, 10, BusinessKind::retail);
    retired.active = false;
    fixture.put("items", retired.id, retired.toMap());
    CatalogItem otherKind("agua-farmacia", "AG-F", "Agua", ItemKind::product, 10, BusinessKind::pharmacy);
    fixture.put("items", otherKind.id, otherKind.toMap());
    for (const auto& [warehouseId, locationId, qty] :
         {std::tuple{"wh_main", "loc_main", 20.0}, std::tuple{"wh_north", "loc_north", 10.0}}) {
        // The key is built from article, warehouse and location and is also the record's id, so
        // the two water balances do not overwrite each other.
        const QString key = StockBalance::keyFor("agua", warehouseId, locationId);
        fixture.put(
            "stock_balances", key,
            StockBalance{
                .id = key, .itemId = "agua", .warehouseId = warehouseId, .locationId = locationId, .qty = qty}
                .toMap());
    }
}

} // namespace

class StockQueryStoreTest : public QObject {
    Q_OBJECT

private slots:
    // The texts are compared in full, so spacing, rounding and punctuation count. No minimum is
    // set on the water, hence the default of 5 in the answers.
    void aStockQuestionIsAnsweredFromTheStoresOwnStock_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("text");
        // 20 + 10 = 30 pieces, and 30 / 12 = 2.5 boxes.
        QTest::newRow("all warehouses with the till's line")
            << "¿Cuántas aguas tengo?"
            << "Agua 1 L: 30 piezas disponibles en total (2.5 cajas de 12). Bodega principal: 20 piezas. "
               "Bodega "
               "norte: 10 piezas. En esta caja (Bodega principal): 20 piezas. Mínimo: 5 piezas "
               "(predeterminado). "
               "Estado: exceso.";
        // Naming a warehouse limits the answer to it and drops the till's sentence: 10 / 12 is
        // shown as 0.833 boxes. The status is judged on these 10 pieces, so it reads "suficiente"
        // where the total of 30 reads "exceso".
        QTest::newRow("one warehouse") << "existencia de agua en bodega norte"
                                       << "Agua 1 L: 10 piezas disponibles en Bodega norte (10 piezas; 0.833 "
                                          "cajas de 12). Mínimo: 5 piezas "
                                          "(predeterminado). Estado: suficiente.";
        QTest::newRow("no stock question") << "¿Qué debo comprar?"
                                           << "No reconocí una consulta de existencia.";
        // The answer quotes the search word alone, without "stock de".
        QTest::newRow("nothing matches") << "stock de tornillo"
                                         << "No encontré un artículo que coincida con “tornillo”. Prueba por "
                                            "nombre o SKU; no invento existencias.";
    }
    void aStockQuestionIsAnsweredFromTheStoresOwnStock() {
        QFETCH(QString, question);
        QFETCH(QString, text);
        StoreFixture fixture;
        writeWaterShop(fixture);
        TestStore& store = fixture.start();
        const DateTime at = DateTime::local(2026, 2, 3, 10, 0);
        // Frozen after the store has started, so a matching readAt shows that the time is taken
        // when the question is answered, not at the start.
        const ScopedNow clock(at);
        const StockQueryAnswer answer = store.answerStockQuery(question);
        QCOMPARE(answer.text, text);
        QCOMPARE(answer.readAt, at);
        QCOMPARE(answer.source, QStringLiteral("local_canonical"));
    }

    void inactiveArticlesAndOtherBusinessKindsAreNotCandidates() {
        StoreFixture fixture;
        writeWaterShop(fixture);
        TestStore& store = fixture.start();
        // "Agua" names the inactive article and the pharmacy's exactly; only the active retail one is left.
        const StockQueryAnswer answer = store.answerStockQuery(QStringLiteral("¿Cuánta agua queda?"));
        // The match counts as exact although the question says only "agua" and the article's full
        // name is "Agua 1 L".
        QCOMPARE(answer.kind, StockQueryMatchKind::exact);
        QCOMPARE(answer.itemId, std::optional<QString>("agua"));
        QCOMPARE(answer.warehouseLines.size(), std::size_t(2));
        // The sum over both warehouses, 20 + 10, in pieces and not in boxes.
        QCOMPARE(answer.qtyBase, std::optional(30.0));
    }
};

VELTO_TEST(StockQueryStoreTest)
#include "tst_stock_query_store.moc"
