/*
 * Checks how the store judges the stock of articles: the alert level, which articles are watched,
 * how saved states hide an alert, what open orders still bring, and what it suggests to buy. Each
 * test writes articles and their history through Shop, starts the store and compares alerts,
 * low-stock lists and suggestions built from the same data. Most expected figures follow from the
 * defaults for retail, a minimum of 5 and a target of 10. Records written after the start need a
 * reload before the store is asked.
 */
#include "core/clock.h"
#include "data/stock/low_stock_count.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// Leaves the replenishment settings untouched, so the defaults of the business kind apply unless a
// test sets one.
CatalogItem stockedArticle(const QString& id, double stock, BusinessKind kind = BusinessKind::retail) {
    CatalogItem item(id, "SKU-" + id, "Artículo " + id, ItemKind::product, 10.0, kind);
    item.stock = stock;
    return item;
}

// The three overloads keep the order of their input, so comparing the lists checks the sorting as
// well as the members.
QStringList idsOf(const std::vector<CatalogItem>& items) {
    QStringList ids;
    for (const CatalogItem& item : items)
        ids.append(item.id);
    return ids;
}

QStringList idsOf(const std::vector<StockAlertView>& rows) {
    QStringList ids;
    for (const StockAlertView& row : rows)
        ids.append(row.itemId);
    return ids;
}

QStringList idsOf(const std::vector<ReplenishmentSuggestion>& suggestions) {
    QStringList ids;
    for (const ReplenishmentSuggestion& suggestion : suggestions)
        ids.append(suggestion.itemId);
    return ids;
}

// A store over the articles given, their stock kept on them.
struct Shop {
    StoreFixture fixture;

    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    // Writes an order with a single line. Ordered and base quantity are equal, so no unit
    // conversion enters the expected figures, and what is still to come is baseQty less
    // receivedBaseQty.
    void putOrder(const QString& id, PurchaseOrderStatus status, const QString& itemId, double baseQty,
                  double receivedBaseQty) const {
        PurchaseOrder order;
        order.id = id;
        order.createdAt = now();
        order.updatedAt = now();
        order.status = status;
        PurchaseLine line;
        line.itemId = itemId;
        line.name = itemId;
        line.qty = baseQty;
        line.baseQty = baseQty;
        line.receivedBaseQty = receivedBaseQty;
        order.lines.push_back(line);
        fixture.put("purchase_orders", id, order.toMap());
    }
    // Writes a sale with a single line at the moment given. The two flags default to a plain sale,
    // the kind that counts as demand.
    void putSale(const QString& id, const QString& itemId, double qty, const DateTime& at,
                 bool voided = false, bool isReturn = false) const {
        Sale sale;
        sale.id = id;
        sale.createdAt = at;
        sale.voided = voided;
        sale.isReturn = isReturn;
        SaleLine line;
        line.itemId = itemId;
        line.name = itemId;
        line.qty = qty;
        sale.lines.push_back(line);
        fixture.put("sales", id, sale.toMap());
    }
    // Saves a state for the article as a whole, which a null warehouseId stands for. The map is
    // written by hand, so its keys must match the ones the store reads.
    void putAlertState(const QString& id, const QString& itemId, StockAlertLevel level,
                       std::optional<DateTime> silencedUntil, bool attended) const {
        fixture.put(
            "stock_alert_states", id,
            quarnel::Map{{"id", id},
                         {"itemId", itemId},
                         {"warehouseId", nullptr},
                         {"level", QString(stockAlertLevelNames.name(level))},
                         {"updatedAt", now().toIsoString()},
                         {"silencedUntil", silencedUntil ? quarnel::Value(silencedUntil->toIsoString())
                                                         : quarnel::Value(nullptr)},
                         {"attended", attended}});
    }
    TestStore& start() { return fixture.start(); }
};

} // namespace

