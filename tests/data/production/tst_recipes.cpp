/*
 * Checks how a store saves recipes: who may save and what is refused, how versions follow one
 * another, what is queued for sending, and which units a recipe line may use. Bakery fills a
 * database with articles and recipes, starts the store on it and signs a user in; a test then
 * calls saveRecipe with a draft and compares three places, the stored records, the store's own
 * answers and the outbox. A save that succeeds adds a version and switches the previous one off,
 * while one that fails must leave all three as they were.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QUuid>
#include <QtTest>
#include <algorithm>
#include <limits>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

using Lines = std::vector<RecipeLine>;

// Used in two ways: as the moment the clock is held at in the version test, and as the second
// argument when Bakery reads a stored recipe back.
const DateTime recipeSavedAt = DateTime::local(2025, 6, 2, 8, 15);

// Kilograms are just the default, and several rows pass another unit. The default name matches no
// article, so an error text shows whether it took its name from the line or from the catalogue.
RecipeLine recipeLineInKg(const QString& itemId, double qty, const QString& unit = QStringLiteral("kg"),
                          const QString& name = QStringLiteral("Renglón")) {
    return RecipeLine{.itemId = itemId, .name = name, .qty = qty, .unit = unit};
}

// The default yield of 10 is valid, so a refusal in a row that keeps it comes from the article or
// its lines; rows about the yield pass 0.
RecipeDraft draftFor(const QString& finishedItemId, const Lines& lines, double yield = 10) {
    return RecipeDraft{.finishedItemId = finishedItemId, .lines = lines, .expectedYield = yield};
}

Recipe storedRecipe(const QString& id, const QString& itemId, qint64 version, bool active,
                    const Lines& lines) {
    return Recipe{.id = id, .finishedItemId = itemId, .version = version, .active = active, .lines = lines};
}

// Ids handed out in this order; a further request gets "unexpected", which no expected id matches.
std::function<QString()> idsInOrder(const QStringList& ids) {
    // The list and the position are captured by value, so the source can outlive the caller's list
    // and counts on from one call to the next. value() returns the given default once the index
    // passes the end.
    return [ids, next = qsizetype(0)]() mutable { return ids.value(next++, QStringLiteral("unexpected")); };
}

// A bakery that prepares its products, with an administrator signed in and an empty outbox.
struct Bakery {
    StoreFixture fixture;
    std::vector<CatalogItem> items;
    TestStore* store = nullptr;

    // An empty role leaves nobody signed in, which is not the same as leaving the argument out:
    // that gives an administrator.
    Bakery(std::optional<UserRole> role = UserRole::admin, bool prepares = true) {
        product("pan", "Pan de caja", InventoryClass::finishedGood);
        product("pastel", "Pastel", InventoryClass::finishedGood);
        product("galleta", "Galleta", InventoryClass::finishedGood);
        product("harina", "Harina", InventoryClass::rawMaterial, "kg");
        product("azucar", "Azúcar", InventoryClass::rawMaterial, "kg");
        product("huevo", "Huevo", InventoryClass::rawMaterial);
        product("caja-pastel", "Caja de pastel", InventoryClass::packaging);
        product("refresco", "Refresco", InventoryClass::commercial);
        product("betun", "Betún", InventoryClass::finishedGood);
        product("relleno", "Relleno", InventoryClass::finishedGood).canBeRecipeComponent = true;
        product("crema", "Crema", InventoryClass::finishedGood).canBeRecipeComponent = true;
        // The reference points into the items vector, and the next call of product may move the
        // elements. Both flags have to be set before another article is added.
        CatalogItem& oldFilling = product("relleno-viejo", "Relleno viejo", InventoryClass::finishedGood);
        oldFilling.canBeRecipeComponent = true;
        oldFilling.active = false;
        product("harina-vieja", "Harina vieja", InventoryClass::rawMaterial, "kg").active = false;
        product("sal", "Sal", InventoryClass::rawMaterial).stockMode = StockMode::none;
        // A finished good that keeps no stock, so refusing it as the product of a recipe can only
        // be due to its stock mode and not to its class.
        product("vela", "Vela", InventoryClass::finishedGood).stockMode = StockMode::none;
        // Built directly because product() creates articles of kind product, and this one has to
        // be a service.
        items.emplace_back("decorado", "DEC", "Decorado", ItemKind::service, 50, BusinessKind::retail);
        // Written once, after all the flags above are set; a change made to items later would not
        // reach the database.
        for (const CatalogItem& item : items)
            fixture.put("items", item.id, item.toMap());

        // Pan has an active recipe from the start, so the tests of refused and failed saves can
        // check that it is still the active one.
        put(storedRecipe("rcp_pan_1", "pan", 1, true, {recipeLineInKg("harina", 1)}));
        // Crema is made with relleno, so relleno cannot be made with crema.
        put(storedRecipe("rcp_crema_1", "crema", 1, true, {recipeLineInKg("relleno", 1, "pza")}));
        // The active version is 2 and the highest is 3. The next version number and the version to
        // replace therefore come from different records, and code that took both from the same one
        // would fail.
        put(storedRecipe("rcp_galleta_1", "galleta", 1, false, {recipeLineInKg("harina", 1)}));
        put(storedRecipe("rcp_galleta_2", "galleta", 2, true, {recipeLineInKg("harina", 2)}));
        put(storedRecipe("rcp_galleta_3", "galleta", 3, false, {recipeLineInKg("harina", 3)}));
        fixture.putSetting("prepares_products", prepares ? QStringLiteral("1") : QStringLiteral("0"));

        // The store is started after the articles, recipes and the setting are in place, so it
        // opens with them already there.
        store = &fixture.start();
        // The administrator is signed in just to add the unit and signed out again, so that a
        // Bakery without a role really has no user.
        store->signIn(UserRole::admin);
        store->saveBusinessUnit("bandeja", "Bandeja");
        store->setCurrentUser(std::nullopt);
        if (role)
            store->signIn(*role);
        // Clears whatever the setup queued, last of all, so the events a test finds come from its
        // own calls to saveRecipe.
        fixture.clearOutbox();
    }

    CatalogItem& product(const QString& id, const QString& name, InventoryClass inventoryClass,
                         const QString& unit = QStringLiteral("pza")) {
        // The code is the id in capitals, which keeps codes distinct as long as the ids are. The
        // reference returned is valid until the next article is added.
        CatalogItem& item = items.emplace_back(id, id.toUpper(), name, ItemKind::product, 10,
                                               BusinessKind::retail, inventoryClass);
        item.inventoryUnit = unit;
        return item;
    }

    void put(const Recipe& recipe) const { fixture.put("recipes", recipe.id, recipe.toMap()); }

    // Reads the database and not the store, so a test can compare what was saved with what the
    // store answers from activeRecipeFor or recipeById.
    std::optional<Recipe> stored(const QString& id) const {
        const auto map = fixture.get("recipes", id);
        return map ? std::optional(Recipe::fromMap(*map, recipeSavedAt)) : std::nullopt;
    }
    qsizetype storedCount() const { return fixture.storeRef("recipes").count(*fixture.data.db); }

    // The recipe events in the order the push sends them: by creation time, then by key.
    QStringList eventIdsInPushOrder() const {
        std::vector<quarnel::Map> events = fixture.outboxOfType("recipe.saved");
        // A stable sort leaves events with the same createdAt in the order they were read in, so
        // the key decides between them. The times are compared as text.
        std::ranges::stable_sort(
            events, {}, [](const quarnel::Map& event) { return event.value(u"createdAt").toText(); });
        QStringList ids;
        for (const quarnel::Map& event : events)
            ids.append(event.value(u"id").toText());
        return ids;
    }
    std::optional<quarnel::Map> event(const QString& eventId) const { return fixture.get("outbox", eventId); }
};

} // namespace

// Lets Qt Test carry a vector of lines as a table column. It has to stand outside the unnamed
// namespace and before the first use of Lines as a column type.
Q_DECLARE_METATYPE(Lines)

class RecipesTest : public QObject {
    Q_OBJECT

private slots:
    void refusalsWriteNothing_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<bool>("prepares");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<double>("yield");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("error");

        const auto admin = std::optional(UserRole::admin);
        const Lines flour{recipeLineInKg("harina", 2)};
        const QString adminOnly = "Sólo el administrador puede configurar recetas.";
        const QString noStock = "Elige un producto con inventario.";
        const QString noLines = "Agrega al menos un ingrediente, empaque o subproducto válido.";
        // Starts with a space because the rows put the name of the article in front of it.
        const QString notFinished = " es producto terminado; actívalo como subproducto en el artículo para "
                                    "usarlo en recetas.";

        // An invalid yield shows which check comes first.
        QTest::newRow("nobody signed in")
            << std::optional<UserRole>() << true << "pan" << 0.0 << flour << adminOnly;
        QTest::newRow("a cashier") << std::optional(UserRole::cashier) << true << "pan" << 0.0 << flour
                                   << adminOnly;
        QTest::newRow("a warehouse user")
            << std::optional(UserRole::wms) << true << "pan" << 0.0 << flour << adminOnly;
        // The yield is 0 here too, so the setting is checked before the draft itself.
        QTest::newRow("the business does not prepare products")
            << admin << false << "pan" << 0.0 << flour << "Activa “Este negocio prepara productos” primero.";
        QTest::newRow("a missing article") << admin << true << "nada" << 10.0 << flour << noStock;
        QTest::newRow("a service") << admin << true << "decorado" << 10.0 << flour << noStock;
        QTest::newRow("an article without stock control")
            << admin << true << "vela" << 10.0 << flour << noStock;
        // The line is valid, which leaves the class of the article as the reason: harina keeps
        // stock but is a raw material.
        QTest::newRow("a raw material")
            << admin << true << "harina" << 10.0 << Lines{recipeLineInKg("azucar", 1)}
            << "Sólo un producto terminado puede tener receta.";
        QTest::newRow("yield 0") << admin << true << "pan" << 0.0 << flour
                                 << "Indica el rendimiento esperado del lote.";
        QTest::newRow("no lines") << admin << true << "pan" << 10.0 << Lines{} << noLines;
        // The first line is invalid as well, since refresco is a commercial article, yet the error
        // is about the 0 in the second. Quantities are checked over all lines before any component
        // is looked up.
        QTest::newRow("a line of 0 units before any line is checked")
            << admin << true << "pan" << 10.0
            << Lines{recipeLineInKg("refresco", 1), recipeLineInKg("harina", 0)} << noLines;
        QTest::newRow("a line without article")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("", 1)} << noLines;
        // Lines are duplicates when the article is the same, whatever their units, and they need
        // not be neighbours: 1 kg and 500 g of harina stand with azucar between them.
        QTest::newRow("the same flour in two units")
            << admin << true << "pan" << 10.0
            << Lines{recipeLineInKg("harina", 1), recipeLineInKg("azucar", 1),
                     recipeLineInKg("harina", 500, "g")}
            << "Hay renglones duplicados del mismo artículo. Consolida cantidades en uno solo.";
        // The name in the message comes from the line, as the catalogue has no such article. The
        // two rows that follow also show the line's name, although their articles exist.
        QTest::newRow("a component not in the catalogue")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("polvo", 1, "pza", "Polvo mágico")}
            << "Insumo no válido: Polvo mágico";
        QTest::newRow("a service component")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("decorado", 1, "pza", "Decoración")}
            << "Insumo no válido: Decoración";
        QTest::newRow("a component without stock control")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("sal", 1, "pza", "Sal de mar")}
            << "Insumo no válido: Sal de mar";
        // Here the message uses the catalogue's "Harina vieja" and not the line's default name. An
        // inactive raw material gets the same answer as an article of the wrong class.
        QTest::newRow("an inactive raw material")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("harina-vieja", 1)}
            << "Clasifica Harina vieja como materia prima, empaque o subproducto.";
        QTest::newRow("a commercial article")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("refresco", 1, "pza")}
            << "Clasifica Refresco como materia prima, empaque o subproducto.";
        QTest::newRow("a finished good not made a sub-product")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("betun", 1, "pza")}
            << "Betún" + notFinished;
        // Being marked as a recipe component is not enough: relleno-viejo has the mark but is
        // inactive, and is refused like betun, which lacks it.
        QTest::newRow("an inactive sub-product")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("relleno-viejo", 1, "pza")}
            << "Relleno viejo" + notFinished;
        // Eggs are kept in pza and have no factor for caja, so 2 boxes cannot be turned into
        // pieces. The message shows the units by their labels and not by the codes in the line.
        QTest::newRow("boxes of eggs kept in pieces")
            << admin << true << "pan" << 10.0
            << Lines{recipeLineInKg("harina", 1), recipeLineInKg("huevo", 2, "caja")}
            << "Huevo: No hay conversión de Caja a Pieza. Configura el factor en el artículo (por ejemplo "
               "cuántas piezas hay en una caja).";
        QTest::newRow("the business's own unit by its label")
            << admin << true << "pan" << 10.0 << Lines{recipeLineInKg("huevo", 2, "bandeja")}
            << "Huevo: No hay conversión de Bandeja a Pieza. Configura el factor en el artículo (por ejemplo "
               "cuántas piezas hay en una caja).";
        // Relleno may be a component, so it passes the class check and the refusal comes from
        // naming the product itself.
        QTest::newRow("its own ingredient")
            << admin << true << "relleno" << 10.0
            << Lines{recipeLineInKg("harina", 1), recipeLineInKg("relleno", 1, "pza")}
            << "Un artículo no puede ser ingrediente de sí mismo (Relleno).";
        // The stored recipe for crema uses relleno, so saving this one would close a circle. The
        // message spells out the path from the product back to itself.
        QTest::newRow("back to itself through another recipe")
            << admin << true << "relleno" << 10.0
            << Lines{recipeLineInKg("harina", 1), recipeLineInKg("crema", 1, "pza")}
            << "Ciclo de recetas detectado: Relleno → Crema → Relleno.";
    }

    void refusalsWriteNothing() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(bool, prepares);
        QFETCH(QString, itemId);
        QFETCH(double, yield);
        QFETCH(Lines, lines);
        QFETCH(QString, error);
        Bakery bakery(role, prepares);
        const qsizetype before = bakery.storedCount();

        // The message is compared in full, so a row passes only if the intended check is the one
        // that refused.
        QCOMPARE(refusal([&] { bakery.store->saveRecipe(draftFor(itemId, lines, yield)); }), error);
        // The count shows that no version was added, the next two checks that pan's recipe stayed
        // active in the database and in the store, and the last that nothing was queued.
        QCOMPARE(bakery.storedCount(), before);
        QVERIFY(bakery.stored("rcp_pan_1")->active);
        QCOMPARE(bakery.store->activeRecipeFor("pan")->id, QString("rcp_pan_1"));
        QVERIFY(bakery.fixture.outboxOfType("recipe.saved").empty());
    }

    void aSubProductAndPackagingAreValidComponents() {
        Bakery bakery;
        // Each line takes another way through the checks: a finished good marked as a component, a
        // packaging article, and flour in grams for an article kept in kilograms, which needs no
        // factor.
        const Recipe saved = bakery.store->saveRecipe(
            draftFor("pastel", {recipeLineInKg("relleno", 1, "pza"), recipeLineInKg("caja-pastel", 1, "pza"),
                                recipeLineInKg("harina", 250, "g")}));
        QCOMPARE(saved.lines.size(), std::size_t(3));
        QCOMPARE(bakery.store->activeRecipeFor("pastel")->id, saved.id);
    }

    void eachSaveIsANewVersionThatSwitchesThePreviousOff() {
        Bakery bakery;
        TestStore& store = *bakery.store;
        // The second id sorts before the first, so only the queuing times put the events in order.
        const ScopedIdSource ids(idsInOrder({"zz-first", "aa-second"}));

        // Held in an optional so that emplace can replace it: the first fixed time is given up
        // before the second one is set.
        std::optional<ScopedNow> clock(std::in_place, recipeSavedAt);
        const Recipe first = store.saveRecipe(draftFor("pastel", {recipeLineInKg("harina", 2)}, 12));
        QCOMPARE(first.id, QString("rcp_zz-first"));
        QCOMPARE(first.version, qint64(1));
        QVERIFY(first.active);
        QVERIFY(!first.supersedesRecipeId);
        QCOMPARE(first.createdAt, recipeSavedAt);
        QCOMPARE(first.createdByUserId, QString("u-admin"));
        QCOMPARE(first.createdByUserName, QString("Usuario"));
        QCOMPARE(bakery.eventIdsInPushOrder(), QStringList{"recipe-rcp_zz-first"});
        QCOMPARE(bakery.event("recipe-rcp_zz-first")->value(u"entityId").toText(), first.id);
        // The event carries the whole recipe as saveRecipe returned it, so the receiver needs no
        // earlier version to store it.
        QVERIFY(bakery.event("recipe-rcp_zz-first")->value(u"payload") == quarnel::Value(first.toMap()));

        clock.emplace(recipeSavedAt.addSeconds(3600));
        const Recipe second = store.saveRecipe(draftFor("pastel", {recipeLineInKg("harina", 3)}, 12));
        QCOMPARE(second.version, qint64(2));
        QCOMPARE(second.supersedesRecipeId, first.id);
        // Both events of the second save are queued with the clock held at one moment. Ordered by
        // key alone, aa-second would come before the switch-off, so the store has to give them
        // different times, with the switch-off earlier.
        QCOMPARE(bakery.eventIdsInPushOrder(),
                 QStringList({"recipe-rcp_zz-first", "recipe-rcp_zz-first-off", "recipe-rcp_aa-second"}));
        const quarnel::Map off = *bakery.event("recipe-rcp_zz-first-off");
        QCOMPARE(off.value(u"entityId").toText(), first.id);
        // Switching a version off changes the active flag alone. Comparing the complete record
        // shows that its lines, number and author are left as first saved.
        Recipe switchedOff = first;
        switchedOff.active = false;
        QVERIFY(off.value(u"payload") == quarnel::Value(switchedOff.toMap()));
        QVERIFY(bakery.event("recipe-rcp_aa-second")->value(u"payload") == quarnel::Value(second.toMap()));

        QVERIFY(!bakery.stored(first.id)->active);
        QVERIFY(bakery.stored(second.id)->active);
        QVERIFY(!store.recipeById(first.id)->active);
        QCOMPARE(store.activeRecipeFor("pastel")->id, second.id);
        QStringList history;
        // The history lists the newest version first, so the second save comes ahead of the one it
        // replaced.
        for (const Recipe& version : store.recipeHistoryFor("pastel"))
            history.append(version.id);
        QCOMPARE(history, QStringList({second.id, first.id}));
    }

    void theNextVersionFollowsTheHighestAndSwitchesOffTheActiveOne() {
        Bakery bakery;
        TestStore& store = *bakery.store;
        const Recipe saved = store.saveRecipe(draftFor("galleta", {recipeLineInKg("azucar", 1)}));

        // The number follows the highest stored version, 3 + 1 = 4, while the version replaced is
        // the active one, 2.
        QCOMPARE(saved.version, qint64(4));
        QCOMPARE(saved.supersedesRecipeId, QString("rcp_galleta_2"));
        QCOMPARE(saved.id.left(4), QString("rcp_"));
        // No id source is set here, so the part after the four characters of "rcp_" has to be a
        // random UUID. Text that is not a UUID would give a different version and fail.
        QCOMPARE(QUuid::fromString(saved.id.mid(4)).version(), QUuid::Random);
        QVERIFY(!bakery.stored("rcp_galleta_2")->active);
        // Versions 1 and 3 were already inactive and get no event. A UUID starts with a
        // hexadecimal digit and so sorts before "galleta"; the switch-off comes first because of
        // its time and not its key.
        QCOMPARE(bakery.eventIdsInPushOrder(),
                 QStringList({"recipe-rcp_galleta_2-off", "recipe-" + saved.id}));
        QStringList versions;
        // An asterisk marks the active version, so a single comparison covers the order and shows
        // that exactly one version is active.
        for (const Recipe& version : store.recipeHistoryFor("galleta"))
            versions.append(QString::number(version.version) + (version.active ? "*" : ""));
        QCOMPARE(versions, QStringList({"4*", "3", "2", "1"}));
        // An article without recipes gives an empty history and an unknown id gives no recipe;
        // neither is an error.
        QVERIFY(store.recipeHistoryFor("sin-receta").empty());
        QVERIFY(!store.recipeById("rcp_nada"));
    }

    void aFailedWriteLeavesThePreviousVersionActive() {
        Bakery bakery;
        TestStore& store = *bakery.store;
        RecipeDraft unstorable = draftFor("pan", {recipeLineInKg("harina", 2)});
        // No stored number can hold it: the new version's write fails after the old one's.
        unstorable.fixedOverheadCost = std::numeric_limits<double>::infinity();

        const qsizetype before = bakery.storedCount();

        // The exception has to reach the caller, and the checks below show that switching off
        // version 1 was undone with it.
        QVERIFY_THROWS_EXCEPTION(ArgumentError, store.saveRecipe(unstorable));
        QCOMPARE(bakery.storedCount(), before);
        QVERIFY(bakery.stored("rcp_pan_1")->active);
        // The store's own view matters as much as the database: had it switched the recipe off in
        // memory before the write failed, pan would have no active recipe until the next load.
        QCOMPARE(store.activeRecipeFor("pan")->id, QString("rcp_pan_1"));
        QCOMPARE(store.recipeHistoryFor("pan").size(), std::size_t(1));
        QVERIFY(bakery.fixture.outboxOfType("recipe.saved").empty());
    }

    void overheadsAreKeptInRange_data() {
        QTest::addColumn<double>("fixed");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("storedFixed");
        QTest::addColumn<double>("storedPercent");
        QTest::newRow("in range") << 12.5 << 40.0 << 12.5 << 40.0;
        // Values out of range are moved to the nearest limit and not refused: -5 and -3 both
        // become 0, and in the next row 150 percent becomes 100.
        QTest::newRow("negative") << -5.0 << -3.0 << 0.0 << 0.0;
        QTest::newRow("above the whole") << 0.0 << 150.0 << 0.0 << 100.0;
    }

    void overheadsAreKeptInRange() {
        QFETCH(double, fixed);
        QFETCH(double, percent);
        QFETCH(double, storedFixed);
        QFETCH(double, storedPercent);
        Bakery bakery;
        // A yield of 8 differs from the default of 10 in draftFor, so finding 8 in the record
        // shows that the draft's value was stored.
        RecipeDraft draft = draftFor("pastel", {recipeLineInKg("harina", 1)}, 8);
        draft.fixedOverheadCost = fixed;
        draft.ingredientPercentOverhead = percent;
        draft.yieldUnit = "rebanada";
        draft.notes = "Hornear a 180";

        const Recipe saved = bakery.store->saveRecipe(draft);
        const Recipe stored = *bakery.stored(saved.id);
        QCOMPARE(stored.fixedOverheadCost, storedFixed);
        QCOMPARE(stored.ingredientPercentOverhead, storedPercent);
        QCOMPARE(stored.expectedYield, 8.0);
        QCOMPARE(stored.yieldUnit, QString("rebanada"));
        QCOMPARE(stored.notes, QString("Hornear a 180"));
        // The recipe returned has to hold the corrected values as well, or the caller would show
        // overheads that differ from those stored.
        QCOMPARE(saved.fixedOverheadCost, storedFixed);
        QCOMPARE(saved.ingredientPercentOverhead, storedPercent);
    }

    void unitChoices_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<std::vector<UnitFactor>>("factors");
        QTest::addColumn<QStringList>("choices");
        // The article's own unit comes first, then the other units of weight, which convert
        // without a factor, and last caja, which is offered because the article has a factor for
        // it.
        QTest::newRow("kilograms with a box factor")
            << "kg" << std::vector<UnitFactor>{{.fromUnit = "caja", .factor = 25}}
            << QStringList({"kg", "mg", "g", "t", "oz", "lb", "caja"});
        // Pieces convert to nothing else without a factor, so the article's own unit is the one
        // choice.
        QTest::newRow("pieces without factors") << "pza" << std::vector<UnitFactor>{} << QStringList({"pza"});
        QTest::newRow("the business's own unit after the system ones")
            << "pza"
            << std::vector<UnitFactor>{{.fromUnit = "bandeja", .factor = 30},
                                       {.fromUnit = "tarima", .factor = 900},
                                       {.fromUnit = "caja", .factor = 12}}
            << QStringList({"pza", "caja", "bandeja"});
    }

    void unitChoices() {
        QFETCH(QString, unit);
        QFETCH(std::vector<UnitFactor>, factors);
        QFETCH(QStringList, choices);
        Bakery bakery;
        // A copy that is changed but not saved, so the choices have to come from the article
        // passed in and not from the stored one, which is kept in pza and has no factors.
        CatalogItem item = bakery.items.front();
        item.inventoryUnit = unit;
        item.unitFactors = factors;
        QCOMPARE(bakery.store->recipeUnitChoicesFor(item), choices);
    }
};

VELTO_TEST(RecipesTest)
#include "tst_recipes.moc"
