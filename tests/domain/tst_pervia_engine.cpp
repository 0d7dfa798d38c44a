/*
 * Runs the insight engine over small invented businesses and checks which insights appear, their
 * wording, figures, severity and order. A test fills a Business, which turns its lists into a
 * PerviaSnapshot; analyze() passes that to PerviaEngine, and find() picks one insight by its id.
 * The clock is part of the business, so day, week and month limits can be tested with fixed dates.
 * A snapshot refers back to the Business it came from and must not outlive it. Some tests call the
 * text helpers or the fingerprint directly.
 */
#include "domain/pervia/pervia_engine.h"
#include "domain/pervia/pervia_text.h"
#include "support/value_metatypes.h"

#include <QTest>

using namespace velto;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;

namespace pervia_engine_test {

// Owns the lists a snapshot views; each test fills what it needs.
struct Business {
    DateTime now = DateTime::local(2026, 3, 11, 10, 0); // a Wednesday
    std::vector<CatalogItem> items;
    QHash<QString, double> stock;
    // An article without an entry has no known cost, which differs from a cost of 0: the margin is
    // withheld instead of being overstated.
    QHash<QString, double> costs;
    QHash<QString, std::vector<StockLot>> lots;
    std::vector<Sale> sales; // newest first, as the store lists them
    // Mutable because the const snapshot() refills it and hands out a view of it. The next
    // snapshot() call overwrites the contents, so an earlier snapshot should not be read after
    // sales were added and a new one was taken.
    mutable std::vector<Sale> salesOldestFirst;
    std::vector<PurchaseOrder> orders;
    std::vector<Quote> quotes;
    std::vector<Customer> customers;
    std::vector<SalesOpportunity> opportunities;
    std::vector<CustomerFollowUp> followUps;
    std::vector<OpportunityActivity> activities;
    std::vector<Appointment> appointments;
    std::vector<CashCut> cuts;
    // False by default, so a test with a sale today and no other setting gets the no-session
    // insight.
    bool openSession = false;
    // Articles at or below this quantity count as low, so tests about other topics give their
    // articles a stock of 50 to stay clear of it.
    double threshold = 5;

    // Adds the article together with its stock. The returned reference is for immediate changes:
    // another call may reallocate the vector and leave it dangling.
    CatalogItem& product(const QString& id, double available, double price = 10) {
        items.emplace_back(id, id.toUpper(), QStringLiteral("Art ") + id, ItemKind::product, price,
                           BusinessKind::retail);
        stock.insert(id, available);
        return items.back();
    }

    // The returned reference lets a test set lines, currency or flags on the new sale. Finish with
    // it before adding the next one, because push_back may move the vector's elements.
    Sale& sale(const QString& id, const DateTime& at, double total) {
        Sale sale;
        sale.id = id;
        sale.createdAt = at;
        sale.total = total;
        sales.push_back(sale);
        return sales.back();
    }

    // Nothing is computed here: the stock, cost, lot and activity functions capture this and look
    // up their data when the engine calls them. The Business must therefore stay alive, and stay
    // where it is, while the snapshot is in use.
    PerviaSnapshot snapshot() const {
        PerviaSnapshot snapshot;
        snapshot.now = now;
        // Articles are passed by address, so adding one after taking the snapshot may leave these
        // pointers dangling.
        for (const CatalogItem& item : items)
            snapshot.items.push_back(&item);
        // An article without an entry has a stock of 0.0, the default value that QHash returns.
        snapshot.availableStock = [this](const CatalogItem& item) { return stock.value(item.id); };
        // Tests for the key first, since value() alone would return 0 for an unknown cost and look
        // like a free article.
        snapshot.preferredCost = [this](const CatalogItem& item) {
            return costs.contains(item.id) ? std::optional(costs.value(item.id)) : std::nullopt;
        };
        snapshot.expiryAlerts = [this](const CatalogItem& item) { return lots.value(item.id); };
        // The view walks its span backwards, so it needs oldest-first storage. Reversing the list
        // here makes the engine see the sales in the order in which the test added them, which the
        // id lists in the unbilled checks rely on.
        salesOldestFirst.assign(sales.rbegin(), sales.rend());
        snapshot.sales = NewestFirstView<Sale>(std::span<const Sale>(salesOldestFirst));
        snapshot.purchaseOrders = orders;
        snapshot.quotes = quotes;
        snapshot.customers = customers;
        snapshot.opportunities = opportunities;
        snapshot.followUps = followUps;
        // Returns pointers into the activities in the order they were added, not sorted by date,
        // so finding the latest is left to the engine.
        snapshot.activitiesFor = [this](const QString& opportunityId) {
            std::vector<const OpportunityActivity*> found;
            for (const OpportunityActivity& activity : activities) {
                if (activity.opportunityId == opportunityId)
                    found.push_back(&activity);
            }
            return found;
        };
        snapshot.appointments = appointments;
        snapshot.cashCuts = cuts;
        snapshot.hasOpenSession = openSession;
        snapshot.lowStockThreshold = threshold;
        return snapshot;
    }

