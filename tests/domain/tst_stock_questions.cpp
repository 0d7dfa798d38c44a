/*
 * Takes a stock question through its stages: text normalising, singular forms, parsing, article
 * and warehouse matching, and the finished answer as text, fields and structured map. The early
 * tests call the free functions directly with tables of input and expected output. The later ones
 * fill a scene of articles, warehouses and quantities, whose callbacks hand the figures to the
 * answer builder. The scene is read afresh on each call, so a test may change it between two
 * answers. Expected texts are whole Spanish sentences, which ties these tests to wording, rounding
 * and order.
 */
#include "core/clock.h"
#include "domain/brain/search_text.h"
#include "domain/brain/stock_answer_builder.h"
#include "domain/brain/stock_query_matcher.h"
#include "domain/brain/stock_query_parser.h"
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"

#include <QHash>
#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;


namespace {

// The id is derived from the SKU, so tests can write stock keys by hand: SKU "AG-1" gives the id
// "id-AG-1" and, in warehouse w1, the key "id-AG-1|w1". Changing the prefix would break those
// literal keys without a compile error, because a missing key reads as zero.
CatalogItem stockArticle(const QString& name, const QString& sku, const QStringList& aliases = {},
                         bool active = true) {
    CatalogItem item("id-" + sku, sku, name, ItemKind::product, 10, BusinessKind::retail);
    item.replenishment.aliases = aliases;
    item.active = active;
    return item;
}

// Agua bought in boxes of 12 pieces from its preferred supplier, with room for 100 pieces.
CatalogItem boxedWater() {
    // No minimum stock is set here, so answers about this article use the fallback of 5 that the
    // scene passes in. A test that needs another minimum sets it on the returned copy.
    CatalogItem item = stockArticle("Agua 1 L", "AG-1");
    // The expected pack figures come from the factor of 12: 30 pieces are 30 / 12 = 2.5 cajas.
    item.supplierPrices = {ItemSupplierPrice{.supplierId = "s1",
                                             .purchasePrice = 96,
                                             .currency = MoneyCurrency::mxn,
                                             .preferred = true,
                                             .supplierSku = std::nullopt,
                                             .purchaseUnit = "caja",
                                             .purchaseUnitToBase = 12}};
    item.replenishment.targetStock = 100;
    return item;
}

// No warehouse built here is marked as the default one, so the expected answers must come out
// without that flag.
Warehouse stockWarehouse(const QString& id, const QString& name, bool active = true) {
    return Warehouse{.id = id, .name = name, .active = active, .isDefault = false};
}

// Keeps the order of the matches, so comparing the names checks the ranking as well as the
// selection. The articles pointed to must still exist at this point.
QStringList namesOf(const std::vector<const CatalogItem*>& items) {
    QStringList names;
    for (const CatalogItem* item : items)
        names.append(item->name);
    return names;
}

// The stock of a test: a quantity per article and warehouse, the totals added up.
struct StockTable {
    QHash<QString, double> byWarehouse{}; // "<item id>|<warehouse id>"

    double in(const CatalogItem& item, const QString& warehouseId) const {
        // QHash::value gives 0.0 for an absent key, so a place that was not entered has no stock.
        return byWarehouse.value(item.id + u'|' + warehouseId);
    }
    // Adds up the table without looking at the scene's warehouses, so negative quantities count
    // too: 0, 3, -1 and 1.5 give 3.5.
    double total(const CatalogItem& item) const {
        double sum = 0;
        for (auto it = byWarehouse.begin(); it != byWarehouse.end(); ++it) {
            // The separator belongs to the prefix; without it "id-L1" would also collect the stock
            // of "id-L10".
            if (it.key().startsWith(item.id + u'|'))
                sum += it.value();
        }
        return sum;
    }
};

// Owns the articles, warehouses and quantities behind one question; whatever a test leaves out
// stays empty. The two terminal fields are separate optionals, so a test can set one without the
// other.
struct AnswerCase {
    std::vector<CatalogItem> items{};
    std::vector<Warehouse> warehouses{};
    StockTable stock{};
    std::optional<double> terminalQty{};
    std::optional<QString> terminalWarehouseName{};

