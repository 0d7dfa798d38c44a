/*
 * Follows report rows from the store to what the user sees: a ReportRowsCache builds and keeps
 * them, and a ReportQuery then picks a category, searches and sorts, with the KPIs summed over
 * what is left. Most cases share the small shop below, whose five sale lines give amounts that can
 * be told apart in the expected lists. Others check when kept rows must be built anew, namely
 * after a reload, another kind or period, or a change of time. The last ones compare a
 * ReportRowsBuild run in steps with a build done in one go.
 */
#include "features/reportes/report_categories.h"
#include "features/reportes/report_rows_build.h"
#include "features/reportes/report_scene.h"
#include "support/business_records.h"

#include <QTest>

using namespace velto;
using namespace velto::test;

namespace {

// Keeps the KPIs in their order, so comparing the whole list also catches a KPI that should be
// absent, such as the dollar amount when no dollar line is left.
QStringList kpiTexts(const ReportResult& result) {
    QStringList texts;
    for (const ReportKpi& kpi : result.kpis())
        texts.append(kpi.label + u'=' + kpi.value);
    return texts;
}

// Reads the cells through the result, hence after its filter and in its sort order, not in the
// order in which the rows were built.
QStringList column(const ReportResult& result, const QString& key) {
    QStringList texts;
    for (qsizetype at = 0; at < result.rowCount(); ++at)
        texts.append(result.value(at, key));
    return texts;
}

// Everything a row holds, in one text, for comparing two builds.
QStringList rowTexts(const ReportRows& rows) {
    QStringList texts;
    for (const ReportRow& row : rows.rows) {
        QStringList parts(row.cells.begin(), row.cells.end());
        // Seventeen significant digits are enough to tell any two different doubles apart, so a
        // sum that differs in its last bit is caught as well.
        for (const double number : row.sortNumbers)
            parts.append(QString::number(number, 'g', 17));
        parts << QString::number(row.tally.amount, 'g', 17) << QString::number(row.tally.qty, 'g', 17)
              << QString::number(row.tally.flagged);
        texts.append(parts.join(u'|'));
    }
    return texts;
}

// Three tickets of two customers and a dollar return, over two categories.
void shopOfTwoCustomers(ReportScene& scene) {
    scene.put("items", reportArticle("soda", "Refresco", QStringLiteral("Bebidas")));
    scene.put("items", reportArticle("chips", "Papas", QStringLiteral("Botanas")));
    scene.put("customers", customerNamed("c-1", "Marta Ruiz"));
    scene.put("customers", customerNamed("c-2", "Pedro Sol"));
    // Two lines on one ticket become two rows, 40 and 15, which makes five rows out of four
    // tickets.
    Sale marta = reportSale("s-1", 1, marchAt(2),
                            {reportLine("soda", "Refresco", 2, 20), reportLine("chips", "Papas", 1, 15)});
    marta.customerId = QStringLiteral("c-1");
    scene.put("sales", marta);
    Sale pedro = reportSale("s-2", 2, marchAt(3), {reportLine("chips", "Papas", 3, 15)});
    pedro.customerId = QStringLiteral("c-2");
    // A cashier of his own lets a search for this name find exactly one row.
    pedro.userName = QStringLiteral("Luis");
    scene.put("sales", pedro);
    Sale dollars = reportSale("s-3", 3, marchAt(4), {reportLine("soda", "Refresco", 1, 10)});
    dollars.currency = MoneyCurrency::usd;
    // The rate must not enter the amounts: the line stays at 10 dollars in the cells, the sort and
    // the KPIs. Converted, it would be 175 and sort above everything else.
    dollars.exchangeRate = 17.5;
    dollars.customerId = QStringLiteral("c-1");
    scene.put("sales", dollars);
    // The return's line is entered with a positive quantity; the report turns it into -1 and -20.
    Sale back = reportSale("s-4", 4, marchAt(5), {reportLine("soda", "Refresco", 1, 20)});
    back.isReturn = true;
    back.customerId = QStringLiteral("c-1");
    scene.put("sales", back);
    scene.store().reload();
}

} // namespace