    // Takes a new snapshot on each call, so changes made to the business between two calls are
    // picked up.
    std::vector<VeltoInsight> analyze() const { return PerviaEngine().analyze(snapshot()); }

    // Runs the whole analysis again and returns a copy, so an insight obtained earlier does not
    // follow later changes. An empty result means that the rule did not fire; tests that
    // dereference it directly count on it firing.
    std::optional<VeltoInsight> find(const QString& id) const {
        for (const VeltoInsight& insight : analyze()) {
            if (insight.id == id)
                return insight;
        }
        return std::nullopt;
    }
};

QStringList idsOf(const std::vector<VeltoInsight>& insights) {
    QStringList ids;
    for (const VeltoInsight& insight : insights)
        ids.append(insight.id);
    return ids;
}

// The name "Art " + id matches the one product() gives, so texts built from sale lines and from
// articles read alike.
SaleLine line(const QString& itemId, double qty, double unitPrice) {
    SaleLine line;
    line.itemId = itemId;
    line.name = QStringLiteral("Art ") + itemId;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// Reads a figure from the insight's data, which avoids parsing it out of the localized title or
// body.
double number(const VeltoInsight& insight, const char* key) {
    return insight.data.value(QString::fromUtf8(key)).toDouble();
}

} // namespace pervia_engine_test

using namespace pervia_engine_test;

// Slots ending in "_data" supply rows to the slot of the same name. Enums appear in some tables as
// int and are cast back in the test.
class PerviaEngineTest : public QObject {
    Q_OBJECT

private slots:
    // With no data just the sales period remains, as that rule reports zeros instead of staying
    // silent. Comparing 0 with 0 reads "igual" and not a percentage, which would need a division
    // by zero.
    void anEmptyBusinessGivesOnlyThePeriodWithNothingToCompare() {
        const Business business;
        const std::vector<VeltoInsight> insights = business.analyze();
        QCOMPARE(idsOf(insights), QStringList{QStringLiteral("sales.period")});
        const VeltoInsight& period = insights.front();
        QCOMPARE(period.title, QStringLiteral("Ventas: hoy $0.00 · semana $0.00 · mes $0.00"));
        QCOMPARE(period.body,
                 QStringLiteral(
                     "Vs ayer igual ($0.00); vs semana ant. igual ($0.00); vs mes ant. igual ($0.00)."));
        QCOMPARE(period.createdAt, business.now);
        QCOMPARE(period.state, InsightState::nuevo);
        QCOMPARE(period.route, QStringLiteral("reportes"));
    }

    // The limit is inclusive: with a threshold of 8, a stock of 8 is listed and 9 is not. A stock
    // below zero raises the severity from warn to critical.
    void lowStockCountsTheThresholdItselfAndIsCriticalWhenSomethingIsOut() {
        Business business;
        business.threshold = 8;
        business.product(QStringLiteral("a"), 8);
        business.product(QStringLiteral("b"), 9);
        auto low = business.find(QStringLiteral("inv.lowstock"));
        QVERIFY(low);
        QCOMPARE(low->title, QStringLiteral("1 artículo bajo el mínimo (8)"));
        QCOMPARE(low->body, QStringLiteral("Existencia ≤ 8. Ejemplos: Art a (8 · SKU A)."));
        QCOMPARE(low->severity, InsightSeverity::warn);
        business.product(QStringLiteral("c"), -1.5);
        // The insight is a copy, so it has to be fetched again after the third article was added.
        low = business.find(QStringLiteral("inv.lowstock"));
        QCOMPARE(low->severity, InsightSeverity::critical);
        // Sorted by quantity, lowest first.
        QCOMPARE(low->body,
                 QStringLiteral("Existencia ≤ 8. Ejemplos: Art c (-1.50 · SKU C); Art a (8 · SKU A)."));
        QCOMPARE(low->data.value(u"count").toInt(), 2);
    }

    // Both articles are low at 1 against the threshold of 5. An offer with just a supplier and a
    // price is enough to take an article off the list; no mark on the offer is needed.
    void onlyALowItemWithoutAnySupplierPriceLacksASupplier() {
        Business business;
        business.product(QStringLiteral("none"), 1);
        ItemSupplierPrice offer;
        offer.supplierId = QStringLiteral("s-1");
        offer.purchasePrice = 4;
        business.product(QStringLiteral("unmarked"), 1).supplierPrices = {offer};
        const auto found = business.find(QStringLiteral("inv.no_supplier"));
        QVERIFY(found);
        QCOMPARE(found->data.value(u"itemIds"), Value(List{QStringLiteral("none")}));
        QCOMPARE(found->body, QStringLiteral("No se puede armar OC: Art none."));
    }

