/*
 * Checks how a production batch received from elsewhere is compared with local stock before and
 * when it is applied. One function looks for the first consumption that does not fit the balance
 * the sender saw or the stock at hand; the other names the movement that leaves a balance lowest.
 * Both take the raw payload and a map of local balances by key, so the tests need no store and
 * share no state. Payloads come from a sample batch in which single fields are replaced.
 */
#include "data/production/production_mismatch.h"
#include "data/sync/remote_change.h"
#include "support/production_samples.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using test::flourKey;
using test::productionMovement;
using test::remoteBatch;
using test::with;


namespace {

// Swaps in the movements of a test and leaves the rest of the sample batch as it was, including
// the balances it expects.
quarnel::Map withMovements(const quarnel::Map& payload, const quarnel::List& movements) {
    return with(payload, "movements", movements);
}

} // namespace

class ProductionMismatchTest : public QObject {
    Q_OBJECT

private slots:
    // The taken amounts are positive here and become negative movements with the ids prd_1-c0,
    // prd_1-c1 and so on. An empty kind means that no mismatch is expected, and the two columns
    // after it then go unused.
    void consumptionsAreComparedWithTheLocalBalance_data() {
        QTest::addColumn<double>("local");
        QTest::addColumn<std::optional<double>>("expected");
        QTest::addColumn<QList<double>>("taken");
        QTest::addColumn<std::optional<InventoryConflictKind>>("kind");
        QTest::addColumn<QString>("movementId");
        QTest::addColumn<double>("operationQty");
        using Kind = InventoryConflictKind;
        // The value must have exactly the column's type, which a bare std::nullopt would not.
        const std::optional<Kind> none;
        QTest::newRow("as the sender saw it")
            << 10.0 << std::optional(10.0) << QList{4.0} << none << "" << 0.0;
        QTest::newRow("within a millionth")
            << 10.0 << std::optional(10.0 + 5e-7) << QList{4.0} << none << "" << 0.0;
        // Ten in stock easily covers the 4 taken, yet a difference of 0.00001 is already reported,
        // since it exceeds the tolerance of a millionth.
        QTest::newRow("beyond a millionth") << 10.0 << std::optional(10.0 + 1e-5) << QList{4.0}
                                            << std::optional(Kind::baseChanged) << "prd_1-c0" << -4.0;
        // The balance differs from what was sent, but 6 - 4 leaves 2, so the kind is baseChanged
        // and not a shortage.
        QTest::newRow("more than seen, enough left")
            << 6.0 << std::optional(5.0) << QList{4.0} << std::optional(Kind::baseChanged) << "prd_1-c0"
            << -4.0;
        // The balance differs and 3 - 4 is below zero; both together make it concurrentConsume.
        // With an unchanged balance the same shortage is wouldGoNegative, as in the next row.
        QTest::newRow("less than seen, not enough left")
            << 3.0 << std::optional(5.0) << QList{4.0} << std::optional(Kind::concurrentConsume) << "prd_1-c0"
            << -4.0;
        QTest::newRow("as seen, not enough") << 5.0 << std::optional(5.0) << QList{6.0}
                                             << std::optional(Kind::wouldGoNegative) << "prd_1-c0" << -6.0;
        // Without a sent expectation there is nothing to differ from, so only the stock at hand is
        // checked.
        QTest::newRow("nothing sent, enough")
            << 2.0 << std::optional<double>() << QList{2.0} << none << "" << 0.0;
        QTest::newRow("nothing sent, not enough")
            << 2.0 << std::optional<double>() << QList{3.0} << std::optional(Kind::wouldGoNegative)
            << "prd_1-c0" << -3.0;
        QTest::newRow("two takings that fit together")
            << 6.0 << std::optional(6.0) << QList{3.0, 3.0} << none << "" << 0.0;
        // Takings from one balance add up: 4 - 3 leaves 1, and the second 3 brings it to -2. The
        // mismatch names the second movement and carries the running total of -6, not its own -3.
        QTest::newRow("two takings that fit only one by one")
            << 4.0 << std::optional(4.0) << QList{3.0, 3.0} << std::optional(Kind::wouldGoNegative)
            << "prd_1-c1" << -6.0;
        QTest::newRow("the third taking runs short")
            << 5.0 << std::optional(5.0) << QList{2.0, 2.0, 2.0} << std::optional(Kind::wouldGoNegative)
            << "prd_1-c2" << -6.0;
        // The first taking already meets a different balance and is reported at once, with 3 - 2
        // still enough. The later shortage of 3 - 4 does not change the kind.
        QTest::newRow("another stock and, together, too little")
            << 3.0 << std::optional(5.0) << QList{2.0, 2.0} << std::optional(Kind::baseChanged) << "prd_1-c0"
            << -2.0;
    }
    void consumptionsAreComparedWithTheLocalBalance() {
        QFETCH(double, local);
        QFETCH(std::optional<double>, expected);
        QFETCH(QList<double>, taken);
        QFETCH(std::optional<InventoryConflictKind>, kind);
        QFETCH(QString, movementId);
        QFETCH(double, operationQty);
        // The sample needs a number, so a missing expectation is first filled with 0 and the whole
        // field is then removed. Leaving the 0 in place would mean an expected balance of zero,
        // which is a different case.
        quarnel::Map payload = remoteBatch("prd_1", taken, expected.value_or(0));
        if (!expected)
            payload.remove(u"expectedBalancesBefore");

        const std::optional<ProductionMismatch> mismatch = productionMismatch(payload, {{flourKey, local}});
        // Compares presence before contents, so the return below is reached only where no mismatch
        // was expected either.
        QCOMPARE(mismatch.has_value(), kind.has_value());
        if (!mismatch)
            return;
        QCOMPARE(mismatch->kind, *kind);
        QCOMPARE(mismatch->movement.id, movementId);
        QCOMPARE(mismatch->balanceKey, flourKey);
        QCOMPARE(mismatch->localQty, local);
        // Where the sender gave no expectation, the mismatch reports the local quantity in its
        // place.
        QCOMPARE(mismatch->expectedQty, expected.value_or(local));
        QCOMPARE(mismatch->operationQty, operationQty);
    }