// What a keystroke runs over the kept rows: category, search, sort, KPIs, and when rows are built again.
class TestReportPipeline : public QObject {
    Q_OBJECT

private slots:
    // Dollars stay out of the peso sum but count among the lines and units: 2 + 1 + 3 + 1 - 1
    // gives 6. With an empty query the rows come newest first, and the two lines of the oldest
    // ticket keep their order.
    void salesKpisAreTheSumsOfTheRowsWithDollarsApart() {
        ReportScene scene;
        scene.start();
        shopOfTwoCustomers(scene);
        ReportRowsCache cache(scene.store());
        const ReportResult all = cache.result(ReportKind::sales, march2026, {});
        // 40 + 15 + 45 - a return of 20, and the 10 dollars apart.
        QCOMPARE(kpiTexts(all),
                 (QStringList{"Importe=$80.00", "Importe USD=US$10.00", "Líneas=5", "Unidades=6"}));
        QCOMPARE(column(all, "amount"), (QStringList{"-$20.00", "$10.00", "$45.00", "$40.00", "$15.00"}));
        QCOMPARE(column(all, "qty"), (QStringList{"-1", "1", "3", "2", "1"}));
    }

    // The KPIs must add up the rows found, not the whole period. Searching ignores case and spaces
    // at the ends, and it looks within one cell at a time, so words from two neighbouring cells
    // find nothing.
    void kpisFollowTheSearch_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kpis");
        QTest::newRow("one customer")
            << "  pedro SOL " << QStringList{"Importe=$45.00", "Líneas=1", "Unidades=3"};
        QTest::newRow("a cashier no column needs to show")
            << "luis" << QStringList{"Importe=$45.00", "Líneas=1", "Unidades=3"};
        QTest::newRow("the return") << "devolución"
                                    << QStringList{"Importe=-$20.00", "Líneas=1", "Unidades=-1"};
        QTest::newRow("nothing found") << "zzz" << QStringList{"Importe=$0.00", "Líneas=0", "Unidades=0"};
        QTest::newRow("never across two cells")
            << "refresco bebidas" << QStringList{"Importe=$0.00", "Líneas=0", "Unidades=0"};
        // Four lines belong to this customer: 40 + 15 - 20 gives 35 pesos, the 10 dollars stay
        // apart, and the units are 2 + 1 + 1 - 1 = 3.
        QTest::newRow("a wider search after a narrow one")
            << "marta" << QStringList{"Importe=$35.00", "Importe USD=US$10.00", "Líneas=4", "Unidades=3"};
    }
    void kpisFollowTheSearch() {
        QFETCH(QString, search);
        ReportScene scene;
        scene.start();
        shopOfTwoCustomers(scene);
        ReportRowsCache cache(scene.store());
        // Typed over an earlier search of the same rows, as keystrokes come.
        QCOMPARE(cache.result(ReportKind::sales, march2026, {.search = "marta ruiz"}).rowCount(), 4);
        // The second search has to start from the full set of rows. Had it narrowed the four rows
        // found before, the search for the other customer would come back empty.
        const ReportResult found = cache.result(ReportKind::sales, march2026, {.search = search});
        QTEST(kpiTexts(found), "kpis");
    }

    // Sales obey the category of the query while stock by location ignores it, so one query can be
    // carried from kind to kind without being cleared.
    void categoryFiltersOnlyItsKinds() {
        ReportScene scene;
        scene.start();
        shopOfTwoCustomers(scene);
        // This is the one article with stock, and its category is not the chosen one; the stock
        // report still has to show its row.
        CatalogItem stocked = reportArticle("milk", "Leche", QStringLiteral("Lácteos"));
        stocked.stock = 4;
        scene.put("items", stocked);
        scene.store().reload();
        ReportRowsCache cache(scene.store());
        const ReportQuery snacks{.category = QStringLiteral("Botanas")};
        QCOMPARE(column(cache.result(ReportKind::sales, march2026, snacks), "item"),
                 (QStringList{"Papas", "Papas"}));
        // The choice stays in the query but does not filter the stock.
        QCOMPARE(cache.result(ReportKind::stockByLocation, march2026, snacks).rowCount(), 1);
        QCOMPARE(cache.result(ReportKind::sales, march2026, snacks).rowCount(), 2);
        // Exactly, case included.
        QCOMPARE(
            cache.result(ReportKind::sales, march2026, {.category = QStringLiteral("botanas")}).rowCount(),
            0);
    }

    // Names are trimmed before they are compared, so the two spellings with and without spaces
    // give one entry. Blank categories, inactive articles and those of the pharmacy kind add
    // nothing. The order follows character codes and not a dictionary: Z comes before b, and Á
    // after both.
    void categoriesOfTheActiveArticles() {
        ReportScene scene;
        scene.start();
        scene.put("items", reportArticle("a", "A", QStringLiteral(" Zapatos ")));
        scene.put("items", reportArticle("b", "B", QStringLiteral("Zapatos")));
        scene.put("items", reportArticle("c", "C", QStringLiteral("Ámbar")));
        scene.put("items", reportArticle("d", "D", QStringLiteral("   ")));
        scene.put("items", reportArticle("e", "E", QStringLiteral("botanas")));
        CatalogItem inactive = reportArticle("f", "F", QStringLiteral("Bajas"));
        inactive.active = false;
        scene.put("items", inactive);
        scene.put("items", reportArticle("g", "G", QStringLiteral("Farmacia"), BusinessKind::pharmacy));
        scene.store().reload();
        QCOMPARE(reportCategories(scene.store()), (QStringList{"Zapatos", "botanas", "Ámbar"}));
    }

    void sortsBothWays_data() {
        QTest::addColumn<ReportSortKey>("key");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("amounts");
        // A return sorts by what it gives back: below every sale.
        QTest::newRow("date, newest first")
            << ReportSortKey::date << false << QStringList{"-$20.00", "$10.00", "$45.00", "$40.00", "$15.00"};
        // Amounts are compared as plain numbers whatever the currency, so 10 dollars sort below 15
        // pesos.
        QTest::newRow("amount up") << ReportSortKey::amount << true
                                   << QStringList{"-$20.00", "$10.00", "$15.00", "$40.00", "$45.00"};
        QTest::newRow("amount down") << ReportSortKey::amount << false
                                     << QStringList{"$45.00", "$40.00", "$15.00", "$10.00", "-$20.00"};
        QTest::newRow("quantity up") << ReportSortKey::qty << true
                                     << QStringList{"-$20.00", "$15.00", "$10.00", "$40.00", "$45.00"};
    }
    void sortsBothWays() {
        QFETCH(ReportSortKey, key);
        QFETCH(bool, ascending);
        ReportScene scene;
        scene.start();
        shopOfTwoCustomers(scene);
        ReportRowsCache cache(scene.store());
        const ReportResult sorted =
            cache.result(ReportKind::sales, march2026, {.sortKey = key, .ascending = ascending});
        const QStringList amounts = column(sorted, "amount");
        if (key == ReportSortKey::qty) {
            // The return's -1, two lines of 1 in any order, then 2 and 3.
            QCOMPARE(amounts.front(), QStringLiteral("-$20.00"));
            QCOMPARE(amounts.mid(3), QStringList({"$40.00", "$45.00"}));
            // The range covers positions 1 and 2, the two rows with a quantity of 1; comparing
            // them as a set leaves the order of ties open.
            QCOMPARE(QSet<QString>(amounts.begin() + 1, amounts.begin() + 3),
                     (QSet<QString>{"$15.00", "$10.00"}));
            return;
        }
        QTEST(amounts, "amounts");
    }

    // Compares the pointers that rowsFor returns: the same pointer means the rows were kept,
    // another one means they were built again.
    void keystrokesKeepTheRowsUntilTheStoreChanges() {
        ReportScene scene;
        scene.start();
        shopOfTwoCustomers(scene);
        ReportRowsCache cache(scene.store());
        const auto first = cache.rowsFor(ReportKind::sales, march2026);
        QCOMPARE(cache.rowsFor(ReportKind::sales, march2026), first);
        // A search runs over the kept rows, and all five contain this letter in some cell.
        QCOMPARE(cache.result(ReportKind::sales, march2026, {.search = "a"}).rowCount(), 5);

        // The new ticket shows up once the store has been reloaded: five rows become six, held in
        // a new object.
        scene.put("sales", reportSale("s-9", 9, marchAt(20), {reportLine("soda", "Refresco", 1, 20)}));
        scene.store().reload();
        const auto rebuilt = cache.rowsFor(ReportKind::sales, march2026);
        QVERIFY(rebuilt != first);
        QCOMPARE(rebuilt->rows().rows.size(), std::size_t(6));

        // The cache holds the rows of the last kind and period asked for. After April, March has
        // to be built again even though the store has not changed, and the same goes for sales
        // after a look at purchases.
        const ReportPeriod april{QDate(2026, 4, 1), QDate(2026, 4, 30)};
        QVERIFY(cache.rowsFor(ReportKind::sales, april)->rows().rows.empty());
        QVERIFY(cache.rowsFor(ReportKind::sales, march2026) != rebuilt);
        const auto sales = cache.rowsFor(ReportKind::sales, march2026);
        QCOMPARE(cache.rowsFor(ReportKind::purchases, march2026)->rows().kind, ReportKind::purchases);
        QVERIFY(cache.rowsFor(ReportKind::sales, march2026) != sales);
    }

    // The status of a lot depends on the time as well as on the store, so expiry rows must not
    // outlive the moment they were built for.
    void clockKindsFollowTheMinute() {
        ReportScene scene;
        scene.start();
        scene.put("items", reportArticle("milk", "Leche"));
        scene.put("stock_lots", StockLot{.id = "l-1",
                                         .itemId = "milk",
                                         .code = "L1",
                                         .qty = 2,
                                         .expiresAt = reportNow.addSeconds(3600)});
        scene.store().reload();
        ReportRowsCache cache(scene.store());
        const auto before = cache.rowsFor(ReportKind::expiry, march2026);
        QCOMPARE(cache.rowsFor(ReportKind::expiry, march2026), before);
        // Cell 6 is the status, the seventh column of the expiry report.
        QCOMPARE(before->rows().rows.front().cells.at(6), QStringLiteral("Por caducar"));
        // The lot expires one hour after reportNow, so two hours later it is past its time. The
        // store is not reloaded in between; the clock alone must make the cache build again.
        ScopedNow later(reportNow.addSeconds(2 * 3600));
        const auto after = cache.rowsFor(ReportKind::expiry, march2026);
        QCOMPARE(after->rows().rows.front().cells.at(6), QStringLiteral("Caducado"));
    }

    void ordersKeepDollarsApart() {
        ReportScene scene;
        scene.start();
        PurchaseOrder pesos = orderOf("o-1", "paper", PurchaseOrderStatus::sent);
        pesos.total = 1000;
        scene.put("purchase_orders", pesos);
        PurchaseOrder dollars = orderOf("o-2", "paper", PurchaseOrderStatus::sent);
        dollars.total = 50;
        dollars.currency = MoneyCurrency::usd;
        // Another supplier name keeps this order out of the search for "proveedor", and with it
        // the dollar KPI disappears instead of showing zero.
        dollars.supplierName = QStringLiteral("Importadora");
        scene.put("purchase_orders", dollars);
        scene.store().reload();
        ReportRowsCache cache(scene.store());
        QCOMPARE(kpiTexts(cache.result(ReportKind::purchaseOrders, march2026, {})),
                 (QStringList{"Importe=$1,000.00", "Importe USD=US$50.00", "Órdenes=2"}));
        QCOMPARE(kpiTexts(cache.result(ReportKind::purchaseOrders, march2026, {.search = "proveedor"})),
                 (QStringList{"Importe=$1,000.00", "Órdenes=1"}));
    }

    // The sign of a movement decides its side: 5.5 counts as an entry, -2 as an exit shown without
    // its sign, and the net is 5.50 - 2 = 3.50. The movement of 0 changes none of the three.
    void kardexKpisSplitEntriesAndExits() {
        ReportScene scene;
        scene.start();
        // The quantities are written as doubles because the pairs in a braced list must share one
        // type; an integer among them would not compile.
        for (const auto& [id, qty] : {std::pair{"m-1", 5.5}, std::pair{"m-2", -2.0}, std::pair{"m-3", 0.0}}) {
            StockMovement movement = movementOf(QString::fromLatin1(id), "pen");
            movement.createdAt = marchAt(3);
            movement.qty = qty;
            scene.put("stock_movements", movement);
        }
        scene.store().reload();
        ReportRowsCache cache(scene.store());
        QCOMPARE(kpiTexts(cache.result(ReportKind::kardex, march2026, {})),
                 (QStringList{"Entradas=5.50", "Salidas=2", "Neto del periodo=3.50"}));
        // The unshown quantity text is searched too: "5.50" is both the entry and the quantity.
        QCOMPARE(cache.result(ReportKind::kardex, march2026, {.search = "5.50"}).rowCount(), 1);
    }

    // Built one ticket at each step, the rows are those of the whole build, in its order, and a search
    // over them finds the same; the kinds read in one list are built whole in their first step. A
    // voided ticket and those of other months are left out as in the whole build.
    void aBuildInStepsGivesTheWholeBuildsRows_data() {
        QTest::addColumn<ReportKind>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("steps");
        // The store holds seven tickets, but the build takes five steps, as those of February and
        // April cost none.
        QTest::newRow("sales") << ReportKind::sales << "marta" << 5;
        QTest::newRow("sales, a return") << ReportKind::sales << "devolución" << 5;
        QTest::newRow("low stock") << ReportKind::lowStock << "papas" << 1;
    }
    void aBuildInStepsGivesTheWholeBuildsRows() {
        QFETCH(ReportKind, kind);
        QFETCH(QString, search);
        ReportScene scene;
        // These two tickets lie just outside March, one minute before it begins and at the
        // midnight after it ends.
        scene.put("sales", reportSale("s-feb", 9, DateTime::local(2026, 2, 28, 23, 59),
                                      {reportLine("soda", "Refresco", 1, 20)}));
        scene.put("sales", reportSale("s-apr", 10, DateTime::local(2026, 4, 1),
                                      {reportLine("soda", "Refresco", 1, 20)}));
        Sale voided = reportSale("s-void", 11, marchAt(6), {reportLine("chips", "Papas", 9, 15)});
        voided.voided = true;
        scene.put("sales", voided);
        scene.start();
        shopOfTwoCustomers(scene);
        ReportRowsBuild build(scene.store(), kind, march2026);
        int steps = 0;
        // A time budget of zero makes step return after the smallest piece of work. It returns
        // true once the build is complete, and until then progress must lie strictly between 0 and
        // 1.
        while (!build.step(std::chrono::nanoseconds(0))) {
            ++steps;
            QVERIFY(build.progress() > 0 && build.progress() < 1);
        }
        // The loop counts the calls that returned false, so the final call that completed the
        // build is added here.
        QTEST(steps + 1, "steps");
        QCOMPARE(build.progress(), 1.0);
        const ReportRows whole = scene.rows(kind);
        // Without this check two empty builds would compare as equal and prove nothing.
        QVERIFY(!whole.rows.empty());
        QCOMPARE(rowTexts(build.result()->rows()), rowTexts(whole));
        ReportRowsCache cache(scene.store());
        // The same search runs over the stepped rows and over rows the cache builds itself; count,
        // KPIs and cells must agree row by row.
        const ReportResult found = filterReport(build.result(), {.search = search});
        const ReportResult expected = cache.result(kind, march2026, {.search = search});
        QVERIFY(found.rowCount() > 0);
        QCOMPARE(found.rowCount(), expected.rowCount());
        QCOMPARE(kpiTexts(found), kpiTexts(expected));
        for (qsizetype at = 0; at < found.rowCount(); ++at)
            QCOMPARE(found.row(at).cells, expected.row(at).cells);
    }

    // The overview kind has no table of its own: even with a search set, the result has an empty
    // title and no columns, rows or KPIs.
    void overviewHasNoRows() {
        ReportScene scene;
        scene.start();
        shopOfTwoCustomers(scene);
        ReportRowsCache cache(scene.store());
        const ReportResult overview = cache.result(ReportKind::overview, march2026, {.search = "x"});
        QVERIFY(overview.title().isEmpty());
        QVERIFY(overview.columns().empty());
        QCOMPARE(overview.rowCount(), 0);
        QVERIFY(overview.kpis().empty());
    }
};

VELTO_TEST(TestReportPipeline)
#include "tst_report_pipeline.moc"
