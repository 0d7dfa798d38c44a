/*
 * Checks how supplier offers are typed, refused, added, preferred, removed and stored in the
 * article editor, for a product p1 whose base unit each test chooses. The helpers build suppliers,
 * items and offers, and openOffers puts them in the store and opens the editor on the stored copy.
 * Tests act on widgets by object name and compare the visible texts with the scene's state; one
 * also saves and reads the store back. Widgets of an offer are named by its index in
 * supplierPrices, so the order of offers matters throughout. Creating a supplier goes through a
 * coroutine callback, which the tests that use it set before opening the editor.
 */
#include "editor_scene.h"
#include "support/screen_shots.h"
#include "widgets/settlement.h"

#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace velto;
using test::EditorScene;

namespace {

// Sets only the id, the name and the active flag. A supplier is active unless the caller says
// otherwise.
Supplier offersSupplier(const QString& id, const QString& name, bool active = true) {
    Supplier supplier;
    supplier.id = id;
    supplier.name = name;
    supplier.active = active;
    return supplier;
}

// The id is fixed to p1, the one the tests use to read the item back. The unit becomes the
// inventory unit, the base that purchase prices are converted to: with "g", costs are shown per
// gramo.
CatalogItem offersProduct(const QString& unit) {
    CatalogItem item(QStringLiteral("p1"), QStringLiteral("P-1"), QStringLiteral("Harina"), ItemKind::product,
                     30, BusinessKind::retail);
    item.inventoryUnit = unit;
    return item;
}

// Purchase unit, factor, SKU and currency keep their defaults; a test that needs a conversion sets
// them on the returned offer.
ItemSupplierPrice storedOffer(const QString& supplierId, double price, bool preferred = false) {
    ItemSupplierPrice offer;
    offer.supplierId = supplierId;
    offer.purchasePrice = price;
    offer.preferred = preferred;
    return offer;
}

// A store with two active suppliers and an inactive one, and the editor open on a product counted in
// `unit`.
void openOffers(EditorScene& scene, const QString& unit, bool suppliers = true,
                std::vector<ItemSupplierPrice> offers = {}) {
    // Without suppliers the store holds none at all, not even the inactive one, which is the state
    // where the card asks for one to be created first.
    if (suppliers) {
        scene.store().saveSupplier(
            offersSupplier(QStringLiteral("s-norte"), QStringLiteral("Abarrotes Norte")));
        scene.store().saveSupplier(
            offersSupplier(QStringLiteral("s-sur"), QStringLiteral("Distribuidora Sur")));
        scene.store().saveSupplier(
            offersSupplier(QStringLiteral("s-baja"), QStringLiteral("Abarrotes Baja"), false));
    }
    // The item is saved and read back before opening, so the editor starts from the stored copy.
    // Suppliers are in the store by then, ready for the search and for the titles of stored
    // offers.
    CatalogItem item = offersProduct(unit);
    item.supplierPrices = std::move(offers);
    scene.store().saveItem(item);
    scene.open(*scene.store().itemById("p1"));
}

// Takes the number of offers from the state and the text from the title label at each index, so it
// relies on the page showing one title per offer, in the state's order.
QStringList offerTitles(EditorScene& scene) {
    QStringList titles;
    for (int at = 0; at < int(scene.state().supplierPrices.size()); ++at)
        titles.append(scene.text(QStringLiteral("supplierOfferTitle") + QString::number(at)));
    return titles;
}

// Reads the flags from the state, not from the stars, in the same order as offerTitles: {true,
// false} means the first offer is the preferred one.
QList<bool> preferredFlags(EditorScene& scene) {
    QList<bool> flags;
    for (const ItemSupplierPrice& offer : scene.state().supplierPrices)
        flags.append(offer.preferred);
    return flags;
}

// Fills in the search and the price and presses the add button. Unit, factor, currency and SKU
// stay as the test left them, so they have to be set before the call. The preferred box is
// clicked, which toggles it, so the helper relies on finding it unchecked, as an added offer
// leaves it.
void addOffer(EditorScene& scene, const QString& search, const QString& price, bool preferred = false) {
    scene.type(QStringLiteral("supplierSearch"), search);
    scene.type(QStringLiteral("supplierPrice"), price);
    if (preferred)
        scene.click(QStringLiteral("supplierPreferred"));
    scene.click(QStringLiteral("supplierAdd"));
}

// The refusal "Agregar proveedor" shows beside itself; empty when none shows.
QString refusal(EditorScene& scene) {
    // A hidden label counts as no refusal, whatever text it still holds.
    auto* label = scene.find<QLabel>(QStringLiteral("supplierRefusal"));
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

// Gives an empty list both when the widget is missing and when it is hidden, so tests compare what
// a user could see. The order is that of the list itself.
QStringList suggestionTexts(EditorScene& scene) {
    auto* list = scene.find<QListWidget>(QStringLiteral("supplierSuggestions"));
    QStringList texts;
    if (list == nullptr || !list->isVisible())
        return texts;
    for (int at = 0; at < list->count(); ++at)
        texts.append(list->item(at)->text());
    return texts;
}

} // namespace

// The editor's "Proveedores y costos" card: the offer form with its purchase unit and cost, and the list
// of offers with the preferred one.
class ArticuloProveedoresTest : public QObject {
    Q_OBJECT

private slots:
    void addingAnOffer_data() {
        // The first six columns are what goes into the form, the others what must come out. An
        // empty unit or factor means that the test leaves that widget alone, so the purchase unit
        // is then the base unit.
        QTest::addColumn<bool>("suppliers");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("factor");
        // The conversion block and the cost line before adding.
        QTest::addColumn<QString>("conversion");
        QTest::addColumn<QString>("cost");
        // The refusal, or the added offer's subtitle and the unit row the article gains ("" for none).
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("unitRow");

        const QString norte = QStringLiteral("Abarrotes Norte");
        const QString same = QStringLiteral("Misma unidad · factor 1");
        // The store is empty here, so the refusal has to ask for a supplier to be created and not
        // for one to be chosen from a list.
        QTest::newRow("no suppliers yet") << false << "pza" << norte << "10"
                                          << ""
                                          << "" << same << ""
                                          << "Crea un proveedor con «Nuevo» y luego agrégalo al artículo."
                                          << ""
                                          << "";
        // The text begins only one active supplier's name, yet a partial match is not taken as a
        // choice, even when it is the sole candidate.
        QTest::newRow("no exact name") << true << "pza"
                                       << "Abarrotes"
                                       << "10"
                                       << ""
                                       << "" << same << ""
                                       << "Elige un proveedor de la lista (o crea uno con «Nuevo»)."
                                       << ""
                                       << "";
        // The full name belongs to a stored supplier, but an inactive one gets the same refusal as
        // a name that matches nothing.
        QTest::newRow("an inactive supplier's name")
            << true << "pza"
            << "Abarrotes Baja"
            << "10"
            << ""
            << "" << same << ""
            << "Elige un proveedor de la lista (o crea uno con «Nuevo»)."
            << ""
            << "";
        // Outer spaces and letter case are ignored in the match, while the added offer is still
        // titled with the name as stored.
        QTest::newRow("exact name in another case") << true << "pza"
                                                    << "  abarrotes NORTE "
                                                    << "10"
                                                    << ""
                                                    << "" << same << ""
                                                    << ""
                                                    << "$10.00 / Pieza"
                                                    << "";
        // An empty price and one made of letters get the same refusal, while a typed 0 further
        // down is accepted: a missing price must not turn into a free one.
        QTest::newRow("empty price") << true << "pza" << norte << ""
                                     << ""
                                     << "" << same << ""
                                     << "Indica el precio de compra del proveedor (puede ser 0)."
                                     << ""
                                     << "";
        QTest::newRow("letters for a price") << true << "pza" << norte << "abc"
                                             << ""
                                             << "" << same << ""
                                             << "Indica el precio de compra del proveedor (puede ser 0)."
                                             << ""
                                             << "";
        QTest::newRow("price 0") << true << "pza" << norte << "0"
                                 << ""
                                 << "" << same << ""
                                 << ""
                                 << "$0.00 / Pieza"
                                 << "";
        // The comma is read as a decimal point, so 12,5 becomes $12.50 and not $125.00.
        QTest::newRow("decimal comma") << true << "pza" << norte << "12,5"
                                       << ""
                                       << "" << same << ""
                                       << ""
                                       << "$12.50 / Pieza"
                                       << "";
        // The factor is not typed: the editor fills in 1000, and 250 / 1000 gives $0.25 per gramo.
        // The conversion is a standard one, so the article gains no unit row.
        QTest::newRow("kg on g") << true << "g" << norte << "250"
                                 << "kg"
                                 << ""
                                 << "Conversión estándar: 1 kilogramo = 1,000 gramos"
                                 << "Costo base: $0.25 / gramo"
                                 << ""
                                 << "$250.00 / Kilogramo · Conversión estándar: 1 kilogramo = 1,000 gramos · "
                                    "Costo base $0.25 / gramo"
                                 << "";
        // Litro and Kilogramo are of different dimensions, so there is no standard factor to fill
        // in. The text that blocks the conversion before the click comes back as the refusal after
        // it.
        QTest::newRow("l on kg") << true << "kg" << norte << "30"
                                 << "l"
                                 << ""
                                 << "No se puede convertir Litro a Kilogramo. Elige unidades de la misma "
                                    "dimensión o captura un empaque con su factor."
                                 << ""
                                 << "No se puede convertir Litro a Kilogramo. Elige unidades de la misma "
                                    "dimensión o captura un empaque con su factor."
                                 << ""
                                 << "";
        // How much a caja holds depends on the article, so without a factor there is no cost line
        // to show, and the refusal names both units to ask for the number.
        QTest::newRow("caja without factor")
            << true << "pza" << norte << "120"
            << "caja"
            << ""
            << ""
            << ""
            << "Indica cuántas Pieza equivalen a 1 Caja (depende de este artículo/proveedor)."
            << ""
            << "";
        // 120 / 12 gives $10.00 per pieza. This conversion is the article's own, so adding the
        // offer also gives the article a unit row, whose factor the state holds as the text
        // "12.0".
        QTest::newRow("caja of 12") << true << "pza" << norte << "120"
                                    << "caja"
                                    << "12"
                                    << ""
                                    << "Costo base: $10.00 / pieza"
                                    << ""
                                    << "$120.00 / Caja · 1 caja = 12 piezas · Costo base $10.00 / pieza"
                                    << "12.0";
        // The comma works in the factor as well: 100 / 12.5 gives $8.00, and both the subtitle and
        // the unit row show the number with a point.
        QTest::newRow("caja of 12,5") << true << "pza" << norte << "100"
                                      << "caja"
                                      << "12,5"
                                      << ""
                                      << "Costo base: $8.00 / pieza"
                                      << ""
                                      << "$100.00 / Caja · 1 caja = 12.5 piezas · Costo base $8.00 / pieza"
                                      << "12.5";
        // Picking the base unit by its code has to act like leaving the unit empty: factor 1, no
        // cost line and no new unit row.
        QTest::newRow("the base unit picked") << true << "pza" << norte << "7"
                                              << "pza"
                                              << "" << same << ""
                                              << ""
                                              << "$7.00 / Pieza"
                                              << "";
    }
    void addingAnOffer() {
        QFETCH(bool, suppliers);
        QFETCH(QString, base);
        QFETCH(QString, search);
        QFETCH(QString, price);
        QFETCH(QString, unit);
        QFETCH(QString, factor);
        QFETCH(QString, conversion);
        QFETCH(QString, cost);
        QFETCH(QString, error);
        QFETCH(QString, subtitle);
        QFETCH(QString, unitRow);
        EditorScene scene;
        openOffers(scene, base, suppliers);
        // The unit goes before the factor, because a change of unit can fill in or clear the
        // factor and a number typed first could be lost.
        if (!unit.isEmpty())
            scene.chooseValue(QStringLiteral("supplierUnit"), unit);
        if (!factor.isEmpty())
            scene.type(QStringLiteral("supplierFactor"), factor);
        scene.type(QStringLiteral("supplierSearch"), search);
        scene.type(QStringLiteral("supplierPrice"), price);

        // A missing label and a hidden one both give an empty string, which is how the table
        // writes that nothing is shown.
        const auto shownText = [&](const QString& name) {
            auto* label = scene.find<QLabel>(name);
            return label != nullptr && label->isVisible() ? label->text() : QString();
        };
        // The conversion text and the blocking text share one column. If both were visible at
        // once, the joined string would be too long and the comparison would fail.
        QCOMPARE(shownText(QStringLiteral("supplierConversionText")) +
                     shownText(QStringLiteral("supplierConversionBlocked")),
                 conversion);
        QCOMPARE(shownText(QStringLiteral("supplierCost")), cost);
        // No row types this factor, so 1000 in the state shows that the editor filled it in from
        // the standard conversion.
        if (unit == QStringLiteral("kg"))
            QCOMPARE(scene.state().supplierFactor, QStringLiteral("1000"));

        scene.click(QStringLiteral("supplierAdd"));
        QCOMPARE(refusal(scene), error);
        // A refusal must cost the user nothing: no offer is added, and the price and the name stay
        // exactly as typed, even "abc".
        if (!error.isEmpty()) {
            QVERIFY(scene.state().supplierPrices.empty());
            QCOMPARE(scene.find<QLineEdit>(QStringLiteral("supplierPrice"))->text(), price);
            QCOMPARE(scene.find<QLineEdit>(QStringLiteral("supplierSearch"))->text(), search);
            return;
        }
        QCOMPARE(scene.state().supplierPrices.size(), std::size_t(1));
        // The accepted rows all name this same supplier in some spelling, so the id and the title
        // can be fixed here.
        QCOMPARE(scene.state().supplierPrices[0].supplierId, QStringLiteral("s-norte"));
        QCOMPARE(offerTitles(scene), QStringList{QStringLiteral("Abarrotes Norte")});
        QCOMPARE(scene.text(QStringLiteral("supplierOfferSubtitle0")), subtitle);
        // The product starts without unit rows, so back() is the one this offer added. With no row
        // the null QString compares equal to the table's empty text.
        QCOMPARE(scene.state().unitFactors.empty() ? QString() : scene.state().unitFactors.back().factor,
                 unitRow);
        // The form starts again, empty but for its currency.
        QVERIFY(scene.find<QLineEdit>(QStringLiteral("supplierPrice"))->text().isEmpty());
        QVERIFY(scene.find<QLineEdit>(QStringLiteral("supplierSearch"))->text().isEmpty());
        QVERIFY(scene.state().supplierUnit.isEmpty());

        // The added offer so far exists only in the editor's state; the save has to carry both it
        // and any unit row into the stored item.
        scene.click(QStringLiteral("editorSave"));
        const CatalogItem* saved = scene.store().itemById("p1");
        QCOMPARE(saved->supplierPrices.size(), std::size_t(1));
        QCOMPARE(saved->supplierPrices[0].purchasePrice, editorNumberOf(price));
        QCOMPARE(saved->unitFactors.size(), std::size_t(unitRow.isEmpty() ? 0 : 1));
    }

