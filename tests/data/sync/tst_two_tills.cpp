#include "support/cloud_fixture.h"
#include "support/production_samples.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::CloudStandIn;
using test::StoreFixture;
using test::TestStore;

namespace {

const QString sharedBusiness = QStringLiteral("biz-two-tills");
// The articles that expectTheSameStock() goes through. An article added to the set-up but not here
// would not be compared.
const QStringList tillArticles{"queso", "harina", "sal", "etiqueta", "pan"};
const QStringList tillStockStores{"stock_balances", "stock_lots", "stock_serials"};

// The price of 50 is what the sale test counts on when it pays 150 for three.
CatalogItem tillArticle(const QString& id, const QString& name, StockMode mode, InventoryClass kind) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, 50.0, BusinessKind::retail, kind);
    item.stockMode = mode;
    return item;
}

// One purchase unit is one base unit, so quantity and cost are the same in both.
PurchaseLine arriving(const QString& itemId, double qty) {
    return {.itemId = itemId,
            .name = itemId,
            .qty = qty,
            .unitCost = 4,
            .purchaseUnit = "pza",
            .purchaseUnitToBase = 1,
            .baseQty = qty,
            .unitCostBase = 4};
}

// One till of the business: its own database and keychain, so its own device id, and its own
// session with the stand-in. Its administrator is at the till.
struct Till {
    StoreFixture fixture;
    QString token;

    Till(const CloudStandIn& cloud, QString deviceToken)
        : token(std::move(deviceToken)) {
        // Origin and settings go into the fixture here, before start() builds the store from it.
        fixture.cloudOrigin = cloud.origin();
        fixture.putSetting("business_id", sharedBusiness);
        fixture.putSetting("prepares_products", "1");
    }

    TestStore& start() {
        TestStore& started = fixture.start();
        started.signIn(UserRole::admin);
        QCoro::waitFor(started.setDeviceSessionToken(token));
        return started;
    }
    TestStore& store() { return *fixture.store; }
    void sync() { QCoro::waitFor(store().syncNow()); }

    // What the till holds of an article's stock: its figure, balances, lots and serials as stored.
    quarnel::Map stockOf(const QString& itemId) const {
        quarnel::Map held{{"stock", fixture.get("items", itemId).value_or(quarnel::Map()).value(u"stock")}};
        for (const QString& storeName : tillStockStores) {
            quarnel::List records;
            // Records are kept in the order find() gives them, so two tills match only when that
            // order is the same as well.
            for (const quarnel::RecordSnapshot& record : fixture.storeRef(storeName).find(*fixture.data.db)) {
                if (record.value().value(u"itemId") == quarnel::Value(itemId))
                    records.append(record.value());
            }
            held.insert(storeName, records);
        }
        return held;
    }
    // Covers the main location of the main warehouse only.
    double balanceOf(const QString& itemId) const {
        return fixture.get("stock_balances", StockBalance::keyFor(itemId, "wh_main", "loc_main"))
            .value_or(quarnel::Map())
            .value(u"qty")
            .toDouble();
    }
    // Gives a copy of the first open card for the batch, or nothing when there is none or it has
    // been closed.
    std::optional<InventoryConflict> openConflictOf(const QString& batchId) {
        for (const InventoryConflict& conflict : openConflicts()) {
            if (conflict.productionBatchId == batchId)
                return conflict;
        }
        return std::nullopt;
    }
    std::vector<InventoryConflict> openConflicts() {
        // Reloaded on each call, so cards written since the last reload are seen.
        store().reload();
        std::vector<InventoryConflict> open;
        for (const InventoryConflict& conflict : store().lists().inventoryConflicts) {
            if (conflict.isOpen())
                open.push_back(conflict);
        }
        return open;
    }
};

// Two tills of one business through the stand-in, over HTTP. The first keeps the catalogue.
struct TwoTills {
    // Declared before the tills, which take its origin when they are built. Members are destroyed
    // in reverse order, so it also outlives both stores.
    CloudStandIn cloud;
    Till first{cloud, QStringLiteral("tok-caja-1")};
    Till second{cloud, QStringLiteral("tok-caja-2")};

