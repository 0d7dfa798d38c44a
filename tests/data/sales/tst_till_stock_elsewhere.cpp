/*
 * Checks the sentence a till shows when a ticket asks for more of an article than the till's own
 * place holds, and that such a refusal leaves the ticket as it was. A scene writes warehouses,
 * articles and stock into a fixture, then starts the store, and the text caught from addToCart or
 * checkout is compared word for word with the expected Spanish. Row-driven tests vary the stock
 * mode, the spread over the places, the dishes already on the ticket and the kiosk's settings.
 * Single tests cover stock that shrinks after the ticket was filled and a bundle short of its
 * part.
 */
#include "support/ticket_scene.h"
#include "support/warehouse_records.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::TestStore;
using test::TicketScene;

namespace {

// Where each unit of an article lies: the till's place, the other location of its warehouse,
// "Bodega 2" and "Bodega 3".
struct StockSpread {
    // The quantity in "loc_main" of "wh_main", the one the refusal calls "aquí" and the only one
    // that can be sold at the till.
    double here = 0;
    double back = 0;
    double second = 0;
    double third = 0;
};

// An article of the mode given, spread over the three warehouses; lots and serials one record each
// unit of quantity they hold.
struct SpreadScene : TicketScene {
    // Writes the three warehouses and the article, then stock for each place that has some. It
    // doesn't start the store, so a test can still add or replace records before it calls start().
    explicit SpreadScene(StockMode mode, const StockSpread& spread) {
        test::putThreeWarehouses(fixture);
        put(test::article("coca", "Coca-Cola", mode));
        // The location ids differ from each other, which matters because the ids of lots and
        // serials are built from the location alone.
        const std::vector<std::tuple<double, QString, QString>> places{{spread.here, "wh_main", "loc_main"},
                                                                       {spread.back, "wh_main", "loc_back"},
                                                                       {spread.second, "wh_2", "loc_2"},
                                                                       {spread.third, "wh_3", "loc_3"}};
        for (const auto& [qty, warehouseId, locationId] : places) {
            // A place with nothing gets no record at all instead of a record of zero, so the row
            // "none anywhere" runs without a balance, lot or serial for the article.
            if (qty <= 0)
                continue;
            // The last branch takes every mode other than normal and lot, so a mode that keeps no
            // stock would also get serials written here.
            if (mode == StockMode::normal)
                test::putBalance(fixture, "coca", qty, warehouseId, locationId);
            else if (mode == StockMode::lot)
                putLot(qty, warehouseId, locationId);
            else
                putSerials(qty, warehouseId, locationId);
        }
    }

    // One lot carries the whole quantity of its place: 3 in "loc_2" become the single lot
    // "lot-loc_2" with qty 3. A second call for the same location would reuse that id.
    void putLot(double qty, const QString& warehouseId, const QString& locationId) const {
        const QString id = "lot-" + locationId;
        fixture.put("stock_lots", id,
                    StockLot{.id = id,
                             .itemId = "coca",
                             .code = id,
                             .qty = qty,
                             .warehouseId = warehouseId,
                             .locationId = locationId}
                        .toMap());
    }

    void putSerials(double qty, const QString& warehouseId, const QString& locationId) const {
        // Each serial stands for one unit, and int() cuts off a fraction, so 1.5 would give just
        // one record. Rows in serial mode therefore need whole quantities: 2 in "loc_2" give
        // "ser-loc_2-0" and "ser-loc_2-1".
        for (int unit = 0; unit < int(qty); ++unit) {
            const QString id = QStringLiteral("ser-%1-%2").arg(locationId).arg(unit);
            fixture.put("stock_serials", id,
                        StockSerial{.id = id,
                                    .itemId = "coca",
                                    .serial = id,
                                    .warehouseId = warehouseId,
                                    .locationId = locationId}
                            .toMap());
        }
    }