    void anExistingUnitRowIsKept() {
        EditorScene scene;
        scene.store().saveSupplier(
            offersSupplier(QStringLiteral("s-norte"), QStringLiteral("Abarrotes Norte")));
        CatalogItem item = offersProduct(QStringLiteral("pza"));
        // The article already counts 10 to a caja, while the offer below is typed with 12 for the
        // same unit.
        item.unitFactors = {UnitFactor{.fromUnit = QStringLiteral("caja"), .factor = 10}};
        scene.store().saveItem(item);
        scene.open(*scene.store().itemById("p1"));
        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("caja"));
        scene.type(QStringLiteral("supplierFactor"), QStringLiteral("12"));
        addOffer(scene, QStringLiteral("Abarrotes Norte"), QStringLiteral("120"));
        QVERIFY(refusal(scene).isEmpty());
        // The offer carries its own factor of 12, and the article still has a single row for caja
        // instead of gaining a second one.
        QCOMPARE(scene.state().unitFactors.size(), std::size_t(1));
        QCOMPARE(scene.state().supplierPrices[0].purchaseUnitToBase, std::optional(12.0));
    }

    void theFirstOfferIsPreferredAndASupplierIsReplacedAtTheEnd() {
        EditorScene scene;
        openOffers(scene, QStringLiteral("pza"));
        // The first offer becomes preferred although the box was not checked, and the second one
        // does not take that over.
        addOffer(scene, QStringLiteral("Abarrotes Norte"), QStringLiteral("10"));
        addOffer(scene, QStringLiteral("Distribuidora Sur"), QStringLiteral("11"));
        QCOMPARE(offerTitles(scene),
                 (QStringList{QStringLiteral("Abarrotes Norte"), QStringLiteral("Distribuidora Sur")}));
        QCOMPARE(preferredFlags(scene), (QList<bool>{true, false}));
        QVERIFY(scene.find<QWidget>(QStringLiteral("supplierOfferStar0"))->property("preferred").toBool());
        QVERIFY(!scene.find<QWidget>(QStringLiteral("supplierOfferStar1"))->property("preferred").toBool());

        // A second offer from the same supplier replaces the first and goes to the end, so
        // Distribuidora Sur moves to index 0. The checked box makes the new offer the preferred
        // one.
        addOffer(scene, QStringLiteral("Abarrotes Norte"), QStringLiteral("9,5"), true);
        QCOMPARE(offerTitles(scene),
                 (QStringList{QStringLiteral("Distribuidora Sur"), QStringLiteral("Abarrotes Norte")}));
        QCOMPARE(preferredFlags(scene), (QList<bool>{false, true}));
        QCOMPARE(scene.state().supplierPrices[1].purchasePrice, 9.5);
        // The box has to be cleared by the add, or the next offer would start out as preferred
        // without the user asking for it.
        QVERIFY(!scene.find<QCheckBox>(QStringLiteral("supplierPreferred"))->isChecked());

        // Index 0 is Distribuidora Sur by now. Its star takes the preference from the other offer,
        // and removing it does not hand the preference on: the remaining offer is left with none.
        scene.click(QStringLiteral("supplierOfferStar0"));
        QCOMPARE(preferredFlags(scene), (QList<bool>{true, false}));
        scene.click(QStringLiteral("supplierOfferRemove0"));
        QCOMPARE(offerTitles(scene), QStringList{QStringLiteral("Abarrotes Norte")});
        QCOMPARE(preferredFlags(scene), QList<bool>{false});
    }