    TwoTills() {
        TestStore& store = first.start();
        // Started before anything is saved, so whatever the second till knows of the catalogue has
        // come to it through the sync.
        second.start();
        store.saveItem(tillArticle("queso", "Queso", StockMode::lot, InventoryClass::commercial));
        store.saveItem(tillArticle("harina", "Harina", StockMode::lot, InventoryClass::rawMaterial));
        store.saveItem(tillArticle("sal", "Sal", StockMode::normal, InventoryClass::rawMaterial));
        store.saveItem(tillArticle("etiqueta", "Etiqueta", StockMode::serial, InventoryClass::rawMaterial));
        store.saveItem(tillArticle("pan", "Pan", StockMode::normal, InventoryClass::finishedGood));
        // A batch of 4 pan uses 2 harina, 1 sal and 1 etiqueta; the balances expected in the tests
        // follow from these figures.
        store.saveRecipe(RecipeDraft{.finishedItemId = "pan",
                                     .lines = {test::recipeLine("harina", "Harina", 2, "pza"),
                                               test::recipeLine("sal", "Sal", 1, "pza"),
                                               test::recipeLine("etiqueta", "Etiqueta", 1, "pza")},
                                     .expectedYield = 4});
        Purchase receipt;
        receipt.id = "p-1";
        receipt.createdAt = now();
        receipt.supplierName = "Proveedor";
        receipt.lines = {arriving("queso", 10), arriving("harina", 10), arriving("sal", 5),
                         arriving("etiqueta", 2)};
        // The keys are positions in receipt.lines: 0 is queso, 1 is harina and 3 is etiqueta. Sal,
        // at 2, is kept in normal mode and has neither lot nor serial. Two serials are enough for
        // two batches, one on each till.
        store.savePurchase(receipt, {.lots = {{0, {.code = "Q-1"}}, {1, {.code = "H-1"}}},
                                     .serials = {{3, {"E-1", "E-2"}}}});
        exchange();
    }

    // Each till sends what it has and takes what the other sent.
    void exchange() {
        // The second till sends its events after the first has already pulled, so the first needs
        // another sync to get them.
        first.sync();
        second.sync();
        first.sync();
    }

    // The recipe is read through an optional without a check, so the second till can bake only
    // after an exchange has brought it the recipe.
    ProductionBatch bake(Till& till) {
        const Recipe recipe = *till.store().activeRecipeFor("pan");
        return till.store().prepareBatch(
            BatchRequest{.recipe = recipe, .plannedQty = 4, .actualQty = 4, .warehouseId = "wh_main"});
    }

    // Stops at the first article that differs, because a failed QCOMPARE returns from this method.
    void expectTheSameStock() const {
        for (const QString& itemId : tillArticles)
            QCOMPARE(second.stockOf(itemId), first.stockOf(itemId));
    }
};

} // namespace

class TwoTillsTest : public QObject {
    Q_OBJECT

private slots:
    void aLotReceiptReachesTheOtherTillWhole() {
        TwoTills tills;
        QCOMPARE(tills.second.fixture.get("purchases", "p-1"), tills.first.fixture.get("purchases", "p-1"));
        QCOMPARE(tills.second.balanceOf("queso"), 10.0);
        QCOMPARE(tills.second.store().lists().recipes.size(), std::size_t(1));
        tills.expectTheSameStock();
    }

    void aSaleOfALotArticleReachesTheOtherTillWhole() {
        TwoTills tills;
        TestStore& store = tills.first.store();
        store.openCashSession(100, 0);
        store.addToCart(*store.itemById("queso"), 3);
        SalePayment paid;
        paid.method = PaymentMethod::cash;
        paid.amount = 150;
        const Sale sale = store.checkout(PaymentMethod::cash, {paid});
        tills.exchange();

        QCOMPARE(tills.second.fixture.get("sales", sale.id), tills.first.fixture.get("sales", sale.id));
        // Of the 10 received, 3 were sold on the other till.
        QCOMPARE(tills.second.balanceOf("queso"), 7.0);
        tills.expectTheSameStock();
    }