    // Together the takings come to 6, more than either balance of 4, but each balance keeps its
    // own running total and is left with 1. With 2 of sugar only that taking falls short.
    void eachBalanceIsDrawnOnByItself() {
        const QString sugarKey = QStringLiteral("sugar|wh_main|loc_main");
        const quarnel::Map payload =
            withMovements(remoteBatch("prd_1", {}, 4),
                          {productionMovement("c-flour", StockMovementType::productionConsume, "flour", -3),
                           productionMovement("c-sugar", StockMovementType::productionConsume, "sugar", -3)});
        QVERIFY(!productionMismatch(payload, {{flourKey, 4.0}, {sugarKey, 4.0}}));
        QCOMPARE(productionMismatch(payload, {{flourKey, 4.0}, {sugarKey, 2.0}})->movement.id,
                 QStringLiteral("c-sugar"));
    }

    void outputsAndOtherEntriesAreNeverAMismatch() {
        // The expected 9 of bread meets no local balance at all, which would be a difference if
        // outputs were compared. The entry that is not a map is passed over.
        const quarnel::Map payload = withMovements(
            with(remoteBatch("prd_1", {}, 4), "expectedBalancesBefore", quarnel::Map{{test::breadKey, 9.0}}),
            {productionMovement("o", StockMovementType::productionOutput, "bread", 6),
             quarnel::Value("not a map")});
        QVERIFY(!productionMismatch(payload, {}));
        // Movements that are not a list count as none and raise no error.
        QVERIFY(!productionMismatch(with(payload, "movements", "not a list"), {}));
    }

    void aNullExpectationCountsAsZero() {
        // A key that is present with a null value is an expectation of zero, unlike a missing
        // field. The local 5 therefore differs from it, and as 5 - 1 is enough the kind is
        // baseChanged.
        const quarnel::Map payload = with(remoteBatch("prd_1", {1.0}, 0), "expectedBalancesBefore",
                                          quarnel::Map{{flourKey, quarnel::Value()}});
        QCOMPARE(expectedBalancesOf(payload), (ExpectedBalances{{flourKey, 0.0}}));
        QCOMPARE(productionMismatch(payload, {{flourKey, 5.0}})->kind, InventoryConflictKind::baseChanged);
    }