    void theCurrencyAndSkuGoWithTheOffer() {
        EditorScene scene;
        openOffers(scene, QStringLiteral("pza"));
        // The currency widgets are named by the number of their enum value, so the name is built
        // from it here.
        scene.click(QStringLiteral("supplierCurrency") + QString::number(int(MoneyCurrency::usd)));
        // The outer spaces have to be trimmed: the offer and its subtitle both show AN-77.
        scene.type(QStringLiteral("supplierSku"), QStringLiteral("  AN-77 "));
        addOffer(scene, QStringLiteral("Abarrotes Norte"), QStringLiteral("3"));
        const ItemSupplierPrice& offer = scene.state().supplierPrices.at(0);
        QCOMPARE(offer.currency, MoneyCurrency::usd);
        QCOMPARE(offer.supplierSku, std::optional(QStringLiteral("AN-77")));
        QCOMPARE(scene.text(QStringLiteral("supplierOfferSubtitle0")),
                 QStringLiteral("US$3.00 / Pieza · SKU AN-77"));
        // The currency stays for the next offer.
        QCOMPARE(scene.state().supplierCurrency, MoneyCurrency::usd);
    }

    void storedOffersNameTheirSupplierAndConversion() {
        EditorScene scene;
        // The stored factor of 500 disagrees with the standard 1000 gramos in a kilogramo. The
        // subtitle still counts with the stored one, 100 / 500 = $0.20 per gramo, and adds the
        // conflict mark.
        ItemSupplierPrice conflicting = storedOffer(QStringLiteral("s-baja"), 100, true);
        conflicting.purchaseUnit = QStringLiteral("kg");
        conflicting.purchaseUnitToBase = 500;
        // No supplier has the id "gone", so the title falls back to a fixed text. The costal has
        // no factor either, so a price can be shown but no base cost.
        ItemSupplierPrice packed = storedOffer(QStringLiteral("gone"), 60);
        packed.purchaseUnit = QStringLiteral("costal");
        openOffers(scene, QStringLiteral("g"), true, {conflicting, packed});
        // An inactive supplier still gives its name to an offer stored earlier, although the form
        // refuses it for a new one.
        QCOMPARE(offerTitles(scene),
                 (QStringList{QStringLiteral("Abarrotes Baja"), QStringLiteral("Proveedor eliminado")}));
        QCOMPARE(
            scene.text(QStringLiteral("supplierOfferSubtitle0")),
            QStringLiteral(
                "$100.00 / Kilogramo · 1 kilogramo = 500 gramos · Costo base $0.20 / gramo · ⚠ conflicto"));
        QVERIFY(scene.text(QStringLiteral("supplierOfferSubtitle1")).startsWith(QStringLiteral("$60.00 / ")));
        QVERIFY(!scene.text(QStringLiteral("supplierOfferSubtitle1")).contains(QStringLiteral("Costo base")));
    }