    void aBatchReachesTheOtherTillAppliedWithoutAConflict() {
        TwoTills tills;
        const ProductionBatch batch = tills.bake(tills.first);
        tills.exchange();

        QCOMPARE(tills.second.fixture.get("production_batches", batch.id)
                     .value_or(quarnel::Map())
                     .value(u"status"),
                 quarnel::Value("applied"));
        QVERIFY(tills.second.openConflicts().empty());
        QVERIFY(tills.first.openConflicts().empty());
        // One batch took 2 of the 10 harina and made 4 pan where there was none.
        QCOMPARE(tills.second.balanceOf("harina"), 8.0);
        QCOMPARE(tills.second.balanceOf("pan"), 4.0);
        tills.expectTheSameStock();
    }

    void batchesMadeApartEndInOneCardEachAndTheSameStock() {
        TwoTills tills;
        // Both batches are made before either till syncs, so neither till knows of the other's
        // batch when it takes its stock.
        const ProductionBatch early = tills.bake(tills.first);
        const ProductionBatch late = tills.bake(tills.second);
        // The cards a pull makes go out with the till's next sync.
        tills.exchange();
        tills.exchange();

        // A card's id comes from its batch, so both tills show the same two cards and not one set
        // each. Both lists are sorted because the order of the cards does not matter.
        QStringList cards{"ic_" + early.id, "ic_" + late.id};
        cards.sort();
        for (Till* till : {&tills.first, &tills.second}) {
            QStringList shown;
            for (const InventoryConflict& conflict : till->openConflicts())
                shown.append(conflict.id);
            shown.sort();
            QCOMPARE(shown, cards);
        }

        // Each till accepts the card of the batch it did not make: the first takes the late one,
        // the second the early one.
        for (auto [till, batchId] : {std::pair{&tills.first, late.id}, std::pair{&tills.second, early.id}}) {
            // openConflicts() returns a vector of its own, so accepting a card inside the loop
            // does not disturb the iteration.
            for (InventoryConflict conflict : till->openConflicts()) {
                if (conflict.productionBatchId == batchId)
                    till->store().acceptInventoryConflict(conflict, {});
            }
        }
        tills.exchange();
        tills.exchange();

        QVERIFY(tills.first.openConflicts().empty());
        QVERIFY(tills.second.openConflicts().empty());
        // Both batches now count once on each till: 10 - 2 - 2 = 6 harina and 4 + 4 = 8 pan.
        QCOMPARE(tills.first.balanceOf("harina"), 6.0);
        QCOMPARE(tills.first.balanceOf("pan"), 8.0);
        tills.expectTheSameStock();
    }

    void aTillKeepsOpenTheCardOfABatchItApplied() {
        TwoTills tills;
        const ProductionBatch early = tills.bake(tills.first);
        // Only here to bring about the conflict; the test follows the first till's batch.
        tills.bake(tills.second);
        tills.exchange();
        tills.exchange();
        std::optional<InventoryConflict> own = tills.first.openConflictOf(early.id);
        QVERIFY(own);

        // The till that applied the batch may not reject its card. refusal() gives the text of the
        // refusal, so an empty text would mean that the rejection went through.
        QVERIFY(!test::refusal([&] { tills.first.store().rejectInventoryConflict(*own); }).isEmpty());
        tills.exchange();

        // After the exchange the card is still open on both tills, so no trace of the refused
        // rejection has reached the other one.
        QVERIFY(tills.first.openConflictOf(early.id));
        QVERIFY(tills.second.openConflictOf(early.id));
        QCOMPARE(
            tills.first.fixture.get("production_batches", early.id).value_or(quarnel::Map()).value(u"status"),
            quarnel::Value("applied"));
    }
};

VELTO_TEST(TwoTillsTest)
#include "tst_two_tills.moc"