    // Both articles are low, but for a the return cancels the sale: 3 − 3 = 0, so it drops out.
    // Article b has 4 sold and stays, which is why the title counts 1.
    void returnsLowerTheQuantitySoldInThirtyDays() {
        Business business;
        business.product(QStringLiteral("a"), 2);
        business.product(QStringLiteral("b"), 1);
        const DateTime lastWeek = business.now.addDays(-7);
        business.sale(QStringLiteral("s1"), lastWeek, 30).lines = {line(QStringLiteral("a"), 3, 10)};
        Sale& back = business.sale(QStringLiteral("s2"), lastWeek, 30);
        back.lines = {line(QStringLiteral("a"), 3, 10)};
        back.isReturn = true;
        business.sale(QStringLiteral("s3"), lastWeek, 10).lines = {line(QStringLiteral("b"), 4, 10)};
        const auto found = business.find(QStringLiteral("inv.low_with_sales"));
        QVERIFY(found);
        QCOMPARE(found->title, QStringLiteral("1 con poco stock y ventas en 30 días"));
        QCOMPARE(found->body, QStringLiteral("Art b: 1 disp., vendió 4"));
        // The week begins on Monday at midnight: for Wednesday 11 March 2026 that is 9 March.
        QCOMPARE(found->data.value(u"weekStart"), Value(QStringLiteral("2026-03-09T00:00:00.000")));
    }

