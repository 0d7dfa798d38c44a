/*
 * Checks how a store derives insights from its records and how it remembers a state for each
 * insight id. Most tests freeze the clock, write records through a StoreFixture, start a TestStore
 * on them and look insights up by id. Where records change after the start, the test calls
 * reload() before it looks again. States are checked through the store's own calls, in the stored
 * setting, and once more after the same database is reopened.
 */
#include "core/clock.h"
#include "domain/pervia/pervia_snapshot.h"
#include "support/business_records.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using quarnel::Map;
using quarnel::Value;
using test::StoreFixture;
using test::TestStore;


namespace pervia_states_test {

// The setting holds a map from insight id to state name, so the ids below also serve as its keys.
const QString statesKey = QStringLiteral("pervia_insight_states");
const QString period = QStringLiteral("sales.period");
const QString quotes = QStringLiteral("sales.quotes_pending");
const QString followUps = QStringLiteral("crm.followups_overdue");

// The fixed id lets a second put under "q-1" replace the quote instead of adding one. Title and
// total come back in the insight body that aFirstStartShowsEverythingNew expects.
Map draftQuote(const DateTime& at, QuoteStatus status = QuoteStatus::draft) {
    Quote quote;
    quote.id = QStringLiteral("q-1");
    quote.title = QStringLiteral("Mostrador");
    quote.createdAt = at;
    quote.total = 120;
    quote.status = status;
    return quote.toMap();
}

Map lateFollowUp(const DateTime& due, FollowUpStatus status = FollowUpStatus::pending) {
    CustomerFollowUp followUp;
    followUp.id = QStringLiteral("f-1");
    followUp.customerId = QStringLiteral("c-1");
    followUp.title = QStringLiteral("Llamar");
    followUp.dueAt = due;
    followUp.status = status;
    return followUp.toMap();
}

// Gives a pointer to an element of the store's list, so look it up again after a reload instead of
// keeping it. Null means that no insight has this id.
const VeltoInsight* insightOf(const TestStore& store, const QString& id) {
    for (const VeltoInsight& insight : store.perviaInsights()) {
        if (insight.id == id)
            return &insight;
    }
    return nullptr;
}

// An absent insight gives nullopt, which differs from nuevo, so comparing with a state also proves
// that the insight is there.
std::optional<InsightState> stateOf(const TestStore& store, const QString& id) {
    const VeltoInsight* insight = insightOf(store, id);
    return insight ? std::optional(insight->state) : std::nullopt;
}

// The same database file, opened again by a new store.
TestStore& restart(StoreFixture& fixture) {
    // The store goes before its database is closed. References to the old store are dead after
    // this line; callers must go on with the returned one.
    fixture.store.reset();
    fixture.data.db->close();
    fixture.data.db = quarnel::databaseFactoryIo().openDatabase(fixture.data.path);
    return fixture.start();
}

CatalogItem articleWithCost(const QString& id, double cost) {
    CatalogItem item = test::articleOfKind(id, QStringLiteral("Artículo ") + id);
    ItemSupplierPrice offer;
    offer.supplierId = QStringLiteral("s-1");
    offer.purchasePrice = cost;
    offer.preferred = true;
    item.supplierPrices = {offer};
    return item;
}

// A product with stock in the main place and a preferred peso cost.
void putArticle(const StoreFixture& fixture, const QString& id, double cost, double stock) {
    fixture.put(QStringLiteral("items"), id, articleWithCost(id, cost).toMap());
    const StockBalance balance = test::balanceOf(id, stock);
    fixture.put(QStringLiteral("stock_balances"), balance.id, balance.toMap());
}

} // namespace pervia_states_test

using namespace pervia_states_test;

// Each test builds its own fixture. The fixed morning is 11 March 2026, 9:00 local time, so a sale
// dated one day earlier still falls in the same month, which the margin test relies on.
class PerviaStatesTest : public QObject {
    Q_OBJECT

    const DateTime morning = DateTime::local(2026, 3, 11, 9);

private slots:
    void aFirstStartShowsEverythingNew() {
        const ScopedNow clock(morning);
        StoreFixture fixture;
        fixture.put(QStringLiteral("quotes"), QStringLiteral("q-1"), draftQuote(morning.addDays(-1)));
        TestStore& store = fixture.start();
        const auto& insights = store.perviaInsights();
        // The period insight needs no record, as aReloadWithoutChangeKeepsTheList shows with an
        // empty fixture, so one draft quote makes two.
        QCOMPARE(insights.size(), std::size_t(2));
        QVERIFY(std::ranges::all_of(insights,
                                    [](const VeltoInsight& i) { return i.state == InsightState::nuevo; }));
        QCOMPARE(store.perviaNewCount(), qint64(2));
        QCOMPARE(insightOf(store, quotes)->body, QStringLiteral("Mostrador · $120.00 (borrador)"));
    }

