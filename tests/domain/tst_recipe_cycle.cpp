/*
 * Checks the search for recipe cycles against small ingredient graphs: fixed cases with their
 * exact message, a layered graph too wide to walk route by route, and random graphs compared with
 * a simple reference search. The graphs are served through a lookup that counts the requests for
 * each article, which is how repeated work shows up. The article being saved is passed apart from
 * the graph, together with its new ingredients, and the search starts from those.
 */
#include "domain/production/recipe_cycle.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace velto;

namespace {

using Graph = QHash<QString, QStringList>;

// The active recipes of a small catalogue: article id to its ingredient ids. Articles missing from the
// graph have no active recipe.
struct Recipes {
    Graph graph;
    // Mutable because lookup() is const yet its callable counts every request, and the tests keep
    // their catalogues const.
    mutable QHash<QString, int> lookups;

    // The callable holds a pointer to this object, so the object has to outlive it.
    ActiveRecipeLookup lookup() const {
        return [this](const QString& itemId) -> std::optional<Recipe> {
            // Counted before the graph is consulted, so articles without a recipe, such as sal in
            // the diamond test, are counted too.
            ++lookups[itemId];
            if (!graph.contains(itemId))
                return std::nullopt;
            Recipe recipe;
            recipe.id = QStringLiteral("rcp_") + itemId;
            recipe.finishedItemId = itemId;
            for (const QString& ingredient : graph.value(itemId))
                recipe.lines.push_back(RecipeLine{.itemId = ingredient});
            return recipe;
        };
    }
};

QString nameOf(const QString& itemId) {
    return itemId.toUpper();
}

// The plain search, remembering only the current path: the reference the search above must agree with.
std::optional<QString> plainSearch(const Graph& graph, const QString& finished, const QString& node,
                                   QStringList& path) {
    // The finished article is the root of the search and takes its ingredients from the #saving
    // entry, never from an entry under its own id.
    const QStringList successors =
        node == finished ? graph.value(QStringLiteral("#saving")) : graph.value(node);
    for (const QString& next : successors) {
        // This has to come before the path check: the path starts with the finished article, so
        // contains() would skip the step that closes the cycle.
        if (next == finished) {
            QStringList names;
            for (const QString& id : path)
                names.append(nameOf(id));
            names.append(nameOf(finished));
            return QStringLiteral("Ciclo de recetas detectado: %1.").arg(names.join(QStringLiteral(" → ")));
        }
        // Skipping articles already on the path ends side cycles such as b → c → b, which would
        // otherwise recurse without end.
        if (path.contains(next) || !graph.contains(next))
            continue;
        path.append(next);
        if (auto found = plainSearch(graph, finished, next, path))
            return found;
        // Backtracking restores the path for the next sibling; on success it stays as it is,
        // because the message is already built.
        path.removeLast();
    }
    return std::nullopt;
}

} // namespace

class TestRecipeCycle : public QObject {
    Q_OBJECT

private slots:
    void findsCycles_data() {
        QTest::addColumn<Graph>("recipes");
        QTest::addColumn<QStringList>("ingredients");
        QTest::addColumn<std::optional<QString>>("message");
        using Message = std::optional<QString>;
        // The direct case has its own message, which shows the name passed for the article, Pastel
        // A, instead of nameOf's A.
        QTest::newRow("self ingredient")
            << Graph{} << QStringList{"b", "a"}
            << Message("Un artículo no puede ser ingrediente de sí mismo (Pastel A).");
        QTest::newRow("through two recipes") << Graph{{"b", {"c"}}, {"c", {"a"}}} << QStringList{"b"}
                                             << Message("Ciclo de recetas detectado: A → B → C → A.");
        QTest::newRow("ingredient without recipe ends its branch")
            << Graph{{"c", {"a"}}} << QStringList{"b"} << Message();
        QTest::newRow("no cycle") << Graph{{"b", {"c", "d"}}, {"d", {"c"}}} << QStringList{"b", "d"}
                                  << Message();
        QTest::newRow("cycle that does not return to the article is ignored")
            << Graph{{"b", {"c"}}, {"c", {"b"}}} << QStringList{"b"} << Message();
        // The search goes depth first in line order: x comes before a in b's recipe, so A → B → X
        // → A is reported although the shorter A → B → A exists.
        QTest::newRow("first cycle in line order")
            << Graph{{"b", {"x", "a"}}, {"x", {"a"}}} << QStringList{"b"}
            << Message("Ciclo de recetas detectado: A → B → X → A.");
        QTest::newRow("second ingredient") << Graph{{"c", {"d"}}, {"d", {"a"}}} << QStringList{"b", "c"}
                                           << Message("Ciclo de recetas detectado: A → C → D → A.");
        QTest::newRow("old version of the article's own recipe does not count")
            << Graph{{"a", {"b"}}} << QStringList{"c"} << Message();
    }
    void findsCycles() {
        QFETCH(Graph, recipes);
        QFETCH(QStringList, ingredients);
        QFETCH(std::optional<QString>, message);
        const Recipes catalogue{recipes, {}};
        QCOMPARE(findRecipeCycleMessage(catalogue.lookup(), ingredients, "a", "Pastel A", nameOf), message);
    }