class StockAlertsTest : public QObject {
    Q_OBJECT

private slots:
    void theLevelFollowsTheArticlesSettings_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("safety");
        QTest::addColumn<StockAlertLevel>("level");
        const auto pharmacy = BusinessKind::pharmacy;
        const auto retail = BusinessKind::retail;
        // The pharmacy minimum is 8, so 6 is low. The critical rows use 2 here and 1.25 for
        // retail, each a quarter of its minimum.
        QTest::newRow("pharmacy low") << pharmacy << 6.0 << 0.0 << StockAlertLevel::low;
        QTest::newRow("pharmacy critical") << pharmacy << 2.0 << 0.0 << StockAlertLevel::critical;
        QTest::newRow("pharmacy out") << pharmacy << 0.0 << 0.0 << StockAlertLevel::out;
        QTest::newRow("pharmacy excess") << pharmacy << 17.0 << 0.0 << StockAlertLevel::excess;
        QTest::newRow("pharmacy normal") << pharmacy << 12.0 << 0.0 << StockAlertLevel::normal;
        QTest::newRow("retail low") << retail << 3.0 << 0.0 << StockAlertLevel::low;
        QTest::newRow("retail critical") << retail << 1.25 << 0.0 << StockAlertLevel::critical;
        // Exactly the minimum already counts as low.
        QTest::newRow("retail at the minimum") << retail << 5.0 << 0.0 << StockAlertLevel::low;
        // Exactly the target is still normal, and 11 is excess.
        QTest::newRow("retail at the target") << retail << 10.0 << 0.0 << StockAlertLevel::normal;
        QTest::newRow("retail excess") << retail << 11.0 << 0.0 << StockAlertLevel::excess;
        // 4 out of a minimum of 5 would be low. The safety stock of 4 raises it to critical, and
        // reaching it is enough.
        QTest::newRow("at the safety stock") << retail << 4.0 << 4.0 << StockAlertLevel::critical;
    }

    void theLevelFollowsTheArticlesSettings() {
        QFETCH(BusinessKind, kind);
        QFETCH(double, available);
        QFETCH(double, safety);
        QFETCH(StockAlertLevel, level);
        Shop shop;
        // The store's kind has to match the article's, since articles of another kind aren't
        // watched.
        shop.fixture.putSetting("business_kind", QString(businessKindNames.name(kind)));
        CatalogItem item = stockedArticle("a", available, kind);
        // A row with 0 leaves the safety stock unset and does not store a zero.
        if (safety > 0)
            item.replenishment.safetyStock = safety;
        shop.put(item);
        TestStore& store = shop.start();

        const EffectiveReplenishment settings = store.replenishmentFor(*store.itemById("a"));
        QCOMPARE(settings.minStock, kind == BusinessKind::pharmacy ? 8.0 : 5.0);
        QVERIFY(settings.usingDefaultMin);
        const auto alerts = store.activeStockAlerts();
        // A normal level gives no alert at all, so the first alert is read only in the other rows.
        const bool alerting = level != StockAlertLevel::normal;
        QCOMPARE(alerts.size(), std::size_t(alerting ? 1 : 0));
        if (alerting) {
            QCOMPARE(alerts[0].level, level);
            QCOMPARE(alerts[0].minStock, settings.minStock);
            QVERIFY(alerts[0].usingDefaultMin);
            QCOMPARE(alerts[0].available, available);
        }
        // Excess raises an alert but isn't short stock, so it is missing from the low-stock list
        // and from its count. Out and critical belong to both.
        const bool isLow = alerting && level != StockAlertLevel::excess;
        QCOMPARE(idsOf(store.lowStockItems()), isLow ? QStringList{"a"} : QStringList{});
        QCOMPARE(lowStockCount(store), isLow ? 1 : 0);
        // Asking for one level returns exactly that level: a critical article isn't among the low
        // ones.
        QCOMPARE(store.activeStockAlerts(StockAlertLevel::low).size(),
                 std::size_t(level == StockAlertLevel::low ? 1 : 0));
    }

    // Each article in the loop has one trait that keeps it from being watched, such as alerts
    // turned off or stock not tracked. The plain article "out" is the one that must remain.
    void onlyAlertingArticlesAreConsidered() {
        Shop shop;
        CatalogItem off = stockedArticle("off", 0);
        off.replenishment.alertsEnabled = false;
        CatalogItem inactive = stockedArticle("inactive", 0);
        inactive.active = false;
        CatalogItem service("service", "S", "Servicio", ItemKind::service, 1, BusinessKind::retail);
        CatalogItem bundle("bundle", "B", "Paquete", ItemKind::bundle, 1, BusinessKind::retail);
        CatalogItem noStock = stockedArticle("noStock", 0);
        noStock.sellFulfillment = SellFulfillmentMode::serviceNoStock;
        CatalogItem untracked = stockedArticle("untracked", 0);
        untracked.stockMode = StockMode::none;
        // An article of another business kind is ignored even at zero stock.
        const CatalogItem otherKind = stockedArticle("otherKind", 0, BusinessKind::cafe);
        for (const CatalogItem& item : {off, inactive, service, bundle, noStock, untracked, otherKind})
            shop.put(item);
        shop.put(stockedArticle("out", 0));
        // A fresh sale must not bring an article with its alerts off back in through the
        // suggestions.
        shop.putSale("t-1", "off", 3, now());
        TestStore& store = shop.start();

        QCOMPARE(idsOf(store.activeStockAlerts()), QStringList{"out"});
        QCOMPARE(idsOf(store.lowStockItems()), QStringList{"out"});
        QCOMPARE(lowStockCount(store), 1);
        // The limit of 50 is far above the number of articles, so nothing is missing because of
        // it.
        QCOMPARE(idsOf(store.buildReplenishmentSuggestions(50)), QStringList{"out"});
    }

    void alertStatesHideAlerts_data() {
        QTest::addColumn<StockAlertLevel>("stateLevel");
        // Days from now, with 0 for no silence and a negative number for one that has run out.
        QTest::addColumn<qint64>("silencedDays");
        QTest::addColumn<bool>("attended");
        QTest::addColumn<bool>("shown");
        // With 3 on hand the alert is low. Attending it hides it only while the level stays the
        // one saved, so the next row, attended at critical, shows it again.
        QTest::newRow("attended at this level") << StockAlertLevel::low << qint64(0) << true << false;
        QTest::newRow("attended at another level") << StockAlertLevel::critical << qint64(0) << true << true;
        // Silence works whatever level was saved: the state says critical, the alert is low, and
        // it is still hidden.
        QTest::newRow("silenced until tomorrow") << StockAlertLevel::critical << qint64(1) << false << false;
        QTest::newRow("silenced until yesterday") << StockAlertLevel::low << qint64(-1) << false << true;
        QTest::newRow("neither") << StockAlertLevel::low << qint64(0) << false << true;
    }

    void alertStatesHideAlerts() {
        QFETCH(StockAlertLevel, stateLevel);
        QFETCH(qint64, silencedDays);
        QFETCH(bool, attended);
        QFETCH(bool, shown);
        Shop shop;
        // 3 lies under the default minimum of 5, which gives the low alert the states act on.
        shop.put(stockedArticle("a", 3));
        const auto silenced =
            silencedDays == 0 ? std::nullopt : std::optional(now().addSeconds(silencedDays * 24 * 3600));
        shop.putAlertState("st-1", "a", stateLevel, silenced, attended);
        // A state of one warehouse does not speak for the article.
        shop.fixture.put("stock_alert_states", "st-w",
                         quarnel::Map{{"id", "st-w"},
                                      {"itemId", "a"},
                                      {"warehouseId", "wh_2"},
                                      {"attended", true},
                                      {"level", "low"}});
        TestStore& store = shop.start();

        // Two states exist for "a", and the one without a warehouse has to be returned.
        QCOMPARE(store.stockAlertStateFor("a").value().id, QStringLiteral("st-1"));
        QCOMPARE(store.stockAlertStateFor("b").has_value(), false);
        // The warehouse's state is attended at low, so if it were applied, the row "neither" would
        // lose its alert.
        QCOMPARE(idsOf(store.activeStockAlerts()), shown ? QStringList{"a"} : QStringList{});
    }

    void openOrdersCountWhatIsStillToArrive_data() {
        QTest::addColumn<PurchaseOrderStatus>("status");
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("pending");
        // Of 10 ordered, 4 have come, so 6 are pending.
        QTest::newRow("sent") << PurchaseOrderStatus::sent << 4.0 << 6.0;
        // A draft counts in full, although it hasn't been sent.
        QTest::newRow("draft") << PurchaseOrderStatus::draft << 0.0 << 10.0;
        QTest::newRow("partial") << PurchaseOrderStatus::partial << 9.0 << 1.0;
        // The status decides before the quantities do: an order marked received brings nothing
        // more, even with 4 of 10 recorded.
        QTest::newRow("received") << PurchaseOrderStatus::received << 4.0 << 0.0;
        QTest::newRow("cancelled") << PurchaseOrderStatus::cancelled << 0.0 << 0.0;
        // 12 received of 10 give 0 and not -2, so a surplus can't lower what other orders bring.
        QTest::newRow("beyond the order") << PurchaseOrderStatus::sent << 12.0 << 0.0;
    }

    void openOrdersCountWhatIsStillToArrive() {
        QFETCH(PurchaseOrderStatus, status);
        QFETCH(double, received);
        QFETCH(double, pending);
        Shop shop;
        shop.put(stockedArticle("a", 3));
        shop.putOrder("po-1", status, "a", 10, received);
        // A second order for another item shows that quantities are kept apart by item. No article
        // "b" was put, and its order is counted all the same.
        shop.putOrder("po-2", PurchaseOrderStatus::sent, "b", 2, 0);
        TestStore& store = shop.start();

        const auto onOrder = store.pendingOnOrderBase();
        QCOMPARE(onOrder.value("a", 0.0), pending);
        // An item with nothing pending has no entry, rather than an entry of zero.
        QCOMPARE(onOrder.contains("a"), pending > 0);
        QCOMPARE(onOrder.value("b"), 2.0);
        const auto alerts = store.activeStockAlerts();
        QCOMPARE(alerts.at(0).incomingQty, pending);
        // Target 10, 3 on hand: what is on order is not bought again.
        QCOMPARE(alerts.at(0).suggestedQty, std::max(0.0, 7 - pending));
    }

    void salesOfTheLastWeekMakeAShortArticleSuggested_data() {
        QTest::addColumn<qint64>("daysBefore");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<bool>("isReturn");
        QTest::addColumn<bool>("suggested");
        // The days are counted back from the start of today. A sale exactly seven days before it
        // is still inside the window, one at eight is out.
        QTest::newRow("today") << qint64(0) << false << false << true;
        QTest::newRow("seven days before today") << qint64(7) << false << false << true;
        QTest::newRow("eight days before today") << qint64(8) << false << false << false;
        // Voided sales and returns lie well inside the window at one day, so only their flag can
        // keep them out.
        QTest::newRow("voided") << qint64(1) << true << false << false;
        QTest::newRow("a return") << qint64(1) << false << true << false;
    }

    void salesOfTheLastWeekMakeAShortArticleSuggested() {
        QFETCH(qint64, daysBefore);
        QFETCH(bool, voided);
        QFETCH(bool, isReturn);
        QFETCH(bool, suggested);
        Shop shop;
        // Above the minimum 5 and below the target 10: normal, but short.
        shop.put(stockedArticle("a", 8));
        // Has the same stock as "a" but no sales, so it must not be suggested in any row. Being
        // short of the target isn't enough by itself.
        shop.put(stockedArticle("b", 8));
        // The store starts before the sale is written because the start of today comes from it.
        // The reload below then brings the sale in.
        TestStore& store = shop.start();
        const DateTime at = store.startOfToday().addSeconds(-daysBefore * 24 * 3600);
        shop.putSale("t-1", "a", 7, at, voided, isReturn);
        store.reload();

        const auto suggestions = store.buildReplenishmentSuggestions(12);
        QCOMPARE(idsOf(suggestions), suggested ? QStringList{"a"} : QStringList{});
        if (!suggested)
            return;
        // The level is normal, so it was the sales and not an alert that brought the article into
        // the list.
        QCOMPARE(suggestions[0].level, StockAlertLevel::normal);
        QCOMPARE(suggestions[0].action, ReplenishmentAction::buy);
        // 10 - 8 + 7 sold in a week over the 7 days ahead.
        QCOMPARE(suggestions[0].suggestedBaseQty, 9.0);
    }

    // The item's own stock stays 0 and its mode is lot, so the 4 on hand come from the two lots
    // alone.
    void expiringLotsCountAgainstWhatToBuy() {
        Shop shop;
        CatalogItem item = stockedArticle("a", 0);
        item.stockMode = StockMode::lot;
        shop.put(item);
        // Writes a lot that expires the given number of days from now.
        const auto put = [&](const QString& id, double qty, qint64 days) {
            shop.fixture.put("stock_lots", id,
                             StockLot{.id = id,
                                      .itemId = "a",
                                      .code = id,
                                      .qty = qty,
                                      .expiresAt = now().addSeconds(days * 24 * 3600)}
                                 .toMap());
        };
        // Ten days falls within the two weeks that count as expiring and twenty doesn't, so only
        // one of the two equal lots changes the figure.
        put("soon", 2, 10);
        put("later", 2, 20);
        TestStore& store = shop.start();

        const auto suggestions = store.buildReplenishmentSuggestions(12);
        QCOMPARE(suggestions.size(), std::size_t(1));
        QCOMPARE(suggestions[0].level, StockAlertLevel::low);
        // Target 10, 4 on hand, half of the 2 expiring within two weeks still to buy.
        QCOMPARE(suggestions[0].suggestedBaseQty, 5.0);
    }

    // Excess comes before everything else, then the articles to buy with the largest need first.
    // The limit cuts from the end of that order.
    void suggestionsComeExcessFirstUpToTheLimit() {
        Shop shop;
        // Stocks run from 1.0 to 1.9 in steps of 0.1, so no two needs are equal: "low-0" lacks 9
        // of the target and "low-9" lacks 8.1.
        for (int n = 0; n < 10; ++n)
            shop.put(stockedArticle(QStringLiteral("low-%1").arg(n), 1 + n * 0.1));
        shop.put(stockedArticle("out", 0));
        shop.put(stockedArticle("excess-1", 20));
        shop.put(stockedArticle("excess-2", 30));
        TestStore& store = shop.start();

        const auto all = store.buildReplenishmentSuggestions(100);
        // Ten low articles, one out and two in excess make 13, so a limit of 12 has to drop one.
        QCOMPARE(all.size(), std::size_t(13));
        const auto first = store.buildReplenishmentSuggestions(12);
        QCOMPARE(first.size(), std::size_t(12));
        QCOMPARE(first[0].level, StockAlertLevel::excess);
        QCOMPARE(first[1].level, StockAlertLevel::excess);
        // With nothing on hand it needs the full 10, more than the 9 of "low-0" behind it.
        QCOMPARE(first[2].itemId, QStringLiteral("out"));
        // Starts behind the excess entries and "out". The test on at + 1 keeps the second index
        // inside the list.
        for (std::size_t at = 3; at + 1 < first.size(); ++at)
            QVERIFY(first[at].suggestedBaseQty >= first[at + 1].suggestedBaseQty);
        QCOMPARE(first[3].itemId, QStringLiteral("low-0"));

        const auto alerts = store.activeStockAlerts();
        // Alerts follow the same order, and "excess-1" with 20 stands before "excess-2" with 30.
        QCOMPARE(idsOf(alerts).mid(0, 4), (QStringList{"excess-1", "excess-2", "out", "low-0"}));
        QCOMPARE(alerts.back().itemId, QStringLiteral("low-9"));
        // The low-stock list has no excess, so the article that is out leads it.
        QCOMPARE(idsOf(store.lowStockItems()).first(), QStringLiteral("out"));
    }
};

VELTO_TEST(StockAlertsTest)
#include "tst_stock_alerts.moc"
