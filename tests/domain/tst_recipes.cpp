/*
 * Checks how recipes and production batches are read from stored maps, written back and priced.
 * Two complete documents, fullRecipe and fullBatch, serve as the base: they must survive a read
 * and a write unchanged, their keys are the set that sparse documents must also write, and most
 * bad documents are one of them with a single key spoiled. Each read is handed the same
 * readingTime, which stands in when a creation date is missing or unreadable. The cost tests read
 * fullRecipe too, then give the recipe a function that prices one line, so the expected sums
 * follow from its two lines.
 */
#include "core/clock.h"
#include "domain/models/production/production_batch.h"
#include "domain/models/production/recipe.h"
#include "domain/units/recipe_units.h"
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

// Besides being the first line of fullRecipe, this map is the one good entry in a list of bad
// ones, and the map given where a list is expected.
const Map flourLine{{"itemId", "harina"}, {"name", "Harina"}, {"qty", 0.5}, {"unit", "kg"}};

// Version 3, active false and yield 12 differ from the defaults 1, true and 1, so a reader that
// ignored one of these keys would fail the round trip.
const Map fullRecipe{
    {"id", "rcp_1"},
    {"finishedItemId", "pan"},
    {"version", 3},
    {"active", false},
    {"expectedYield", 12.0},
    {"yieldUnit", "pza"},
    {"lines", List{flourLine, Map{{"itemId", "bolsa"}, {"name", "Bolsa"}, {"qty", 1.0}, {"unit", "pza"}}}},
    {"fixedOverheadCost", 20.0},
    {"ingredientPercentOverhead", 10.0},
    {"createdAt", "2025-09-05T14:30:00.000"},
    {"createdByUserId", "u1"},
    {"createdByUserName", "Ana"},
    {"notes", "horno 180"},
    {"supersedesRecipeId", "rcp_0"}};

const Map fullConsumption{{"itemId", "harina"}, {"name", "Harina"}, {"qty", 1.5},       {"unit", "kg"},
                          {"unitCost", 18.5},   {"lotId", "lot1"},  {"lotCode", "H-01"}};

// The costs agree with each other: 1.5 kg × 18.5 = 27.75 of ingredients, 10 percent of that is
// 2.775, and with the fixed 20 the batch costs 50.525, which over 35 made is 1.44 each. The status
// differs from the default, applied, so losing it would show.
const Map fullBatch{{"id", "prd_1"},
                    {"recipeId", "rcp_1"},
                    {"recipeVersion", 3},
                    {"finishedItemId", "pan"},
                    {"finishedItemName", "Pan"},
                    {"plannedQty", 36.0},
                    {"actualQty", 35.0},
                    {"warehouseId", "wh_main"},
                    {"warehouseName", "Bodega principal"},
                    {"locationId", "loc_main"},
                    {"locationName", "General"},
                    {"lotCode", "PAN-0905"},
                    {"expiresAt", "2025-09-08T00:00:00.000"},
                    {"ingredientCost", 27.75},
                    {"fixedOverheadCost", 20.0},
                    {"percentOverheadCost", 2.775},
                    {"unitCost", 1.44},
                    {"createdAt", "2025-09-05T14:30:00.000"},
                    {"userId", "u1"},
                    {"userName", "Ana"},
                    {"notes", "lote de la mañana"},
                    {"status", "pendingConflict"},
                    {"consumptions", List{fullConsumption}}};

// Ingredients priced per line unit, as the store's line cost would give them.
double priced(const QString& itemId, const QString& unit, double qty) {
    // The flour line of fullRecipe gives 0.5 × 180 = 90.
    if (itemId == "harina" && unit == "kg")
        return qty * 180;
    // The bag line gives 1 × 10 = 10, whatever unit it is asked in.
    if (itemId == "bolsa")
        return qty * 10;
    // A line asked with the wrong item or unit adds nothing, so the total drops below the 100 that
    // the cost test expects.
    return 0;
}

