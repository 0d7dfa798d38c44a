/*
 * Tests the stock adjustment form: finding an article, reading the quantity, lots and serials, the
 * negative switch, transfers and counts, and what stays typed when the user goes elsewhere.
 * `WmsScene` holds the warehouse screen alone and is seeded before `start`, while `HubInShell`
 * runs the whole application for the tests that leave the form and return. An article is chosen
 * through the search popup or directly with `chooseArticle`. The sign of the quantity then decides
 * which lot and serial fields show, so tests type it before filling those in. Results are read
 * from the message and the store.
 */
#include "app/nav_tile.h"
#include "features/wms/lot_adjust_fields.h"
#include "support/app_scene.h"
#include "support/picker_clicks.h"
#include "support/ticket_scene.h"
#include "wms_scene.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace velto;
using test::WmsScene;

namespace {

// Its id, i-lot, is the one `lotAtMain` gives its lots, so the two belong together.
CatalogItem lotArticle() {
    CatalogItem item = test::articleOfKind("i-lot", "Jarabe");
    item.stockMode = StockMode::lot;
    item.perishable = true;
    return item;
}

// `days` counts from `wmsNow`, 2026-03-02, so 5 expires on 2026-03-07 and 40 on 2026-04-11.
// Without a value the lot has no expiry date, which is a case of its own in the lot list.
StockLot lotAtMain(const QString& id, double qty, std::optional<int> days) {
    StockLot lot = test::lotOf(id, QStringLiteral("i-lot"));
    lot.qty = qty;
    lot.warehouseId = QStringLiteral("wh_main");
    lot.locationId = QStringLiteral("loc_main");
    if (days)
        lot.expiresAt = test::wmsNow.addDays(*days);
    return lot;
}

// False both for a widget that is hidden and for one that does not exist, so a negative check does
// not tell the two apart.
bool shown(const WmsScene& scene, const QString& name) {
    const QWidget* widget = scene.find<QWidget>(name);
    return widget != nullptr && widget->isVisible();
}

// The warehouse hub in the whole application, on the adjustments tab with an adjustment typed.
struct HubInShell : test::AppScene {
    // What the fields must read when the user comes back, by object name. `typeAdjustment` types
    // the same quantity and note from its own literals, so change both together. The article is
    // typed there as "arr" and becomes "Arroz" once chosen.
    static inline const std::vector<std::pair<QString, QString>> typed{
        {"adjustArticle", "Arroz"}, {"adjustQty", "5"}, {"adjustNote", "Merma del turno"}};

    HubInShell()
        : AppScene(UserRole::admin, {1366, 768}, BusinessKind::retail, VeltoSection::wms) {
        // The article is saved first because the next line looks it up and dereferences it. The
        // inflow of 20 is the base of the totals checked later.
        store().saveItem(test::article("i-1", "Arroz"));
        store().adjustInventory(*store().itemById("i-1"), {.warehouseId = *warehouseId(), .qty = 20});
        // Lets the screens take in the new stock before the click on the tab.
        QCoreApplication::processEvents();
        openTab("Ajustes");
    }