    void expectationsKeepTheirOrderAndMustBeNumbers() {
        // The keys are deliberately out of alphabetical order, so a sorted result would fail. The
        // whole number 1 is accepted and read as 1.0.
        const quarnel::Map ordered{{"expectedBalancesBefore", quarnel::Map{{"b|w|l", 2.0}, {"a|w|l", 1}}}};
        QCOMPARE(expectedBalancesOf(ordered), (ExpectedBalances{{"b|w|l", 2.0}, {"a|w|l", 1.0}}));
        // A field that is no map at all yields no expectations, whereas a text inside the map is
        // refused, even one that looks like a number.
        QVERIFY(expectedBalancesOf(quarnel::Map{{"expectedBalancesBefore", "10"}}).empty());
        QVERIFY_THROWS_EXCEPTION(
            UnreadableRemoteRecord,
            expectedBalancesOf(quarnel::Map{{"expectedBalancesBefore", quarnel::Map{{flourKey, "10"}}}}));
    }

    void anUnreadableMovementIsRefused() {
        // The damaged movement is an output, which is not compared with any balance. It must be
        // refused all the same, so movements are read before their type is considered.
        const quarnel::Map unreadable =
            with(productionMovement("c", StockMovementType::productionOutput, "bread", 6), "qty", "six");
        const quarnel::Map payload = withMovements(remoteBatch("prd_1", {}, 4), {unreadable});
        QVERIFY_THROWS_EXCEPTION(UnreadableRemoteRecord, productionMismatch(payload, {}));
        QVERIFY_THROWS_EXCEPTION(UnreadableRemoteRecord, productionShortfall(payload, {}));
    }

    void theShortfallIsTheBalanceTheApplyLeavesLowest_data() {
        QTest::addColumn<quarnel::List>("movements");
        QTest::addColumn<QString>("movementId");
        QTest::addColumn<double>("operationQty");
        // The quantities here are signed as in the payload, negative for a taking. Passing
        // std::nullopt leaves the movement without a warehouse.
        const auto consume = [](const QString& id, const QString& itemId, double qty,
                                const std::optional<QString>& warehouseId = QStringLiteral("wh_main")) {
            return quarnel::Value(
                productionMovement(id, StockMovementType::productionConsume, itemId, qty, warehouseId));
        };
        const auto output = [](const QString& id, double qty) {
            return quarnel::Value(productionMovement(id, StockMovementType::productionOutput, "bread", qty));
        };
        // Flour goes from 4 to 3, while bread has no local balance, counts from 0 and ends at -3.
        // The lowest balance belongs to the output, so consumptions are not the only candidates.
        QTest::newRow("an output taken away")
            << quarnel::List{consume("c", "flour", -1), output("o", -3)} << "o" << -3.0;
        // Flour falls to -1 and then to -4, so the second taking is named with the total of -8.
        QTest::newRow("the deeper of two takings")
            << quarnel::List{consume("c1", "flour", -5), consume("c2", "flour", -3), output("o", 6)} << "c2"
            << -8.0;
        // The large taking has no warehouse and is left out both of the balance and of the total.
        // What remains is 4 - 1 = 3, which is still reported: the lowest balance is named even if
        // it is not negative.
        QTest::newRow("no warehouse moves nothing")
            << quarnel::List{consume("c1", "flour", -20, std::nullopt), consume("c2", "flour", -1)} << "c2"
            << -1.0;
    }
    void theShortfallIsTheBalanceTheApplyLeavesLowest() {
        QFETCH(quarnel::List, movements);
        QFETCH(QString, movementId);
        QFETCH(double, operationQty);
        const quarnel::Map payload = withMovements(remoteBatch("prd_1", {}, 4), movements);

        const std::optional<ProductionMismatch> shortfall = productionShortfall(payload, {{flourKey, 4.0}});
        QVERIFY(shortfall);
        // The kind is the same in each row, whatever the balance comes to.
        QCOMPARE(shortfall->kind, InventoryConflictKind::wouldGoNegative);
        QCOMPARE(shortfall->movement.id, movementId);
        QCOMPARE(shortfall->operationQty, operationQty);
    }

    // With its only movement lacking a warehouse, the batch touches no balance, and there is no
    // lowest one to name.
    void aBatchThatMovesNoBalanceHasNoShortfall() {
        const quarnel::Map payload = withMovements(
            remoteBatch("prd_1", {}, 4),
            {productionMovement("c", StockMovementType::productionConsume, "flour", -9, std::nullopt)});
        QVERIFY(!productionShortfall(payload, {{flourKey, 4.0}}));
    }
};

VELTO_TEST(ProductionMismatchTest)
#include "tst_production_mismatch.moc"
