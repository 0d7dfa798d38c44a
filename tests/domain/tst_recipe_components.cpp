/*
 * Checks which catalogue articles can go into a recipe, why the others are left out, how a search
 * narrows the list, and whether stock covers a batch. Rows describe an article by the few
 * attributes that matter, and a helper turns them into a catalogue item for the functions under
 * test. Stock rows go further and pin the complete Spanish message, so rounding, plurals and unit
 * names are part of what is checked.
 */
#include "domain/production/component_availability.h"
#include "domain/production/recipe_components.h"

#include <QTest>

using namespace velto;


namespace {

// The defaults describe an article that is usable as a component: an active, stock-controlled raw
// material. A row names only what it changes, in declaration order, as designated initialisers
// require.
struct ArticleShape {
    ItemKind kind = ItemKind::product;
    InventoryClass inventoryClass = InventoryClass::rawMaterial;
    bool active = true;
    StockMode stockMode = StockMode::normal;
    bool canBeRecipeComponent = false;
};

// The id in upper case is passed as the second constructor argument. Active, stock mode and the
// component flag are assigned afterwards because the constructor call doesn't take them.
CatalogItem article(const QString& id, const QString& name, const ArticleShape& shape = {}) {
    CatalogItem item(id, id.toUpper(), name, shape.kind, 10, BusinessKind::cafe, shape.inventoryClass);
    item.active = shape.active;
    item.stockMode = shape.stockMode;
    item.canBeRecipeComponent = shape.canBeRecipeComponent;
    return item;
}

// Keeps the order of the items, so comparing the result checks sorting as well as selection.
QStringList idsOf(const std::vector<CatalogItem>& items) {
    QStringList ids;
    for (const CatalogItem& item : items)
        ids.append(item.id);
    return ids;
}

// The defaults ask for 1 pza per batch of an article kept in pza, with no stock, no minimum and no
// named place. Rows override just the values that lead to the status they expect.
struct AvailabilityInput {
    QString inventoryUnit = "pza";
    std::vector<UnitFactor> unitFactors{};
    ArticleShape shape{};
    QString lineUnit = "pza";
    std::optional<QString> placeName{};
    double available = 0;
    double minStock = 0;
    double qtyPerBatch = 1;
    QHash<QString, QString> customLabels{};
};

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside the unnamed
// namespace, and ahead of the class that uses these types as columns.
Q_DECLARE_METATYPE(ArticleShape)
Q_DECLARE_METATYPE(AvailabilityInput)

class TestRecipeComponents : public QObject {
    Q_OBJECT

private slots:
    // An unusable article adds 1 to exactly one counter, and a usable one adds nothing. Where
    // several reasons apply, the order of the checks decides: first the kind of item, then active,
    // then the inventory class.
    void classifiesComponents_data() {
        QTest::addColumn<ArticleShape>("shape");
        QTest::addColumn<std::optional<RecipeComponentKind>>("kind");
        QTest::addColumn<RecipeComponentExcludeStats>("excluded");
        using Kind = std::optional<RecipeComponentKind>;
        QTest::newRow("raw material")
            << ArticleShape{} << Kind(RecipeComponentKind::rawMaterial) << RecipeComponentExcludeStats{};
        QTest::newRow("packaging") << ArticleShape{.inventoryClass = InventoryClass::packaging}
                                   << Kind(RecipeComponentKind::packaging) << RecipeComponentExcludeStats{};
        // A finished good needs the explicit flag to be used, and is then classed as a subproduct.
        QTest::newRow("finished good allowed")
            << ArticleShape{.inventoryClass = InventoryClass::finishedGood, .canBeRecipeComponent = true}
            << Kind(RecipeComponentKind::subproduct) << RecipeComponentExcludeStats{};
        QTest::newRow("finished good not allowed")
            << ArticleShape{.inventoryClass = InventoryClass::finishedGood} << Kind()
            << RecipeComponentExcludeStats{.finishedGoodNotEnabled = 1};
        QTest::newRow("commercial") << ArticleShape{.inventoryClass = InventoryClass::commercial} << Kind()
                                    << RecipeComponentExcludeStats{.commercial = 1};
        QTest::newRow("inactive") << ArticleShape{.active = false} << Kind()
                                  << RecipeComponentExcludeStats{.inactive = 1};
        QTest::newRow("no stock control") << ArticleShape{.stockMode = StockMode::none} << Kind()
                                          << RecipeComponentExcludeStats{.untracked = 1};
        // Tracking by lot still counts as stock control; only the mode none excludes an article.
        QTest::newRow("lot-tracked raw material")
            << ArticleShape{.stockMode = StockMode::lot} << Kind(RecipeComponentKind::rawMaterial)
            << RecipeComponentExcludeStats{};
        QTest::newRow("service") << ArticleShape{.kind = ItemKind::service} << Kind()
                                 << RecipeComponentExcludeStats{.other = 1};
        // Both reasons apply, and the kind wins: the count goes to other, not to inactive.
        QTest::newRow("inactive service counts as other")
            << ArticleShape{.kind = ItemKind::service, .active = false} << Kind()
            << RecipeComponentExcludeStats{.other = 1};
        QTest::newRow("bundle") << ArticleShape{.kind = ItemKind::bundle, .stockMode = StockMode::normal}
                                << Kind() << RecipeComponentExcludeStats{.other = 1};
        // Here inactive wins over the commercial class, so the article is counted once.
        QTest::newRow("inactive commercial counts as inactive")
            << ArticleShape{.inventoryClass = InventoryClass::commercial, .active = false} << Kind()
            << RecipeComponentExcludeStats{.inactive = 1};
    }
    void classifiesComponents() {
        QFETCH(ArticleShape, shape);
        QFETCH(std::optional<RecipeComponentKind>, kind);
        QFETCH(RecipeComponentExcludeStats, excluded);
        const CatalogItem item = article("a", "A", shape);
        // The three functions have to agree: an article is usable exactly when it has a kind, and
        // that is also when nothing is counted as excluded.
        QCOMPARE(componentKindOf(item), kind);
        QCOMPARE(usableAsRecipeComponent(item), kind.has_value());
        QCOMPARE(countExcludedRecipeComponents({item}), excluded);
    }