    void deepDiamondIsSearchedOncePerArticle_data() {
        QTest::addColumn<bool>("closesTheCycle");
        QTest::newRow("no cycle") << false;
        QTest::newRow("cycle at the bottom") << true;
    }
    void deepDiamondIsSearchedOncePerArticle() {
        QFETCH(bool, closesTheCycle);
        // Every layer uses both articles of the next one: 2^60 routes to the bottom.
        constexpr int layers = 60;
        Graph graph;
        const auto left = [](int layer) { return QStringLiteral("l%1").arg(layer); };
        const auto right = [](int layer) { return QStringLiteral("r%1").arg(layer); };
        for (int layer = 1; layer < layers; ++layer) {
            graph.insert(left(layer), {left(layer + 1), right(layer + 1)});
            graph.insert(right(layer), {left(layer + 1), right(layer + 1)});
        }
        graph.insert(left(layers), {QStringLiteral("sal")});
        // Only the right article of layer 60 can lead back to top, so one of the two bottom
        // articles is always a dead end.
        graph.insert(right(layers), closesTheCycle ? QStringList{QStringLiteral("sal"), QStringLiteral("top")}
                                                   : QStringList{QStringLiteral("sal")});
        const Recipes catalogue{graph, {}};

        const std::optional<QString> message =
            findRecipeCycleMessage(catalogue.lookup(), {left(1), right(1)}, "top", "Top", nameOf);

        // Finished articles must be remembered: looking them up again on every route would double
        // the work at each layer.
        for (auto count = catalogue.lookups.cbegin(); count != catalogue.lookups.cend(); ++count)
            QVERIFY2(count.value() == 1, qPrintable(count.key()));
        if (!closesTheCycle) {
            QCOMPARE(message, std::optional<QString>());
            return;
        }
        QStringList path{QStringLiteral("TOP")};
        // The first route to close the cycle goes down the left side, l1 to l59, then turns to r60
        // because l60 only uses sal.
        for (int layer = 1; layer < layers; ++layer)
            path.append(nameOf(left(layer)));
        path.append(nameOf(right(layers)));
        path.append(QStringLiteral("TOP"));
        QCOMPARE(message,
                 std::optional(QStringLiteral("Ciclo de recetas detectado: %1.").arg(path.join(" → "))));
    }

    void agreesWithThePlainSearch() {
        // Random small recipe graphs with shared sub-recipes and side cycles: remembering finished
        // articles must not change which cycle is reported.
        QRandomGenerator random(20250905);
        const QStringList articles{"a", "b", "c", "d", "e", "f", "g", "h"};
        int cycles = 0;
        for (int round = 0; round < 2000; ++round) {
            Graph graph;
            for (const QString& article : articles.mid(1)) {
                if (random.bounded(5) == 0)
                    continue;
                QStringList ingredients;
                for (int i = random.bounded(4); i > 0; --i)
                    ingredients.append(articles.at(random.bounded(articles.size())));
                graph.insert(article, ingredients);
            }
            QStringList saving;
            // Picks from index 1 up, so a is never its own direct ingredient; that case has
            // another message, which plainSearch does not produce.
            for (int i = 1 + random.bounded(3); i > 0; --i)
                saving.append(articles.at(1 + random.bounded(articles.size() - 1)));
            graph.insert(QStringLiteral("#saving"), saving);

            QStringList path{QStringLiteral("a")};
            const std::optional<QString> expected =
                plainSearch(graph, QStringLiteral("a"), QStringLiteral("a"), path);
            Graph recipes = graph;
            // The #saving entry exists only for the reference search; the tested function gets the
            // new ingredients as an argument.
            recipes.remove(QStringLiteral("#saving"));
            const Recipes catalogue{recipes, {}};
            QCOMPARE(findRecipeCycleMessage(catalogue.lookup(), saving, "a", "A", nameOf), expected);
            cycles += expected.has_value() ? 1 : 0;
        }
        // The graphs must exercise both outcomes for the comparison to mean anything.
        QVERIFY(cycles > 100);
        QVERIFY(cycles < 1900);
    }
};

VELTO_TEST(TestRecipeCycle)
#include "tst_recipe_cycle.moc"