    // Covers matching and answering together: the builder gets the bare item and warehouse texts
    // and finds the article itself. The question parser is not involved, so callers pass texts
    // already cut out of a question.
    StockQueryAnswer answer(const QString& itemText, const std::optional<QString>& warehouseText = {}) const {
        std::vector<const CatalogItem*> pointers;
        // The pointers are collected anew on each call because a test may add articles between two
        // calls, and a growing vector can move its elements.
        for (const CatalogItem& item : items)
            pointers.push_back(&item);
        // The callbacks capture this scene and the pointers refer to its articles, so the sources
        // are valid for this call and must not be kept beyond the life of the scene.
        const StockQuerySources sources{
            .items = pointers,
            .warehouses = warehouses,
            .availableStock = [this](const CatalogItem& item) { return stock.total(item); },
            .availableInWarehouse =
                [this](const CatalogItem& item, const QString& warehouseId) {
                    return stock.in(item, warehouseId);
                },
            .replenishment =
                [](const CatalogItem& item, const std::optional<QString>& warehouseId) {
                    // The 5 is the fallback minimum. It shows up as "Mínimo: 5 piezas
                    // (predeterminado)" when the article has no minimum of its own.
                    return item.replenishment.resolve(warehouseId, 5);
                },
            .terminalQty = terminalQty,
            .terminalWarehouseName = terminalWarehouseName,
        };
        return buildStockQueryAnswer({.itemText = itemText, .warehouseText = warehouseText}, sources);
    }
};

} // namespace