    std::optional<QString> warehouseId() {
        const std::optional<Warehouse> place = store().defaultWarehouse();
        return place ? std::optional(place->id) : std::nullopt;
    }
    SwitchedPages* tabs() { return app->findChild<SwitchedPages*>(QStringLiteral("wmsTabs")); }
    // Finds the tab by its title and clicks the segment button with the same index. A title that
    // matches no tab clicks nothing and reports nothing; the test notices only in its later
    // checks.
    void openTab(const QString& title) {
        for (int index = 0; index < tabs()->count(); ++index) {
            if (tabs()->title(index) == title)
                QTest::mouseClick(app->findChild<QPushButton*>(QStringLiteral("wmsTabsSegment%1").arg(index)),
                                  Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    }
    void goTo(VeltoSection section) {
        // The tile's object name ends in the numeric value of the section, hence the cast. A
        // failed check leaves this helper only, with the failure recorded.
        auto* tile = shell().findChild<NavTile*>(QStringLiteral("navTile-%1").arg(int(section)));
        QVERIFY(tile != nullptr);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The shown field of that name.
    QLineEdit* field(const QString& name) {
        // Hidden fields of that name are passed over, so null means that none is visible, not that
        // none exists.
        for (QLineEdit* each : app->findChildren<QLineEdit*>(name)) {
            if (each->isVisible())
                return each;
        }
        return nullptr;
    }
    // The article chosen from the suggestions, then a quantity and a note.
    void typeAdjustment() {
        QLineEdit* search = field("adjustArticle");
        search->setFocus();
        QTest::keyClicks(search, "arr");
        // The popup belongs to the completer and not to the text field, so keys meant for the list
        // are sent to the popup itself.
        QAbstractItemView* popup = app->findChild<AdjustTab*>()->findChild<QCompleter*>()->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        // The full name in the field shows that the choice has been taken. Only then is the rest
        // typed, so that it belongs to the chosen article.
        QTRY_COMPARE(search->text(), QStringLiteral("Arroz"));
        for (const QString& name : {QStringLiteral("adjustQty"), QStringLiteral("adjustNote")}) {
            field(name)->setFocus();
            QTest::keyClicks(field(name), name == "adjustQty" ? "5" : "Merma del turno");
        }
    }
};

} // namespace

class WmsAdjustTest : public QObject {
    Q_OBJECT

private slots:
    void theSearchSuggestsActiveProductsOnly() {
        std::vector<CatalogItem> catalog;
        // The service, the bundle and the inactive product all contain "tornillo" and stand ahead
        // of the 50 products. If one of them passed the filter it would be the first result.
        CatalogItem service("s-1", "SRV", "Tornillo instalado", ItemKind::service, 10, BusinessKind::retail);
        CatalogItem bundle("k-1", "KIT", "Kit de tornillos", ItemKind::bundle, 10, BusinessKind::retail);
        CatalogItem retired = test::articleOfKind("r-1", "Tornillo viejo");
        retired.active = false;
        catalog.insert(catalog.end(), {service, bundle, retired});
        for (int index = 0; index < 50; ++index)
            catalog.push_back(test::articleOfKind(QStringLiteral("p-%1").arg(index),
                                                  QStringLiteral("Tornillo %1").arg(index)));
        // The search is trimmed and ignores case. All 50 products match, and the first 40 are kept
        // in catalog order, so the result runs from p-0 to p-39.
        const std::vector<CatalogItem> found = adjustSuggestions(catalog, "  TORNI ");
        QCOMPARE(std::ssize(found), AdjustTab::maxSuggestions);
        QCOMPARE(found.front().id, QStringLiteral("p-0"));
        QCOMPARE(found.back().id, QStringLiteral("p-39"));
        // A blank search suggests nothing, rather than everything.
        QVERIFY(adjustSuggestions(catalog, "   ").empty());
        // Only the service has this word in its name, so an empty result shows that the kind of
        // article excludes it.
        QVERIFY(adjustSuggestions(catalog, "instalado").empty());
        // The SKU is searched too.
        QCOMPARE(adjustSuggestions(catalog, "sku-p-7").size(), std::size_t(1));
    }

    void quantitiesAreRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("qty");
        QTest::newRow("comma") << "2,5" << 2.5;
        QTest::newRow("point") << "2.5" << 2.5;
        QTest::newRow("spaces and sign") << " -5 " << -5.0;
        // Text that is not a number reads as zero instead of failing. The form relies on this:
        // recording "abc" is refused as a zero quantity, and a lone "-" still counts as an inflow.
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("minus alone") << "-" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void quantitiesAreRead() {
        QFETCH(QString, text);
        QFETCH(double, qty);
        QCOMPARE(readQty(text), qty);
    }

    void anArticleIsChosenFromTheSuggestions() {
        WmsScene scene;
        scene.put(test::articleOfKind("i-1", "Tornillo"));
        scene.put("stock_balances", test::balanceOf("i-1", 12));
        QVERIFY(scene.start());
        AdjustTab* tab = scene.adjust();
        QVERIFY(tab);
        // With no article chosen there is nothing to record against.
        QVERIFY(!scene.find<QPushButton>("recordAdjustment")->isEnabled());
        auto* search = scene.find<QLineEdit>("adjustArticle");
        search->setFocus();
        QTest::keyClicks(search, "torn");
        QAbstractItemView* popup = tab->findChild<QCompleter*>()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->rowCount(), 1);
        // Down moves to the first suggestion and Return takes it; the totals line then shows that
        // the article is chosen.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_COMPARE(scene.find<QLabel>("adjustTotals")->text(), QStringLiteral("Total: 12 · En bodega: 12"));
        QVERIFY(scene.find<QPushButton>("recordAdjustment")->isEnabled());
        QVERIFY(scene.find<QPushButton>("physicalCount")->isEnabled());
        // One warehouse only: nowhere to move stock to.
        QVERIFY(!scene.find<QPushButton>("transferStock")->isEnabled());
        QVERIFY(!shown(scene, "lotAdjustFields"));
        QVERIFY(!shown(scene, "adjustSerial"));
        test::saveShots(scene.window, "wms-adjust");
    }

    void anEmptyQuantityOfALotArticleIsAnInflow() {
        WmsScene scene;
        scene.put(lotArticle());
        // Three lots that differ in what matters for the list: one without a date, one dated with
        // stock, and one dated but empty.
        scene.put("stock_lots", lotAtMain("L-undated", 3, std::nullopt));
        scene.put("stock_lots", lotAtMain("L-late", 2, 40));
        scene.put("stock_lots", lotAtMain("L-empty", 0, 5));
        QVERIFY(scene.start());
        AdjustTab* tab = scene.adjust();
        // Chosen directly, without the search popup, as the search is not what is tested here.
        tab->chooseArticle(lotArticle());
        QVERIFY(shown(scene, "lotAdjustFields"));
        auto* lots = scene.find<QComboBox>("adjustLot");
        QCOMPARE(lots->accessibleName(), QStringLiteral("Agregar a lote existente (opcional)"));
        // Dated lots by expiry, then the undated; an inflow may add to an empty lot.
        QCOMPARE(lots->itemText(1), QStringLiteral("L-empty · 0 · cad. 2026-03-07"));
        QCOMPARE(lots->itemText(2), QStringLiteral("L-late · 2 · cad. 2026-04-11"));
        QCOMPARE(lots->itemText(3), QStringLiteral("L-undated · 3"));
        QVERIFY(shown(scene, "adjustNewLotCode"));
        QCOMPARE(scene.find<QPushButton>("adjustLotExpiry")->text(),
                 QStringLiteral("Caducidad del lote (obligatoria)"));

        // A lone minus reads as zero, so the form still treats this as an inflow and the field for
        // a new lot stays.
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "-");
        QVERIFY(shown(scene, "adjustNewLotCode"));
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "-1");
        QCOMPARE(lots->accessibleName(), QStringLiteral("Lote a dar de baja"));
        // A write-off offers only lots with stock: L-empty drops out, leaving L-late and L-undated
        // after the entry at index 0, which is not a lot.
        QCOMPARE(lots->count(), 3);
        QVERIFY(!shown(scene, "adjustNewLotCode"));
        test::saveShots(scene.window, "wms-adjust-lot-out");