// Keeps the two lines of fullRecipe and sets the three numbers on the object after the read, so a
// zero or negative yield reaches the calculations directly.
Recipe recipeOf(double yield, double fixedOverhead, double percentOverhead) {
    Recipe recipe = Recipe::fromMap(fullRecipe, readingTime);
    recipe.expectedYield = yield;
    recipe.fixedOverheadCost = fixedOverhead;
    recipe.ingredientPercentOverhead = percentOverhead;
    return recipe;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot with the same name without that ending runs once per row.
class TestRecipes : public QObject {
    Q_OBJECT

private slots:
    // The keys are compared before the whole maps, so a key lost or added by toMap is reported
    // apart from a changed value.
    void fullDocumentsRoundTrip() {
        for (const auto& [stored, written] :
             {std::pair{fullRecipe, Recipe::fromMap(fullRecipe, readingTime).toMap()},
              std::pair{fullBatch, ProductionBatch::fromMap(fullBatch, readingTime).toMap()}}) {
            QCOMPARE(keysOf(written), keysOf(stored));
            QVERIFY(written == stored);
        }
    }

    void recipeReadsDefaults() {
        // Of the three list entries, the text and the null value are skipped without an error and
        // the map becomes a line, hence the size of 1 below.
        const Recipe recipe = Recipe::fromMap(
            Map{{"id", "r"}, {"lines", quarnel::makeList(flourLine, "x", Value())}}, readingTime);
        QCOMPARE(recipe.version, qint64(1));
        QVERIFY(recipe.active);
        QCOMPARE(recipe.expectedYield, 1.0);
        QCOMPARE(recipe.yieldUnit, QStringLiteral("pza"));
        QCOMPARE(recipe.finishedItemId, QString());
        QCOMPARE(recipe.lines.size(), size_t(1));
        // A missing creation date takes the time passed to the reader, and so does the text
        // "pronto", which is no date. A number there is refused instead, as
        // readersRefuseBadDocuments shows.
        QCOMPARE(recipe.createdAt, readingTime);
        QCOMPARE(Recipe::fromMap(Map{{"id", "r"}, {"createdAt", "pronto"}}, readingTime).createdAt,
                 readingTime);
        // A map in place of the list reads as a recipe with no lines, not as an error.
        QVERIFY(Recipe::fromMap(Map{{"id", "r"}, {"lines", flourLine}}, readingTime).lines.empty());
        // Writing gives the full set of keys even though this document had just two, so absent
        // values are written out too.
        QCOMPARE(keysOf(recipe.toMap()), keysOf(fullRecipe));

        // A fractional version is cut, not rounded: 2.7 becomes 2. The cut number is what toMap
        // writes, so the fraction is gone after one read and write.
        const Recipe truncated = Recipe::fromMap(Map{{"id", "r"}, {"version", 2.7}}, readingTime);
        QCOMPARE(truncated.version, qint64(2));
        QCOMPARE(truncated.toMap().value(u"version"), Value(2));

        // Unlike a recipe, a line may lack its id and is still read. Its unit is kept exactly as
        // stored, with spaces and capitals, so any tidying of units has to happen later than the
        // read.
        const RecipeLine line = RecipeLine::fromMap(Map{{"unit", " KG "}});
        QCOMPARE(line.itemId, QString());
        QCOMPARE(line.name, QStringLiteral("Insumo"));
        QCOMPARE(line.qty, 0.0);
        QCOMPARE(line.unit, QStringLiteral(" KG "));
        QCOMPARE(RecipeLine::fromMap(Map{}).unit, QStringLiteral("pza"));
    }

    // Each row has the id and at most one more key, so the defaults checked in the slot below hold
    // for all of them.
    void batchReadsDefaults_data() {
        QTest::addColumn<Map>("stored");
        QTest::addColumn<ProductionBatchStatus>("status");
        QTest::addColumn<bool>("hasExpiry");
        const Map bare{{"id", "prd"}};
        QTest::newRow("bare") << bare << ProductionBatchStatus::applied << false;
        // Status text that is not known reads as applied. A numeric status is refused, so the
        // leniency covers the wording but not the type.
        QTest::newRow("unknown status")
            << with(bare, "status", "done") << ProductionBatchStatus::applied << false;
        QTest::newRow("rejected") << with(bare, "status", "rejected") << ProductionBatchStatus::rejected
                                  << false;
        QTest::newRow("reversed") << with(bare, "status", "reversed") << ProductionBatchStatus::reversed
                                  << false;
        // An expiry that cannot be read leaves the batch without one. It does not fall back to the
        // reading time, which would make the batch expire at the moment it was read.
        QTest::newRow("unreadable expiry")
            << with(bare, "expiresAt", "la otra semana") << ProductionBatchStatus::applied << false;
        QTest::newRow("expiry") << with(bare, "expiresAt", "2025-09-08T00:00:00.000")
                                << ProductionBatchStatus::applied << true;
    }
    void batchReadsDefaults() {
        QFETCH(Map, stored);
        QFETCH(ProductionBatchStatus, status);
        QFETCH(bool, hasExpiry);
        const ProductionBatch batch = ProductionBatch::fromMap(stored, readingTime);
        QCOMPARE(batch.status, status);
        QCOMPARE(batch.expiresAt.has_value(), hasExpiry);
        QCOMPARE(batch.createdAt, readingTime);
        QCOMPARE(batch.recipeVersion, qint64(1));
        QCOMPARE(batch.finishedItemName, QStringLiteral("Producto"));
        QCOMPARE(batch.warehouseName, QString());
        QVERIFY(batch.consumptions.empty());
        // Absent optional fields stay unset, unlike the warehouse name above, which becomes an
        // empty text.
        QVERIFY(!batch.lotCode && !batch.userId);
        QCOMPARE(keysOf(batch.toMap()), keysOf(fullBatch));
    }

    void consumptionDefaultsAndLenientList() {
        // The empty map counts as a consumption made of defaults, while the number 4 is dropped,
        // so two remain: the defaults in front and the full one at the back.
        const ProductionBatch batch = ProductionBatch::fromMap(
            Map{{"id", "prd"}, {"consumptions", quarnel::makeList(Map{}, 4, fullConsumption)}}, readingTime);
        QCOMPARE(batch.consumptions.size(), size_t(2));
        const ProductionConsumption& empty = batch.consumptions.front();
        QCOMPARE(empty.name, QStringLiteral("Insumo"));
        QCOMPARE(empty.unit, QStringLiteral("pza"));
        QCOMPARE(empty.qty, 0.0);
        QCOMPARE(empty.unitCost, 0.0);
        QVERIFY(!empty.lotId && !empty.lotCode);
        QVERIFY(batch.consumptions.back().toMap() == fullConsumption);
    }

    // A missing id or a value of the wrong type must throw, so a damaged document is not taken for
    // one that merely lacks a field.
    void readersRefuseBadDocuments_data() {
        QTest::addColumn<Map>("stored");
        // Both document types are wrapped in the same Reader type, so a single table and a single
        // slot can test them.
        QTest::addColumn<Reader>("read");
        const Reader recipe = readerOf<Recipe>(readingTime);
        const Reader batch = readerOf<ProductionBatch>(readingTime);
        QTest::newRow("recipe without id") << Map{{"finishedItemId", "pan"}} << recipe;
        QTest::newRow("recipe with numeric id") << Map{{"id", 1}} << recipe;
        QTest::newRow("recipe with text version") << with(fullRecipe, "version", "2") << recipe;
        QTest::newRow("recipe with text active") << with(fullRecipe, "active", "true") << recipe;
        QTest::newRow("recipe with numeric createdAt") << with(fullRecipe, "createdAt", 5) << recipe;
        // One bad field inside a line refuses the whole recipe. This differs from an entry that is
        // not a map at all, which is skipped.
        QTest::newRow("recipe line with text qty")
            << with(fullRecipe, "lines", List{Map{{"qty", "1"}}}) << recipe;
        QTest::newRow("recipe line with numeric unit")
            << with(fullRecipe, "lines", List{Map{{"unit", 1}}}) << recipe;
        QTest::newRow("batch without id") << Map{{"recipeId", "r"}} << batch;
        // A number fails here although unreadable text in the same key is accepted as no expiry.
        QTest::newRow("batch with numeric expiry") << with(fullBatch, "expiresAt", 20250908) << batch;
        QTest::newRow("batch with numeric status") << with(fullBatch, "status", 0) << batch;
        QTest::newRow("batch with text cost") << with(fullBatch, "unitCost", "1.44") << batch;
        QTest::newRow("consumption with numeric lot")
            << with(fullBatch, "consumptions", List{Map{{"lotId", 3}}}) << batch;
    }
    void readersRefuseBadDocuments() {
        QFETCH(Map, stored);
        QFETCH(Reader, read);
        QVERIFY_THROWS_EXCEPTION(Error, read(stored));
    }

    void scales_data() {
        QTest::addColumn<double>("yield");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("scale");
        QTest::newRow("ten of four") << 4.0 << 10.0 << 2.5;
        QTest::newRow("one batch") << 12.0 << 12.0 << 1.0;
        // Without a positive yield the scale is 0. This avoids dividing by zero, and a yield of -2
        // gives 0 rather than -5.
        QTest::newRow("no yield") << 0.0 << 10.0 << 0.0;
        QTest::newRow("negative yield") << -2.0 << 10.0 << 0.0;
    }
    void scales() {
        QFETCH(double, yield);
        QFETCH(double, qty);
        QFETCH(double, scale);
        QCOMPARE(recipeOf(yield, 0, 0).scaleFor(qty), scale);
    }

    void estimatesCosts_data() {
        QTest::addColumn<double>("yield");
        QTest::addColumn<double>("fixedOverhead");
        QTest::addColumn<double>("percentOverhead");
        QTest::addColumn<double>("batchCost");
        QTest::addColumn<double>("unitCost");
        // The two lines cost 0.5 kg × 180 + 1 × 10 = 100.
        QTest::newRow("both overheads") << 4.0 << 20.0 << 10.0 << 130.0 << 32.5;
        // With no overheads, 100 over a yield of 8 gives 12.5 each.
        QTest::newRow("no overheads") << 8.0 << 0.0 << 0.0 << 100.0 << 12.5;
        // The batch still costs 100 + 20 + 10 = 130 when the yield is 0, but the cost per unit is
        // 0 instead of a division by zero.
        QTest::newRow("no yield") << 0.0 << 20.0 << 10.0 << 130.0 << 0.0;
        // The unit cost keeps its full precision: 33.33 would fail this row.
        QTest::newRow("unrounded") << 3.0 << 0.0 << 0.0 << 100.0 << 100.0 / 3.0;
    }
    void estimatesCosts() {
        QFETCH(double, yield);
        QFETCH(double, fixedOverhead);
        QFETCH(double, percentOverhead);
        QFETCH(double, batchCost);
        QFETCH(double, unitCost);
        const Recipe recipe = recipeOf(yield, fixedOverhead, percentOverhead);
        // The ingredient cost must be the same 100 in each row, since neither the yield nor the
        // overheads belong to it.
        QCOMPARE(recipe.estimatedIngredientCost(priced), 100.0);
        QCOMPARE(recipe.estimatedBatchCost(priced), batchCost);
        QCOMPARE(recipe.estimatedUnitCost(priced), unitCost);
    }

    // The price function must be called once per line, in the order of the lines, with the
    // quantity and unit as stored. Each call returns 1, so two lines add up to 2.
    void costOfEachLineIsAskedInItsOwnUnit() {
        QStringList asked;
        const RecipeLineCost recording = [&asked](const QString& itemId, const QString& unit, double qty) {
            asked.append(QStringLiteral("%1 %2 %3").arg(itemId, unit).arg(qty));
            return 1.0;
        };
        QCOMPARE(Recipe::fromMap(fullRecipe, readingTime).estimatedIngredientCost(recording), 2.0);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(asked, (QStringList{"harina kg 0.5", "bolsa pza 1"}));
    }

    void conversionErrorOfALinePassesThrough() {
        // The flour line is in kg and cannot become pieces, so the conversion throws in the middle
        // of the sum. Both cost methods must let that error out, because a partial sum would look
        // like a real cost.
        const RecipeLineCost failing = [](const QString&, const QString& unit, double qty) {
            return RecipeUnits::toBase("pza", {}, unit, qty);
        };
        const Recipe recipe = Recipe::fromMap(fullRecipe, readingTime);
        QVERIFY_THROWS_EXCEPTION(UnitConversionError, recipe.estimatedIngredientCost(failing));
        QVERIFY_THROWS_EXCEPTION(UnitConversionError, recipe.estimatedUnitCost(failing));
    }
};

VELTO_TEST(TestRecipes)
#include "tst_recipes.moc"