    // Follows the count of new insights from 2 to 1 by marking one seen, then to 0 by dismissing
    // the other, and expects the same states from a second store.
    void seenAndDismissedSurviveARestart() {
        const ScopedNow clock(morning);
        StoreFixture fixture;
        fixture.put(QStringLiteral("quotes"), QStringLiteral("q-1"), draftQuote(morning.addDays(-1)));
        TestStore& store = fixture.start();
        // Attached after start(), so signals sent while the store starts are not counted.
        QSignalSpy changed(&store, &VeltoStore::changed);
        store.markPerviaSeen(period);
        QCOMPARE(stateOf(store, period), InsightState::visto);
        QCOMPARE(store.perviaNewCount(), qint64(1));
        store.dismissPerviaInsight(quotes);
        QCOMPARE(stateOf(store, quotes), InsightState::descartado);
        QCOMPARE(store.perviaNewCount(), qint64(0));
        // One signal for each of the two calls so far. The check stands before the third call, so
        // it says nothing about that one.
        QCOMPARE(changed.count(), 2);
        // An id not on the list is only remembered.
        store.dismissPerviaInsight(followUps);
        QCOMPARE(store.perviaInsights().size(), std::size_t(2));
        // States are stored as names, not as enum numbers, and the setting is already written
        // while the store is still open.
        QCOMPARE(fixture.setting(statesKey)->toMap().value(period), Value(QStringLiteral("visto")));

        TestStore& again = restart(fixture);
        QCOMPARE(stateOf(again, period), InsightState::visto);
        QCOMPARE(stateOf(again, quotes), InsightState::descartado);
        QCOMPARE(again.perviaNewCount(), qint64(0));
        // A state belongs to the rule: a new finding of a dismissed rule stays dismissed.
        fixture.put(QStringLiteral("customer_follow_ups"), QStringLiteral("f-1"),
                    lateFollowUp(morning.addDays(-2)));
        // The follow-up was due on 9 March and is still pending, so its insight appears now for
        // the first time and takes the state remembered before the restart.
        again.reload();
        QCOMPARE(stateOf(again, followUps), InsightState::descartado);
    }

