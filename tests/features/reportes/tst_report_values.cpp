/*
 * Checks the pure rules behind the reports, with no window or store: inputs go straight into the
 * report functions and their results are compared with fixed values. Most tests come in pairs,
 * where a function ending in _data fills a table and Qt Test runs its partner once per row. QFETCH
 * reads a column into a variable and QTEST compares a value with the column it names, so column
 * names and types must agree in both halves. The class has no fields, so no test depends on
 * another having run first.
 */
#include "domain/units/quantity_format.h"
#include "features/reportes/report_columns.h"
#include "features/reportes/report_csv.h"
#include "features/reportes/report_kinds.h"
#include "features/reportes/report_period.h"
#include "features/reportes/report_pipeline.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace velto;

// The shared value rules of the reports: quantity texts, the period, paging, the kinds offered and the
// column choice.
class TestReportValues : public QObject {
    Q_OBJECT

private slots:
    // Whole numbers print without decimals and fractions with exactly two, so 2.0 gives "2" while
    // 2.5 gives "2.50".
    void quantityText_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("half") << 2.5 << "2.50";
        QTest::newRow("third") << 1.0 / 3.0 << "0.33";
        QTest::newRow("negative whole") << -3.0 << "-3";
        QTest::newRow("negative fraction") << -0.25 << "-0.25";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("large whole, no grouping") << 1234567.0 << "1234567";
        // Infinity and NaN must also come back as text. Casting either to an integer type is
        // undefined in C++, so a check for whole numbers must not rest on such a cast.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "nan";
    }
    void quantityText() {
        QFETCH(double, qty);
        QFETCH(QString, text);
        QCOMPARE(formatQtyTwoPlaces(qty), text);
    }

    void periodIsTheMonth_data() {
        QTest::addColumn<QDate>("opened");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("January, any day") << QDate(2026, 1, 17) << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        // 2028 divides by 4, so its February ends on the 29th; 2026 does not, and ends on the
        // 28th.
        QTest::newRow("leap February") << QDate(2028, 2, 3) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("common February") << QDate(2026, 2, 28) << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        // The last month catches an end date worked out from "month plus one", which would ask for
        // month 13.
        QTest::newRow("December") << QDate(2026, 12, 31) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
    }
    void periodIsTheMonth() {
        QFETCH(QDate, opened);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const ReportPeriod period = ReportPeriod::monthOf(opened);
        QCOMPARE(period.first, first);
        QCOMPARE(period.last, last);
    }

    void periodBoundsAreLocalMidnights() {
        // The last day belongs to the period, but to() is the midnight after it. The range is
        // half-open: March ends at April 1 00:00, and that instant is already outside.
        const ReportPeriod period{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        QCOMPARE(period.from(), DateTime::local(2026, 3, 1));
        QCOMPARE(period.to(), DateTime::local(2026, 4, 1));
        QVERIFY(period.contains(DateTime::local(2026, 3, 1)));
        // The latest instant given for the 31st still counts, which a comparison with the 31st's
        // midnight would lose.
        QVERIFY(period.contains(DateTime::local(2026, 3, 31, 23, 59, 59, 999, 999)));
        QVERIFY(!period.contains(DateTime::local(2026, 4, 1)));
        QVERIFY(!period.contains(DateTime::local(2026, 2, 28, 23, 59)));
        QCOMPARE(period.text(), QStringLiteral("2026-03-01 — 2026-03-31"));
    }

    void pickerBounds_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one day") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << true;
        QTest::newRow("reversed") << QDate(2026, 3, 6) << QDate(2026, 3, 5) << false;
        QTest::newRow("first selectable day") << QDate(2020, 1, 1) << QDate(2020, 1, 2) << true;
        QTest::newRow("before 2020") << QDate(2019, 12, 31) << QDate(2020, 1, 2) << false;
        // The clock is fixed at noon on 2026-03-15. No February 29 falls in the following year, so
        // 365 days later is 2027-03-15, the last day accepted; the 16th is one too many.
        QTest::newRow("365 days ahead") << QDate(2026, 3, 1) << QDate(2027, 3, 15) << true;
        QTest::newRow("366 days ahead") << QDate(2026, 3, 1) << QDate(2027, 3, 16) << false;
    }
    void pickerBounds() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, accepted);
        QCOMPARE(acceptsReportPeriod(first, last, DateTime::local(2026, 3, 15, 12, 0)), accepted);
    }

    void pages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Pages count from 0 while the text counts rows from 1. 25 rows by 10 need 3 pages, and
        // page 0 starts at index 0, shown as 1–10.
        QTest::newRow("first of three") << 25 << 0 << 10 << 3 << 0 << 10 << QStringLiteral("1–10 de 25");
        QTest::newRow("last, short") << 25 << 2 << 10 << 3 << 20 << 5 << QStringLiteral("21–25 de 25");
        // Page 7 does not exist, so it falls back to the last one, index 2: it starts at 2 × 10 =
        // 20 and holds 25 - 20 = 5 rows.
        QTest::newRow("past the end moves back")
            << 25 << 7 << 10 << 3 << 20 << 5 << QStringLiteral("21–25 de 25");
        QTest::newRow("one page of 25") << 25 << 0 << 25 << 1 << 0 << 25 << QStringLiteral("1–25 de 25");
        // No rows still make one page, not zero, and the text drops the range.
        QTest::newRow("empty") << 0 << 0 << 10 << 1 << 0 << 0 << QStringLiteral("0 de 0");
        QTest::newRow("grouped count")
            << 1500 << 1 << 100 << 15 << 100 << 100 << QStringLiteral("101–200 de 1500");
    }
    void pages() {
        QFETCH(int, rows);
        QFETCH(int, page);
        QFETCH(int, perPage);
        const ReportPage shown = reportPage(rows, page, perPage);
        QTEST(shown.pageCount, "pageCount");
        // QTEST looks the column up with the type of the value passed, so these two are cast to
        // match the int columns.
        QTEST(int(shown.first), "first");
        QTEST(int(shown.count), "count");
        QTEST(shown.rangeText, "text");
    }

    void productionKindsOnlyWhilePreparing() {
        const auto kinds = [](const std::vector<ReportKindChoice>& choices) {
            QList<ReportKind> found;
            for (const ReportKindChoice& choice : choices)
                found.append(choice.kind);
            return found;
        };
        // The second argument is the kind on screen. Sales is not a production kind, so with
        // preparing off the list keeps its nine kinds, all enabled.
        const auto without = reportKindChoices(false, ReportKind::sales);
        QCOMPARE(without.size(), std::size_t(9));
        QCOMPARE(without.front().kind, ReportKind::overview);
        QCOMPARE(without.front().label, QStringLiteral("Panorama general"));
        QVERIFY(!kinds(without).contains(ReportKind::production));
        QVERIFY(std::ranges::all_of(without, &ReportKindChoice::enabled));

        const auto with = reportKindChoices(true, ReportKind::sales);
        // Preparing adds three production kinds to the nine.
        QCOMPARE(with.size(), std::size_t(12));
        QCOMPARE(with.back().label, QStringLiteral("Capacidad de preparación"));

        // Switched off while a production kind is on screen: it stays listed, disabled.
        const auto shownOff = reportKindChoices(false, ReportKind::productionConsumption);
        // Nine kinds plus the one on screen; the other two production kinds stay out.
        QCOMPARE(shownOff.size(), std::size_t(10));
        QCOMPARE(shownOff.back().kind, ReportKind::productionConsumption);
        QVERIFY(!shownOff.back().enabled);
    }

    void categoryFiltersThreeKinds() {
        QList<ReportKind> filtered;
        // Walks the enum by number, which relies on consecutive values with productionCapacity
        // last. A kind added after it would not be visited. The matches are gathered in enum
        // order, so the expected list must follow that order too.
        for (int k = 0; k <= int(ReportKind::productionCapacity); ++k) {
            if (filtersByCategory(ReportKind(k)))
                filtered.append(ReportKind(k));
        }
        QCOMPARE(filtered, (QList<ReportKind>{ReportKind::sales, ReportKind::purchases, ReportKind::kardex}));
    }

    void layoutsHoldEveryKey_data() {
        QTest::addColumn<ReportKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("numeric");
        // The overview has no table, so its layout has neither title nor columns.
        QTest::newRow("overview") << ReportKind::overview << QString() << QStringList() << QStringList();
        QTest::newRow("sales") << ReportKind::sales << "Ventas"
                               << QStringList{"date",     "folio", "item", "category", "customer", "cashier",
                                              "currency", "qty",   "unit", "amount",   "status"}
                               << QStringList{"qty", "unit", "amount"};
        QTest::newRow("kardex") << ReportKind::kardex << "Kardex de inventario"
                                << QStringList{"date",      "type",     "item", "category",
                                               "warehouse", "location", "lot",  "serial",
                                               "reference", "in",       "out"}
                                << QStringList{"in", "out"};
        QTest::newRow("capacity") << ReportKind::productionCapacity << "Capacidad de preparación"
                                  << QStringList{"item", "qty", "category", "status"} << QStringList{"qty"};
    }
    void layoutsHoldEveryKey() {
        QFETCH(ReportKind, kind);
        const ReportLayout& layout = reportLayout(kind);
        QStringList keys;
        QStringList numeric;
        // The keys are gathered in layout order, so moving a column fails the comparison just as
        // removing one does.
        for (const ReportColumn& column : layout.columns) {
            keys.append(column.key);
            if (column.numeric)
                numeric.append(column.key);
        }
        QTEST(layout.title, "title");
        QTEST(keys, "keys");
        QTEST(numeric, "numeric");
    }

    void kardexKeepsItsQuantityOutOfTheColumns() {
        const ReportLayout& kardex = reportLayout(ReportKind::kardex);
        // Kardex shows 11 columns, but its rows carry a twelfth cell for "qty", at index 11 right
        // after them. An unknown key gives -1.
        QCOMPARE(kardex.cellCount(), 12);
        QCOMPARE(kardex.cellOf("qty"), 11);
        QCOMPARE(kardex.cellOf("nothing"), -1);
    }

    void lastVisibleColumnStaysTicked() {
        const auto columns = reportLayout(ReportKind::lowStock).columns;
        ReportColumnChoice choice(columns, {});
        // Hides the columns from first to last. The final request is refused because nothing else
        // would be left, so one column fewer than the total ends up hidden.
        for (const ReportColumn& column : columns)
            choice.setShown(column.key, false);
        QCOMPARE(choice.hidden().size(), qsizetype(columns.size() - 1));
        // setShown returns whether the column is shown after the call, not whether the request was
        // met. Hiding the sole visible column therefore gives true; once the first column is back,
        // the same request succeeds and gives false.
        QVERIFY(choice.setShown(columns.back().key, false));
        QVERIFY(choice.setShown(columns.front().key, true));
        QVERIFY(!choice.setShown(columns.back().key, false));
        QVERIFY(choice.isShown(columns.front().key));
        // A key the report does not have is never hidden.
        QVERIFY(choice.setShown("nothing", false));
    }

    void cancelledChoiceKeepsTheSetsPerKind() {
        HiddenReportColumns hidden;
        hidden.set(ReportKind::sales, {"cashier"});
        {
            // The choice starts from the stored set and changes its own state. Nothing is handed
            // back through hidden.set, so dropping it at the end of the block is what cancelling
            // amounts to.
            ReportColumnChoice cancelled(reportLayout(ReportKind::sales).columns,
                                         hidden.of(ReportKind::sales));
            cancelled.setShown("cashier", true);
            cancelled.setShown("folio", false);
        }
        QCOMPARE(hidden.of(ReportKind::sales), QSet<QString>{"cashier"});
        QVERIFY(hidden.of(ReportKind::purchases).isEmpty());
        const auto salesShown =
            visibleColumns(reportLayout(ReportKind::sales).columns, hidden.of(ReportKind::sales));
        // Sales has 11 columns, less the hidden cashier.
        QCOMPARE(salesShown.size(), std::size_t(10));
        QVERIFY(std::ranges::none_of(salesShown, [](const ReportColumn& c) { return c.key == "cashier"; }));
        // The same key of another kind stays visible there.
        QCOMPARE(
            visibleColumns(reportLayout(ReportKind::kardex).columns, hidden.of(ReportKind::kardex)).size(),
            std::size_t(11));
    }

    void slugs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug");
        QTest::newRow("kind name") << "purchaseOrders"
                                   << "purchaseOrders";
        // A run of other characters such as " / " becomes a single hyphen, and runs at either end
        // disappear. Letter case is kept.
        QTest::newRow("runs and ends") << "  Ventas / Marzo (2026) "
                                       << "Ventas-Marzo-2026";
        // The accented capital counts as a separator, and as it stands first it is dropped without
        // leaving a hyphen.
        QTest::newRow("accents are not letters") << "Órdenes"
                                                 << "rdenes";
        // The result can be empty, which whoever builds a name from it has to expect.
        QTest::newRow("nothing left") << "—"
                                      << "";
    }
    void slugs() {
        QFETCH(QString, text);
        QTEST(reportSlug(text), "slug");
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file, and
// its generated code needs to see that definition.
VELTO_TEST(TestReportValues)
#include "tst_report_values.moc"
