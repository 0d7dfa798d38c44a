/*
 * Drives the catalogue page through a CatalogoScene and checks what a user reads and reaches
 * there: the articles left by the search text and the filter, the counter tiles, the texts of
 * cells and cards, the way into the editor, and the switch between table and cards. A test that
 * needs the page builds its own scene and opens it before touching a widget, so a clicked tile or
 * a saved article does not reach the next test.
 */
#include "catalogo_scene.h"
#include "features/catalogo/catalog_inventory_label.h"
#include "support/screen_shots.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace velto;
using test::CatalogoScene;

namespace {

// The articles the scene starts with, the inactive Té verde included. The names stand in the order
// QStringList::sort() gives, because they are compared with a sorted list; a new article must go
// in at its sorted place.
const QStringList everyArticle{"Café molido",    "Corte de cabello", "Laptop",  "Paquete desayuno",
                               "Paquete regalo", "Queso fresco",     "Té verde"};

// Takes the list by value, so sorting leaves the caller's list alone. The sort compares code units
// with case, so expected lists have to be written in that same order; the order in which the page
// shows the articles is not checked.
QStringList sortedNames(QStringList names) {
    names.sort();
    return names;
}

} // namespace

class CatalogoPageTest : public QObject {
    Q_OBJECT

private slots:
    void theQueryAndTheFilterChooseTheArticles_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<CatalogFilter>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("everything, inactive too") << QString() << CatalogFilter::all << everyArticle;
        QTest::newRow("name in capitals with blanks")
            << QStringLiteral(" CAFÉ ") << CatalogFilter::all << QStringList{"Café molido"};
        QTest::newRow("sku") << QStringLiteral("qso") << CatalogFilter::all << QStringList{"Queso fresco"};
        QTest::newRow("a supplier's name")
            << QStringLiteral("norte") << CatalogFilter::all << QStringList{"Café molido"};
        QTest::newRow("a deleted supplier's id")
            << QStringLiteral("s-gone") << CatalogFilter::all << QStringList{};
        // The digits also stand in the stock text 3.25 of Queso fresco, so an empty result shows
        // that the search reads neither prices nor stock.
        QTest::newRow("not the price") << QStringLiteral("25") << CatalogFilter::all << QStringList{};
        // Packages and the service Corte de cabello drop out, while the inactive Té verde stays: 7
        // articles less 2 packages less 1 service leaves 4.
        QTest::newRow("products") << QString() << CatalogFilter::products
                                  << QStringList{"Café molido", "Laptop", "Queso fresco", "Té verde"};
        QTest::newRow("lots") << QString() << CatalogFilter::lots << QStringList{"Queso fresco"};
        QTest::newRow("serials") << QString() << CatalogFilter::serials << QStringList{"Laptop"};
        QTest::newRow("expiry alerts")
            << QString() << CatalogFilter::expiryAlerts << QStringList{"Queso fresco"};
        QTest::newRow("inactive") << QString() << CatalogFilter::inactive << QStringList{"Té verde"};
        QTest::newRow("inactive and the query")
            << QStringLiteral("té") << CatalogFilter::inactive << QStringList{"Té verde"};
        // Query and filter must both hold: Café molido matches the text but is not inactive, so
        // nothing is left.
        QTest::newRow("inactive, another name")
            << QStringLiteral("café") << CatalogFilter::inactive << QStringList{};
        QTest::newRow("query and products")
            << QStringLiteral("paquete") << CatalogFilter::products << QStringList{};
    }

    void theQueryAndTheFilterChooseTheArticles() {
        QFETCH(QString, query);
        QFETCH(CatalogFilter, filter);
        QFETCH(QStringList, expected);
        CatalogoScene scene;
        QVERIFY(scene.open());
        // Typed text with accents goes in whole: the test keyboard knows only ASCII.
        scene.search().setText(query);
        scene.page->setFilter(filter);
        QCOMPARE(sortedNames(scene.shownNames()), expected);
        QCOMPARE(scene.find<QLabel>("catalogEmpty")->isVisible(), expected.isEmpty());
        if (expected.isEmpty())
            QCOMPARE(scene.find<QLabel>("catalogEmpty")->text(),
                     QStringLiteral("No hay artículos que coincidan."));
    }

    void theCountersIgnoreQueryAndFilterAndMarkTheChosenOne() {
        CatalogoScene scene;
        QVERIFY(scene.open());
        const auto figures = [&scene] {
            QStringList values;
            for (const char* name : {"counterArticles", "counterProducts", "counterLots", "counterSerials",
                                     "counterExpiry", "counterLists"})
                values.append(scene.tile(name).value());
            return values;
        };
        const QStringList expected{"7", "4", "1", "1", "1", "1"};
        QCOMPARE(figures(), expected);
        QCOMPARE(scene.tile("counterArticles").look(), MetricTile::Look::selected);
        QCOMPARE(scene.tile("counterExpiry").look(), MetricTile::Look::alert);

        // Laptop is serialised and not kept by lot, so this text and the lots filter have no
        // article in common. The figures must stay the same even then, which shows that they count
        // the whole catalogue.
        QTest::keyClicks(&scene.search(), QStringLiteral("laptop"));
        QTest::mouseClick(&scene.tile("counterLots"), Qt::LeftButton);
        QCOMPARE(scene.page->filter(), CatalogFilter::lots);
        QCOMPARE(scene.filterMenu().currentText(), QStringLiteral("Por lote"));
        QCOMPARE(figures(), expected);
        QCOMPARE(scene.tile("counterLots").look(), MetricTile::Look::selected);
        QCOMPARE(scene.tile("counterArticles").look(), MetricTile::Look::plain);
        QCOMPARE(scene.tile("counterExpiry").look(), MetricTile::Look::alert);

        // The alert look wins over the chosen one; the keyboard presses a tile too.
        scene.tile("counterExpiry").setFocus();
        QTest::keyClick(&scene.tile("counterExpiry"), Qt::Key_Space);
        QCOMPARE(scene.page->filter(), CatalogFilter::expiryAlerts);
        QCOMPARE(scene.tile("counterExpiry").look(), MetricTile::Look::alert);
        QCOMPARE(scene.tile("counterLots").look(), MetricTile::Look::plain);

        // setCurrentIndex() alone does not send activated(), which a combo box keeps for a user's
        // choice. The test sends it by hand so the page takes the new index as one.
        scene.filterMenu().setCurrentIndex(scene.filterMenu().findText(QStringLiteral("Serializados")));
        emit scene.filterMenu().activated(scene.filterMenu().currentIndex());
        QCOMPARE(scene.page->filter(), CatalogFilter::serials);
        QCOMPARE(scene.tile("counterSerials").look(), MetricTile::Look::selected);

        QCOMPARE(scene.priceListOpenings, 0);
        QTest::mouseClick(&scene.tile("counterLists"), Qt::LeftButton);
        QCOMPARE(scene.priceListOpenings, 1);
        QCOMPARE(scene.page->filter(), CatalogFilter::serials);
    }

    void rowsTellStockSuppliersAlertsAndLists() {
        CatalogoScene scene;
        QVERIFY(scene.open());
        using Column = CatalogModel::Column;
        QCOMPARE(scene.cell("cafe", Column::inventoryColumn), QStringLiteral("Normal · 1"));
        QCOMPARE(scene.cell("cafe", Column::supplierColumn), QStringLiteral("Distribuidora Norte"));
        QCOMPARE(scene.cell("cafe", Column::listsColumn), QStringLiteral("1"));
        // The expected text comes from the article itself, so this checks that the column uses
        // that label and leaves the money format open.
        QCOMPARE(scene.cell("cafe", Column::priceColumn), scene.store().itemById("cafe")->listedPriceLabel());
        QCOMPARE(scene.cell("desayuno", Column::inventoryColumn), QStringLiteral("Paquete · 1 disponible"));
        QCOMPARE(scene.cell("regalo", Column::inventoryColumn), QStringLiteral("Paquete · 0 disponibles"));
        QCOMPARE(scene.cell("queso", Column::inventoryColumn), QStringLiteral("Por lote · 3.25 · 1 alerta"));
        // A supplier that can no longer be found reads No disponible, while an article without one
        // reads as a dash, as the laptop does below.
        QCOMPARE(scene.cell("queso", Column::supplierColumn), QStringLiteral("No disponible"));
        QCOMPARE(scene.cell("laptop", Column::supplierColumn), QStringLiteral("—"));
        QCOMPARE(scene.cell("laptop", Column::listsColumn), QStringLiteral("0"));
        QCOMPARE(scene.cell("corte", Column::inventoryColumn), QStringLiteral("Servicio"));

        QCOMPARE(scene.cardSubtitle("queso"),
                 QStringLiteral("QSO-02 · Por lote · 3.25 · Proveedor no disponible · 1 caducidad"));
        QCOMPARE(scene.cardSubtitle("cafe"), QStringLiteral("CAF-01 · Normal · 1 · Distribuidora Norte"));
        // A card leaves out the parts that have nothing to say: without a supplier there is no
        // dash, and the line ends with the stock.
        QCOMPARE(scene.cardSubtitle("laptop"), QStringLiteral("LAP-9 · Serializado · 0"));
    }

    void quantitiesReadWholeOrWithTwoDecimals_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12");
        QTest::newRow("negative whole") << -3.0 << QStringLiteral("-3");
        // Negative zero would keep its sign in plain number formatting and read as -0.
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
        QTest::newRow("fraction") << 3.25 << QStringLiteral("3.25");
        QTest::newRow("half") << 0.5 << QStringLiteral("0.50");
        // Infinity has no digits to print, so it needs a text of its own.
        QTest::newRow("unlimited") << std::numeric_limits<double>::infinity() << QStringLiteral("Sin límite");
    }

    void quantitiesReadWholeOrWithTwoDecimals() {
        QFETCH(double, quantity);
        QFETCH(QString, expected);
        QCOMPARE(catalogQuantityText(quantity), expected);
    }

    void anAdministratorOpensTheEditorACashierDoesNot_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<int>("width");
        // The two widths fall on either side of the table's limit of 900 px: 1200 less 32 leaves
        // 1168 for the table, 600 less 32 leaves 568 and gives cards.
        QTest::newRow("admin, table") << UserRole::admin << 1200;
        QTest::newRow("admin, cards") << UserRole::admin << 600;
        QTest::newRow("cashier, table") << UserRole::cashier << 1200;
        QTest::newRow("cashier, cards") << UserRole::cashier << 600;
    }

    void anAdministratorOpensTheEditorACashierDoesNot() {
        QFETCH(UserRole, role);
        QFETCH(int, width);
        CatalogoScene scene;
        QVERIFY(scene.open(role, width));
        const bool admin = role == UserRole::admin;
        auto* newArticle = scene.find<QPushButton>("catalogNewArticle");
        QCOMPARE(newArticle->isEnabled(), admin);
        QTest::mouseClick(newArticle, Qt::LeftButton);

        // The cast gives both branches a common type; QTableView and QListView pointers do not
        // convert to each other.
        QAbstractItemView* view =
            scene.page->showsTable() ? static_cast<QAbstractItemView*>(scene.find<QTableView>("catalogTable"))
                                     : scene.find<QListView>("catalogCards");
        QVERIFY(view->isVisible());
        const QModelIndex laptop = scene.page->model().index(scene.rowOf("laptop"), 0);
        // Item views take the mouse on their viewport, and visualRect() answers in the viewport's
        // coordinates, so the click has to go there and not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(laptop).center());

        // nullopt is the opening for a new article and an id the one for an existing article, in
        // the order of the two clicks above.
        const std::vector<std::optional<QString>> expected =
            admin ? std::vector<std::optional<QString>>{std::nullopt, QStringLiteral("laptop")}
                  : std::vector<std::optional<QString>>{};
        QCOMPARE(scene.editorOpenings, expected);
        // The price lists stay open to everybody.
        QTest::mouseClick(scene.find<QPushButton>("catalogPriceLists"), Qt::LeftButton);
        QCOMPARE(scene.priceListOpenings, 1);
    }

    void theTableNeedsNineHundredPixels() {
        CatalogoScene scene;
        QVERIFY(scene.open());
        // The result has the page's width less 16 px on each side.
        scene.resize(900 + 32);
        QVERIFY(scene.page->showsTable());
        test::saveShots(scene.window, QStringLiteral("catalogo-wide"));
        scene.resize(899 + 32);
        QVERIFY(!scene.page->showsTable());
        QVERIFY(scene.find<QListView>("catalogCards")->isVisible());
        scene.resize(420);
        QCOMPARE(scene.search().width(), 420 - 32);
        test::saveShots(scene.window, QStringLiteral("catalogo-narrow"));
    }

    void theListFollowsTheStore() {
        CatalogoScene scene;
        QVERIFY(scene.open());
        scene.search().setText(QStringLiteral("café"));
        QCOMPARE(scene.shownNames(), QStringList{"Café molido"});
        CatalogItem other = CatalogoScene::article("cafe2", "CAF-02", "Café de olla");
        scene.store().saveItem(other);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(sortedNames(scene.shownNames()), (QStringList{"Café de olla", "Café molido"}));
        // The counter goes from 7 to 8 although the query shows only 2 articles.
        QCOMPARE(scene.tile("counterArticles").value(), QStringLiteral("8"));
    }
};

VELTO_TEST(CatalogoPageTest)
#include "tst_catalogo_page.moc"