    void countsAcrossTheCatalogue() {
        const RecipeComponentExcludeStats stats = countExcludedRecipeComponents(
            {article("a", "A"), article("b", "B", {.active = false}), article("c", "C", {.active = false}),
             article("d", "D", {.inventoryClass = InventoryClass::commercial}),
             article("e", "E", {.kind = ItemKind::service})});
        // Article a is usable and is not counted. The rest give 2 inactive, 1 commercial and 1
        // service, so the total is 4 out of 5 articles.
        QCOMPARE(stats, (RecipeComponentExcludeStats{.inactive = 2, .commercial = 1, .other = 1}));
        QCOMPARE(stats.total(), 4);
    }

    // Search text is lower-cased, acute vowels and ñ lose their marks, and each run of white space
    // becomes a single space, with none left at the ends.
    void normalizesSearchText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("padded words") << "  Azúcar   MORENA  "
                                      << "azucar morena";
        QTest::newRow("capital accents") << "ÁÉÍÓÚÑ"
                                         << "aeioun";
        // Folding is limited to certain letters: ü and à keep their marks, so this is not a
        // general removal of accents.
        QTest::newRow("other marks stay") << "Pingüino à"
                                          << "pingüino à";
        QTest::newRow("tabs and new lines") << "pan\t\tde\n muerto"
                                            << "pan de muerto";
        // A no-break space, or a thin space next to one, collapses to a plain space, so pasted
        // text still matches typed text.
        QTest::newRow("no-break and other Unicode spaces")
            << QStringLiteral("pan\u00a0de\u2009\u00a0muerto") << "pan de muerto";
        QTest::newRow("blank") << "   "
                               << "";
    }
    void normalizesSearchText() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(normalizeSearchLite(text), folded);
    }

    void filtersComponents_data() {
        QTest::addColumn<std::optional<QString>>("excludedId");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        using Id = std::optional<QString>;
        // A query that is blank after folding doesn't filter. Pan is usable but left out because
        // its id is the excluded one.
        QTest::newRow("blank query lists every usable but the excluded")
            << Id("pan") << "  " << QStringList{"azucar", "bolsa", "harina", "agua"};
        QTest::newRow("nothing excluded")
            << Id() << "" << QStringList{"azucar", "bolsa", "harina", "pan", "agua"};
        // Query and name are folded alike, which is how "AZUCAR" finds "Azúcar".
        QTest::newRow("by folded name") << Id() << "AZUCAR" << QStringList{"azucar"};
        QTest::newRow("by sku") << Id() << "bols" << QStringList{"bolsa"};
        // The plural appears only in the category "Harinas y granos", not in the name "Harina", so
        // this match depends on the category.
        QTest::newRow("by category") << Id() << "harinas" << QStringList{"harina"};
        // Matching works on any part of the text, not just on the start of a word.
        QTest::newRow("middle of a word") << Id() << "ari" << QStringList{"harina"};
        QTest::newRow("no match") << Id() << "leche" << QStringList();
        // The no-break space is folded in the query too, so it matches the plain space in the
        // category.
        QTest::newRow("no-break space in the query")
            << Id() << QStringLiteral("harinas\u00a0y") << QStringList{"harina"};
    }
    void filtersComponents() {
        QFETCH(std::optional<QString>, excludedId);
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        CatalogItem flour = article("harina", "Harina");
        flour.category = "Harinas y granos";
        // Deliberately unsorted, with two articles that must not appear: cafe is commercial and
        // viejo is inactive. "Aceite" would sort first if it slipped through.
        std::vector<CatalogItem> items{
            article("pan", "Pan",
                    {.inventoryClass = InventoryClass::finishedGood, .canBeRecipeComponent = true}),
            flour,
            article("azucar", "Azúcar"),
            article("cafe", "Café", {.inventoryClass = InventoryClass::commercial}),
            article("bolsa", "Bolsa", {.inventoryClass = InventoryClass::packaging}),
            article("agua", "agua"),
            article("viejo", "Aceite", {.active = false}),
        };
        // Sorted by plain code units: "Az\u00fa" < "Bolsa" < "Harina" < "Pan" < "agua".
        QCOMPARE(idsOf(filterRecipeComponents(items, excludedId, query)), ids);
    }

    // The need per batch is converted to the inventory unit and the stock divided by it, rounded
    // down to whole batches. The status is chosen in steps: stock control first, then unit
    // conversion, and then the amounts.
    void availability_data() {
        QTest::addColumn<AvailabilityInput>("input");
        QTest::addColumn<ComponentAvailabilityStatus>("status");
        QTest::addColumn<QString>("message");
        using S = ComponentAvailabilityStatus;
        // 5 / 1.5 is 3.33, shown as 3 batches. The stock covers a batch, but 5 is below the
        // minimum of 8, so the status is low.
        QTest::newRow("low against the minimum") << AvailabilityInput{.inventoryUnit = "kg",
                                                                      .lineUnit = "kg",
                                                                      .available = 5,
                                                                      .minStock = 8,
                                                                      .qtyPerBatch = 1.5}
                                                 << S::lowMin
                                                 << "Disponible: 5 kilogramos en total negocio · Requiere: "
                                                    "1.5 kilogramos/lote · alcanza para 3 lotes.";
        // 250 g become 0.25 kg before the division, giving 2 / 0.25 = 8 batches. The figures
        // appear in the inventory unit, not in the unit of the recipe line.
        QTest::newRow("named place, grams of kilograms")
            << AvailabilityInput{.inventoryUnit = "kg",
                                 .lineUnit = "g",
                                 .placeName = "Cocina",
                                 .available = 2,
                                 .minStock = 1,
                                 .qtyPerBatch = 250}
            << S::sufficient
            << "Disponible: 2 kilogramos en Cocina · Requiere: 0.25 kilogramos/lote · alcanza para 8 lotes.";
        // An empty place name reads like no place at all and gives the business total. 3 / 2
        // rounds down to 1, which also takes the singular "lote".
        QTest::newRow("empty place name")
            << AvailabilityInput{.placeName = "", .available = 3, .qtyPerBatch = 2} << S::sufficient
            << "Disponible: 3 piezas en total negocio · Requiere: 2 piezas/lote · alcanza para 1 lote.";
        // The shortfall of 5e-10 is forgiven for the status but not for the batch count: the
        // quotient stays just under 1 and rounds down to 0. Sufficient next to 0 batches is
        // expected here.
        QTest::newRow("within the tolerance")
            << AvailabilityInput{.available = 0.5, .qtyPerBatch = 0.5 + 5e-10} << S::sufficient
            << "Disponible: 0.5 piezas en total negocio · Requiere: 0.5 piezas/lote · alcanza para 0 lotes.";
        // A shortfall of 0.1 is far beyond the tolerance, so the status changes while the count is
        // again 0.
        QTest::newRow("not enough for one batch")
            << AvailabilityInput{.available = 0.5, .qtyPerBatch = 0.6} << S::notEnoughForOneBatch
            << "Disponible: 0.5 piezas en total negocio · Requiere: 0.6 piezas/lote · alcanza para 0 lotes.";
        QTest::newRow("empty")
            << AvailabilityInput{.available = 0, .qtyPerBatch = 1} << S::empty
            << "Disponible: 0 piezas en total negocio · Requiere: 1 pieza/lote · alcanza para 0 lotes.";
        // Stock of -2 is above the minimum of -5, yet zero or less is reported as empty before the
        // minimum matters. The batch count is not floored at 0.
        QTest::newRow("negative stock")
            << AvailabilityInput{.available = -2, .minStock = -5, .qtyPerBatch = 1} << S::empty
            << "Disponible: -2 piezas en total negocio · Requiere: 1 pieza/lote · alcanza "
               "para -2 lotes.";
        // With nothing required there is no finite quotient, so the message shows ∞ and the stock
        // is sufficient.
        QTest::newRow("nothing required")
            << AvailabilityInput{.available = 4, .qtyPerBatch = 0} << S::sufficient
            << "Disponible: 4 piezas en total negocio · Requiere: 0 piezas/lote · alcanza para ∞ lotes.";
        // Reaching the minimum exactly already counts as low; stock must be above it to be
        // sufficient.
        QTest::newRow("at the minimum")
            << AvailabilityInput{.available = 4, .minStock = 4, .qtyPerBatch = 1} << S::lowMin
            << "Disponible: 4 piezas en total negocio · Requiere: 1 pieza/lote · alcanza "
               "para 4 lotes.";
        // The article's own factor turns 1 caja into 12 pza, and 30 / 12 = 2.5 rounds down to 2
        // batches.
        QTest::newRow("box through the article's factor")
            << AvailabilityInput{.unitFactors = {UnitFactor{"caja", 12}},
                                 .lineUnit = "caja",
                                 .available = 30,
                                 .qtyPerBatch = 1}
            << S::sufficient
            << "Disponible: 30 piezas en total negocio · Requiere: 12 piezas/lote · alcanza para 2 lotes.";
        // Without a factor the 30 in stock can't be compared with the need, so the message names
        // the two units and gives no figures.
        QTest::newRow("box without factor")
            << AvailabilityInput{.lineUnit = "caja", .available = 30, .qtyPerBatch = 1} << S::noConversion
            << "Sin conversión de Caja a Pieza. Configura el factor en el artículo.";
        // The unit is a single blank and is printed as it is, which explains the three spaces in a
        // row in the expected message.
        QTest::newRow("no line unit")
            << AvailabilityInput{.lineUnit = " ", .available = 30, .qtyPerBatch = 1} << S::noConversion
            << "Sin conversión de   a Pieza. Configura el factor en el artículo.";
        QTest::newRow("business units named by their labels")
            << AvailabilityInput{.inventoryUnit = "tarro",
                                 .lineUnit = "bulto",
                                 .available = 30,
                                 .qtyPerBatch = 1,
                                 .customLabels = {{"tarro", "Tarro"}, {"bulto", "Bulto 25"}}}
            << S::noConversion << "Sin conversión de Bulto 25 a Tarro. Configura el factor en el artículo.";
        // A label from the business is lower-cased inside the sentence, and each of its words
        // takes the plural: "Tarro chico" becomes "tarros chicos" for 3 but stays singular for 1.
        QTest::newRow("business inventory unit in the figures")
            << AvailabilityInput{.inventoryUnit = "tarro",
                                 .lineUnit = "tarro",
                                 .available = 3,
                                 .qtyPerBatch = 1,
                                 .customLabels = {{"tarro", "Tarro chico"}}}
            << S::sufficient
            << "Disponible: 3 tarros chicos en total negocio · Requiere: 1 tarro chico/lote · alcanza para 3 "
               "lotes.";
        // Stock is 0, but an article without stock control is never reported as empty.
        QTest::newRow("service") << AvailabilityInput{.shape = {.kind = ItemKind::service}, .available = 0}
                                 << S::notTracked << "Inventario no controlado.";
        // The line unit has no factor either. Getting "not tracked" shows that stock control is
        // checked before conversion.
        QTest::newRow("no stock control")
            << AvailabilityInput{.shape = {.stockMode = StockMode::none}, .lineUnit = "caja", .available = 9}
            << S::notTracked << "Inventario no controlado.";
    }
    void availability() {
        QFETCH(AvailabilityInput, input);
        QFETCH(ComponentAvailabilityStatus, status);
        QFETCH(QString, message);
        CatalogItem item = article("harina", "Harina", input.shape);
        item.inventoryUnit = input.inventoryUnit;
        item.unitFactors = input.unitFactors;
        // Labels given by the row extend or replace the built-in ones; with an empty table,
        // standard units such as caja and pza still get their names.
        const ComponentAvailabilityInfo info =
            computeComponentAvailability(item, input.lineUnit, input.placeName, input.available,
                                         input.minStock, input.qtyPerBatch, UnitLabels(input.customLabels));
        // The status is compared first, so a wrong decision is reported as such and not as a
        // difference in wording.
        QCOMPARE(info.status, status);
        QCOMPARE(info.message, message);
    }
};

VELTO_TEST(TestRecipeComponents)
#include "tst_recipe_components.moc"