    void aUnitChangeFillsKeepsOrClearsTheFactor() {
        EditorScene scene;
        openOffers(scene, QStringLiteral("g"));
        // The base is gramo and a caja has no standard size, so the factor field has to be
        // visible, labelled with both units and marked as required.
        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("caja"));
        QVERIFY(scene.find<QLineEdit>(QStringLiteral("supplierFactor"))->isVisible());
        QCOMPARE(scene.find<QLabel>(QStringLiteral("supplierFactorLabel"))->text(),
                 QStringLiteral("1 Caja = ? Gramo"));
        QCOMPARE(scene.text(QStringLiteral("supplierFactorHelp")),
                 QStringLiteral("Obligatorio: depende de este artículo/proveedor (ej. caja, costal)."));
        // This 0 is typed to be thrown away: the move to litro, which cannot be converted to
        // gramo, has to empty the factor and hide its field.
        scene.type(QStringLiteral("supplierFactor"), QStringLiteral("0"));

        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("l"));
        QVERIFY(scene.state().supplierFactor.isEmpty());
        QVERIFY(!scene.find<QLineEdit>(QStringLiteral("supplierFactor"))->isVisible());
        QVERIFY(scene.text(QStringLiteral("supplierConversionBlocked"))
                    .startsWith(QStringLiteral("No se puede convertir Litro")));

        // A typed factor that disagrees with the standard one stays, flagged for an administrator.
        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("caja"));
        scene.type(QStringLiteral("supplierFactor"), QStringLiteral("500"));
        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("kg"));
        QCOMPARE(scene.state().supplierFactor, QStringLiteral("500"));
        QVERIFY(scene.text(QStringLiteral("supplierConversionBlocked"))
                    .startsWith(QStringLiteral("Configuración conflictiva")));
        QCOMPARE(scene.text(QStringLiteral("supplierFactorHelp")),
                 QStringLiteral("Factor actual (histórico). Admin debe decidir."));

        // An empty value stands for the base unit. Its factor is 1 whatever was there before, so
        // even the typed 500 that was just kept is replaced.
        scene.chooseValue(QStringLiteral("supplierUnit"), QString());
        QCOMPARE(scene.state().supplierFactor, QStringLiteral("1"));
        QCOMPARE(scene.text(QStringLiteral("supplierConversionText")),
                 QStringLiteral("Misma unidad · factor 1"));

        // A factor the form filled in itself is not taken for one typed for the next unit.
        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("kg"));
        // The 1 came from the form, so kilogramo replaces it with 1000 and shows no conflict,
        // unlike the typed 500 above.
        QCOMPARE(scene.state().supplierFactor, QStringLiteral("1000"));
        QVERIFY(!scene.find<QLabel>(QStringLiteral("supplierConversionBlocked"))->isVisible());
        // The same holds the other way: the filled-in 1000 is cleared, or a caja would pass as
        // 1000 gramos. The add below is then refused for want of a factor.
        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("caja"));
        QVERIFY(scene.state().supplierFactor.isEmpty());
        scene.type(QStringLiteral("supplierSearch"), QStringLiteral("Abarrotes Norte"));
        scene.type(QStringLiteral("supplierPrice"), QStringLiteral("10"));
        scene.click(QStringLiteral("supplierAdd"));
        QCOMPARE(
            refusal(scene),
            QStringLiteral("Indica cuántas Gramo equivalen a 1 Caja (depende de este artículo/proveedor)."));
    }

    void aRefusalStandsBesideTheButtonWithoutMovingTheForm() {
        EditorScene scene;
        openOffers(scene, QStringLiteral("pza"));
        // The size has to be small enough for the form to overflow its viewport, since the test is
        // about the scroll position.
        scene.page->resize(800, 600);
        auto* scroll = scene.page->findChild<QScrollArea*>();
        auto* bar = scroll->verticalScrollBar();
        // The form in one column, laid out whole, scrolled to its end where the button is.
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The maximum is right only once the layout requests have been delivered, and handling one
        // can post another, which is why they are sent in several passes.
        bar->setValue(bar->maximum());
        const int down = bar->value();
        // If the whole form fitted, the position would be 0 and the later check that it has not
        // moved would prove nothing.
        QVERIFY(down > 0);
        // The form is empty, so both supplier and price are missing; the refusal checked below
        // shows that the supplier is asked for first.
        scene.click(QStringLiteral("supplierAdd"));
        // The form stays where the user was, and the refusal is in view beside the button once the
        // wrapped label has been laid out (a loaded machine may take several turns of the loop).
        auto* shown = scene.find<QLabel>(QStringLiteral("supplierRefusal"));
        QVERIFY(shown != nullptr && shown->isVisible());
        QCOMPARE(shown->text(), QStringLiteral("Elige un proveedor de la lista (o crea uno con «Nuevo»)."));
        // Maps the label's corner into the viewport's coordinates and asks for the whole rectangle
        // to fit, so a label that is partly scrolled out does not count as in view.
        const auto inView = [&] {
            return scroll->viewport()->rect().contains(
                QRect(shown->mapTo(scroll->viewport(), QPoint(0, 0)), shown->size()));
        };
        QTRY_VERIFY(inView());
        // Compared after the wait, so that a scroll caused by the late layout would be noticed
        // too.
        QCOMPARE(bar->value(), down);
        // The refusal belongs beside the button and must not show up as the scene's error as well.
        QVERIFY(scene.error().isEmpty());

        // An offer added afterwards takes the refusal away.
        addOffer(scene, QStringLiteral("Abarrotes Norte"), QStringLiteral("10"));
        QVERIFY(refusal(scene).isEmpty());
        QCOMPARE(offerTitles(scene), QStringList{QStringLiteral("Abarrotes Norte")});
    }

    void theSearchSuggestsActiveSuppliersAndKeepsAPick() {
        EditorScene scene;
        openOffers(scene, QStringLiteral("pza"));
        auto* field = scene.find<QLineEdit>(QStringLiteral("supplierSearch"));
        QCOMPARE(field->placeholderText(), QStringLiteral("Escribe y elige de la lista"));
        // Matching ignores case, and Abarrotes Baja is left out although it begins the same way,
        // because it is inactive.
        scene.type(QStringLiteral("supplierSearch"), QStringLiteral("ABA"));
        QCOMPARE(suggestionTexts(scene), QStringList{QStringLiteral("Abarrotes Norte")});
        // Three keys remove the three letters. With the field empty again, both active suppliers
        // are suggested.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(suggestionTexts(scene),
                 (QStringList{QStringLiteral("Abarrotes Norte"), QStringLiteral("Distribuidora Sur")}));

        auto* list = scene.find<QListWidget>(QStringLiteral("supplierSuggestions"));
        // The first Down moves the focus from the field into the list, the second goes on to the
        // next row, and Return picks it. Ending on Distribuidora Sur shows that the first key
        // stopped at the first row.
        QTest::keyClick(field, Qt::Key_Down);
        QVERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("Distribuidora Sur"));
        QCOMPARE(scene.text(QStringLiteral("supplierPicked")),
                 QStringLiteral("Seleccionado: Distribuidora Sur"));
        QVERIFY(!list->isVisible());

        // The pick outlives a rebuild; typing another name drops it.
        scene.type(QStringLiteral("supplierPrice"), QStringLiteral("5"));
        scene.click(QStringLiteral("supplierCurrency") + QString::number(int(MoneyCurrency::usd)));
        QCOMPARE(scene.state().supplier->id, QStringLiteral("s-sur"));
        QVERIFY(scene.find<QLabel>(QStringLiteral("supplierPicked"))->isVisible());
        // The field is looked up again because the rebuild may have replaced the widget that the
        // earlier pointer refers to.
        field = scene.find<QLineEdit>(QStringLiteral("supplierSearch"));
        field->setFocus();
        // One more letter makes the text differ from the picked name, so the pick has to go;
        // otherwise the offer would be added for a supplier that the field no longer names.
        QTest::keyClick(field, Qt::Key_X);
        QVERIFY(!scene.state().supplier.has_value());
        QVERIFY(!scene.find<QLabel>(QStringLiteral("supplierPicked"))->isVisible());
    }

    void withoutSuppliersTheCardSaysSoAndNuevoNeedsAnEditor() {
        EditorScene scene;
        openOffers(scene, QStringLiteral("pza"), false);
        QCOMPARE(scene.text(QStringLiteral("supplierNone")),
                 QStringLiteral("Aún no hay proveedores. Crea uno para vincularlo a este artículo."));
        QCOMPARE(scene.find<QLineEdit>(QStringLiteral("supplierSearch"))->placeholderText(),
                 QStringLiteral("Primero crea un proveedor"));
        // This scene has no createSupplier callback, and without one the card offers no button for
        // creating a supplier.
        QVERIFY(scene.find(QStringLiteral("supplierCreate")) == nullptr);
    }

    void nuevoPicksTheSavedSupplier() {
        EditorScene scene;
        int asked = 0;
        // The first call returns nothing, as if the user had cancelled, and the second saves a
        // supplier and returns it. The coroutine has no co_await, and a QCoro task starts running
        // when it is called, so the test can check the outcome right after each click.
        scene.createSupplier = [&](QWidget& over) -> QCoro::Task<std::optional<Supplier>> {
            ++asked;
            if (asked == 1)
                co_return std::nullopt;
            Supplier made = offersSupplier(QStringLiteral("s-nuevo"), QStringLiteral("Lácteos del Valle"));
            // The phone serves to carry out the object name of the widget passed in, so that the
            // test can check later that it was the editor page.
            made.phone = over.objectName();
            scene.store().saveSupplier(made);
            co_return made;
        };
        openOffers(scene, QStringLiteral("pza"), false);
        // A refusal is put up first, so that the test can see a cancelled creation leave it in
        // place and a finished one take it away.
        scene.click(QStringLiteral("supplierAdd"));
        QVERIFY(!refusal(scene).isEmpty());

        scene.click(QStringLiteral("supplierCreate"));
        QCOMPARE(asked, 1);
        QVERIFY(!refusal(scene).isEmpty());
        QVERIFY(!scene.state().supplier.has_value());

        scene.click(QStringLiteral("supplierCreate"));
        // The returned supplier is picked at once, without a search: the state holds it and the
        // field shows its name, so the offer below needs only a price.
        QCOMPARE(scene.state().supplier->phone, std::optional(QStringLiteral("articuloEditorPage")));
        QVERIFY(refusal(scene).isEmpty());
        QCOMPARE(scene.find<QLineEdit>(QStringLiteral("supplierSearch"))->text(),
                 QStringLiteral("Lácteos del Valle"));
        QCOMPARE(scene.text(QStringLiteral("supplierPicked")),
                 QStringLiteral("Seleccionado: Lácteos del Valle"));
        scene.type(QStringLiteral("supplierPrice"), QStringLiteral("18"));
        scene.click(QStringLiteral("supplierAdd"));
        QCOMPARE(offerTitles(scene), QStringList{QStringLiteral("Lácteos del Valle")});
    }

    void aSupplierSavedAfterTheEditorClosedIsDropped() {
        EditorScene scene;
        // The gate keeps the callback suspended until the test emits its signal, which fixes the
        // order: click, close the editor, and only then deliver the supplier.
        Settlement gate;
        scene.createSupplier = [&gate](QWidget&) -> QCoro::Task<std::optional<Supplier>> {
            co_await qCoro(&gate, &Settlement::settled);
            co_return offersSupplier(QStringLiteral("s-tarde"), QStringLiteral("Tarde"));
        };
        openOffers(scene, QStringLiteral("pza"));
        scene.click(QStringLiteral("supplierCreate"));
        // Destroys the page while its request is still waiting, so whatever runs after the
        // callback returns must not touch the page or its widgets.
        scene.page.reset();
        emit gate.settled();
        // Runs whatever the signal has queued now, while the scene and the gate still exist.
        QCoreApplication::processEvents();
        // The page was reset above, so the real result is getting this far without a crash.
        QVERIFY(scene.page == nullptr);
    }

    void screenshots_data() {
        QTest::addColumn<int>("width");
        // The two widths fall on either side of the 1000 that decides the page height in the test
        // below.
        QTest::newRow("wide") << 1366;
        QTest::newRow("narrow") << 800;
    }
    void screenshots() {
        QFETCH(int, width);
        EditorScene scene;
        // The callback is never called here; it is set so that the button for a new supplier
        // appears in the pictures.
        scene.createSupplier = [](QWidget&) -> QCoro::Task<std::optional<Supplier>> {
            co_return std::nullopt;
        };
        // This offer works out at 120 / 12 = $10.00 per pieza, beside a plain one at 11, so the
        // pictures show a converted and an unconverted offer.
        ItemSupplierPrice preferred = storedOffer(QStringLiteral("s-norte"), 120, true);
        preferred.purchaseUnit = QStringLiteral("caja");
        preferred.purchaseUnitToBase = 12;
        preferred.supplierSku = QStringLiteral("AN-12");
        openOffers(scene, QStringLiteral("pza"), true, {preferred, storedOffer(QStringLiteral("s-sur"), 11)});
        // The narrow page stacks its cards in one column and so needs more height, 2900 against
        // 1700.
        scene.page->resize(width, width > 1000 ? 1700 : 2900);
        // The form is filled in but not added, so the pictures show it in use: 230 for a caja of
        // 24 comes to about $9.58 per pieza.
        scene.chooseValue(QStringLiteral("supplierUnit"), QStringLiteral("caja"));
        scene.type(QStringLiteral("supplierFactor"), QStringLiteral("24"));
        scene.type(QStringLiteral("supplierPrice"), QStringLiteral("230"));
        scene.type(QStringLiteral("supplierSearch"), QStringLiteral("a"));
        // The fiscal card shares the page and the pictures' name, so they are taken only once its
        // fields are there.
        QVERIFY(scene.find(QStringLiteral("fiscalProductService")) != nullptr);
        // The row's tag ends the name, which keeps the wide and the narrow pictures from
        // overwriting each other.
        test::saveShots(*scene.page,
                        QStringLiteral("articulo-fiscal-proveedores-") + QTest::currentDataTag());
    }

private:
    static double editorNumberOf(QString text) {
        return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }
};

VELTO_TEST(ArticuloProveedoresTest)
#include "tst_articulo_proveedores.moc"
