#include "caja_scene.h"
#include "support/screen_shots.h"
#include "support/warehouse_records.h"

#include <QtTest>

using namespace velto;
using test::CajaScene;
using test::goods;

namespace {

// A register whose article "Coca-Cola" lies at the till and in "Bodega 2", and a bundle of two of it.
struct SplitStockScene : CajaScene {
    SplitStockScene(double here, double away) {
        test::putThreeWarehouses(fixture);
        CatalogItem coca = goods("i-coca", "Coca-Cola", StockMode::normal, 18);
        coca.showStockInKiosk = true;
        put(coca);
        if (here > 0)
            test::putBalance(fixture, "i-coca", here, "wh_main", "loc_main");
        if (away > 0)
            test::putBalance(fixture, "i-coca", away, "wh_2", "loc_2");
        CatalogItem pair("i-pair", "SKU-pair", "Dos Coca-Cola", ItemKind::bundle, 34, BusinessKind::retail);
        pair.stockMode = StockMode::none;
        pair.showStockInKiosk = true;
        BundlePart two;
        two.itemId = "i-coca";
        two.qty = 2;
        pair.bundleParts = {two};
        put(pair);
    }

    // The stock line the grid paints on the tile of that name.
    std::optional<QString> cardLine(const QString& name) {
        return page().gridModel().tileAt(rowOf(name)).stockLine;
    }
};

} // namespace

class TillStockCardTest : public QObject {
    Q_OBJECT

private slots:
    // The card tells what this till can sell, and the whole stock beside it where that differs.
    void theCardTellsWhatThisTillCanSell_data() {
        QTest::addColumn<double>("here");
        QTest::addColumn<double>("away");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QString>("line");
        const auto admin = UserRole::admin;
        QTest::newRow("only at the till") << 9.0 << 0.0 << "Coca-Cola" << admin << "9 disponibles";
        QTest::newRow("split") << 6.0 << 3.0 << "Coca-Cola" << admin << "6 aquí · 9 en total";
        QTest::newRow("none here, some elsewhere")
            << 0.0 << 3.0 << "Coca-Cola" << admin << "0 aquí · 3 en total";
        QTest::newRow("bundle, split")
            << 6.0 << 3.0 << "Dos Coca-Cola" << admin << "Paquete · 3 aquí · 4 en total";
        QTest::newRow("bundle, only at the till")
            << 6.0 << 0.0 << "Dos Coca-Cola" << admin << "Paquete · 3 disponibles";
        QTest::newRow("kiosk, split") << 6.0 << 3.0 << "Coca-Cola" << UserRole::kiosk << "6 disponibles";
    }
    void theCardTellsWhatThisTillCanSell() {
        QFETCH(double, here);
        QFETCH(double, away);
        QFETCH(QString, tile);
        QFETCH(UserRole, role);
        QFETCH(QString, line);
        SplitStockScene scene(here, away);
        scene.start(role);
        QCOMPARE(scene.cardLine(tile), std::optional(line));
    }

    // The card's figure is what the till sells: the six units here go on the ticket and are charged, the
    // seventh is refused with where the rest is.
    void theTillSellsWhatTheCardSaysAndNoMore() {
        SplitStockScene scene(6, 3);
        scene.start();
        for (int unit = 1; unit <= 6; ++unit) {
            scene.tapTile("Coca-Cola");
            QTRY_COMPARE(scene.cart().front().qty, double(unit));
        }
        scene.tapTile("Coca-Cola");
        QTRY_COMPARE(scene.message(),
                     QStringLiteral("Sin existencias de Coca-Cola: hay 6 aquí y 3 en Bodega 2"));
        QCOMPARE(scene.cart().front().qty, 6.0);
        test::saveShots(scene.page(), "till_stock_refused");

        SalePayment cash;
        cash.method = PaymentMethod::cash;
        cash.amount = 108;
        scene.store().checkout(PaymentMethod::cash, {cash});
        QVERIFY(scene.cart().empty());
        QCOMPARE(scene.cardLine("Coca-Cola"), std::optional(QStringLiteral("0 aquí · 3 en total")));
    }

    // A lot article with lots only in another warehouse tells where they are when none can be picked.
    void aLotArticleWithoutLotsHereTellsWhereTheyAre() {
        CajaScene scene;
        test::putThreeWarehouses(scene.fixture);
        scene.put(goods("i-milk", "Leche", StockMode::lot, 25));
        scene.fixture.put("stock_lots", "L9",
                          StockLot{.id = "L9",
                                   .itemId = "i-milk",
                                   .code = "L9",
                                   .qty = 4,
                                   .warehouseId = "wh_2",
                                   .locationId = "loc_2"}
                              .toMap());
        scene.start();
        scene.tapTile("Leche");
        QTRY_COMPARE(scene.message(), QStringLiteral("Sin lotes de Leche aquí: hay 4 en Bodega 2"));
        QVERIFY(scene.cart().empty());
    }
};

VELTO_TEST(TillStockCardTest)
#include "tst_till_stock_card.moc"