    // Adds up the quantities of the lines of all sales in the store without looking at voids or
    // returns, which is enough for a scene that makes one plain sale. It needs a started store.
    double soldUnits() {
        double sold = 0;
        for (const Sale& sale : store().lists().sales) {
            for (const SaleLine& line : sale.lines)
                sold += line.qty;
        }
        return sold;
    }
};

// "Taco pastor" made to order from 2 tortillas each; 49 tortillas at the till make 24.5 tacos.
void putTacoPastor(const TicketScene& scene, bool stockShownInKiosk = false) {
    // Only the tortillas get stock. The dish has none of its own, so what can be sold of it has to
    // come from the recipe, and the odd 49 shows that half a dish is dropped: 24 are offered, not
    // 24.5 or 25.
    scene.put(test::article("tortilla", "Tortilla"));
    scene.stockAtPos("tortilla", 49);
    CatalogItem taco = test::article("taco", "Taco pastor");
    taco.sellFulfillment = SellFulfillmentMode::makeToOrder;
    taco.showStockInKiosk = stockShownInKiosk;
    scene.put(taco);
    // The recipe reaches the dish through finishedItemId. With a yield of 1 and 2 tortillas in its
    // line, each dish on the ticket takes 2 tortillas.
    const Recipe recipe{.id = "rec-taco",
                        .finishedItemId = "taco",
                        .version = 1,
                        .active = true,
                        .expectedYield = 1,
                        .lines = {{.itemId = "tortilla", .name = "Tortilla", .qty = 2, .unit = "pza"}}};
    scene.fixture.put("recipes", recipe.id, recipe.toMap());
}

// Wraps one cash payment in the list that checkout takes.
std::vector<SalePayment> paidInCash(double amount) {
    SalePayment cash;
    cash.method = PaymentMethod::cash;
    cash.amount = amount;
    return {cash};
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot named without that ending, which then runs once for each row.
class TillStockElsewhereTest : public QObject {
    Q_OBJECT

private slots:
    // More than the till holds is refused with what there is here and where the rest lies; what it
    // holds sells, and leaves the other places as they were.
    void aRefusalTellsWhatIsHereAndWhereTheRestIs_data() {
        // QFETCH finds a column by its name and type, and each row must stream its values in this
        // order with exactly these types. That is why whole quantities are written as 6.0: a plain
        // 6 would be an int.
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<double>("here");
        QTest::addColumn<double>("back");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("third");
        QTest::addColumn<QString>("shown");
        const auto normal = StockMode::normal;
        // Places without stock are left out of the sentence, so just "aquí" and "Bodega 2" appear
        // although four places were considered.
        QTest::newRow("split") << normal << 6.0 << 0.0 << 3.0 << 0.0
                               << "Sin existencias de Coca-Cola: hay 6 aquí y 3 en Bodega 2";
        QTest::newRow("only here") << normal << 6.0 << 0.0 << 0.0 << 0.0
                                   << "Sin existencias de Coca-Cola: hay 6 aquí";
        // With nothing at the till, "aquí" moves in front of the colon and the list names the
        // other places alone.
        QTest::newRow("none here") << normal << 0.0 << 0.0 << 3.0 << 0.0
                                   << "Sin existencias de Coca-Cola aquí: hay 3 en Bodega 2";
        QTest::newRow("none anywhere")
            << normal << 0.0 << 0.0 << 0.0 << 0.0 << "Sin existencias de Coca-Cola";
        // Three places are joined with a comma and then "y". Quantities show only the decimals
        // they need, so 6.0 reads as 6 while 1.5 stays 1.5.
        QTest::newRow("three places")
            << normal << 6.0 << 0.0 << 3.0 << 1.5
            << "Sin existencias de Coca-Cola: hay 6 aquí, 3 en Bodega 2 y 1.5 en Bodega 3";
        // Stock in the till's own warehouse but in another location isn't "aquí" either. It is
        // told apart as another location of the warehouse, because the warehouse name alone would
        // also cover the till's place.
        QTest::newRow("another location of this warehouse")
            << normal << 2.0 << 4.0 << 0.0 << 0.0
            << "Sin existencias de Coca-Cola: hay 2 aquí y 4 en otra ubicación de Bodega principal";
        QTest::newRow("lots") << StockMode::lot << 2.0 << 0.0 << 3.0 << 0.0
                              << "Sin existencias de Coca-Cola: hay 2 aquí y 3 en Bodega 2";
        // Two separate serial records are reported as the quantity 2, in the same words as a
        // balance.
        QTest::newRow("serials none here") << StockMode::serial << 0.0 << 0.0 << 2.0 << 0.0
                                           << "Sin existencias de Coca-Cola aquí: hay 2 en Bodega 2";
    }
    void aRefusalTellsWhatIsHereAndWhereTheRestIs() {
        QFETCH(StockMode, mode);
        QFETCH(double, here);
        QFETCH(double, back);
        QFETCH(double, second);
        QFETCH(double, third);
        QFETCH(QString, shown);
        SpreadScene scene(mode, {.here = here, .back = back, .second = second, .third = third});
        TestStore& store = scene.start();

        // Asks for exactly one more than the till holds. In the row "split" that is 7 while 9
        // exist in total, so stock elsewhere must not make the sale possible.
        QCOMPARE(refusal([&] { store.addToCart(scene.item("coca"), here + 1); }), shown);
        QVERIFY(scene.cart().empty());
        // With nothing here there is no quantity left to sell, so those rows end after the
        // refusal.
        if (here == 0)
            return;
        // Selling exactly what is here must pass, which fixes the limit as inclusive and shows
        // that the refusal before it held nothing back.
        store.addToCart(scene.item("coca"), here);
        store.checkout(PaymentMethod::cash, paidInCash(100));
        QCOMPARE(scene.soldUnits(), here);
        QCOMPARE(store.posAvailableStock(scene.item("coca")), 0.0);
        // availableStock counts the other places too, unlike posAvailableStock. In the row "three
        // places" the till drops to 0 and 3 + 1.5 = 4.5 remain.
        QCOMPARE(store.availableStock(scene.item("coca")), back + second + third);
    }

    // A dish made to order is refused with how many more whole dishes the ticket can still take here.
    void aDishMadeToOrderIsRefusedWithTheWholeDishesStillPossible_data() {
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("added");
        QTest::addColumn<QString>("shown");
        // 25 dishes would take 50 tortillas and there are 49, so 24 whole dishes can be added.
        QTest::newRow("an empty ticket")
            << 0.0 << 25.0 << "Sin existencias de Taco pastor: se pueden agregar 24 más aquí";
        // 23 dishes on the ticket take 46 tortillas. The 3 left make one more dish, and the
        // sentence turns to the singular "se puede".
        QTest::newRow("one more fits")
            << 23.0 << 2.0 << "Sin existencias de Taco pastor: se puede agregar 1 más aquí";
        // 24 dishes take 48 tortillas and the one left makes no dish, so the sentence gives no
        // figure instead of a zero.
        QTest::newRow("none fits") << 24.0 << 1.0 << "Sin existencias de Taco pastor";
    }
    void aDishMadeToOrderIsRefusedWithTheWholeDishesStillPossible() {
        QFETCH(double, held);
        QFETCH(double, added);
        QFETCH(QString, shown);
        TicketScene scene;
        putTacoPastor(scene);
        TestStore& store = scene.start();
        if (held > 0)
            store.addToCart(scene.item("taco"), held);

        QCOMPARE(refusal([&] { store.addToCart(scene.item("taco"), added); }), shown);
        // The cart is counted in lines, so 23 dishes already held are one line. The refused
        // quantity must not open a second one.
        QCOMPARE(scene.cart().size(), held > 0 ? 1u : 0u);
    }

    // A customer at the kiosk reads only that it is sold out, unless the article shows its stock there.
    void theKioskShowsAStockFigureOnlyWhereTheArticleShowsIt_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<bool>("stockShown");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an article hiding its stock") << "coca" << false << "Sin existencias de Coca-Cola";
        QTest::newRow("an article showing its stock")
            << "coca" << true << "Sin existencias de Coca-Cola: hay 6 aquí y 3 en Bodega 2";
        QTest::newRow("a dish hiding its stock") << "taco" << false << "Sin existencias de Taco pastor";
        QTest::newRow("a dish showing its stock")
            << "taco" << true << "Sin existencias de Taco pastor: se pueden agregar 24 más aquí";
    }
    void theKioskShowsAStockFigureOnlyWhereTheArticleShowsIt() {
        QFETCH(QString, itemId);
        QFETCH(bool, stockShown);
        QFETCH(QString, shown);
        // The constructor already puts "coca", so the article put below under the same id has to
        // come after it to take effect. The balances of 6 and 3 belong to the item id and stay.
        SpreadScene scene(StockMode::normal, {.here = 6, .second = 3});
        CatalogItem coca = test::article("coca", "Coca-Cola");
        coca.showStockInKiosk = stockShown;
        scene.put(coca);
        putTacoPastor(scene, stockShown);
        TestStore& store = scene.start();
        store.signIn(UserRole::kiosk);

        // 25 is beyond both limits, 6 bottles and 24 dishes, so one quantity serves every row.
        QCOMPARE(refusal([&] { store.addToCart(scene.item(itemId), 25); }), shown);
        QVERIFY(scene.cart().empty());
    }

    // Stock sold elsewhere while the ticket waited: the charge is refused the same way.
    void aChargeRefusedForStockGoneMeanwhileTellsWhereTheRestIs() {
        SpreadScene scene(StockMode::normal, {.here = 6, .second = 3});
        TestStore& store = scene.start();
        store.addToCart(scene.item("coca"), 6);
        // Writes the till's balance again with 5 in place of 6 behind the running store, which
        // sees it after reload(). The ticket still asks for 6.
        test::putBalance(scene.fixture, "coca", 5, "wh_main", "loc_main");
        store.reload();

        QCOMPARE(refusal([&] { store.checkout(PaymentMethod::cash, paidInCash(100)); }),
                 QStringLiteral("Sin existencias de Coca-Cola: hay 5 aquí y 3 en Bodega 2"));
        // A refused charge keeps the line on the ticket and records no sale, so nothing is half
        // done.
        QCOMPARE(scene.cart().size(), 1u);
        QVERIFY(store.lists().sales.empty());
    }

    // A bundle is refused for the part the till lacks, named with its own places.
    void aBundleIsRefusedForItsPartWithThePartsPlaces() {
        SpreadScene scene(StockMode::normal, {.here = 6, .second = 3});
        scene.put(test::bundle("six", "Six de Coca-Cola", {test::part("coca", 2)}));
        TestStore& store = scene.start();
        // Three bundles of 2 take all 6 bottles at the till, so a fourth would need 8. The refusal
        // still says 6 are here: it tells what the place holds, not what the ticket leaves over.
        store.addToCart(scene.item("six"), 3);

        QCOMPARE(refusal([&] { store.addToCart(scene.item("six"), 1); }),
                 QStringLiteral("Sin existencias de Coca-Cola: hay 6 aquí y 3 en Bodega 2"));
        QCOMPARE(scene.cart().size(), 1u);
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
VELTO_TEST(TillStockElsewhereTest)
#include "tst_till_stock_elsewhere.moc"
