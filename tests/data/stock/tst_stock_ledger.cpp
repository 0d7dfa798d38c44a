/*
 * Checks how the store keeps stock quantities: deltas on balances, the article's total drawn from
 * them, the seeding of older stock, movements, and the lots and serials of an article. A test puts
 * its records in the fixture's database, starts the store over them, acts through the store and
 * then reads back the stored records and the queued outbox events. Reading both sides matters,
 * since a quantity can be right while its event is absent or doubled. The last test covers the
 * stamp source alone, without a store.
 */
#include "data/store/unique_micros.h"
#include "support/stock_samples.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::mainStockKey;
using test::notEnoughStock;
using test::refusal;
using test::stockItemId;
using test::StoreFixture;
using test::TestStore;

namespace {

// A non-zero legacyStock puts a quantity on the article itself with no balance behind it.
CatalogItem ledgerProduct(StockMode mode = StockMode::normal, double legacyStock = 0) {
    CatalogItem item(stockItemId, "SKU-1", "Clavo", ItemKind::product, 1.0, BusinessKind::retail);
    item.stockMode = mode;
    item.stock = legacyStock;
    return item;
}

// The store started over one article, with the built-in place.
TestStore& startWith(StoreFixture& fixture, const CatalogItem& item = ledgerProduct()) {
    // The article is written before the start so that the store opens over it. A test that needs
    // more records puts them in the fixture before calling this.
    fixture.put("items", item.id, item.toMap());
    return fixture.start();
}

std::optional<StockBalance> storedBalanceRecord(const StoreFixture& fixture, const QString& key) {
    // An absent record comes back as nullopt, which lets a test tell "no balance" from "a balance
    // of zero".
    const auto map = fixture.get("stock_balances", key);
    return map ? std::optional(StockBalance::fromMap(*map)) : std::nullopt;
}

double storedStock(const StoreFixture& fixture) {
    // Dereferences without a check, so the article must already be stored, as startWith leaves it.
    return CatalogItem::fromMap(*fixture.get("items", stockItemId)).stock;
}

} // namespace


