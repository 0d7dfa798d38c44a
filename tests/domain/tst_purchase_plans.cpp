/*
 * Checks purchase plans from stored map to order groups, and the builder that makes plans and
 * lines from catalog items. The reader tests separate three outcomes: a default for a missing
 * value, a lenient skip or conversion, and an exception for a wrong type. The plan tests then
 * cover grouping by supplier and currency, the peso total and the conditions for confirming. The
 * builder tests feed an article's supplier prices through a lookup to see which supplier a line
 * takes. Time and ids are passed in or pinned where a test asserts them, so those results do not
 * depend on the run.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "domain/purchases/purchase_plan_builder.h"
#include "support/map_fixtures.h"
#include "support/reading_times.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;
using test::readingTime;


namespace {

// The three full maps nest: this option sits in fullPlanLine, which sits in fullPlan. A key added
// to the written form of any of them has to be added here too, or the round trip fails.
const Map fullOption{{"supplierId", "s1"},
                     {"supplierName", "Ferretera"},
                     {"unitCost", 9.5},
                     {"currency", "usd"},
                     {"preferred", true}};

// Suggested and final quantity differ (17 and 24), so swapping them would show. needsCost is true
// although unitCost is 9.5, which proves that the reader keeps the stored flag instead of working
// it out from the cost.
const Map fullPlanLine{{"id", "pl_1"},
                       {"itemId", "A"},
                       {"name", "Tornillo"},
                       {"imageUrl", "https://example.mx/a.png"},
                       {"stockActual", 3.0},
                       {"suggestedQty", 17.0},
                       {"qty", 24.0},
                       {"supplierId", "s1"},
                       {"supplierName", "Ferretera"},
                       {"unitCost", 9.5},
                       {"currency", "usd"},
                       {"supplierOptions", List{fullOption}},
                       {"needsCost", true}};

// Also serves as the reference list of keys for a plan read from nothing but an id. Its source and
// status differ from the defaults "manual" and draft, so a reader that ignored those keys would be
// caught.
const Map fullPlan{{"id", "plan_rec1"},
                   {"createdAt", "2025-09-05T14:30:00.000"},
                   {"updatedAt", "2025-09-05T15:00:00.000"},
                   {"lines", List{fullPlanLine}},
                   {"source", "velto_brain"},
                   {"recommendationId", "rec1"},
                   {"confirmedAt", "2025-09-05T15:00:00.000"},
                   {"status", "confirmed"},
                   {"createdOrderIds", quarnel::makeList("po_1", "po_2")},
                   {"createdByUserId", "u1"},
                   {"idempotencyKey", "rec_rec1"}};

// Passing std::nullopt as unitCost makes a line whose cost is unknown, which is not the same as a
// cost of 0.
PurchasePlanLine lineFor(const QString& supplierId, const QString& supplierName, MoneyCurrency currency,
                         std::optional<double> unitCost = 10, double qty = 1) {
    PurchasePlanLine line;
    // The id joins name and quantity, such as "b1" for supplier "b" and quantity 1, so lines of
    // one plan get different ids as long as name or quantity differs.
    line.id = supplierName + QString::number(qty);
    line.supplierId = supplierId;
    line.supplierName = supplierName;
    line.currency = currency;
    line.unitCost = unitCost;
    line.qty = qty;
    return line;
}

// Has a cost but no supplier, so a test can show that such a line stays out of the groups and adds
// nothing to the total.
PurchasePlanLine lineWithoutSupplier() {
    PurchasePlanLine line;
    line.unitCost = 50;
    return line;
}

PurchasePlan planOf(std::vector<PurchasePlanLine> lines,
                    PurchasePlanStatus status = PurchasePlanStatus::draft) {
    PurchasePlan plan("plan_1", DateTime::local(2025, 9, 5), std::move(lines), "manual");
    // The status is set after construction because the constructor call takes only id, date, lines
    // and source.
    plan.status = status;
    return plan;
}

Supplier supplierNamed(const QString& id, const QString& name, bool active = true) {
    Supplier supplier;
    supplier.id = id;
    supplier.name = name;
    supplier.active = active;
    return supplier;
}

// Carries a supplier id but no supplier name, so a name on a built line or option has to come from
// the lookup.
ItemSupplierPrice offer(const QString& supplierId, double price, bool preferred = false,
                        MoneyCurrency currency = MoneyCurrency::mxn) {
    ItemSupplierPrice entry;
    entry.supplierId = supplierId;
    entry.purchasePrice = price;
    entry.preferred = preferred;
    entry.currency = currency;
    return entry;
}

CatalogItem articleWith(std::vector<ItemSupplierPrice> prices) {
    CatalogItem item("A", "TOR-1", "Tornillo", ItemKind::product, 10, BusinessKind::retail);
    item.imageUrl = "https://example.mx/t.png";
    item.supplierPrices = std::move(prices);
    return item;
}

// Inactive suppliers are returned like any other, so leaving them out is up to the builder. An
// unknown id gives std::nullopt.
SupplierLookup lookupOf(const std::vector<Supplier>& suppliers) {
    // The vector is captured by value because callers pass a temporary list that is gone by the
    // time the builder calls the lookup.
    return [suppliers](const QString& id) -> std::optional<Supplier> {
        for (const Supplier& supplier : suppliers) {
            if (supplier.id == id)
                return supplier;
        }
        return std::nullopt;
    };
}

} // namespace

class TestPurchasePlans : public QObject {
    Q_OBJECT

private slots:
    void fullDocumentsRoundTrip() {
        const Map plan = PurchasePlan::fromMap(fullPlan, readingTime).toMap();
        // Keys are compared before the whole maps, so a missing or extra key is reported as such
        // and not just as two unequal maps.
        QCOMPARE(keysOf(plan), keysOf(fullPlan));
        QVERIFY(plan == fullPlan);
        // The map has its own id "pl_1", so the fallback id must go unused; if it won, the
        // comparison below would fail.
        const Map line = PurchasePlanLine::fromMap(fullPlanLine, QStringLiteral("pl_fallback")).toMap();
        QCOMPARE(keysOf(line), keysOf(fullPlanLine));
        QVERIFY(line == fullPlanLine);
    }

    void planWithOnlyIdReadsDefaults() {
        const PurchasePlan plan = PurchasePlan::fromMap(Map{{"id", "plan_x"}}, readingTime);
        // With no dates stored, both take the reading time that the caller passes in, so the
        // reader needs no clock here.
        QCOMPARE(plan.createdAt, readingTime);
        QCOMPARE(plan.updatedAt, readingTime);
        QVERIFY(plan.lines.empty());
        QCOMPARE(plan.source, QStringLiteral("manual"));
        QCOMPARE(plan.status, PurchasePlanStatus::draft);
        QVERIFY(plan.createdOrderIds.isEmpty());
        QVERIFY(!plan.confirmedAt && !plan.idempotencyKey && !plan.recommendationId && !plan.createdByUserId);
        const Map written = plan.toMap();
        // Absent optional fields still have their keys in the written map, so a plan read from a
        // bare id writes the same keys as a full one.
        QCOMPARE(keysOf(written), keysOf(fullPlan));
        QCOMPARE(written.value(u"createdOrderIds"), Value(List{}));
    }

    // A recognised status wins. Without one, the mere presence of a non-null confirmedAt makes the
    // plan confirmed, even when its text cannot be read as a date; otherwise the plan is a draft.
    void planStatusFallsBack_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<PurchasePlanStatus>("status");
        QTest::addColumn<bool>("hasConfirmedAt");
        const Map bare{{"id", "p"}, {"createdAt", "2025-09-05T14:30:00.000"}};
        // "ayer" is no date, so the plan ends up confirmed with an empty confirmedAt. Code that
        // uses the instant must not infer that it is there from the status.
        QTest::newRow("unreadable confirmedAt, no status")
            << with(bare, "confirmedAt", "ayer") << PurchasePlanStatus::confirmed << false;
        QTest::newRow("confirmedAt, no status")
            << with(bare, "confirmedAt", "2025-09-06T00:00:00.000") << PurchasePlanStatus::confirmed << true;
        QTest::newRow("unknown status, no confirmedAt")
            << with(bare, "status", "approved") << PurchasePlanStatus::draft << false;
        QTest::newRow("unknown status with confirmedAt")
            << with(with(bare, "status", "approved"), "confirmedAt", "x") << PurchasePlanStatus::confirmed
            << false;
        QTest::newRow("stated status wins")
            << with(with(bare, "status", "cancelled"), "confirmedAt", "2025-09-06T00:00:00.000")
            << PurchasePlanStatus::cancelled << true;
        // A key that is present but null counts as absent; testing only for the key would turn
        // this draft into a confirmed plan.
        QTest::newRow("null confirmedAt")
            << with(bare, "confirmedAt", Value()) << PurchasePlanStatus::draft << false;
    }
    void planStatusFallsBack() {
        QFETCH(Map, stored);
        QFETCH(PurchasePlanStatus, status);
        QFETCH(bool, hasConfirmedAt);
        const PurchasePlan plan = PurchasePlan::fromMap(stored, readingTime);
        QCOMPARE(plan.status, status);
        QCOMPARE(plan.confirmedAt.has_value(), hasConfirmedAt);
    }

    void planListsAreLenient() {
        // In lines, elements that are not maps are dropped, so the number 3 and "x" vanish and one
        // line is left. In createdOrderIds, the number 5 is kept and turned into the text "5".
        const Map stored{{"id", "p"},
                         {"lines", quarnel::makeList(Map{{"itemId", "A"}}, 3, "x")},
                         {"createdOrderIds", quarnel::makeList(5, "po_2")}};
        const PurchasePlan plan = PurchasePlan::fromMap(stored, readingTime);
        QCOMPARE(plan.lines.size(), size_t(1));
        QCOMPARE(plan.lines.front().itemId, QStringLiteral("A"));
        QCOMPARE(plan.createdOrderIds, (QStringList{"5", "po_2"}));
        QCOMPARE(plan.toMap().value(u"createdOrderIds"), Value(quarnel::makeList("5", "po_2")));

        // A value that is not a list at all gives an empty list, even when it would be a valid
        // single element.
        QVERIFY(PurchasePlan::fromMap(Map{{"id", "p"}, {"lines", Map{{"itemId", "A"}}}}, readingTime)
                    .lines.empty());
        QVERIFY(PurchasePlan::fromMap(Map{{"id", "p"}, {"createdOrderIds", "po_1"}}, readingTime)
                    .createdOrderIds.isEmpty());
        // A numeric updatedAt is not refused, unlike a numeric createdAt: it falls back to
        // createdAt, here midnight of 5 September, and not to the reading time.
        QCOMPARE(
            PurchasePlan::fromMap(
                Map{{"id", "p"}, {"updatedAt", 5}, {"createdAt", "2025-09-05T00:00:00.000"}}, readingTime)
                .updatedAt,
            DateTime::local(2025, 9, 5));
    }

    // Lines without an id get one made from the plan id and their position, so a plan stored that
    // way can be read again and its lines still matched by id. A random id would differ at each
    // reading.
    void linesWithoutIdReadTheSameIdsEveryTime() {
        // createdAt is given because the two readings use times three days apart; without it the
        // default date would differ and hide what is tested.
        const Map stored{
            {"id", "plan_9"},
            {"createdAt", "2025-09-05T00:00:00.000"},
            {"lines", quarnel::makeList(Map{{"itemId", "A"}}, "x", Map{{"id", "pl_b"}, {"itemId", "B"}},
                                        Map{{"itemId", "C"}})}};
        const PurchasePlan first = PurchasePlan::fromMap(stored, readingTime);
        const PurchasePlan second = PurchasePlan::fromMap(stored, readingTime.addDays(3));
        QCOMPARE(first.toMap(), second.toMap());
        QStringList ids;
        for (const PurchasePlanLine& line : first.lines)
            ids.append(line.id);
        // Positions start at 1 and count the lines that were kept. "x" is dropped first, so A, B
        // and C are 1, 2 and 3, and C gets "plan_9_3" although it is the fourth stored element. B
        // keeps its own id but still uses up position 2.
        QCOMPARE(ids, (QStringList{"plan_9_1", "pl_b", "plan_9_3"}));
    }

    // Each row has one fault, so the exception can only come from that key. The id is the one
    // field whose absence alone is refused.
    void planReaderRefusesWrongTypes_data() {
        QTest::addColumn<Map>("stored");
        const Map bare{{"id", "p"}};
        QTest::newRow("no id") << Map{{"source", "manual"}};
        QTest::newRow("numeric id") << Map{{"id", 5}};
        QTest::newRow("numeric createdAt") << with(bare, "createdAt", 20250905);
        QTest::newRow("numeric source") << with(bare, "source", 1);
        QTest::newRow("numeric recommendationId") << with(bare, "recommendationId", 1);
        QTest::newRow("numeric confirmedAt") << with(bare, "confirmedAt", 1);
        QTest::newRow("numeric status") << with(bare, "status", 2);
        QTest::newRow("numeric createdByUserId") << with(bare, "createdByUserId", 1);
        QTest::newRow("boolean idempotencyKey") << with(bare, "idempotencyKey", true);
        // Leniency stops at the element type: a line that is not a map is skipped, but a map with
        // a badly typed field makes the whole plan fail. The next row shows the same one level
        // deeper, inside a supplier option.
        QTest::newRow("line with text qty") << with(bare, "lines", List{Map{{"qty", "2"}}});
        QTest::newRow("option with text cost")
            << with(bare, "lines", List{Map{{"supplierOptions", List{Map{{"unitCost", "2"}}}}}});
    }
    void planReaderRefusesWrongTypes() {
        QFETCH(Map, stored);
        QVERIFY_THROWS_EXCEPTION(Error, PurchasePlan::fromMap(stored, readingTime));
    }

    void emptyLineReadsDefaults() {
        const PurchasePlanLine line = PurchasePlanLine::fromMap(Map{}, QStringLiteral("pl_fallback"));
        QCOMPARE(line.id, QStringLiteral("pl_fallback"));
        QCOMPARE(line.itemId, QString());
        QCOMPARE(line.name, QStringLiteral("Artículo"));
        QCOMPARE(line.stockActual, 0.0);
        // Quantities default to 1, while the stock defaults to 0.
        QCOMPARE(line.suggestedQty, 1.0);
        QCOMPARE(line.qty, 1.0);
        QVERIFY(!line.supplierId && !line.supplierName && !line.unitCost && !line.imageUrl);
        QCOMPARE(line.currency, MoneyCurrency::mxn);
        QVERIFY(line.supplierOptions.empty());
        // Reading does not derive this flag: the line has no cost and still reads false. The
        // builder, by contrast, sets it when it finds no usable cost.
        QVERIFY(!line.needsCost);

        // Currency codes match by exact case: "USD" is not recognised and becomes mxn without an
        // error, while "usd" is read as dollars.
        const PurchaseSupplierOption option = PurchaseSupplierOption::fromMap(Map{{"currency", "USD"}});
        QCOMPARE(option.supplierId, QString());
        QCOMPARE(option.supplierName, QStringLiteral("Proveedor"));
        QCOMPARE(option.unitCost, 0.0);
        QCOMPARE(option.currency, MoneyCurrency::mxn);
        QVERIFY(!option.preferred);
        // Only a real boolean sets the flag; the text "true" reads as false and does not throw.
        QVERIFY(!PurchaseSupplierOption::fromMap(Map{{"preferred", "true"}}).preferred);
    }

    // Both id and name must be present and not empty. Nothing is trimmed, so a name of one space
    // passes.
    void hasSupplier_data() {
        QTest::addColumn<std::optional<QString>>("supplierId");
        QTest::addColumn<std::optional<QString>>("supplierName");
        QTest::addColumn<bool>("hasSupplier");
        using Text = std::optional<QString>;
        // Text(...) gives the cells the exact type of the column, std::optional<QString>, which a
        // bare string literal would not have.
        QTest::newRow("both") << Text("s1") << Text("Ferretera") << true;
        QTest::newRow("empty id") << Text("") << Text("Ferretera") << false;
        QTest::newRow("no id") << Text() << Text("Ferretera") << false;
        QTest::newRow("empty name") << Text("s1") << Text("") << false;
        QTest::newRow("no name") << Text("s1") << Text() << false;
        QTest::newRow("name of one space") << Text("s1") << Text(" ") << true;
    }
    void hasSupplier() {
        QFETCH(std::optional<QString>, supplierId);
        QFETCH(std::optional<QString>, supplierName);
        QFETCH(bool, hasSupplier);
        PurchasePlanLine line;
        line.supplierId = supplierId;
        line.supplierName = supplierName;
        QCOMPARE(line.hasSupplier(), hasSupplier);
    }

    void groupsBySupplierAndCurrency() {
        // The five lines form three groups. Both "s" lines in pesos share one group despite their
        // different names, the "s" line in dollars gets its own, and the line without a supplier
        // joins none.
        const PurchasePlan plan =
            planOf({lineFor("s", "b", MoneyCurrency::mxn, 10, 1), lineFor("a", "A", MoneyCurrency::mxn, 5, 2),
                    lineWithoutSupplier(), lineFor("s", "b", MoneyCurrency::usd, 3, 4),
                    lineFor("s", "b renamed", MoneyCurrency::mxn, std::nullopt, 8)});
        const std::vector<PurchaseOrderGroup> groups = plan.groups();
        QCOMPARE(groups.size(), size_t(3));
        // Upper-case names sort before lower-case ones; equal names keep the order of their first lines.
        QCOMPARE(groups[0].key(), QStringLiteral("a|mxn"));
        QCOMPARE(groups[1].key(), QStringLiteral("s|mxn"));
        QCOMPARE(groups[2].key(), QStringLiteral("s|usd"));
        // A group takes the name of its first line, so the later "b renamed" changes neither the
        // group's name nor its place in the order.
        QCOMPARE(groups[1].supplierName, QStringLiteral("b"));
        QCOMPARE(groups[1].lines.size(), size_t(2));
        QCOMPARE(groups[1].lines[1].supplierName, std::optional<QString>("b renamed"));
        // 10 × 1 from the first line; the second has quantity 8 but no cost and adds nothing.
        QCOMPARE(groups[1].total(), 10.0);
        QCOMPARE(groups[0].total(), 10.0);
        QCOMPARE(groups[2].currency, MoneyCurrency::usd);
        QCOMPARE(plan.pendingSupplierLines().size(), size_t(1));
        QVERIFY(!plan.pendingSupplierLines().front().hasSupplier());
    }

    void estimatesThePesoTotal() {
        const PurchasePlan plan =
            planOf({lineFor("m", "Mex", MoneyCurrency::mxn, 25, 4),
                    lineFor("u", "Usa", MoneyCurrency::usd, 5, 2), lineWithoutSupplier()});
        // 25 × 4 = 100 pesos plus 5 × 2 = 10 dollars at 17.5 = 175 gives 275. The line without a
        // supplier adds nothing, though it has a cost of 50.
        QCOMPARE(plan.estimatedTotalMxn(17.5), 275.0);
        QCOMPARE(planOf({}).estimatedTotalMxn(17.5), 0.0);
    }

    // Confirming needs a draft or confirming status, at least one line, and a supplier and a
    // quantity above zero on the lines.
    void canConfirm_data() {
        QTest::addColumn<std::vector<PurchasePlanLine>>("lines");
        QTest::addColumn<PurchasePlanStatus>("status");
        QTest::addColumn<bool>("canConfirm");
        // One cost is missing and the other is 0, so these lines also prove that costs do not hold
        // back a confirmation.
        const std::vector<PurchasePlanLine> ready{lineFor("s", "S", MoneyCurrency::mxn, std::nullopt, 2),
                                                  lineFor("t", "T", MoneyCurrency::usd, 0, 1)};
        QTest::newRow("draft ready, costs missing") << ready << PurchasePlanStatus::draft << true;
        QTest::newRow("confirming ready") << ready << PurchasePlanStatus::confirming << true;
        QTest::newRow("confirmed") << ready << PurchasePlanStatus::confirmed << false;
        QTest::newRow("cancelled") << ready << PurchasePlanStatus::cancelled << false;
        QTest::newRow("no lines") << std::vector<PurchasePlanLine>() << PurchasePlanStatus::draft << false;
        QTest::newRow("quantity 0") << std::vector{lineFor("s", "S", MoneyCurrency::mxn, 10, 0)}
                                    << PurchasePlanStatus::draft << false;
        // The first line is ready on its own; a single line without a supplier is enough to block
        // the plan.
        QTest::newRow("a line without supplier")
            << std::vector{ready.front(), lineWithoutSupplier()} << PurchasePlanStatus::draft << false;
    }
    void canConfirm() {
        QFETCH(std::vector<PurchasePlanLine>, lines);
        QFETCH(PurchasePlanStatus, status);
        QFETCH(bool, canConfirm);
        QCOMPARE(planOf(lines, status).canConfirm(), canConfirm);
    }

    // Offers from unknown or inactive suppliers are dropped, the rest are sorted with preferred
    // ones first and then by name, and the first one is chosen. The offered column lists the names
    // in that order.
    void lineFromItemChoosesSupplier_data() {
        QTest::addColumn<std::vector<ItemSupplierPrice>>("prices");
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("needsCost");
        using Text = std::optional<QString>;
        QTest::newRow("only an inactive supplier")
            << std::vector{offer("off", 10, true)} << Text() << QStringList() << true;
        QTest::newRow("unknown supplier")
            << std::vector{offer("ghost", 10)} << Text() << QStringList() << true;
        QTest::newRow("no prices") << std::vector<ItemSupplierPrice>() << Text() << QStringList() << true;
        // Zeta is listed first and is cheaper (10 against 12), yet Alfa is chosen: without a
        // preferred offer the name decides, not the price or the stored order.
        QTest::newRow("two non-preferred by name") << std::vector{offer("z", 10), offer("a", 12)} << Text("a")
                                                   << QStringList{"Alfa", "Zeta"} << false;
        QTest::newRow("preferred first") << std::vector{offer("a", 12), offer("z", 10, true)} << Text("z")
                                         << QStringList{"Zeta", "Alfa"} << false;
        // A price of 0 does not rule the supplier out. It is still chosen, but the line is marked
        // as needing a cost.
        QTest::newRow("chosen price of 0")
            << std::vector{offer("a", 0)} << Text("a") << QStringList{"Alfa"} << true;
        // Names compare by character code, where "M" comes before "b"; a comparison that ignored
        // case would put beta first and choose it.
        QTest::newRow("upper case before lower case")
            << std::vector{offer("b", 1), offer("m", 1)} << Text("m") << QStringList{"Mostrador", "beta"}
            << false;
        QTest::newRow("inactive left out")
            << std::vector{offer("off", 1, true), offer("z", 3)} << Text("z") << QStringList{"Zeta"} << false;
    }
    void lineFromItemChoosesSupplier() {
        QFETCH(std::vector<ItemSupplierPrice>, prices);
        QFETCH(std::optional<QString>, chosen);
        QFETCH(QStringList, offered);
        QFETCH(bool, needsCost);
        // "off" is known but inactive and "ghost" is not listed at all, so the rows can tell the
        // two reasons for dropping an offer apart.
        const SupplierLookup suppliers =
            lookupOf({supplierNamed("a", "Alfa"), supplierNamed("z", "Zeta"), supplierNamed("b", "beta"),
                      supplierNamed("m", "Mostrador"), supplierNamed("off", "Apagado", false)});
        // Pins the generated part of the id, which lets the test expect exactly "pl_uuid".
        const ScopedIdSource ids([] { return QStringLiteral("uuid"); });
        const PurchasePlanLine line =
            PurchasePlanBuilder::lineFromItem(articleWith(prices), suppliers, 3, 17.5);

        QCOMPARE(line.id, QStringLiteral("pl_uuid"));
        QCOMPARE(line.itemId, QStringLiteral("A"));
        QCOMPARE(line.name, QStringLiteral("Tornillo"));
        QCOMPARE(line.imageUrl, std::optional<QString>("https://example.mx/t.png"));
        QCOMPARE(line.stockActual, 3.0);
        // The suggested quantity is also the starting quantity, so 17.5 must appear in both
        // fields, with its fraction kept.
        QCOMPARE(line.suggestedQty, 17.5);
        QCOMPARE(line.qty, 17.5);
        QCOMPARE(line.supplierId, chosen);
        QCOMPARE(line.needsCost, needsCost);
        QStringList names;
        for (const PurchaseSupplierOption& option : line.supplierOptions)
            names.append(option.supplierName);
        QCOMPARE(names, offered);
        // Without a choice the supplier fields stay empty and the currency is mxn. The test
        // returns here because the checks below read the value of chosen.
        if (!chosen) {
            QVERIFY(!line.supplierName && !line.unitCost);
            QCOMPARE(line.currency, MoneyCurrency::mxn);
            return;
        }
        // A row's chosen id is one of its own prices, which the dereference relies on.
        const ItemSupplierPrice& price = *std::find_if(
            prices.begin(), prices.end(), [&](const auto& p) { return p.supplierId == *chosen; });
        QCOMPARE(line.unitCost, std::optional(price.purchasePrice));
        // The chosen supplier is the first option, so the line and its option list must agree on
        // the name.
        QCOMPARE(line.supplierName, std::optional(line.supplierOptions.front().supplierName));
    }

    void lineFromItemTakesCurrentNamesAndCurrency() {
        const PurchasePlanLine line =
            PurchasePlanBuilder::lineFromItem(articleWith({offer("a", 8.25, true, MoneyCurrency::usd)}),
                                              lookupOf({supplierNamed("a", "Alfa Nuevo")}), 0, 2);
        // The name comes from the supplier record at the time the line is built, since the price
        // entry made by offer() sets none.
        QCOMPARE(line.supplierName, std::optional<QString>("Alfa Nuevo"));
        QCOMPARE(line.currency, MoneyCurrency::usd);
        QCOMPARE(line.supplierOptions.front().currency, MoneyCurrency::usd);
        QVERIFY(line.supplierOptions.front().preferred);
        QCOMPARE(line.supplierOptions.front().unitCost, 8.25);
    }

    void fromItemsMakesAnEmptyDraft() {
        const DateTime fixed = DateTime::local(2025, 9, 5, 9, 0);
        const ScopedNow clock(fixed);
        // Declared before the id source because the lambda holds a reference to it and counts it
        // up at each call.
        int next = 0;
        const ScopedIdSource ids([&next] { return QStringLiteral("id%1").arg(++next); });
        const PurchasePlan plan = PurchasePlanBuilder::fromItems();
        // The plan id is drawn before the idempotency key, so they get id1 and id2. Swapping the
        // two draws in the builder would break both checks; the key is a separate id and not a
        // copy of the plan's.
        QCOMPARE(plan.id, QStringLiteral("plan_id1"));
        QCOMPARE(plan.idempotencyKey, std::optional<QString>("plan_id2"));
        QCOMPARE(plan.createdAt, fixed);
        QCOMPARE(plan.updatedAt, fixed);
        QVERIFY(plan.lines.empty());
        QCOMPARE(plan.source, QStringLiteral("manual"));
        QCOMPARE(plan.status, PurchasePlanStatus::draft);
        QVERIFY(!plan.recommendationId && !plan.confirmedAt && !plan.createdByUserId);
        QVERIFY(plan.createdOrderIds.isEmpty());
    }
};

VELTO_TEST(TestPurchasePlans)
#include "tst_purchase_plans.moc"