    // The bodies show a few examples; the count and the ids cover every match, in list order.
    void idleAndUnbilledListEveryMatchBeyondTheExamples() {
        Business business;
        for (const char* id : {"a", "b", "c", "d", "e", "f", "g"})
            business.product(QString::fromUtf8(id), 3);
        // Two articles that did not sell either but must not count as idle: one has no stock, the
        // other does not track it.
        business.product(QStringLiteral("empty"), 0);
        business.product(QStringLiteral("untracked"), 9).stockMode = StockMode::none;
        const DateTime earlier = business.now.addDays(-1);
        // Takes c off the idle list, leaving six of the seven. The same ticket has no invoice and
        // so opens the unbilled list.
        business.sale(QStringLiteral("s-sold"), earlier, 10).lines = {line(QStringLiteral("c"), 1, 10)};
        for (int n = 1; n <= 9; ++n)
            business.sale(QStringLiteral("s-%1").arg(n), earlier, 10);
        // Three tickets that need no invoice: a voided one, a return and one already stamped. With
        // them left out, s-sold and s-1 to s-9 make ten.
        business.sale(QStringLiteral("s-void"), earlier, 10).voided = true;
        business.sale(QStringLiteral("s-return"), earlier, 10).isReturn = true;
        business.sale(QStringLiteral("s-stamped"), earlier, 10).fiscalStatus = TicketFiscalStatus::stamped;

        const VeltoInsight idle = *business.find(QStringLiteral("sales.idle"));
        QCOMPARE(idle.title, QStringLiteral("6 con stock y sin venta en el mes"));
        // The body stops after five examples, so g is missing here but present in itemIds.
        QCOMPARE(idle.body,
                 QStringLiteral("Ejemplos: Art a (3); Art b (3); Art d (3); Art e (3); Art f (3)."));
        QCOMPARE(idle.data.value(u"count").toInt(), 6);
        QCOMPARE(idle.data.value(u"itemIds"),
                 Value(List{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"),
                            QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")}));

        const VeltoInsight unbilled = *business.find(QStringLiteral("sales.unbilled"));
        QCOMPARE(unbilled.title, QStringLiteral("10 tickets sin factura"));
        QCOMPARE(unbilled.data.value(u"count").toInt(), 10);
        List saleIds{QStringLiteral("s-sold")};
        for (int n = 1; n <= 9; ++n)
            saleIds.append(QStringLiteral("s-%1").arg(n));
        QCOMPARE(unbilled.data.value(u"saleIds"), Value(saleIds));
    }

    // The lots go in as undated, April, March and must come out as March, April, undated. The
    // stock of 50 keeps the article out of the low-stock rules.
    void datedLotsComeFirstEarliestFirst() {
        Business business;
        business.product(QStringLiteral("a"), 50);
        StockLot undated{.id = QStringLiteral("l1"),
                         .itemId = QStringLiteral("a"),
                         .code = QStringLiteral("U1"),
                         .qty = 3};
        // Copies share the fields that do not matter here; each copy then changes its id, code and
        // date.
        StockLot late = undated;
        late.id = QStringLiteral("l2");
        late.code = QStringLiteral("L2");
        late.expiresAt = DateTime::local(2026, 4, 1, 9, 5);
        StockLot early = late;
        early.id = QStringLiteral("l3");
        early.code = QStringLiteral("E3");
        early.expiresAt = DateTime::local(2026, 3, 20);
        business.lots.insert(QStringLiteral("a"), {undated, late, early});
        const auto found = business.find(QStringLiteral("inv.expiry"));
        QVERIFY(found);
        QCOMPARE(found->body,
                 QStringLiteral(
                     "Art a lote E3 · 20 mar 2026 00:00; Art a lote L2 · 1 abr 2026 09:05; Art a lote U1"));
        // The undated lot, sorted last, keeps the key with a null, so readers of the data must
        // allow for a lot without a date.
        QCOMPARE(found->data.value(u"lots").toList().at(2).toMap().value(u"expiresAt"), Value());
    }

    // A percentage is written just when the previous amount is above zero. Otherwise the text says
    // that there is no base and names the current amount, except for 0 against 0, which is
    // "igual".
    void deltaWritesTheChange_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("previous");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0/0") << 0.0 << 0.0 << QStringLiteral("igual ($0.00)");
        QTest::newRow("50/0") << 50.0 << 0.0 << QStringLiteral("sin base previa (ahora $50.00)");
        QTest::newRow("1500/0") << 1500.0 << 0.0 << QStringLiteral("sin base previa (ahora $1,500.00)");
        QTest::newRow("-50/0") << -50.0 << 0.0 << QStringLiteral("sin base previa (ahora -$50.00)");
        QTest::newRow("90/100") << 90.0 << 100.0 << QStringLiteral("-10%");
        QTest::newRow("100/100") << 100.0 << 100.0 << QStringLiteral("+0%");
        // The change is −0.1 %, which rounds to zero but keeps its sign, unlike the "+0%" of equal
        // amounts.
        QTest::newRow("just below") << 99.9 << 100.0 << QStringLiteral("-0%");
        // A change of 12.5 % becomes 13, where rounding to even would give 12.
        QTest::newRow("half up") << 112.5 << 100.0 << QStringLiteral("+13%");
        // A base of returns only is no sales to grow from.
        QTest::newRow("negative base")
            << -50.0 << -100.0 << QStringLiteral("sin base previa (ahora -$50.00)");
        QTest::newRow("sales after returns")
            << 80.0 << -30.0 << QStringLiteral("sin base previa (ahora $80.00)");
        // A current amount of 0 is "igual" just when the previous one is 0 as well; after −30
        // there was a change, so the no-base text applies.
        QTest::newRow("nothing after returns")
            << 0.0 << -30.0 << QStringLiteral("sin base previa (ahora $0.00)");
    }

    void deltaWritesTheChange() {
        QFETCH(double, current);
        QFETCH(double, previous);
        QFETCH(QString, expected);
        QCOMPARE(pervia::delta(current, previous), expected);
    }

    // Whole quantities are written without decimals, others with two, so 2.5 becomes "2.50".
    void textHelpers() {
        QCOMPARE(pervia::quantity(5), QStringLiteral("5"));
        QCOMPARE(pervia::quantity(2.5), QStringLiteral("2.50"));
    }

    // A ticket number wins over the id. With number 0 the label is the first eight characters of
    // the id in capitals, so "abcdefghij" gives "ABCDEFGH", and a shorter id is used whole.
    void saleLabel_data() {
        QTest::addColumn<qint64>("ticketNo");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbered") << qint64(42) << QStringLiteral("abcdefghij") << QStringLiteral("42");
        QTest::newRow("ten characters")
            << qint64(0) << QStringLiteral("abcdefghij") << QStringLiteral("ABCDEFGH");
        QTest::newRow("eight or fewer") << qint64(0) << QStringLiteral("ab12") << QStringLiteral("AB12");
    }

    void saleLabel() {
        QFETCH(qint64, ticketNo);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        Sale sale;
        sale.id = id;
        sale.ticketNo = ticketNo;
        QCOMPARE(pervia::saleLabel(sale), expected);
    }

    // Days are fixed 24-hour steps: on a daylight-saving day the end of today is not the next midnight.
    void todayEndsTwentyFourHoursAfterMidnight_data() {
        // The spring and autumn rows depend on the local time zone having clock changes on those
        // dates; in a zone without them the expected amounts would not hold.
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<DateTime>("saleAt");
        // The sale is 10, so 10 means that it fell within today and 0 that it did not.
        QTest::addColumn<double>("today");
        // The clocks went forward at 02:00: 24 hours after midnight is 01:00 of the next day.
        QTest::newRow("spring") << DateTime::local(2022, 4, 3, 12) << DateTime::local(2022, 4, 4, 0, 30)
                                << 10.0;
        // The clocks went back at 02:00: 24 hours after midnight is 23:00 of the same day.
        QTest::newRow("autumn") << DateTime::local(2022, 10, 30, 12) << DateTime::local(2022, 10, 30, 23, 30)
                                << 0.0;
        // The day includes its first instant and excludes its last: a sale at the next midnight
        // gives 0, while one at today's midnight gives 10.
        QTest::newRow("ordinary day, end of today")
            << DateTime::local(2026, 3, 11, 12) << DateTime::local(2026, 3, 12) << 0.0;
        QTest::newRow("ordinary day, start of today")
            << DateTime::local(2026, 3, 11, 12) << DateTime::local(2026, 3, 11) << 10.0;
    }

    void todayEndsTwentyFourHoursAfterMidnight() {
        QFETCH(DateTime, now);
        QFETCH(DateTime, saleAt);
        QFETCH(double, today);
        Business business;
        business.now = now;
        business.sale(QStringLiteral("s"), saleAt, 10);
        QCOMPARE(number(*business.find(QStringLiteral("sales.period")), "today"), today);
    }

    // The week from Monday 9 March holds 100 + 50 = 150 against 200 for the week before, so −25 %.
    // March holds 100 + 50 + 200 = 350 against 1000 in February, so −65 %. Today's 100 against
    // yesterday's 50 is +100 %. The previous periods count whole, not just up to the same weekday
    // or date.
    void periodsCompareWithTheWholePreviousWeekAndMonth() {
        Business business; // Wednesday 11 March 2026
        business.sale(QStringLiteral("today"), DateTime::local(2026, 3, 11, 9), 100);
        business.sale(QStringLiteral("yesterday"), DateTime::local(2026, 3, 10, 9), 50);
        // Monday 2 March at midnight, the first instant of the previous week. It also lies in
        // March, so it counts in the month's total.
        business.sale(QStringLiteral("last week"), DateTime::local(2026, 3, 2), 200);
        // The last minute of February, which must stay out of March.
        business.sale(QStringLiteral("february"), DateTime::local(2026, 2, 28, 23, 59), 1000);
        // Would change the totals of today, week and month if voided sales were counted.
        business.sale(QStringLiteral("voided"), DateTime::local(2026, 3, 11, 9), 999).voided = true;
        const VeltoInsight period = *business.find(QStringLiteral("sales.period"));
        QCOMPARE(period.title, QStringLiteral("Ventas: hoy $100.00 · semana $150.00 · mes $350.00"));
        QCOMPARE(period.body, QStringLiteral("Vs ayer +100%; vs semana ant. -25%; vs mes ant. -65%."));
    }

    // The age must reach seven full days: exactly 7 × 24 hours is stale and one hour less is not.
    // Won and paused opportunities do not become stale even after 30 days, and an activity dated
    // in the future counts as recent.
    void staleOpportunitiesNeedSevenWholeDays_data() {
        QTest::addColumn<qint64>("minutesAgo");
        QTest::addColumn<int>("stage");
        QTest::addColumn<bool>("stale");
        QTest::newRow("exactly 7 days") << qint64(7 * 24 * 60) << int(OpportunityStage::proposal) << true;
        QTest::newRow("6 days 23 hours")
            << qint64(7 * 24 * 60 - 60) << int(OpportunityStage::proposal) << false;
        QTest::newRow("won") << qint64(30 * 24 * 60) << int(OpportunityStage::won) << false;
        QTest::newRow("paused") << qint64(30 * 24 * 60) << int(OpportunityStage::paused) << false;
        QTest::newRow("activity in the future") << qint64(-60) << int(OpportunityStage::proposal) << false;
    }

    void staleOpportunitiesNeedSevenWholeDays() {
        QFETCH(qint64, minutesAgo);
        QFETCH(int, stage);
        QFETCH(bool, stale);
        Business business;
        SalesOpportunity opportunity;
        opportunity.id = QStringLiteral("o1");
        opportunity.title = QStringLiteral("Mostrador");
        // The opportunity is 60 days old and has an activity 40 days old. Both would make it
        // stale, so the rows expecting false for an open proposal show that the latest activity
        // decides.
        opportunity.createdAt = business.now.addDays(-60);
        opportunity.stage = OpportunityStage(stage);
        business.opportunities.push_back(opportunity);
        OpportunityActivity old;
        old.opportunityId = QStringLiteral("o1");
        old.createdAt = business.now.addDays(-40);
        OpportunityActivity latest = old;
        // A negative number of minutes puts the activity after now.
        latest.createdAt = business.now.addSeconds(-minutesAgo * 60);
        business.activities = {old, latest};
        QCOMPARE(business.find(QStringLiteral("crm.stale_opps")).has_value(), stale);
    }

    // The split is midnight and not the current time of 10:00. An entry due at 00:00 today belongs
    // to today although that moment has passed, and one due a second earlier is overdue.
    void followUpsSplitAtTheStartOfToday() {
        Business business;
        const auto followUp = [&](const char* id, const DateTime& due, FollowUpStatus status) {
            CustomerFollowUp entry;
            entry.id = QString::fromUtf8(id);
            entry.title = QString::fromUtf8(id);
            entry.dueAt = due;
            entry.status = status;
            business.followUps.push_back(entry);
        };
        const DateTime midnight = DateTime::local(2026, 3, 11);
        followUp("late", midnight.addSeconds(-1), FollowUpStatus::pending);
        followUp("at midnight", midnight, FollowUpStatus::pending);
        // Midnight of the next day lies outside today, so this entry appears in neither list.
        followUp("tomorrow", DateTime::local(2026, 3, 12), FollowUpStatus::pending);
        // Finished and cancelled entries are ignored, even when their due date falls in one of the
        // two ranges.
        followUp("done", midnight.addDays(-3), FollowUpStatus::done);
        followUp("cancelled", midnight, FollowUpStatus::cancelled);
        QCOMPARE(business.find(QStringLiteral("crm.followups_overdue"))->data.value(u"ids"),
                 Value(List{QStringLiteral("late")}));
        QCOMPARE(business.find(QStringLiteral("crm.followups_today"))->data.value(u"ids"),
                 Value(List{QStringLiteral("at midnight")}));
    }

    // In 2027, which has no 29 February, the birthday is moved neither to the 28th nor to 1 March.
    // Day and month must match exactly.
    void aLeapDayBirthdayShowsOnlyOnALeapDay_data() {
        QTest::addColumn<DateTime>("now");
        QTest::addColumn<bool>("listed");
        QTest::newRow("29 February") << DateTime::local(2028, 2, 29, 9) << true;
        QTest::newRow("28 February") << DateTime::local(2027, 2, 28, 9) << false;
        QTest::newRow("1 March") << DateTime::local(2027, 3, 1, 9) << false;
    }

    void aLeapDayBirthdayShowsOnlyOnALeapDay() {
        QFETCH(DateTime, now);
        QFETCH(bool, listed);
        Business business;
        business.now = now;
        Customer customer;
        customer.id = QStringLiteral("c1");
        customer.name = QStringLiteral("Ana");
        customer.birthday = DateTime::local(1996, 2, 29);
        business.customers.push_back(customer);
        // A customer with no birthday set, who must neither be listed nor disturb the search.
        business.customers.push_back(Customer{});
        QCOMPARE(business.find(QStringLiteral("crm.birthdays")).has_value(), listed);
    }

    // Now is 10:00 on 11 March. The upcoming list takes "now", "declined" on the 12th and "at 72
    // h" on the 14th at midnight, sorted by start and not by booking order. The unconfirmed list
    // reaches further, to "five days" on the 16th, but not to the 19th. An appointment a minute
    // ago is in neither list.
    void appointmentsCountFromNowUpToTheirWindows() {
        Business business;
        const DateTime midnight = DateTime::local(2026, 3, 11);
        const auto book = [&](const char* id, const DateTime& at, ClientConfirmStatus confirm,
                              AppointmentStatus status = AppointmentStatus::booked) {
            Appointment appointment;
            appointment.id = QString::fromUtf8(id);
            appointment.startAt = at;
            appointment.clientConfirm = confirm;
            appointment.status = status;
            business.appointments.push_back(appointment);
        };
        book("a minute ago", business.now.addSeconds(-60), ClientConfirmStatus::none);
        book("at 72 h", midnight.addSeconds(72 * 3600), ClientConfirmStatus::confirmed);
        book("now", business.now, ClientConfirmStatus::sent);
        // The appointment's own status is confirmed but the client has not answered. It still
        // counts as unconfirmed, because that list looks at the client's reply.
        book("five days", midnight.addDays(5), ClientConfirmStatus::none, AppointmentStatus::confirmed);
        // A refusal is an answer, so this one is upcoming but not unconfirmed.
        book("declined", midnight.addDays(1), ClientConfirmStatus::declined);
        book("cancelled", midnight.addDays(1), ClientConfirmStatus::none, AppointmentStatus::cancelled);
        book("eight days", midnight.addDays(8), ClientConfirmStatus::none);
        QCOMPARE(business.find(QStringLiteral("agenda.upcoming"))->data.value(u"appointmentIds"),
                 Value(List{QStringLiteral("now"), QStringLiteral("declined"), QStringLiteral("at 72 h")}));
        QCOMPARE(business.find(QStringLiteral("agenda.unconfirmed"))->data.value(u"appointmentIds"),
                 Value(List{QStringLiteral("now"), QStringLiteral("five days")}));
    }

    // Sets off one overdue follow-up and one article with no stock, so the order of the two shows
    // how the engine breaks a tie. Only the first two ids are compared, because the other insights
    // that fire are of no interest here.
    void customerInsightsComeBeforeInventoryAtEqualSeverity() {
        Business business;
        business.product(QStringLiteral("a"), 0);
        CustomerFollowUp late;
        late.id = QStringLiteral("f1");
        late.title = QStringLiteral("Llamar");
        late.dueAt = business.now.addDays(-2);
        business.followUps.push_back(late);
        const QStringList ids = idsOf(business.analyze());
        QCOMPARE(ids.mid(0, 2),
                 (QStringList{QStringLiteral("crm.followups_overdue"), QStringLiteral("inv.lowstock")}));
    }

    // With the same sale today, the open-session flag alone decides which of the two insights
    // appears. Each half also checks that the other one is absent.
    void theCashShiftRulesExcludeEachOther() {
        Business business;
        business.sale(QStringLiteral("s"), business.now, 25);
        QCOMPARE(business.find(QStringLiteral("sales.no_session"))->body,
                 QStringLiteral("1 ticket hoy · $25.00. Revisa cortes."));
        QVERIFY(!business.find(QStringLiteral("sales.session_open")));
        business.openSession = true;
        // No cash cut was added, so the last one reads "ninguno".
        QCOMPARE(business.find(QStringLiteral("sales.session_open"))->body,
                 QStringLiteral("1 ticket. Último corte: ninguno."));
        QVERIFY(!business.find(QStringLiteral("sales.no_session")));
    }

    // A dollar ticket counts at its own rate, a return subtracts, and returns wait for no invoice.
    void monthFiguresAreInPesosNetOfReturns() {
        Business business;
        business.product(QStringLiteral("a"), 50);
        business.product(QStringLiteral("b"), 50);
        // Costs are in pesos even for the article sold in dollars: the 80 for b is set against its
        // 170 pesos and not multiplied by the rate.
        business.costs = {{QStringLiteral("a"), 50}, {QStringLiteral("b"), 80}};
        const DateTime earlier = business.now.addDays(-1);
        business.sale(QStringLiteral("peso-sale"), earlier, 200).lines = {line(QStringLiteral("a"), 2, 100)};
        Sale& dollars = business.sale(QStringLiteral("dollar-sale"), earlier, 10);
        dollars.currency = MoneyCurrency::usd;
        // 10 dollars at 17 are 170 pesos. Without the conversion b would rank below a.
        dollars.exchangeRate = 17;
        dollars.lines = {line(QStringLiteral("b"), 1, 10)};
        Sale& back = business.sale(QStringLiteral("return-sale"), business.now, 100);
        // The return carries positive amounts, and the flag makes them count as negative. It
        // leaves a with 2 − 1 = 1 unit and 200 − 100 = 100 pesos.
        back.isReturn = true;
        back.lines = {line(QStringLiteral("a"), 1, 100)};

        const VeltoInsight top = *business.find(QStringLiteral("sales.top"));
        QCOMPARE(top.body, QStringLiteral("Art b: 1 · $170.00; Art a: 1 · $100.00"));
        QCOMPARE(top.data.value(u"itemIds"), Value(List{QStringLiteral("b"), QStringLiteral("a")}));

        const VeltoInsight margin = *business.find(QStringLiteral("sales.margin"));
        // Revenue 200 + 170 − 100; profit (200 − 100) + (170 − 80) − (100 − 50).
        QCOMPARE(margin.title, QStringLiteral("Margen estimado del mes: 51.9%"));
        QCOMPARE(margin.body, QStringLiteral("Utilidad $140.00 sobre ventas $270.00 (costo preferido)."));
        QCOMPARE(margin.severity, InsightSeverity::info);

        const VeltoInsight unbilled = *business.find(QStringLiteral("sales.unbilled"));
        QCOMPARE(unbilled.data.value(u"saleIds"),
                 Value(List{QStringLiteral("peso-sale"), QStringLiteral("dollar-sale")}));

        // A line whose article has no cost withholds the margin.
        business.costs.remove(QStringLiteral("b"));
        QVERIFY(!business.find(QStringLiteral("sales.margin")));
    }

    // Amounts read as everywhere else in the program: the sign before the symbol, thousands grouped.
    void amountsAreWrittenAsElsewhere_data() {
        // Each row is one sale of one unit, so the profit is price − cost: 100 − 301 = −201, and
        // 2500 − 3750.25 = −1250.25.
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("profit");
        QTest::newRow("a loss") << 100.0 << 301.0 << QStringLiteral("$100.00") << QStringLiteral("-$201.00");
        QTest::newRow("thousands") << 1234.5 << 1000.0 << QStringLiteral("$1,234.50")
                                   << QStringLiteral("$234.50");
        QTest::newRow("a loss in thousands")
            << 2500.0 << 3750.25 << QStringLiteral("$2,500.00") << QStringLiteral("-$1,250.25");
    }

    void amountsAreWrittenAsElsewhere() {
        QFETCH(double, price);
        QFETCH(double, cost);
        QFETCH(QString, sold);
        QFETCH(QString, profit);
        // One sale and one quote of the same price bring the amount into five insights, so a
        // differing number format in one of them would show.
        Business business;
        business.product(QStringLiteral("a"), 50);
        business.costs = {{QStringLiteral("a"), cost}};
        business.sale(QStringLiteral("s"), business.now, price).lines = {line(QStringLiteral("a"), 1, price)};
        Quote quote;
        quote.id = QStringLiteral("q");
        quote.title = QStringLiteral("Pedido grande");
        quote.total = price;
        quote.status = QuoteStatus::sent;
        business.quotes.push_back(quote);

        QCOMPARE(business.find(QStringLiteral("sales.margin"))->body,
                 QStringLiteral("Utilidad ") + profit + QStringLiteral(" sobre ventas ") + sold +
                     QStringLiteral(" (costo preferido)."));
        // The only sale is today's, so day, week and month are equal, and arg() fills each %1 with
        // the same text.
        QCOMPARE(business.find(QStringLiteral("sales.period"))->title,
                 QStringLiteral("Ventas: hoy %1 · semana %1 · mes %1").arg(sold));
        QCOMPARE(business.find(QStringLiteral("sales.top"))->body, QStringLiteral("Art a: 1 · ") + sold);
        // Only part of the body is checked, since the wording around the amount belongs to other
        // tests.
        QVERIFY(business.find(QStringLiteral("sales.no_session"))
                    ->body.contains(QStringLiteral(" · ") + sold + u'.'));
        QVERIFY(business.find(QStringLiteral("sales.quotes_pending"))
                    ->body.contains(QStringLiteral("Pedido grande · ") + sold));
    }

    // The limit is 15 % itself, which is still info. A margin of 14.99 % would print as 15.0 %
    // with the one decimal the title shows, yet it is a warning, so the comparison must use the
    // unrounded value.
    void theMarginIsAWarningBelowFifteenPercent_data() {
        QTest::addColumn<double>("cost");
        QTest::addColumn<InsightSeverity>("severity");
        QTest::newRow("15.0 %") << 85.0 << InsightSeverity::info;
        QTest::newRow("14.99 %") << 85.01 << InsightSeverity::warn;
    }

    void theMarginIsAWarningBelowFifteenPercent() {
        QFETCH(double, cost);
        QFETCH(InsightSeverity, severity);
        Business business;
        business.product(QStringLiteral("a"), 50);
        business.costs.insert(QStringLiteral("a"), cost);
        business.sale(QStringLiteral("s"), business.now, 100).lines = {line(QStringLiteral("a"), 1, 100)};
        QCOMPARE(business.find(QStringLiteral("sales.margin"))->severity, severity);
    }

    // The fingerprint must stay equal while nothing it covers has changed, and differ once the
    // stock or the content stamp does. It opens with the date and two counts that match this
    // business: two articles and one sale.
    void theFingerprintFollowsTheDataItCovers() {
        Business business;
        business.product(QStringLiteral("a"), 3);
        // An infinite stock must not break the text or make it vary between calls.
        business.product(QStringLiteral("unlimited"), std::numeric_limits<double>::infinity());
        business.sale(QStringLiteral("s"), business.now, 10);
        const QString before = PerviaEngine::fingerprint(business.snapshot());
        QVERIFY(before.startsWith(QStringLiteral("2026-03-11|2|1|")));
        QCOMPARE(PerviaEngine::fingerprint(business.snapshot()), before);
        // An hour later is still the same date, so the time of day does not enter the fingerprint.
        business.now = business.now.addSeconds(3600);
        QCOMPARE(PerviaEngine::fingerprint(business.snapshot()), before);
        business.stock[QStringLiteral("a")] = 2;
        const QString afterStock = PerviaEngine::fingerprint(business.snapshot());
        QVERIFY(afterStock != before);
        // Changes the stamp alone on an otherwise equal snapshot, so the difference can come from
        // nothing else.
        PerviaSnapshot stamped = business.snapshot();
        stamped.contentStamp = QStringLiteral("7");
        QVERIFY(PerviaEngine::fingerprint(stamped) != afterStock);
    }
};

VELTO_TEST(PerviaEngineTest)
#include "tst_pervia_engine.moc"