// Qt Test pairs a slot with its _data slot by name: the data slot builds the table, then the test
// slot runs once per row. The names and types given to addColumn must agree with those in QFETCH,
// which is checked at run time and not by the compiler.
class TestStockQuestions : public QObject {
    Q_OBJECT

private slots:
    void questionsAreNormalised_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("accents, marks and blanks") << "  ¿Cuántas   AGUAS\ttengo?! "
                                                   << "cuantas aguas tengo";
        QTest::newRow("eñe and diaeresis") << "Ñandú pingüino"
                                           << "nandu pinguino";
        // The hyphen, the percent sign and "ç" survive, so the accent rule covers chosen letters
        // and is no general removal of marks: "ó" becomes "o", but "ç" keeps its cedilla.
        QTest::newRow("other characters stay") << "Jabón-x ç 50%"
                                               << "jabon-x ç 50%";
        QTest::newRow("upper-case accents") << "ÁRBOL ÉL"
                                            << "arbol el";
        QTest::newRow("only marks") << "¿?¡!"
                                    << "";
        // The astral character takes two UTF-16 units in a QString, so work done unit by unit must
        // leave both in place. The non-breaking space and the CR LF pair collapse like plain
        // blanks.
        QTest::newRow("non-breaking space, control blanks, astral character")
            << QStringLiteral("\u00A0Agua\u00A0\r\nMINERAL \U0001F600")
            << QStringLiteral("agua mineral \U0001F600");
    }
    void questionsAreNormalised() {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QCOMPARE(normalizeSearchText(text), normalised);
    }

    // The ending decides: "ces" turns into "z", "es" is cut after r or n, and "leches" loses just
    // its "s". The exceptions depend on word length and on a double s.
    void pluralsAreMadeSingular_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("singular");
        QTest::newRow("ces") << "lapices"
                             << "lapiz";
        QTest::newRow("es after r") << "colores"
                                    << "color";
        QTest::newRow("es after n") << "panes"
                                    << "pan";
        QTest::newRow("s") << "aguas"
                           << "agua";
        QTest::newRow("es after ch") << "leches"
                                     << "leche";
        QTest::newRow("short word") << " gas "
                                    << "gas";
        // "es" follows an r here too, yet just the "s" goes, while the five-letter "panes" loses
        // both letters. The length must therefore be checked before "es" is cut.
        QTest::newRow("four letters ending es") << "tres"
                                                << "tre";
        QTest::newRow("double s") << "express"
                                  << "express";
        // The text is taken as one word and judged by its end, so the plural "jabones" inside it
        // stays. A caller that wants each word in the singular has to split the text first.
        QTest::newRow("whole text as one word") << "jabones de tocador"
                                                << "jabones de tocador";
        QTest::newRow("singular stays") << "arroz"
                                        << "arroz";
    }
    void pluralsAreMadeSingular() {
        QFETCH(QString, word);
        QFETCH(QString, singular);
        QCOMPARE(singularizeEs(word), singular);
    }

    // An absent itemText means that no request at all is expected, as opposed to a request with an
    // empty text.
    void stockQuestionsAreParsed_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<std::optional<QString>>("itemText");
        QTest::addColumn<std::optional<QString>>("warehouseText");
        const auto none = std::optional<QString>();
        const auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
        QTest::newRow("cuántas aguas tengo") << "¿Cuántas aguas tengo?" << text("aguas") << none;
        QTest::newRow("buy question") << "¿Qué debo comprar?" << none << none;
        QTest::newRow("below minimum") << "inventario bajo mínimo" << none << none;
        // This starts like a counting question but asks what to reorder, so the restocking words
        // must win over the "cuántas ... hay" pattern.
        QTest::newRow("restock") << "¿Cuántas aguas hay que reponer?" << none << none;
        QTest::newRow("existencia en bodega")
            << "Existencia de arroz en bodega norte" << text("arroz") << text("bodega norte");
        // The pack word is part of how the question counts, so it is dropped and the matcher gets
        // "leche" alone.
        QTest::newRow("pack word of the question") << "¿Cuántas cajas de leche hay?" << text("leche") << none;
        QTest::newRow("hay refrescos") << "Hay refrescos?" << text("refrescos") << none;
        // Here the place follows "hay", not the article. It must not end up in the article text,
        // and it is not passed on as a warehouse either, unlike in "Existencia de arroz en bodega
        // norte".
        QTest::newRow("warehouse after the verb is lost")
            << "cuántas aguas hay en bodega norte" << text("aguas") << none;
        QTest::newRow("qué hay de") << "¿Qué hay de jabón en sucursal centro?" << text("jabon")
                                    << text("sucursal centro");
        QTest::newRow("article words dropped") << "stock de la leche" << text("leche") << none;
        QTest::newRow("pack word of the item")
            << "existencia de paquetes de galletas" << text("galletas") << none;
        QTest::newRow("cuánto queda de") << "¿Cuánto queda de azúcar?" << text("azucar") << none;
        QTest::newRow("tengo drops its warehouse") << "Tengo el arroz en bodega" << text("arroz") << none;
        // The parser keeps the "x". The matcher later ignores it as a token, but can still use it
        // when comparing the whole text, as with the alias "jabon xtra".
        QTest::newRow("one-letter word kept") << "existencia de jabón x" << text("jabon x") << none;
        // "la" is dropped as an article word; with no text left to look up, there is no request.
        QTest::newRow("nothing left") << "existencia de la" << none << none;
        QTest::newRow("greeting") << "hola" << none << none;
        QTest::newRow("blank") << "   " << none << none;
        QTest::newRow("price question") << "¿Cuánto cuesta el agua?" << none << none;
    }
    void stockQuestionsAreParsed() {
        QFETCH(QString, question);
        QFETCH(std::optional<QString>, itemText);
        QFETCH(std::optional<QString>, warehouseText);
        const std::optional<StockQueryRequest> request = parseStockQuery(question);
        // This has to come first: a failing QCOMPARE leaves the function, so beyond this check a
        // present request guarantees that itemText holds a value to dereference.
        QCOMPARE(request.has_value(), itemText.has_value());
        if (!request)
            return;
        QCOMPARE(request->itemText, *itemText);
        QCOMPARE(request->warehouseText, warehouseText);
    }

    // The numbers in the row titles are match scores. The best score sets the mark and articles
    // too far behind it are dropped: a gap of 50 is kept, one of 100 is not. Equal scores are
    // ordered by name.
    void catalogueIsMatched_data() {
        QTest::addColumn<std::vector<CatalogItem>>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // "aguas" is also compared in its singular, "agua", which equals the second name. "Agua
        // mineral" merely contains it and falls too far behind, so the user need not choose.
        QTest::newRow("name equals the singular (900) alone")
            << std::vector{stockArticle("Agua mineral", "AM-2"), stockArticle("Agua", "AG-1")} << "aguas"
            << QStringList{"Agua"};
        QTest::newRow("SKU equal ignoring case and accents (1000) over names")
            << std::vector{stockArticle("Caja te-1 chica", "C1"), stockArticle("Tornillo", "TÉ-1")} << "te-1"
            << QStringList{"Tornillo"};
        QTest::newRow("two names containing the text, by name")
            << std::vector{stockArticle("Leche entera", "L2"), stockArticle("Leche deslactosada", "L1")}
            << "leche" << QStringList{"Leche deslactosada", "Leche entera"};
        // "Arroz blanco" has the text in its name (600), "Frijol" just in its SKU (500). The
        // difference of 100 is enough to drop the second.
        QTest::newRow("600 and 500 are 100 apart")
            << std::vector{stockArticle("Frijol", "ARROZ-2"), stockArticle("Arroz blanco", "Z1")} << "arroz"
            << QStringList{"Arroz blanco"};
        QTest::newRow("alias equal (850) alone")
            << std::vector{stockArticle("Coca light", "CL"), stockArticle("Refresco de cola", "RC", {"Coca"})}
            << "cocas" << QStringList{"Refresco de cola"};
        // The alias "jabon xtra" contains "jabon x" and scores 450; "Jabón de tocador" matches by
        // the token "jabon" and scores 400. Both stay, and "Zote" leads although sorting by name
        // would put it last.
        QTest::newRow("alias containing (450) and tokens (400) within 50, by score")
            << std::vector{stockArticle("Jabón de tocador", "J1"), stockArticle("Zote", "Z9", {"jabon xtra"})}
            << "jabon x" << QStringList{"Zote", "Jabón de tocador"};
        QTest::newRow("alias singular equal")
            << std::vector{stockArticle("Crayón", "P1", {"lápices"})} << "lápiz" << QStringList{"Crayón"};
        QTest::newRow("one-letter words are no tokens") << std::vector{stockArticle("Jabón de tocador", "J1")}
                                                        << "jabon x" << QStringList{"Jabón de tocador"};
        // Taken as one word the text becomes "galletas salada", which the name does not contain.
        // Split into tokens it gives "galleta" and "salada", and both are found.
        QTest::newRow("token singulars") << std::vector{stockArticle("Galleta salada marías", "G1")}
                                         << "galletas saladas" << QStringList{"Galleta salada marías"};
        QTest::newRow("a missing token scores nothing")
            << std::vector{stockArticle("Galleta salada", "G1")} << "galletas dulces" << QStringList{};
        // If the inactive "Agua" were scored, its equal name would reach 900 and push "Agua
        // natural" out of the result.
        QTest::newRow("inactive articles skipped")
            << std::vector{stockArticle("Agua", "AG-1", {}, false), stockArticle("Agua natural", "AN")}
            << "agua" << QStringList{"Agua natural"};
        QTest::newRow("no match") << std::vector{stockArticle("Agua", "AG-1")} << "tornillo" << QStringList{};
        // Ten equal scores exceed the limit of 8. Names sort as text, so "Leche 10" comes before
        // "Leche 2"; its presence shows that sorting happens before the cut, which removes "Leche
        // 8" and "Leche 9".
        std::vector<CatalogItem> milks;
        for (int number = 1; number <= 10; ++number)
            milks.push_back(
                stockArticle(QStringLiteral("Leche %1").arg(number), QStringLiteral("L%1").arg(number)));
        QTest::newRow("at most 8, by name")
            << milks << "leche" << QStringList{"Leche 1", "Leche 10", "Leche 2", "Leche 3",
                                               "Leche 4", "Leche 5",  "Leche 6", "Leche 7"};
    }
    void catalogueIsMatched() {
        QFETCH(std::vector<CatalogItem>, items);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(namesOf(matchCatalogItems(items, text)), names);
    }

    // Containment is tried both ways: "norte" lies inside "Bodega Norte", while the name "del
    // centro" lies inside the longer text of its row.
    void warehouseIsMatched_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("id");
        const auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
        QTest::newRow("none") << std::optional<QString>() << "";
        QTest::newRow("empty") << text("") << "";
        QTest::newRow("name contains the text") << text("norte") << "w2";
        QTest::newRow("text contains the name") << text("bodega del centro, la grande") << "w3";
        QTest::newRow("accents ignored") << text("almacén sur") << "w4";
        QTest::newRow("inactive skipped") << text("vieja") << "";
        QTest::newRow("unknown") << text("matriz") << "";
    }
    void warehouseIsMatched() {
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, id);
        // The inactive warehouse is the one whose name holds "vieja", so that row fails if the
        // active flag is ignored.
        const std::vector<Warehouse> warehouses{
            stockWarehouse("w1", "Bodega vieja", false), stockWarehouse("w2", "Bodega Norte"),
            stockWarehouse("w3", "del centro"), stockWarehouse("w4", "Almacen Sur")};
        const std::optional<Warehouse> found = matchWarehouse(text, warehouses);
        QCOMPARE(found ? found->id : QString(), id);
    }

    void answersTellTheStock_data() {
        QTest::addColumn<QStringList>("warehouseQuantities");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lineIds");
        // The text leaves out the warehouse sentence, as it would repeat the total, but the line
        // is still delivered in warehouseLines.
        QTest::newRow("one warehouse: no per-warehouse sentence")
            << QStringList{"30"}
            << "Agua 1 L: 30 piezas disponibles en total (2.5 cajas de 12). Mínimo: 5 piezas "
               "(predeterminado). "
               "Estado: suficiente."
            << QStringList{"w1"};
        // 16 / 12 = 1.3333 is shown with three decimals. The warehouses run from the largest
        // quantity to the smallest: 12, 4, 0.
        QTest::newRow("three warehouses, an empty one listed")
            << QStringList{"0", "12", "4"}
            << "Agua 1 L: 16 piezas disponibles en total (1.333 cajas de 12). Norte: 12 piezas. Centro: 4 "
               "piezas. "
               "Matriz: 0 piezas. Mínimo: 5 piezas (predeterminado). Estado: suficiente."
            << QStringList{"w2", "w3", "w1"};
        // With four active warehouses the zero and negative ones get no line, yet the -1 stays in
        // the total: 3 - 1 + 1.5 = 3.5. 3.5 / 12 = 0.2917 reads as 0.292, and 3.5 is under the
        // minimum of 5, hence "bajo".
        QTest::newRow("four warehouses, the empty ones left out")
            << QStringList{"0", "3", "-1", "1.5"}
            << "Agua 1 L: 3.5 piezas disponibles en total (0.292 cajas de 12). Norte: 3 piezas. Sur: 1.5 "
               "piezas. "
               "Mínimo: 5 piezas (predeterminado). Estado: bajo."
            << QStringList{"w2", "w4"};
        QTest::newRow("nothing anywhere")
            << QStringList{"0", "0"}
            << "Agua 1 L: 0 piezas disponibles en total (0 cajas de 12). Matriz: 0 "
               "piezas. Norte: 0 piezas. Mínimo: 5 piezas (predeterminado). Estado: "
               "agotado."
            << QStringList{"w1", "w2"};
    }
    void answersTellTheStock() {
        QFETCH(QStringList, warehouseQuantities);
        QFETCH(QString, text);
        QFETCH(QStringList, lineIds);
        const QStringList names{"Matriz", "Norte", "Centro", "Sur"};
        AnswerCase scene{.items = {boxedWater()}};
        // Quantities and names are paired by position, index 0 being w1, Matriz. A row may
        // therefore not hold more quantities than there are names.
        for (int index = 0; index < warehouseQuantities.size(); ++index) {
            const QString id = QStringLiteral("w%1").arg(index + 1);
            scene.warehouses.push_back(stockWarehouse(id, names[index]));
            scene.stock.byWarehouse.insert("id-AG-1|" + id, warehouseQuantities[index].toDouble());
        }
        // The closed warehouse must not be counted. Otherwise the first row would have two
        // warehouses and gain a sentence, and the second would have four and lose its empty one.
        scene.warehouses.push_back(stockWarehouse("w9", "Cerrada", false));
        const DateTime at = DateTime::local(2026, 2, 3, 10, 0);
        // Holds the clock at this time while the object lives, so it must be created before the
        // answer for readAt to be equal.
        const ScopedNow clock(at);
        const StockQueryAnswer answer = scene.answer("aguas");
        QCOMPARE(answer.text, text);
        // "exact" says that one article was settled on, not that the texts are equal: "aguas"
        // finds "Agua 1 L".
        QCOMPARE(answer.kind, StockQueryMatchKind::exact);
        QStringList ids;
        for (const StockQueryWarehouseLine& line : answer.warehouseLines)
            ids.append(line.warehouseId);
        QCOMPARE(ids, lineIds);
        QCOMPARE(answer.readAt, at);
        QCOMPARE(answer.detailRoute, QStringLiteral("almacen"));
        QCOMPARE(answer.packUnit, std::optional<QString>("caja"));
        QCOMPARE(answer.packToBase, std::optional(12.0));
        QCOMPARE(answer.baseUnit, std::optional<QString>("pza"));
        QVERIFY(!answer.warehouseId);
        QVERIFY(answer.usingDefaultMin);
    }

    void anAnswerForOneWarehouseUsesItsOverride() {
        CatalogItem water = boxedWater();
        water.replenishment.minStock = 4;
        WarehouseReplenishmentOverride north;
        north.warehouseId = "w2";
        // Three minimums compete: 4 from the article, 5 as the fallback and 10 from the override.
        // With 6 pieces just the 10 gives a low level, so the level shows which one was used.
        north.minStock = 10;
        water.replenishment.warehouseOverrides = {north};
        AnswerCase scene{
            .items = {water},
            .warehouses = {stockWarehouse("w1", "Matriz"), stockWarehouse("w2", "Bodega Norte")}};
        scene.stock.byWarehouse = {{"id-AG-1|w1", 40}, {"id-AG-1|w2", 6}};
        const StockQueryAnswer answer = scene.answer("agua", QStringLiteral("norte"));
        QCOMPARE(answer.text,
                 QStringLiteral("Agua 1 L: 6 piezas disponibles en Bodega Norte (6 piezas; 0.5 cajas de 12). "
                                "Mínimo: 10 piezas. Estado: bajo."));
        QCOMPARE(answer.qtyBase, std::optional(6.0));
        QCOMPARE(answer.warehouseId, std::optional<QString>("w2"));
        QCOMPARE(answer.warehouseName, std::optional<QString>("Bodega Norte"));
        // With one warehouse chosen its quantity is in qtyBase, so there is nothing to break down.
        QVERIFY(answer.warehouseLines.empty());
        QCOMPARE(answer.level, std::optional(StockAlertLevel::low));
        QCOMPARE(answer.minStock, std::optional(10.0));
        QVERIFY(!answer.usingDefaultMin);
        QCOMPARE(answer.packEquivalent, std::optional(0.5));
    }

    void anUnknownWarehouseIsAnsweredForAll() {
        AnswerCase scene{.items = {boxedWater()},
                         .warehouses = {stockWarehouse("w1", "Matriz"), stockWarehouse("w2", "Norte")}};
        scene.stock.byWarehouse = {{"id-AG-1|w1", 24}, {"id-AG-1|w2", 12}};
        // Neither warehouse name contains "bodega sur" or lies inside it. The answer then covers
        // all of them, 24 + 12 = 36 pieces or 3 cajas, and the missing warehouseId tells this
        // apart from an answer for one place.
        const StockQueryAnswer answer = scene.answer("agua", QStringLiteral("bodega sur"));
        QCOMPARE(answer.qtyBase, std::optional(36.0));
        QVERIFY(!answer.warehouseId);
        QCOMPARE(answer.warehouseLines.size(), std::size_t(2));
        QVERIFY(answer.text.startsWith(
            QStringLiteral("Agua 1 L: 36 piezas disponibles en total (3 cajas de 12).")));
    }

    void withoutPackTheBaseUnitStandsAlone() {
        CatalogItem rice = stockArticle("Arroz", "AR-1");
        rice.inventoryUnit = "KG";
        rice.replenishment.minStock = 2;
        AnswerCase scene{.items = {rice}, .warehouses = {stockWarehouse("w1", "Matriz")}};
        scene.stock.byWarehouse = {{"id-AR-1|w1", 2.25}};
        // The terminal's 1.75 is under the minimum of 2, but the state is judged by the total of
        // 2.25 and stays "suficiente".
        scene.terminalQty = 1.75;
        scene.terminalWarehouseName = "Matriz";
        const StockQueryAnswer answer = scene.answer("arroz");
        QCOMPARE(answer.text,
                 QStringLiteral("Arroz: 2.25 kilogramos disponibles en total. En esta caja (Matriz): 1.75 "
                                "kilogramos. Mínimo: 2 kilogramos. Estado: suficiente."));
        // Without a purchase unit the pack fields repeat the base unit, in lower case, with a
        // factor of 1. Code that needs to know whether a real pack exists must look at
        // packEquivalent, which is absent here.
        QCOMPARE(answer.packUnit, std::optional<QString>("kg"));
        QCOMPARE(answer.packToBase, std::optional(1.0));
        QVERIFY(!answer.packEquivalent);
    }

    void theTerminalLineNeedsBothItsQuantityAndItsWarehouse() {
        AnswerCase scene{.items = {boxedWater()}, .warehouses = {stockWarehouse("w1", "Matriz")}};
        scene.terminalQty = 3;
        QVERIFY(!scene.answer("agua").text.contains(QStringLiteral("En esta caja")));
        scene.terminalWarehouseName = "Matriz";
        QVERIFY(scene.answer("agua").text.contains(QStringLiteral(" En esta caja (Matriz): 3 piezas.")));
    }

    void answersWithoutAStockFigure_data() {
        QTest::addColumn<QString>("itemText");
        QTest::addColumn<StockQueryMatchKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("candidates");
        QTest::newRow("nothing matches") << "tornillo" << StockQueryMatchKind::none
                                         << "No encontré un artículo que coincida con “tornillo”. Prueba por "
                                            "nombre o SKU; no invento existencias."
                                         << "almacen" << 0;
        QTest::newRow("a service") << "corte" << StockQueryMatchKind::notTrackable
                                   << "Corte de cabello no controla existencias (servicio o sin inventario)."
                                   << "catalogo" << 0;
        QTest::newRow("a product without stock")
            << "bolsa" << StockQueryMatchKind::notTrackable
            << "Bolsa de regalo no controla existencias (servicio o sin inventario)."
            << "catalogo" << 0;
        // Seven articles match equally. The text stops after six, while candidates carries all
        // seven for a reader of the fields.
        QTest::newRow("several, six listed") << "leche" << StockQueryMatchKind::ambiguous
                                             << "Encontré varios artículos. ¿Cuál te interesa?\n· Leche 1 "
                                                "(L1)\n· Leche 2 (L2)\n· Leche 3 (L3)\n"
                                                "· Leche 4 (L4)\n· Leche 5 (L5)\n· Leche 6 (L6)"
                                             << "catalogo" << 7;
    }
    void answersWithoutAStockFigure() {
        QFETCH(QString, itemText);
        QFETCH(StockQueryMatchKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, route);
        QFETCH(int, candidates);
        CatalogItem haircut("svc", "SV-1", "Corte de cabello", ItemKind::service, 120, BusinessKind::retail);
        CatalogItem bag = stockArticle("Bolsa de regalo", "BR-1");
        // The kind is still product, so this article shows that the stock mode alone is enough to
        // rule out a stock figure.
        bag.stockMode = StockMode::none;
        AnswerCase scene{.items = {haircut, bag}, .warehouses = {stockWarehouse("w1", "Matriz")}};
        for (int number = 1; number <= 7; ++number)
            scene.items.push_back(
                stockArticle(QStringLiteral("Leche %1").arg(number), QStringLiteral("L%1").arg(number)));
        const StockQueryAnswer answer = scene.answer(itemText);
        QCOMPARE(answer.kind, kind);
        QCOMPARE(answer.text, text);
        QCOMPARE(answer.detailRoute, route);
        QCOMPARE(int(answer.candidates.size()), candidates);
        // Both are absent, not zero, so a missing figure cannot be taken for an article that has
        // run out.
        QVERIFY(!answer.qtyBase && !answer.level);
        QCOMPARE(answer.source, QStringLiteral("local_canonical"));
    }

    void theStructuredFormNamesEveryFigure() {
        AnswerCase scene{.items = {boxedWater()},
                         .warehouses = {stockWarehouse("w1", "Matriz"), stockWarehouse("w2", "Norte")}};
        scene.stock.byWarehouse = {{"id-AG-1|w1", 24}, {"id-AG-1|w2", 6}};
        const DateTime at = DateTime::local(2026, 2, 3, 10, 0);
        const ScopedNow clock(at);
        const Map structured = scene.answer("agua").toStructuredMap();
        // Compares the keys as an ordered list. Keys without a value stay in the map as null, as
        // warehouseId does below, so the set of keys is the same for this answer whatever it
        // leaves empty.
        QCOMPARE(
            keysOf(structured),
            QStringList({"intent", "kind", "itemId", "itemName", "sku", "qtyBase", "baseUnit", "warehouseId",
                         "warehouseName", "warehouseLines", "packUnit", "packToBase", "packEquivalent",
                         "level", "minStock", "usingDefaultMin", "readAt", "source", "candidates"}));
        QCOMPARE(structured.value(u"intent"), Value("stock_query"));
        QCOMPARE(structured.value(u"kind"), Value("exact"));
        QCOMPARE(structured.value(u"qtyBase"), Value(30.0));
        QCOMPARE(structured.value(u"warehouseId"), Value());
        QCOMPARE(structured.value(u"packEquivalent"), Value(2.5));
        // The map carries the level's own name, "normal", where the text says "suficiente".
        QCOMPARE(structured.value(u"level"), Value("normal"));
        QCOMPARE(structured.value(u"readAt"), Value(at.toIsoString()));
        const List expectedLines{Map{{"warehouseId", "w1"}, {"warehouseName", "Matriz"}, {"qtyBase", 24.0}},
                                 Map{{"warehouseId", "w2"}, {"warehouseName", "Norte"}, {"qtyBase", 6.0}}};
        QCOMPARE(structured.value(u"warehouseLines"), Value(expectedLines));

        // "agu" lies inside both names, so the scores are equal and the answer turns into a
        // choice. The candidates come in name order, "Agua 1 L" first.
        scene.items.push_back(stockArticle("Agua mineral", "AM-2"));
        const Map ambiguous = scene.answer("agu").toStructuredMap();
        QCOMPARE(ambiguous.value(u"kind"), Value("ambiguous"));
        QCOMPARE(ambiguous.value(u"level"), Value());
        const List expectedCandidates{Map{{"itemId", "id-AG-1"}, {"name", "Agua 1 L"}, {"sku", "AG-1"}},
                                      Map{{"itemId", "id-AM-2"}, {"name", "Agua mineral"}, {"sku", "AM-2"}}};
        QCOMPARE(ambiguous.value(u"candidates"), Value(expectedCandidates));
    }
};

// A Q_OBJECT class declared in a .cpp needs its generated .moc included after the declaration;
// without it the meta-object code is missing and linking fails.
VELTO_TEST(TestStockQuestions)
#include "tst_stock_questions.moc"
