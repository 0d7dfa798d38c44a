/*
 * Checks that voiding or returning a made-to-order sale gives back the stock that sale really
 * took, whatever the recipe or the combo says by then. The scene stores ingredients, recipe and
 * combo and sells for cash through the store; a test then rewrites the recipe, and in one case the
 * combo, reverses the ticket and compares balances or movements. The order matters: sell first,
 * change the records next, and reload the store before reversing, so that the reversal runs with
 * the new recipe loaded.
 */
#include "core/clock.h"
#include "support/ticket_scene.h"

#include <QtTest>

using namespace velto;
using test::article;
using test::bundle;
using test::part;
using test::returning;
using test::TestStore;
using test::TicketScene;

namespace {

// A taco made to order from 2 tortillas and 150 g of meat kept by lot in kilograms; a combo of 2 tacos.
// 60 tortillas and 3.5 kg of meat, all of it in one lot, at the till.
struct TaqueriaScene : TicketScene {
    TaqueriaScene() {
        put(article("tortilla", "Tortilla"));
        CatalogItem meat = article("carne", "Carne", StockMode::lot);
        // Stock is counted in kilograms while the recipe asks for grams, so the sale must convert:
        // 150 g a taco is 0.15 kg, and ten tacos take 1.5 kg.
        meat.inventoryUnit = QStringLiteral("kg");
        put(meat);
        CatalogItem taco = article("taco", "Taco pastor", StockMode::none, 20.0);
        taco.sellFulfillment = SellFulfillmentMode::makeToOrder;
        put(taco);
        put(bundle("combo", "Combo tacos", {part("taco", 2)}));
        stockAtPos("tortilla", 60);
        stockAtPos("carne", 3.5);
        // The lot repeats the 3.5 kg of the till balance. The two are separate records and must
        // start out equal for the expected texts to hold.
        lot("lot-c1", "carne", 3.5, std::nullopt);
        tacoRecipe(1, 2);
    }

    // Stores the given version as the active one. Above version 1 it also rewrites the version
    // before it as inactive, under the same id: tacoRecipe(2, 3) leaves v1 inactive with 2
    // tortillas and v2 active with 3. It writes only to the fixture, so a running store needs a
    // reload.
    void tacoRecipe(qint64 version, double tortillas) const {
        const Recipe recipe{
            .id = QStringLiteral("rec-taco-v%1").arg(version),
            .finishedItemId = "taco",
            .version = version,
            .active = true,
            .expectedYield = 1,
            .lines = {{.itemId = "tortilla", .name = "Tortilla", .qty = tortillas, .unit = "pza"},
                      {.itemId = "carne", .name = "Carne", .qty = 150, .unit = "g"}}};
        if (version > 1) {
            Recipe older = recipe;
            older.id = QStringLiteral("rec-taco-v%1").arg(version - 1);
            older.version = version - 1;
            older.active = false;
            // The copy came with the new tortilla count; the older version must go back to the 2
            // it was sold with.
            older.lines[0].qty = 2;
            fixture.put("recipes", older.id, older.toMap());
        }
        fixture.put("recipes", recipe.id, recipe.toMap());
    }

    Sale sell(const QString& itemId, double qty) {
        TestStore& till = store();
        till.addToCart(item(itemId), qty);
        SalePayment payment;
        payment.method = PaymentMethod::cash;
        payment.amount = 1000;
        return till.checkout(PaymentMethod::cash, {payment});
    }

    // "tortilla 40 · carne 2 · lote 2": the balances at the till and the meat's lot.
    QString stockText() {
        // The two balances come from the store and the lot from its stored record, so a reversal
        // that restores one but not the other shows up in the text.
        return QStringLiteral("tortilla %1 · carne %2 · lote %3")
            .arg(store().posAvailableStock(item("tortilla")))
            .arg(store().posAvailableStock(item("carne")))
            .arg(StockLot::fromMap(*fixture.get("stock_lots", "lot-c1")).qty);
    }

    // The tortillas each kardex entry of the ticket moved, smallest first.
    QList<double> tortillaMoves(const QString& saleId) const {
        // Quantities keep their sign: what a sale takes is negative, what a void gives back is
        // positive.
        QList<double> moves;
        for (const auto& record : fixture.storeRef("stock_movements").find(*fixture.data.db)) {
            const StockMovement movement = StockMovement::fromMap(record.value());
            if (movement.itemId == "tortilla" && movement.saleId == saleId)
                moves.append(movement.qty);
        }
        std::ranges::sort(moves);
        return moves;
    }
};

// What happens to the ticket once the recipe or the combo changed.
enum class Reversal { voided, returnedOne };

} // namespace