    // Each row puts one value under the states setting before the start. Whatever cannot be read
    // as a state leaves the insight at nuevo.
    void storedStatesAreReadByName_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<std::optional<InsightState>>("periodState");
        QTest::addColumn<std::optional<InsightState>>("quotesState");
        // An unknown name affects its own entry only: quotes falls back to nuevo while period
        // keeps visto.
        QTest::newRow("known and unknown names")
            << Value(Map{{period, QStringLiteral("visto")}, {quotes, QStringLiteral("olvidado")}})
            << std::optional(InsightState::visto) << std::optional(InsightState::nuevo);
        QTest::newRow("atendido is read back")
            << Value(Map{{quotes, QStringLiteral("atendido")}}) << std::optional(InsightState::nuevo)
            << std::optional(InsightState::atendido);
        // The number 1 is not taken as a position in the enum.
        QTest::newRow("a name that is not text")
            << Value(Map{{period, 1}}) << std::optional(InsightState::nuevo)
            << std::optional(InsightState::nuevo);
        // The text is a valid state name, but without a map it belongs to no id, so neither
        // insight takes it.
        QTest::newRow("not a map") << Value(QStringLiteral("visto")) << std::optional(InsightState::nuevo)
                                   << std::optional(InsightState::nuevo);
    }

    void storedStatesAreReadByName() {
        QFETCH(Value, stored);
        QFETCH(std::optional<InsightState>, periodState);
        QFETCH(std::optional<InsightState>, quotesState);
        const ScopedNow clock(morning);
        StoreFixture fixture;
        fixture.putSetting(statesKey, stored);
        fixture.put(QStringLiteral("quotes"), QStringLiteral("q-1"), draftQuote(morning.addDays(-1)));
        TestStore& store = fixture.start();
        QCOMPARE(stateOf(store, period), periodState);
        QCOMPARE(stateOf(store, quotes), quotesState);
    }

    void aReloadWithoutChangeKeepsTheList() {
        // The optional lets the test move the time: emplace destroys the old ScopedNow before it
        // builds the next, so two frozen clocks never overlap.
        std::optional<ScopedNow> clock(std::in_place, morning);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        QCOMPARE(insightOf(store, period)->createdAt, morning);
        const DateTime later = morning.addSeconds(3600);
        clock.emplace(later);
        store.reload();
        // createdAt tells whether the insight was made anew. At 10:00 on the same day it still
        // reads 9:00, so the reload kept the existing one.
        QCOMPARE(insightOf(store, period)->createdAt, morning);
        // Another day is new data.
        const DateTime tomorrow = morning.addDays(1);
        clock.emplace(tomorrow);
        store.reload();
        QCOMPARE(insightOf(store, period)->createdAt, tomorrow);
    }

    // Changes that keep every count and every sale still reach the list.
    void aChangedRecordRunsTheEngineAgain() {
        std::optional<ScopedNow> clock(std::in_place, morning);
        StoreFixture fixture;
        fixture.put(QStringLiteral("quotes"), QStringLiteral("q-1"), draftQuote(morning.addDays(-1)));
        fixture.put(QStringLiteral("customer_follow_ups"), QStringLiteral("f-1"),
                    lateFollowUp(morning.addDays(-2)));
        TestStore& store = fixture.start();
        QVERIFY(insightOf(store, quotes));
        QVERIFY(insightOf(store, followUps));
        // Marked before both reloads, so the later check shows that a changed quote does not reset
        // the state of another insight.
        store.markPerviaSeen(period);
        // Same key, date and total; only the status differs. There is still one quote, so
        // comparing counts would miss the change.
        fixture.put(QStringLiteral("quotes"), QStringLiteral("q-1"),
                    draftQuote(morning.addDays(-1), QuoteStatus::cancelled));
        store.reload();
        QVERIFY(!insightOf(store, quotes));
        QCOMPARE(stateOf(store, period), InsightState::visto);
        fixture.put(QStringLiteral("customer_follow_ups"), QStringLiteral("f-1"),
                    lateFollowUp(morning.addDays(-2), FollowUpStatus::done));
        store.reload();
        QVERIFY(!insightOf(store, followUps));
    }

    // The month's articles are found through the store's own index: what one sold is neither idle nor
    // missing from the margin, and an article taken out of the catalogue withholds the margin.
    void theMonthsSalesMeetTheStoresArticles() {
        const ScopedNow clock(morning);
        StoreFixture fixture;
        putArticle(fixture, QStringLiteral("a"), 4, 5);
        putArticle(fixture, QStringLiteral("b"), 2, 3);
        // Changing the line does not update the totals, which are plain fields, so they are set by
        // hand to match: 2 × 10 = 20.
        Sale sale = test::saleOf(QStringLiteral("s-1"), 1, QStringLiteral("a"));
        sale.createdAt = morning.addDays(-1);
        sale.lines.front().qty = 2;
        sale.lines.front().unitPrice = 10;
        sale.total = 20;
        sale.totalMxn = 20;
        fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
        TestStore& store = fixture.start();
        // Two pieces sold for 20 cost 2 × 4 = 8, which leaves 12, and 12 / 20 is 60.0%.
        QCOMPARE(insightOf(store, QStringLiteral("sales.margin"))->title,
                 QStringLiteral("Margen estimado del mes: 60.0%"));
        const VeltoInsight* idle = insightOf(store, QStringLiteral("sales.idle"));
        QVERIFY(idle);
        // Both articles have stock, but "a" was sold this month, so only "b" is idle.
        QCOMPARE(idle->data.value(QStringLiteral("itemIds")), Value(quarnel::List{QStringLiteral("b")}));

        // Replaces "a" with the same cost but inactive. The sale still names it, and the margin
        // insight disappears instead of being worked out without that cost.
        CatalogItem retired = articleWithCost(QStringLiteral("a"), 4);
        retired.active = false;
        fixture.put(QStringLiteral("items"), retired.id, retired.toMap());
        store.reload();
        QVERIFY(!insightOf(store, QStringLiteral("sales.margin")));
    }

    // The article is never stored: preferredCost takes it as an argument, and the snapshot
    // supplies the rate. The same snapshot therefore answers for all three variants of the offer.
    void dollarCostsCountAtTheInternalRate() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        CatalogItem item(QStringLiteral("i-1"), QStringLiteral("A"), QStringLiteral("A"), ItemKind::product,
                         100, BusinessKind::retail);
        ItemSupplierPrice offer;
        offer.supplierId = QStringLiteral("s-1");
        offer.purchasePrice = 5;
        offer.currency = MoneyCurrency::usd;
        offer.preferred = true;
        item.supplierPrices = {offer};
        const PerviaSnapshot snapshot = store.perviaSnapshot();
        // The expected value is computed from the store's own rate, so the test holds whatever
        // rate the fixture starts with.
        QCOMPARE(snapshot.preferredCost(item), std::optional(5 * store.state().rates.usdRate));
        item.supplierPrices.front().currency = MoneyCurrency::mxn;
        QCOMPARE(snapshot.preferredCost(item), std::optional(5.0));
        item.supplierPrices.front().purchasePrice = 0;
        // A price of zero counts as no known cost, not as a free article.
        QCOMPARE(snapshot.preferredCost(item), std::nullopt);
    }
};

// Its own executable: joining the store's grouped tests would regroup their unity units.
QTEST_MAIN(PerviaStatesTest)
#include "tst_pervia_states.moc"
