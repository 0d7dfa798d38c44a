/*
 * Drives the article editor through simulated clicks and keys and checks that the stock typed
 * there is at once available at the point of sale. The free helpers look up fields by object name
 * on the page at the top of the navigator, so they work only while the editor is pushed. The tests
 * follow one path: open the catalogue, fill the editor, save, wait until the navigator is back at
 * depth 0, then read the store. The data-driven test goes on to sell one unit and compares stock,
 * movements and report rows before and after.
 */
#include "../caja/caja_scene.h"
#include "core/clock.h"
#include "features/reportes/stock_report_rows.h"
#include "support/picker_clicks.h"
#include "widgets/page_navigator.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::CajaScene;

namespace {

// The editor's field of that name, once the pushed editor shows it.
template <typename Widget> Widget* editorField(CajaScene& scene, const QString& name) {
    // The navigator has no top page until the editor is pushed, so a null result means "not yet"
    // and lets callers poll with QTRY_VERIFY.
    PushedPage* editor = scene.app->navigator().top();
    return editor != nullptr ? editor->findChild<Widget*>(name) : nullptr;
}

// Select all plus Backspace empties the field first, so the text replaces a preset value instead
// of being appended to it. A failed check leaves only this helper; the calling test runs on with
// the failure recorded.
void typeInto(CajaScene& scene, const QString& name, const QString& text) {
    auto* field = editorField<QLineEdit>(scene, name);
    QVERIFY2(field != nullptr, qPrintable(name));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void chooseStockMode(CajaScene& scene, StockMode mode) {
    auto* box = editorField<QComboBox>(scene, QStringLiteral("editorStockMode"));
    QVERIFY(box != nullptr);
    // The box carries the mode as integer item data, so the lookup depends neither on the order of
    // the entries nor on their labels. findData gives -1 for a mode that is not offered.
    const int at = box->findData(int(mode));
    QVERIFY(at >= 0);
    box->setCurrentIndex(at);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand for slots connected to it.
    emit box->activated(at);
    QCoreApplication::processEvents();
}

// Events are processed after the click so that work the click queued is done before the next field
// is looked up.
void clickEditor(CajaScene& scene, const QString& name) {
    auto* button = editorField<QAbstractButton>(scene, name);
    QVERIFY2(button != nullptr, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The article's initial stock as the user gives it in the editor for each stock mode.
void giveInitialStock(CajaScene& scene, StockMode mode) {
    // The mode comes first because the fields used below differ by mode. All three branches add up
    // to 10 units, which is what lets one test body expect the same totals: 10, then 6 + 4, then
    // ten serials.
    chooseStockMode(scene, mode);
    if (mode == StockMode::normal) {
        typeInto(scene, QStringLiteral("editorStock"), QStringLiteral("10"));
    } else if (mode == StockMode::lot) {
        typeInto(scene, QStringLiteral("lotCode"), QStringLiteral("L1"));
        typeInto(scene, QStringLiteral("lotQty"), QStringLiteral("6"));
        clickEditor(scene, QStringLiteral("lotAdd"));
        // The second lot goes into the same two fields and lotAdd is not pressed again. The
        // expected total of 10 therefore also requires that saving takes the lot still being
        // typed.
        typeInto(scene, QStringLiteral("lotCode"), QStringLiteral("L2"));
        typeInto(scene, QStringLiteral("lotQty"), QStringLiteral("4"));
    } else {
        auto* serials = editorField<QPlainTextEdit>(scene, QStringLiteral("serialsInput"));
        QVERIFY(serials != nullptr);
        serials->setFocus();
        QTest::keyClicks(serials, QStringLiteral("S1 S2 S3 S4 S5 S6 S7 S8 S9 S10"));
    }
}

// The article's rows in "Existencia por bodega": warehouse and quantity.
QStringList stockRowsOf(const VeltoStore& store, const QString& name) {
    // Rows are matched by article name, so the name must be unique within the scene. An article
    // without stock rows gives an empty list.
    const ReportRows report = stockByLocationReportRows(store);
    QStringList rows;
    for (const ReportRow& row : report.rows) {
        if (report.value(row, QStringLiteral("item")) == name)
            rows << report.value(row, QStringLiteral("warehouse")) + QStringLiteral(" · ") +
                        report.value(row, QStringLiteral("qty"));
    }
    return rows;
}

} // namespace

// A new article is sold as soon as it is saved: its initial stock lies at the point of sale.
class NewArticleStockTest : public QObject {
    Q_OBJECT

private slots:
    // Follows one lot from the editor to the store, with its expiry chosen through the date picker
    // rather than typed.
    void aLotOfANewArticleTakesTheExpiryPickedOnItsButton() {
        CajaScene scene;
        scene.start(UserRole::admin, 1400);
        scene.store().setSection(VeltoSection::catalogo);
        QCoreApplication::processEvents();
        QTest::mouseClick(scene.find<QPushButton>(QStringLiteral("catalogNewArticle")), Qt::LeftButton);
        QTRY_VERIFY(editorField<QLineEdit>(scene, QStringLiteral("editorName")) != nullptr);
        typeInto(scene, QStringLiteral("editorName"), QStringLiteral("Yogurt natural"));
        typeInto(scene, QStringLiteral("editorPrice"), QStringLiteral("18"));
        chooseStockMode(scene, StockMode::lot);
        typeInto(scene, QStringLiteral("lotCode"), QStringLiteral("L1"));
        typeInto(scene, QStringLiteral("lotQty"), QStringLiteral("6"));
        // Counted from the application clock, so the picked day lies in the future whenever the
        // test runs.
        const QDate day = now().date().addDays(45);
        clickEditor(scene, QStringLiteral("lotExpiry"));
        QVERIFY(test::pickShownDate(*scene.app, day));
        // The button's text is the sign that the picked date has reached the editor; saving before
        // that could store the lot without it.
        QTRY_COMPARE(editorField<QPushButton>(scene, QStringLiteral("lotExpiry"))->text(),
                     day.toString(QStringLiteral("dd/MM/yyyy")));
        clickEditor(scene, QStringLiteral("editorSave"));
        QTRY_COMPARE(scene.app->navigator().depth(), 0);
        const auto found = std::ranges::find(scene.store().lists().items, QStringLiteral("Yogurt natural"),
                                             &CatalogItem::name);
        QVERIFY(found != scene.store().lists().items.end());
        const std::vector<StockLot> lots = scene.store().lotsOf(found->id);
        // lotAdd was never pressed here, so finding one lot shows that a lot left in the input
        // fields is saved too.
        QCOMPARE(lots.size(), size_t(1));
        QCOMPARE(lots.front().code, QStringLiteral("L1"));
        QVERIFY(lots.front().expiresAt.has_value());
        QCOMPARE(lots.front().expiresAt->date(), day);
    }

    // The mode travels as an int column and is cast back to StockMode where it is used.
    void aNewArticlesInitialStockIsSoldAtThePointOfSale_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("a quantity") << int(StockMode::normal);
        QTest::newRow("lots") << int(StockMode::lot);
        QTest::newRow("serials") << int(StockMode::serial);
    }
    void aNewArticlesInitialStockIsSoldAtThePointOfSale() {
        QFETCH(int, mode);
        CajaScene scene;
        // Another article already kept at the point of sale.
        scene.put(test::goods(QStringLiteral("i-rice"), QStringLiteral("Arroz")));
        // The rice has its own 20 units, so the figures below must be those of the new article
        // alone.
        scene.stockAtPos(QStringLiteral("i-rice"), 20);
        scene.start(UserRole::admin, 1400);
        scene.store().setSection(VeltoSection::catalogo);
        QCoreApplication::processEvents();
        auto* newArticle = scene.find<QPushButton>(QStringLiteral("catalogNewArticle"));
        QVERIFY(newArticle != nullptr);
        QTest::mouseClick(newArticle, Qt::LeftButton);
        QTRY_VERIFY(editorField<QLineEdit>(scene, QStringLiteral("editorName")) != nullptr);
        typeInto(scene, QStringLiteral("editorName"), QStringLiteral("Jabon prueba"));
        // The price is typed with a decimal comma. Its value is not checked; the test needs only
        // that the editor accepts it and closes.
        typeInto(scene, QStringLiteral("editorPrice"), QStringLiteral("19,5"));
        giveInitialStock(scene, StockMode(mode));
        clickEditor(scene, QStringLiteral("editorSave"));
        QTRY_COMPARE(scene.app->navigator().depth(), 0);

        const auto found = std::ranges::find(scene.store().lists().items, QStringLiteral("Jabon prueba"),
                                             &CatalogItem::name);
        QVERIFY(found != scene.store().lists().items.end());
        const QString itemId = found->id;
        QCOMPARE(scene.store().stockAtLocation(itemId, QStringLiteral("loc_main"), QStringLiteral("wh_main")),
                 10.0);
        // Comparing the whole list also proves that there is just one row, so no part of the stock
        // was put in another warehouse.
        QCOMPARE(stockRowsOf(scene.store(), QStringLiteral("Jabon prueba")),
                 QStringList{QStringLiteral("Bodega principal · 10")});
        // Openings are summed because the stock may be spread over several movements, as with lots
        // of 6 and 4. The query filters by article only; type and warehouse are filtered in the
        // loop.
        double opened = 0;
        for (const StockMovement& movement : scene.store().stockMovements(
                 MovementQuery{.itemId = itemId, .warehouseId = {}, .from = {}, .until = {}})) {
            if (movement.type == StockMovementType::opening &&
                movement.warehouseId == QStringLiteral("wh_main"))
                opened += movement.qty;
        }
        QCOMPARE(opened, 10.0);

        scene.store().setSection(VeltoSection::caja);
        QCoreApplication::processEvents();
        scene.tapTile(QStringLiteral("Jabon prueba"));
        // A plain quantity goes straight to the cart, while lots and serials first ask which one
        // is sold. Return on the first row of the picker takes one unit.
        if (mode == int(StockMode::lot) || mode == int(StockMode::serial)) {
            ResponsiveDialog* picker = scene.dialog(
                mode == int(StockMode::lot) ? QStringLiteral("lotPicker") : QStringLiteral("serialPicker"));
            QVERIFY(picker != nullptr);
            auto* entries = picker->findChild<QListWidget*>(QStringLiteral("pickerList"));
            entries->setCurrentRow(0);
            QTest::keyClick(entries, Qt::Key_Return);
        }
        QTRY_COMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().item.id, itemId);
        scene.find<QPushButton>(QStringLiteral("chargeButton"))->click();
        ResponsiveDialog* payment = scene.dialog(QStringLiteral("paymentDialog"));
        QVERIFY(payment != nullptr);
        CajaScene::press(*payment, QStringLiteral("Confirmar"));
        QTRY_VERIFY(scene.cart().empty());
        QCOMPARE(scene.store().lists().sales.size(), 1u);

        // One unit sold leaves 10 - 1 = 9. The location's stock, the article's own total and the
        // report must agree, as each is read separately.
        QCOMPARE(scene.store().stockAtLocation(itemId, QStringLiteral("loc_main"), QStringLiteral("wh_main")),
                 9.0);
        QCOMPARE(scene.store().itemById(itemId)->stock, 9.0);
        QCOMPARE(stockRowsOf(scene.store(), QStringLiteral("Jabon prueba")),
                 QStringList{QStringLiteral("Bodega principal · 9")});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included
// after it.
VELTO_TEST(NewArticleStockTest)
#include "tst_new_article_stock.moc"