        // Choosing a lot, then another warehouse, forgets the lot.
        lots->setCurrentIndex(1);
        // Setting the index in code does not emit `activated`, which a combo box sends for a
        // choice by the user, so the test emits it by hand.
        emit lots->activated(1);
        QVERIFY(!shown(scene, "adjustNoLots"));
        // The warehouse arrives while the form is open, with a lot already chosen; `reload` brings
        // it into the list.
        scene.put("warehouses", test::warehouseNamed("wh_x", "Anexo"));
        scene.store().reload();
        auto* warehouses = scene.find<QComboBox>("adjustWarehouse");
        // Makes sure that index 0 is the new warehouse before it is chosen below.
        QCOMPARE(warehouses->itemText(0), QStringLiteral("Anexo"));
        warehouses->setCurrentIndex(0);
        emit warehouses->activated(0);
        // No lot of the article lies in Anexo, so a notice takes the place of the list.
        QVERIFY(shown(scene, "adjustNoLots"));
        QCOMPARE(lots->isVisible(), false);
    }

    void aNewLotComesInWithTheExpiryPickedOnItsButton() {
        WmsScene scene;
        scene.put(lotArticle());
        QVERIFY(scene.start());
        scene.adjust()->chooseArticle(lotArticle());
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "4");
        WmsScene::type(scene.find<QLineEdit>("adjustNewLotCode"), "L-9");
        auto* expiry = scene.find<QPushButton>("adjustLotExpiry");
        QTest::mouseClick(expiry, Qt::LeftButton);
        // The picker opens inside the window, so the date is looked for there and not in a dialog
        // of its own.
        QVERIFY(test::pickShownDate(scene.window, QDate(2026, 5, 20)));
        // Waits until the button shows the chosen date, so that the adjustment is not recorded
        // before the form has it.
        QTRY_VERIFY(expiry->text().startsWith(QStringLiteral("Caduca ")));
        scene.click("recordAdjustment");
        QTRY_COMPARE(scene.message(), QStringLiteral("Ajuste registrado."));
        const std::vector<StockLot> lots = scene.store().lotsOf(QStringLiteral("i-lot"));
        // Looked up by the code that was typed, since the id of a new lot is not known here.
        const auto made = std::ranges::find(lots, QStringLiteral("L-9"), &StockLot::code);
        QVERIFY(made != lots.end());
        QCOMPARE(made->qty, 4.0);
        QCOMPARE(made->expiresAt, std::optional(DateTime::local(2026, 5, 20)));
    }

    // The quantity is 2 in every row and S-1 is already in stock, so the rows differ only in the
    // serials typed.
    void aSerialInflowBringsTheSerialsTyped_data() {
        QTest::addColumn<QString>("serials");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("one per unit") << "S-7, S-8"
                                      << "Ajuste registrado." << QStringList{"S-1", "S-7", "S-8"};
        // One serial for two units is refused, and S-7 is not stored on its own: an inflow is
        // taken whole or not at all.
        QTest::newRow("fewer than the units") << "S-7"
                                              << "Debes capturar 2 series para Tele." << QStringList{"S-1"};
        // Serials are compared without regard to case, so "s-1" meets the stored S-1. The message
        // repeats it as typed, and the new S-7 is left out as well.
        QTest::newRow("one already in stock") << "S-7, s-1"
                                              << "La serie s-1 ya existe." << QStringList{"S-1"};
    }

    void aSerialInflowBringsTheSerialsTyped() {
        QFETCH(QString, serials);
        QFETCH(QString, message);
        QFETCH(QStringList, stored);
        WmsScene scene;
        CatalogItem tele = test::articleOfKind("i-ser", "Tele");
        tele.stockMode = StockMode::serial;
        scene.put(tele);
        // The balance of 1 matches the one stored serial, so both totals start at 1.
        scene.put("stock_balances", test::balanceOf("i-ser", 1));
        StockSerial first{.id = "s-1", .itemId = "i-ser", .serial = "S-1"};
        scene.put("stock_serials", first);
        QVERIFY(scene.start());
        AdjustTab* tab = scene.adjust();
        auto* search = scene.find<QLineEdit>("adjustArticle");
        search->setFocus();
        QTest::keyClicks(search, "tele");
        QAbstractItemView* popup = tab->findChild<QCompleter*>()->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_COMPARE(scene.find<QLabel>("adjustTotals")->text(), QStringLiteral("Total: 1 · En bodega: 1"));

        // A write-off names its serial; an inflow types the serials it brings.
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "-1");
        QVERIFY(shown(scene, "adjustSerial"));
        QVERIFY(!shown(scene, "adjustNewSerials"));
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "2");
        QVERIFY(!shown(scene, "adjustSerial"));
        QVERIFY(shown(scene, "adjustNewSerials"));
        // Typed after the quantity, because the box for new serials shows only for an inflow.
        WmsScene::type(scene.find<QPlainTextEdit>("adjustNewSerials"), serials);
        test::saveShots(scene.window, "wms-adjust-serial-in");
        scene.click("recordAdjustment");

        QTRY_COMPARE(scene.message(), message);
        QStringList held;
        for (const StockSerial& serial : scene.store().lists().stockSerials) {
            QVERIFY(!serial.sold);
            held.append(serial.serial);
        }
        // Sorted so that the comparison does not depend on the order in which the store lists the
        // serials.
        held.sort();
        QCOMPARE(held, stored);
        // Total and balance must both equal the number of serials held: 3 after the accepted
        // inflow, still 1 after a refusal.
        QCOMPARE(scene.find<QLabel>("adjustTotals")->text(),
                 QStringLiteral("Total: %1 · En bodega: %1").arg(stored.size()));
    }

    // Lots or serials a change of mode left with no balance under them are written off here: the balance
    // does not block it, and the two figures read zero again.
    void lotsAndSerialsNoBalanceHoldsAreWrittenOff_data() {
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("held");
        QTest::newRow("a lot") << StockMode::lot << "jar"
                               << "7";
        QTest::newRow("a serial") << StockMode::serial << "tele"
                                  << "1";
    }

    void lotsAndSerialsNoBalanceHoldsAreWrittenOff() {
        QFETCH(StockMode, mode);
        QFETCH(QString, search);
        QFETCH(QString, held);
        WmsScene scene;
        const bool lots = mode == StockMode::lot;
        CatalogItem item = lots ? lotArticle() : test::articleOfKind("i-ser", "Tele");
        item.stockMode = mode;
        scene.put(item);
        // A balance of zero above a lot of 7, or above one serial, is the mismatch this test is
        // about.
        scene.put("stock_balances", test::balanceOf(item.id, 0));
        if (lots)
            scene.put("stock_lots", lotAtMain("L-1", 7, 30));
        else
            scene.put("stock_serials", StockSerial{.id = "s-1",
                                                   .itemId = "i-ser",
                                                   .serial = "S-1",
                                                   .warehouseId = QStringLiteral("wh_main"),
                                                   .locationId = QStringLiteral("loc_main")});
        QVERIFY(scene.start());
        AdjustTab* tab = scene.adjust();
        auto* article = scene.find<QLineEdit>("adjustArticle");
        article->setFocus();
        QTest::keyClicks(article, search);
        QAbstractItemView* popup = tab->findChild<QCompleter*>()->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        auto* totals = scene.find<QLabel>("adjustTotals");
        // The two figures come from different places: the total counts the lots or serials, 7 or
        // 1, while the warehouse figure follows the balance and reads 0.
        QTRY_COMPARE(totals->text(), QStringLiteral("Total: %1 · En bodega: 0").arg(held));

        // Writes off exactly what is held, -7 for the lot or -1 for the serial, although the
        // balance is zero.
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "-" + held);
        if (lots) {
            auto* lot = scene.find<QComboBox>("adjustLot");
            lot->setFocus();
            // The Down key picks the first lot as a user would, so `activated` is sent without
            // emitting it by hand.
            QTest::keyClick(lot, Qt::Key_Down);
            QCOMPARE(lot->currentText(), QStringLiteral("L-1 · 7 · cad. 2026-04-01"));
        } else {
            WmsScene::type(scene.find<QLineEdit>("adjustSerial"), "S-1");
        }
        scene.click("recordAdjustment");

        QTRY_COMPARE(scene.message(), QStringLiteral("Ajuste registrado."));
        QCOMPARE(totals->text(), QStringLiteral("Total: 0 · En bodega: 0"));
        // Zero and not -7: the write-off clears the lot or serial without pushing the balance
        // below zero.
        QCOMPARE(scene.store().availableStock(*scene.store().itemById(item.id)), 0.0);
        QCOMPARE(scene.store().stockAtLocation(item.id, std::nullopt, "wh_main"), 0.0);
        MovementQuery ofArticle;
        ofArticle.itemId = item.id;
        // One movement is left, so the balance was not put right by a second, hidden adjustment.
        QCOMPARE(scene.store().stockMovements(ofArticle).size(), std::size_t(1));
    }

    void theNegativeSwitchIsAnAdministratorsAndFollowsTheSign_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("admin") << UserRole::admin << true;
        QTest::newRow("warehouse") << UserRole::wms << false;
    }

    void theNegativeSwitchIsAnAdministratorsAndFollowsTheSign() {
        QFETCH(UserRole, role);
        QFETCH(bool, enabled);
        WmsScene scene;
        scene.put(test::articleOfKind("i-1", "Tornillo"));
        QVERIFY(scene.start(role));
        AdjustTab* tab = scene.adjust();
        tab->chooseArticle(test::articleOfKind("i-1", "Tornillo"));
        // Without a negative quantity there is nothing to allow, so the switch stays hidden for
        // both roles.
        QVERIFY(!shown(scene, "adjustAllowNegative"));
        auto* qty = scene.find<QLineEdit>("adjustQty");
        WmsScene::type(qty, "-5");
        auto* allow = scene.find<QAbstractButton>("adjustAllowNegative");
        QVERIFY(allow->isVisible());
        // A warehouse user sees the switch but cannot use it.
        QCOMPARE(allow->isEnabled(), enabled);
        // The rest ticks the switch, which a disabled button would ignore.
        if (!enabled)
            return;
        allow->click();
        QVERIFY(allow->isChecked());
        // Going through a positive quantity withdraws the permission: back at -5 the switch is off
        // and has to be ticked again.
        WmsScene::type(qty, "5");
        WmsScene::type(qty, "-5");
        QVERIFY(!allow->isChecked());
    }

    void aRecordedAdjustmentEmptiesTheFormButKeepsTheChoices() {
        WmsScene scene;
        scene.put(test::articleOfKind("i-1", "Tornillo"));
        QVERIFY(scene.start());
        AdjustTab* tab = scene.adjust();
        tab->chooseArticle(test::articleOfKind("i-1", "Tornillo"));
        auto* reason = scene.find<QComboBox>("adjustReason");
        // Chosen so that the reason can be recognised after recording; only its survival matters
        // here.
        reason->setCurrentIndex(5);
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "4,5");
        // The spaces around the note do not stop the adjustment from being recorded.
        WmsScene::type(scene.find<QLineEdit>("adjustNote"), "  devuelto  ");
        scene.click("recordAdjustment");
        QTRY_COMPARE(scene.message(), QStringLiteral("Ajuste registrado."));
        QCOMPARE(scene.store().stockAtLocation("i-1", std::nullopt, "wh_main"), 4.5);
        QVERIFY(scene.find<QLineEdit>("adjustQty")->text().isEmpty());
        QVERIFY(scene.find<QLineEdit>("adjustNote")->text().isEmpty());
        QCOMPARE(reason->currentIndex(), 5);
        // The article stays chosen and its totals are brought up to date: 0 plus 4.5 reads "4.50",
        // while whole quantities are shown without decimals.
        QCOMPARE(scene.find<QLabel>("adjustTotals")->text(), QStringLiteral("Total: 4.50 · En bodega: 4.50"));
        // Still enabled because the article is kept, so the next adjustment can be typed straight
        // away.
        QVERIFY(scene.find<QPushButton>("recordAdjustment")->isEnabled());
    }

    void aRefusalShowsTheStoresWordsAndKeepsTheInputs() {
        WmsScene scene;
        scene.put(test::articleOfKind("i-1", "Tornillo"));
        QVERIFY(scene.start());
        scene.adjust()->chooseArticle(test::articleOfKind("i-1", "Tornillo"));
        // Reads as zero, which the store refuses. The text must stay as typed, so the user can
        // correct it.
        WmsScene::type(scene.find<QLineEdit>("adjustQty"), "abc");
        scene.click("recordAdjustment");
        QTRY_COMPARE(scene.message(), QStringLiteral("Indica una cantidad distinta de cero."));
        QCOMPARE(scene.find<QLineEdit>("adjustQty")->text(), QStringLiteral("abc"));
        QVERIFY(scene.find<QPushButton>("recordAdjustment")->isEnabled());
    }

    void aTransferGoesToTheFirstOtherActiveWarehouse() {
        WmsScene scene;
        scene.put(test::articleOfKind("i-1", "Tornillo"));
        scene.put("stock_balances", test::balanceOf("i-1", 12));
        scene.put("warehouses", test::warehouseNamed("wh_main", "Bodega principal", true, true));
        scene.put("warehouse_locations", test::locationIn("loc_main", "wh_main"));
        // Inactive, and placed before the active Cocina, so a transfer that took simply the next
        // warehouse would end here.
        scene.put("warehouses", test::warehouseNamed("wh_b", "Almacén B", false));
        scene.put("warehouses", test::warehouseNamed("wh_c", "Cocina"));
        scene.put("warehouse_locations", test::locationIn("loc_b", "wh_b"));
        scene.put("warehouse_locations", test::locationIn("loc_c", "wh_c"));
        QVERIFY(scene.start());
        scene.adjust()->chooseArticle(test::articleOfKind("i-1", "Tornillo"));
        QVERIFY(scene.find<QPushButton>("transferStock")->isEnabled());
        scene.click("transferStock");
        ResponsiveDialog* dialog = scene.dialog("transferDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("transferDialogLead")->text(),
                 QStringLiteral("Disponible en origen: 12"));
        // The quantity starts at 1 and not at the 12 available.
        QCOMPARE(dialog->findChild<QLineEdit*>("transferDialogField0")->text(), QStringLiteral("1"));
        test::saveShots(*dialog, "wms-transfer");
        WmsScene::type(dialog->findChild<QLineEdit*>("transferDialogField0"), "2,5");
        WmsScene::press(dialog, "Trasladar");
        QTRY_COMPARE(scene.message(), QStringLiteral("Traslado registrado."));
        // The 2.5 goes to Cocina and leaves 12 - 2.5 = 9.5 at the main warehouse; the inactive one
        // must stay at zero.
        QCOMPARE(scene.store().stockAtLocation("i-1", "loc_c", "wh_c"), 2.5);
        QCOMPARE(scene.store().stockAtLocation("i-1", "loc_main", "wh_main"), 9.5);
        QCOMPARE(scene.store().stockAtLocation("i-1", "loc_b", "wh_b"), 0.0);
    }

    void aTransferWithNoOtherActiveWarehouseAsksNothing() {
        WmsScene scene;
        scene.put(test::articleOfKind("i-1", "Tornillo"));
        scene.put("warehouses", test::warehouseNamed("wh_main", "Bodega principal", true, true));
        scene.put("warehouse_locations", test::locationIn("loc_main", "wh_main"));
        // The second warehouse is enough to enable the button, but being inactive it cannot be a
        // destination, so the click opens no dialog.
        scene.put("warehouses", test::warehouseNamed("wh_b", "Almacén B", false));
        QVERIFY(scene.start());
        scene.adjust()->chooseArticle(test::articleOfKind("i-1", "Tornillo"));
        QVERIFY(scene.find<QPushButton>("transferStock")->isEnabled());
        scene.click("transferStock");
        // There is no event to wait for when nothing should happen, so a dialog is given a short
        // time in which it could appear.
        QTest::qWait(50);
        QVERIFY(!scene.find<ResponsiveDialog>("transferDialog"));
    }

    void theCountStartsAtTheStockOfThePlace_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("prefill");
        QTest::newRow("whole") << 12.0 << "12";
        // A fraction is prefilled with two decimals, a whole number with none.
        QTest::newRow("half") << 2.5 << "2.50";
    }

    void theCountStartsAtTheStockOfThePlace() {
        QFETCH(double, balance);
        QFETCH(QString, prefill);
        WmsScene scene;
        scene.put(test::articleOfKind("i-1", "Tornillo"));
        scene.put("stock_balances", test::balanceOf("i-1", balance));
        QVERIFY(scene.start());
        scene.adjust()->chooseArticle(test::articleOfKind("i-1", "Tornillo"));
        scene.click("physicalCount");
        ResponsiveDialog* dialog = scene.dialog("countDialog");
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit*>("countDialogField0")->text(), prefill);
        test::saveShots(*dialog, "wms-count");
        // A count states what is there, so the stock becomes 3 whether it was 12 or 2.5 before.
        WmsScene::type(dialog->findChild<QLineEdit*>("countDialogField0"), "3");
        WmsScene::press(dialog, "Aplicar");
        QTRY_VERIFY(!scene.message().isEmpty());
        QCOMPARE(scene.message(), QStringLiteral("Conteo aplicado."));
        QCOMPARE(scene.store().stockAtLocation("i-1", std::nullopt, "wh_main"), 3.0);
    }

    void theFormOutlivesOtherTabs() {
        WmsScene scene;
        QVERIFY(scene.start());
        // The guarded pointer turns null if the form is destroyed, so the comparison below fails
        // on a form that was rebuilt instead of kept.
        QPointer<AdjustTab> tab = scene.adjust();
        QVERIFY(tab);
        QVERIFY(scene.openTab("Movimientos"));
        QCOMPARE(scene.adjust(), tab.data());
    }

    void aTypedAdjustmentWaitsWhileTheUserIsElsewhere_data() {
        // Each row is one way of leaving the form and returning. All but "signedOut" must keep
        // what was typed.
        QTest::addColumn<QString>("away");
        QTest::newRow("another section and back") << "section";
        QTest::newRow("the Bodegas tab and back") << "tab";
        QTest::newRow("a page pushed over it and back") << "covered";
        QTest::newRow("the stock moved by another screen meanwhile") << "moved";
        QTest::newRow("signed out and in again") << "signedOut";
    }
    void aTypedAdjustmentWaitsWhileTheUserIsElsewhere() {
        QFETCH(QString, away);
        HubInShell scene;
        scene.typeAdjustment();

        if (away == "section") {
            scene.goTo(VeltoSection::caja);
            scene.goTo(VeltoSection::wms);
        } else if (away == "tab") {
            scene.openTab("Bodegas");
            scene.openTab("Ajustes");
        } else if (away == "covered") {
            // The pointer clears itself when the page is destroyed. Waiting for that makes sure
            // the form is uncovered before its fields are read.
            QPointer<PushedPage> covering =
                scene.app->navigator().push(new QLabel(QStringLiteral("Encima")), QStringLiteral("Encima"));
            QCoreApplication::processEvents();
            covering->dismiss();
            QTRY_VERIFY(covering.isNull());
        } else if (away == "moved") {
            scene.goTo(VeltoSection::caja);
            // Adds 3 to the 20 in stock while the form is out of sight, so the totals must read 23
            // on return, with the typed text untouched.
            scene.store().adjustInventory(*scene.store().itemById("i-1"),
                                          {.warehouseId = *scene.warehouseId(), .qty = 3});
            scene.goTo(VeltoSection::wms);
        } else {
            // A new session must not inherit what the last user typed. The section and the tab are
            // chosen again here, so that the form is on view for the checks.
            scene.store().lock();
            QCoreApplication::processEvents();
            scene.store().signIn(UserRole::admin);
            scene.store().setSection(VeltoSection::wms);
            emit scene.store().changed();
            QCoreApplication::processEvents();
            scene.openTab("Ajustes");
        }

        const bool kept = away != "signedOut";
        QCOMPARE(scene.tabs()->title(scene.tabs()->currentIndex()), QStringLiteral("Ajustes"));
        for (const auto& [name, text] : HubInShell::typed) {
            // `field` returns visible fields only, so this also proves that the form is showing.
            QLineEdit* line = scene.field(name);
            QVERIFY2(line != nullptr, qPrintable(name));
            QCOMPARE(line->text(), kept ? text : QString());
        }
        auto* totals = scene.app->findChild<QLabel*>(QStringLiteral("adjustTotals"));
        // The totals belong to a chosen article, so after signing in again the label is still
        // there but hidden.
        QCOMPARE(totals->isVisible(), kept);
        if (kept)
            QCOMPARE(totals->text(), away == "moved" ? QStringLiteral("Total: 23 · En bodega: 23")
                                                     : QStringLiteral("Total: 20 · En bodega: 20"));
    }

    void anArticleThatIsGoneIsLetGoAndTheUserTold_data() {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("while the form shows") << false;
        QTest::newRow("while the user is in another section") << true;
    }
    void anArticleThatIsGoneIsLetGoAndTheUserTold() {
        QFETCH(bool, elsewhere);
        // Starts with the article i-1 chosen and a quantity and note typed, so that the deletion
        // hits a form in use.
        HubInShell scene;
        scene.typeAdjustment();
        if (elsewhere)
            scene.goTo(VeltoSection::caja);
        // Another device deleted the article; the sync brings the deletion.
        QVERIFY(scene.store().applyRemoteChange(
            {.type = "catalog.deleted", .entityId = "i-1", .eventId = {}, .payload = {}}));
        // The form learns of the deletion through the reload.
        scene.store().reload();
        if (elsewhere) {
            // Nothing is said while the user is in another section; the message waits until they
            // return to the form it concerns.
            QCOMPARE(scene.app->messages().currentText(), QString());
            scene.goTo(VeltoSection::wms);
        }
        QTRY_COMPARE(scene.app->messages().currentText(),
                     QStringLiteral("El artículo que ajustabas ya no existe."));
        QCOMPARE(scene.field("adjustArticle")->text(), QString());
        // With the article gone the form is as it was before any choice: no totals, and nothing
        // that can be recorded.
        QVERIFY(!scene.app->findChild<QLabel*>(QStringLiteral("adjustTotals"))->isVisible());
        QVERIFY(!scene.app->findChild<QPushButton*>(QStringLiteral("recordAdjustment"))->isEnabled());
        // What was typed for the adjustment itself stays.
        QCOMPARE(scene.field("adjustQty")->text(), QStringLiteral("5"));
        QCOMPARE(scene.field("adjustNote")->text(), QStringLiteral("Merma del turno"));
    }
};

VELTO_TEST(WmsAdjustTest)
#include "tst_wms_adjust.moc"