// Lets the enum travel through a test column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Reversal)

class MadeToOrderReversalTest : public QObject {
    Q_OBJECT

private slots:
    void whatTheSaleTookComesBackWhateverTheRecipeOrComboIsNow_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("qty");
        QTest::addColumn<Reversal>("reversal");
        QTest::addColumn<QString>("afterSale");
        QTest::addColumn<QString>("afterReversal");
        // Ten tacos take 20 tortillas and 1.5 kg: 60 - 20 = 40 and 3.5 - 1.5 = 2. The void brings
        // back all of it.
        QTest::newRow("ten tacos voided")
            << "taco" << 10.0 << Reversal::voided << "tortilla 40 · carne 2 · lote 2"
            << "tortilla 60 · carne 3.5 · lote 3.5";
        // One taco gives back 2 tortillas and 0.15 kg, so 42 and 2.15; by the new recipe it would
        // be 43 tortillas.
        QTest::newRow("one of ten tacos returned")
            << "taco" << 10.0 << Reversal::returnedOne << "tortilla 40 · carne 2 · lote 2"
            << "tortilla 42 · carne 2.15 · lote 2.15";
        // One combo was 2 tacos, so 4 tortillas and 0.3 kg leave and return.
        QTest::newRow("a combo voided")
            << "combo" << 1.0 << Reversal::voided << "tortilla 56 · carne 3.2 · lote 3.2"
            << "tortilla 60 · carne 3.5 · lote 3.5";
        // Two combos take 8 tortillas and 0.6 kg; one of them gives back 4 and 0.3. With today's 3
        // tacos of 3 tortillas it would wrongly give back 9.
        QTest::newRow("one of two combos returned")
            << "combo" << 2.0 << Reversal::returnedOne << "tortilla 52 · carne 2.9 · lote 2.9"
            << "tortilla 56 · carne 3.2 · lote 3.2";
    }

    void whatTheSaleTookComesBackWhateverTheRecipeOrComboIsNow() {
        QFETCH(QString, itemId);
        QFETCH(double, qty);
        QFETCH(Reversal, reversal);
        QFETCH(QString, afterSale);
        QFETCH(QString, afterReversal);
        TaqueriaScene scene;
        TestStore& store = scene.start();
        const Sale sale = scene.sell(itemId, qty);
        // Checked before anything changes, so a fault in the sale is not taken for one in the
        // reversal.
        QCOMPARE(scene.stockText(), afterSale);

        // Version 2 of the recipe takes 3 tortillas; the combo now holds 3 tacos.
        scene.tacoRecipe(2, 3);
        scene.put(bundle("combo", "Combo tacos", {part("taco", 3)}));
        store.reload();

        if (reversal == Reversal::voided)
            store.voidSale(sale.id, QStringLiteral("Error de captura"));
        else
            store.createReturn(sale, PaymentMethod::cash, {returning(sale, 0, 1)});
        QCOMPARE(scene.stockText(), afterReversal);
    }

    void theKardexShowsTheVoidGivingBackWhatTheSaleTook() {
        TaqueriaScene scene;
        TestStore& store = scene.start();
        const Sale sale = scene.sell("taco", 10);
        scene.tacoRecipe(2, 3);
        store.reload();

        store.voidSale(sale.id, QStringLiteral("Error de captura"));

        // Ten tacos at 2 tortillas moved 20 each way; the new recipe would have put 30 back.
        QCOMPARE(scene.tortillaMoves(sale.id), (QList<double>{-20, 20}));
    }

    void twoReturnsOfPartsNeverGiveBackMoreThanWasTaken() {
        TaqueriaScene scene;
        TestStore& store = scene.start();
        // Three tacos take 6 tortillas and 0.45 kg of meat.
        const Sale sale = scene.sell("taco", 3);
        scene.tacoRecipe(2, 3);
        store.reload();

        store.createReturn(sale, PaymentMethod::cash, {returning(sale, 0, 1)});
        // Both returns get the sale as it was at checkout, so the store has to find the first
        // return by itself. They give back 2 and then 4 tortillas, 6 in all; at 3 a taco the till
        // would end at 63.
        store.createReturn(sale, PaymentMethod::cash, {returning(sale, 0, 2)});

        QCOMPARE(scene.stockText(), QStringLiteral("tortilla 60 · carne 3.5 · lote 3.5"));
    }
};

VELTO_TEST(MadeToOrderReversalTest)
#include "tst_made_to_order_reversal.moc"