class StockLedgerTest : public QObject {
    Q_OBJECT

private slots:
    void aDeltaIsRoundedToCentsAndMayNotGoBelowZero_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("allowNegative");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("error");
        // A half cent rounds away from zero: 0.125 becomes 0.13.
        QTest::newRow("rounded to cents") << 0.0 << 0.125 << false << 0.13 << "";
        // Rounding comes before the check against zero: 1 - 1.004 is -0.004, which rounds to 0 and
        // is accepted. In the next row 1 - 1.006 rounds to -0.01 and is refused, leaving 1.
        QTest::newRow("rounds to zero") << 1.0 << -1.004 << false << 0.0 << "";
        QTest::newRow("a cent short") << 1.0 << -1.006 << false << 1.0 << notEnoughStock;
        QTest::newRow("authorised negative") << 1.0 << -1.006 << true << -0.01 << "";
    }

    void aDeltaIsRoundedToCentsAndMayNotGoBelowZero() {
        QFETCH(double, start);
        QFETCH(double, delta);
        QFETCH(bool, allowNegative);
        QFETCH(double, qty);
        QFETCH(QString, error);
        StoreFixture fixture;
        TestStore& store = startWith(fixture);
        store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", start);
        // Counted after the opening delta, so that its own event does not enter the comparison at
        // the end.
        const auto eventsBefore = fixture.outboxOfType("stock_balance.saved").size();

        QCOMPARE(refusal([&] {
                     store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", delta,
                                             {.allowNegative = allowNegative});
                 }),
                 error);
        QCOMPARE(store.stockAtBalanceKey(mainStockKey), qty);
        const auto balance = storedBalanceRecord(fixture, mainStockKey);
        // With value_or a missing record shows up as a failed comparison instead of a dereferenced
        // empty optional.
        QCOMPARE(balance.value_or(StockBalance{}).qty, qty);
        // The mark follows the resulting quantity, not the permission: it is set when the balance
        // ends below zero.
        QCOMPARE(balance.value_or(StockBalance{}).negativeException, qty < 0);
        QCOMPARE(storedStock(fixture), qty);
        // An accepted delta queues exactly one event and a refused one queues none.
        QCOMPARE(fixture.outboxOfType("stock_balance.saved").size(),
                 eventsBefore + (error.isEmpty() ? 1 : 0));
    }

    void aLaterDeltaClearsTheNegativeException() {
        StoreFixture fixture;
        TestStore& store = startWith(fixture);
        store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", -2, {.allowNegative = true});
        QVERIFY(storedBalanceRecord(fixture, mainStockKey)->negativeException);
        // Goes from -2 back to 0 without allowNegative, as the result is no longer below zero; the
        // mark must go with it.
        store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", 2);
        QCOMPARE(storedBalanceRecord(fixture, mainStockKey)->qty, 0.0);
        QVERIFY(!storedBalanceRecord(fixture, mainStockKey)->negativeException);
    }

    void aZeroDeltaChangesNothing() {
        StoreFixture fixture;
        fixture.put("stock_balances", mainStockKey,
                    StockBalance{.id = mainStockKey,
                                 .itemId = stockItemId,
                                 .warehouseId = "wh_main",
                                 .locationId = "loc_main",
                                 .qty = 5}
                        .toMap());
        // The article says 7 while its balance says 5. Summing the balances again would turn the 7
        // into 5, so the unchanged 7 shows that a zero delta stops before that.
        TestStore& store = startWith(fixture, ledgerProduct(StockMode::normal, 7));
        store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", 0.0);
        QCOMPARE(storedBalanceRecord(fixture, mainStockKey)->qty, 5.0);
        QVERIFY(fixture.outboxOfType("stock_balance.saved").empty());
        QCOMPARE(storedStock(fixture), 7.0);
    }

    void theArticleStockIsTheSumOfItsBalances() {
        StoreFixture fixture;
        TestStore& store = startWith(fixture);
        store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", 1.5);
        // A place may have no location: the key then ends in a bare separator, "i-1|wh_2|".
        store.applyBalanceDelta(stockItemId, "", "wh_2", 2.25);

        QCOMPARE(storedStock(fixture), 3.75);
        // The total, 1.5 + 2.25 = 3.75, must reach both the stored record and the article the
        // store holds in memory.
        QCOMPARE(store.itemById(stockItemId)->stock, 3.75);
        const auto placeWithoutLocation = storedBalanceRecord(fixture, "i-1|wh_2|");
        QVERIFY(placeWithoutLocation);
        QCOMPARE(placeWithoutLocation->locationId, QString());

        const auto events = fixture.outboxOfType("stock_balance.saved");
        QCOMPARE(events.size(), std::size_t(2));
        QStringList entities{events[0].value(u"entityId").toText(), events[1].value(u"entityId").toText()};
        // Sorted because the order of the events in the outbox is not what is being checked.
        entities.sort();
        QCOMPARE(entities, (QStringList{"i-1|wh_2|", mainStockKey}));
        for (const quarnel::Map& event : events)
            QVERIFY(
                event.value(u"id").toText().startsWith("balance-" + event.value(u"entityId").toText() + "-"));
    }

    void anArticleWithoutStockControlKeepsItsStock() {
        StoreFixture fixture;
        CatalogItem untracked = ledgerProduct(StockMode::none, 7);
        TestStore& store = startWith(fixture, untracked);
        store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", 2);
        // The balance still moves to 2; it is the article's own figure that is left at 7 in this
        // mode, not replaced by the sum.
        QCOMPARE(storedBalanceRecord(fixture, mainStockKey)->qty, 2.0);
        QCOMPARE(storedStock(fixture), 7.0);
    }

    void insideATransactionTheLedgerWritesThroughItAndQueuesNothing() {
        StoreFixture fixture;
        TestStore& store = startWith(fixture);
        // The delta is given the open transaction as its client, and the results are read after
        // the transaction has returned. With enqueueSync off both quantities are written as usual
        // but no event is queued.
        fixture.data.db->transaction([&](quarnel::Transaction& txn) {
            store.applyBalanceDelta(stockItemId, "loc_main", "wh_main", 4,
                                    {.client = &txn, .enqueueSync = false});
        });
        QCOMPARE(storedBalanceRecord(fixture, mainStockKey)->qty, 4.0);
        QCOMPARE(storedStock(fixture), 4.0);
        QVERIFY(fixture.outboxOfType("stock_balance.saved").empty());
    }

    void legacyStockBecomesTheFirstBalance_data() {
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<double>("legacy");
        QTest::addColumn<bool>("seeded");
        // Seeding needs both normal mode and a quantity on the article: zero stock gives no
        // balance, and neither does lot mode with 12.
        QTest::newRow("normal with stock") << StockMode::normal << 12.0 << true;
        QTest::newRow("no stock") << StockMode::normal << 0.0 << false;
        QTest::newRow("lot mode") << StockMode::lot << 12.0 << false;
    }

    void legacyStockBecomesTheFirstBalance() {
        QFETCH(StockMode, mode);
        QFETCH(double, legacy);
        QFETCH(bool, seeded);
        StoreFixture fixture;
        // A balance of another article keeps the start-up migration from seeding first.
        fixture.put("warehouses", "w-2", Warehouse{.id = "w-2", .name = "Patio", .isDefault = true}.toMap());
        fixture.put("stock_balances", "other|w-2|",
                    StockBalance{.id = "other|w-2|", .itemId = "other", .warehouseId = "w-2"}.toMap());
        TestStore& store = startWith(fixture, ledgerProduct(mode, legacy));
        const QString key = QStringLiteral("i-1|w-2|");

        // Called twice on purpose: the second call must find the balance in place and add neither
        // quantity nor event.
        store.seedLegacyStockIfNeeded(*store.itemById(stockItemId), "", "w-2");
        store.seedLegacyStockIfNeeded(*store.itemById(stockItemId), "", "w-2");

        QCOMPARE(storedBalanceRecord(fixture, key).has_value(), seeded);
        const auto events = fixture.outboxOfType("stock_balance.saved");
        QCOMPARE(events.size(), std::size_t(seeded ? 1 : 0));
        // Without a seed there is no record to dereference below.
        if (!seeded)
            return;
        QCOMPARE(storedBalanceRecord(fixture, key)->qty, legacy);
        // The id of a seed ends in a fixed word, so the same place gives the same event id each
        // time.
        QCOMPARE(events[0].value(u"id").toText(), "balance-" + key + "-seed");
        QCOMPARE(storedStock(fixture), legacy);
    }

    void aMovementIsStoredAndQueuedUnderItsId() {
        StoreFixture fixture;
        TestStore& store = startWith(fixture);
        StockMovement movement;
        // The movement's id serves as record key, event id and entity id at once.
        movement.id = "mv-1";
        movement.createdAt = now();
        movement.itemId = stockItemId;
        movement.itemName = "Clavo";
        movement.qty = -2;
        store.appendStockMovement(movement);

        QCOMPARE(*fixture.get("stock_movements", "mv-1"), movement.toMap());
        const auto events = fixture.outboxOfType("stock_movement.saved");
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].value(u"id"), quarnel::Value("mv-1"));
        QCOMPARE(events[0].value(u"entityId"), quarnel::Value("mv-1"));
        QCOMPARE(events[0].value(u"payload").toMap(), movement.toMap());
    }

    void savingALotQueuesTheArticlesWholeStockPicture() {
        StoreFixture fixture;
        TestStore& store = startWith(fixture, ledgerProduct(StockMode::lot));
        const StockLot lot{
            .id = "lot-1", .itemId = stockItemId, .code = "A1", .qty = 6, .warehouseId = "wh_main"};
        // No balance is written for this lot, yet the payload below reports a stock of 6, the
        // quantity of the lot.
        store.saveLot(lot);
        store.saveSerial(StockSerial{.id = "s-1", .itemId = stockItemId, .serial = "X1"});

        const auto events = fixture.outboxOfType("inventory.saved");
        // Each save queues its own event with the picture at that moment: the first has no serials
        // yet, the second has one.
        QCOMPARE(events.size(), std::size_t(2));
        const quarnel::Map first = events[0].value(u"payload").toMap();
        // Compared as a vector, so the order of the keys counts as well as their names.
        QCOMPARE(first.keys(), (std::vector<QString>{"itemId", "stock", "lots", "serials", "balances"}));
        QCOMPARE(first.value(u"itemId"), quarnel::Value(stockItemId));
        QCOMPARE(first.value(u"stock").toDouble(), 6.0);
        QCOMPARE(first.value(u"lots").toList(), quarnel::List({lot.toMap()}));
        QCOMPARE(first.value(u"serials").toList().size(), 0);
        const quarnel::Map second = events[1].value(u"payload").toMap();
        QCOMPARE(second.value(u"serials").toList().size(), 1);
        // Both events concern the same article, so their ids must differ for the two to stand side
        // by side.
        QVERIFY(events[0].value(u"id") != events[1].value(u"id"));
    }

    void anUnknownBalanceKeyHasNoStock() {
        StoreFixture fixture;
        const TestStore& store = startWith(fixture);
        QCOMPARE(store.stockAtBalanceKey("nada|wh_main|"), 0.0);
    }

    void microsecondStampsOnlyMoveForward() {
        UniqueMicros clock;
        const DateTime at = now();
        const qint64 micros = at.microsecondsSinceEpoch();
        // The first stamp is the given time itself. The same time again gives one more, and a time
        // 10 microseconds earlier still gives the last stamp plus one, so stamps stay unique when
        // the clock stands still or steps back.
        QCOMPARE(clock.next(at), QString::number(micros));
        QCOMPARE(clock.next(at), QString::number(micros + 1));
        QCOMPARE(clock.next(DateTime::fromMicrosecondsSinceEpoch(micros - 10)), QString::number(micros + 2));
    }
};

VELTO_TEST(StockLedgerTest)
#include "tst_stock_ledger.moc"
