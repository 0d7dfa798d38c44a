/*
 * Drives the till page as its user would and checks the resulting ticket, messages and layout. A
 * typical test stores articles, starts a CajaScene at a chosen width, taps or long-presses a tile,
 * answers the picker or quantity dialog, and then reads the cart and the message bar. Dialogs and
 * pages come and go through the event loop, so their effects are awaited; where nothing should
 * happen, pending events are run before the absence is checked. The remaining tests look at column
 * widths, focus, repainting and the stock line of a tile.
 */
#include "caja_scene.h"
#include "features/caja/catalog_tile_delegate.h"
#include "features/caja/mobile_ticket_page.h"
#include "features/caja/ticket_pane.h"
#include "support/screen_shots.h"
#include "theme/velto_theme.h"
#include "widgets/page_navigator.h"

#include <QApplication>
#include <QListWidget>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

using namespace velto;
using test::CajaScene;
using test::goods;

namespace {

// Chooses the entry of a list dialog with the keyboard.
void chooseEntry(ResponsiveDialog& dialog, int row) {
    // Return on the list accepts the current row and answers the dialog. Rows count from 0.
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("pickerList"));
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Return);
}

QStringList entriesOf(ResponsiveDialog& dialog) {
    QStringList entries;
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("pickerList"));
    for (int row = 0; row < list->count(); ++row)
        entries << list->item(row)->text();
    return entries;
}

// Gathers what a widget paints, from the events that ask it to.
class PaintedRegion : public QObject {
public:
    // Only paints after this point are seen, so a test that needs a first paint has to ask for it.
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }

    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Regions add up until the test clears them. They are in the widget's own coordinates,
        // which for the grid's viewport are those of visualRect().
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        // The event is passed on, so the widget still paints as usual.
        return QObject::eventFilter(watched, event);
    }
};

void typeQuantity(ResponsiveDialog& dialog, const QString& text) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("qtyField"));
    // The field opens with a 1 in it, which would otherwise stay in front of the typed text. Real
    // key presses are used so that the field can refuse characters.
    field->clear();
    QTest::keyClicks(field, text);
}

// A register with one article of each way of adding it.
void putArticles(CajaScene& scene) {
    // Only Arroz gets a balance; Celular has stock through its two serials and Leche through its
    // two lots. The grid lists the three in this order as rows 0 to 2, and the keyboard test
    // counts on there being three.
    scene.put(goods("i-plain", "Arroz", StockMode::normal));
    scene.stockAtPos("i-plain", 20);
    scene.put(goods("i-serial", "Celular", StockMode::serial, 3000));
    scene.serial("s1", "i-serial");
    scene.serial("s2", "i-serial");
    scene.put(goods("i-lot", "Leche", StockMode::lot, 25));
    scene.lot("L1", "i-lot", 12);
    scene.lot("L2", "i-lot", 3.5);
}

} // namespace

// Each test builds its own scene or fixture, so carts, open dialogs and focus do not carry over
// between rows.
class CajaPageTest : public QObject {
    Q_OBJECT

private slots:
    void theTicketStandsBesideTheGridFrom1000Px_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
    }
    void theTicketStandsBesideTheGridFrom1000Px() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        test::StoreFixture fixture;
        test::TestStore& store = fixture.start();
        store.signIn(UserRole::cashier);
        // The page stands alone here, without the application around it, so 999 and 1000 are its
        // own widths and not those of a window it shares.
        CajaPage page(store, false);
        page.resize(width, 800);
        page.show();
        QCoreApplication::processEvents();
        QCOMPARE(page.isWide(), wide);
        // Ticket and button exclude each other: the button that opens the ticket shows exactly
        // when the pane does not.
        QCOMPARE(page.findChild<TicketPane*>()->isVisible(), wide);
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("viewTicket"))->isVisible(), !wide);
    }

    void anEmptyTicketStillOpensItsPageWhenNarrow() {
        CajaScene scene;
        CajaPage& page = scene.start(UserRole::cashier, 800);
        auto* button = scene.find<QPushButton>("viewTicket");
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QStringLiteral("Ver ticket (0) · $0.00"));
        test::saveShots(*scene.app, QStringLiteral("caja-narrow"));
        // The button stays usable with nothing on the ticket; the page it opens explains how to
        // begin.
        button->click();
        PageNavigator* navigator = PageNavigator::of(&page);
        QTRY_COMPARE(navigator->depth(), 1);
        QVERIFY(qobject_cast<MobileTicketPage*>(navigator->top()->content()) != nullptr);
        QCOMPARE(scene.text("emptyTicket"), QStringLiteral("Toca un artículo para vender"));
    }

    void enterOnTheFocusedTicketButtonOpensTheTicket_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void enterOnTheFocusedTicketButtonOpensTheTicket() {
        QFETCH(int, key);
        CajaScene scene;
        putArticles(scene);
        CajaPage& page = scene.start(UserRole::cashier, 800);
        // Filled through the store and not through a tile, so the grid plays no part in where the
        // focus is.
        scene.store().addToCart(*scene.store().itemById("i-plain"), 2);
        auto* button = scene.find<QPushButton>("viewTicket");
        button->setFocus(Qt::TabFocusReason);
        // The key press proves something only if the button really has the focus, so that is
        // checked first.
        QVERIFY(button->hasFocus());

        QTest::keyClick(button, Qt::Key(key));

        PageNavigator* navigator = PageNavigator::of(&page);
        QTRY_COMPARE(navigator->depth(), 1);
        QVERIFY(qobject_cast<MobileTicketPage*>(navigator->top()->content()) != nullptr);
    }

    void theNarrowButtonCountsLinesNotUnits() {
        CajaScene scene;
        putArticles(scene);
        scene.start(UserRole::cashier, 800);
        scene.store().addToCart(*scene.store().itemById("i-plain"), 3);
        // Three units of one article at 10.00 are one line: the count is 1 while the total is
        // 30.00.
        QCOMPARE(scene.find<QPushButton>("viewTicket")->text(), QStringLiteral("Ver ticket (1) · $30.00"));
    }

    void wideShowsGridAndTicket() {
        CajaScene scene;
        putArticles(scene);
        scene.fixture.putSetting("business_name", "Abarrotes Don Memo");
        scene.start(UserRole::admin, 1400);
        QCOMPARE(scene.tileNames(), (QStringList{"Arroz", "Celular", "Leche"}));
        QCOMPARE(scene.find<QLineEdit>("cajaSearch")->placeholderText(),
                 QStringLiteral("Buscar producto o código"));
        // The product kind is chosen from the start, without a click.
        QVERIFY(scene.find<QPushButton>("kindChip-product")->isChecked());
        scene.tapTile("Arroz");
        QTRY_COMPARE(scene.cart().size(), 1u);
        test::saveShots(*scene.app, QStringLiteral("caja-wide"));
    }

    void typingInTheSearchNarrowsTheGrid() {
        CajaScene scene;
        putArticles(scene);
        scene.start();
        // The search ignores case: LECH has to find Leche.
        QTest::keyClicks(scene.find<QLineEdit>("cajaSearch"), "LECH");
        QCOMPARE(scene.tileNames(), QStringList{"Leche"});
        // Changes something unrelated to the catalogue. The page hears of it, but must keep both
        // the typed text and the narrowed grid.
        scene.store().setBusinessName("Otra");
        QCOMPARE(scene.find<QLineEdit>("cajaSearch")->text(), QStringLiteral("LECH"));
        QCOMPARE(scene.tileNames(), QStringList{"Leche"});
    }

    // Tap and long press must behave alike, because a serial is a single unit and there is no
    // quantity to ask for.
    void aSerialArticleAddsOneChosenSerial_data() {
        QTest::addColumn<bool>("longPress");
        QTest::newRow("tap") << false;
        QTest::newRow("long press") << true;
    }
    void aSerialArticleAddsOneChosenSerial() {
        QFETCH(bool, longPress);
        CajaScene scene;
        putArticles(scene);
        scene.start();
        longPress ? scene.longPressTile("Celular") : scene.tapTile("Celular");
        ResponsiveDialog* picker = scene.dialog("serialPicker");
        QVERIFY(picker != nullptr);
        QCOMPARE(entriesOf(*picker), (QStringList{"SN-s1", "SN-s2"}));
        chooseEntry(*picker, 1);
        QTRY_COMPARE(scene.cart().size(), 1u);
        // Row 1 shows SN-s2, but the cart line holds the serial's id, s2.
        QCOMPARE(scene.cart().front().serialIds, QStringList{"s2"});
        QCOMPARE(scene.cart().front().qty, 1.0);
        QVERIFY(scene.find<ResponsiveDialog>("qtyDialog") == nullptr);
    }

    void aSerialOnTheTicketIsNotOfferedAgain() {
        CajaScene scene;
        putArticles(scene);
        scene.start();
        scene.tapTile("Celular");
        chooseEntry(*scene.dialog("serialPicker"), 1);
        // Waits for the first serial to reach the ticket, since what the next picker offers
        // depends on it.
        QTRY_COMPARE(scene.cart().size(), 1u);

        scene.tapTile("Celular");
        ResponsiveDialog* picker = scene.dialog("serialPicker");
        QVERIFY(picker != nullptr);
        QCOMPARE(entriesOf(*picker), QStringList{"SN-s1"});
        chooseEntry(*picker, 0);
        // Each serial makes a line of its own; the second does not raise the quantity of the
        // first.
        QTRY_COMPARE(scene.cart().size(), 2u);
        QCOMPARE(scene.cart().back().serialIds, QStringList{"s1"});

        // With both serials on the ticket there is nothing to choose, so a message takes the place
        // of an empty picker. Its wording differs from that for an article that has no serials at
        // all.
        scene.tapTile("Celular");
        QTRY_COMPARE(scene.message(), QStringLiteral("Todas las series de Celular ya están en el ticket"));
        QVERIFY(scene.find<ResponsiveDialog>("serialPicker") == nullptr);
        QCOMPARE(scene.cart().size(), 2u);
    }

    void aLotArticleOnATapAddsOneOfTheChosenLot() {
        CajaScene scene;
        putArticles(scene);
        scene.start();
        scene.tapTile("Leche");
        ResponsiveDialog* picker = scene.dialog("lotPicker");
        QVERIFY(picker != nullptr);
        // Each lot is listed with what is left in it, to one decimal even when whole: 12 reads
        // 12.0.
        QCOMPARE(entriesOf(*picker), (QStringList{"L1 · 12.0", "L2 · 3.5"}));
        test::saveShots(*picker, QStringLiteral("caja-lot-picker"));
        chooseEntry(*picker, 1);
        QTRY_COMPARE(scene.cart().size(), 1u);
        // A tap means one unit, so after the lot is chosen no quantity is asked.
        QCOMPARE(scene.cart().front().qty, 1.0);
        QCOMPARE(scene.cart().front().lotId, std::optional<QString>("L2"));
        QVERIFY(scene.find<ResponsiveDialog>("qtyDialog") == nullptr);
    }

    void aLongPressOnALotAsksTheQuantityAfterTheLot() {
        CajaScene scene;
        putArticles(scene);
        scene.start();
        scene.longPressTile("Leche");
        ResponsiveDialog* picker = scene.dialog("lotPicker");
        QVERIFY(picker != nullptr);
        // The two dialogs come one after the other: the quantity is asked only once the lot has
        // been answered.
        chooseEntry(*picker, 0);
        ResponsiveDialog* qty = scene.dialog("qtyDialog");
        QVERIFY(qty != nullptr);
        typeQuantity(*qty, "2,5");
        CajaScene::press(*qty, "Agregar");
        QTRY_COMPARE(scene.cart().size(), 1u);
        // The comma is read as a decimal sign, so 2,5 becomes 2.5, and the lot chosen in the first
        // dialog is still the one used.
        QCOMPARE(scene.cart().front().qty, 2.5);
        QCOMPARE(scene.cart().front().lotId, std::optional<QString>("L1"));
    }

    void theQuantityDialogReadsCommasAndAddsNothingForNoQuantity_data() {
        // An expected quantity of 0.0 stands for no line on the ticket at all.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("added");
        QTest::newRow("decimal comma") << "2,5" << 2.5;
        QTest::newRow("decimal point") << "2.5" << 2.5;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("lone comma") << "," << 0.0;
        // The letters never enter the field, so this row ends like the empty one.
        QTest::newRow("letters refused by the field") << "ab" << 0.0;
    }
    void theQuantityDialogReadsCommasAndAddsNothingForNoQuantity() {
        QFETCH(QString, typed);
        QFETCH(double, added);
        CajaScene scene;
        putArticles(scene);
        scene.start();
        scene.longPressTile("Arroz");
        ResponsiveDialog* qty = scene.dialog("qtyDialog");
        QVERIFY(qty != nullptr);
        QCOMPARE(qty->findChild<QLineEdit*>(QStringLiteral("qtyField"))->text(), QStringLiteral("1"));
        typeQuantity(*qty, typed);
        QTest::keyClick(qty->findChild<QLineEdit*>(QStringLiteral("qtyField")), Qt::Key_Return);
        // The dialog closes even when the entry holds no quantity; it does not stay open to ask
        // again.
        QTRY_VERIFY(scene.find<ResponsiveDialog>("qtyDialog") == nullptr);
        QCoreApplication::processEvents();
        if (added > 0) {
            QTRY_COMPARE(scene.cart().size(), 1u);
            QCOMPARE(scene.cart().front().qty, added);
        } else {
            QVERIFY(scene.cart().empty());
        }
        // No quantity counts as a change of mind and not as an error, so no message appears.
        QCOMPARE(scene.message(), QString());
    }

    void cancellingAPickerAddsAndShowsNothing_data() {
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("serial list") << "Celular"
                                     << "serialPicker";
        QTest::newRow("lot list") << "Leche"
                                  << "lotPicker";
        QTest::newRow("quantity") << "Arroz"
                                  << "qtyDialog";
    }
    void cancellingAPickerAddsAndShowsNothing() {
        QFETCH(QString, article);
        QFETCH(QString, dialog);
        CajaScene scene;
        putArticles(scene);
        scene.start();
        // A long press opens a dialog for all three articles, whereas a tap on Arroz would add it
        // directly.
        scene.longPressTile(article);
        ResponsiveDialog* shown = scene.dialog(dialog);
        QVERIFY(shown != nullptr);
        QTest::keyClick(shown, Qt::Key_Escape);
        QTRY_VERIFY(scene.find<ResponsiveDialog>(dialog) == nullptr);
        QCoreApplication::processEvents();
        // Matters most for the lot: giving up on the first dialog must not lead on to the
        // quantity.
        QVERIFY(scene.find<ResponsiveDialog>("qtyDialog") == nullptr);
        QVERIFY(scene.cart().empty());
        QCOMPARE(scene.message(), QString());
    }

    void whatCannotBeAddedIsShownAndLeavesTheTicket_data() {
        QTest::addColumn<CatalogItem>("item");
        QTest::addColumn<QString>("shown");
        // The three articles are stored without any serial, lot or balance, so each is refused for
        // its own reason. They can share an id because each row has its own scene.
        QTest::newRow("no serials") << goods("i-x", "Tablet", StockMode::serial) << "Sin series de Tablet";
        QTest::newRow("no lots") << goods("i-x", "Yogur", StockMode::lot) << "Sin lotes de Yogur";
        QTest::newRow("no stock") << goods("i-x", "Frijol", StockMode::normal) << "Sin existencias de Frijol";
    }
    void whatCannotBeAddedIsShownAndLeavesTheTicket() {
        QFETCH(CatalogItem, item);
        QFETCH(QString, shown);
        CajaScene scene;
        putArticles(scene);
        scene.put(item);
        scene.start();
        // Puts something on the ticket first, to show that a refusal leaves the existing line and
        // its quantity alone.
        scene.store().addToCart(*scene.store().itemById("i-plain"), 2);
        scene.tapTile(item.name);
        QTRY_COMPARE(scene.message(), shown);
        QCOMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().qty, 2.0);
    }

    // What the picker or the quantity dialog was opened for changes before the answer.
    void theArticleIsAddedAsItIsStoredWhenAnswered_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("price");
        // A price of 0 marks the rows in which nothing may be added, and the shown text is then
        // the reason. Only the changed price ends in a sale line.
        QTest::newRow("serial sold") << "serial sold"
                                     << "La serie SN-s2 ya no está disponible" << 0.0;
        QTest::newRow("article put away") << "article put away"
                                          << "Arroz ya no está disponible" << 0.0;
        QTest::newRow("price changed") << "price changed" << QString() << 12.0;
    }
    void theArticleIsAddedAsItIsStoredWhenAnswered() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, shown);
        QFETCH(double, price);
        CajaScene scene;
        putArticles(scene);
        scene.start();
        if (meanwhile == u"serial sold") {
            scene.tapTile("Celular");
            ResponsiveDialog* picker = scene.dialog("serialPicker");
            QVERIFY(picker != nullptr);
            // The serial is sold while the picker is open. Its list was filled earlier, so row 1
            // still offers s2, and the refusal has to come when the answer is checked against the
            // store.
            StockSerial sold{.id = "s2", .itemId = "i-serial", .serial = "SN-s2"};
            sold.sold = true;
            scene.fixture.put("stock_serials", sold.id, sold.toMap());
            scene.store().reload();
            QCoreApplication::processEvents();
            chooseEntry(*picker, 1);
        } else {
            scene.longPressTile("Arroz");
            ResponsiveDialog* qty = scene.dialog("qtyDialog");
            QVERIFY(qty != nullptr);
            CatalogItem changed = *scene.store().itemById("i-plain");
            // Both changes are saved together, but in the row where the article is put away the
            // new price has no effect, because nothing is added.
            changed.active = meanwhile != u"article put away";
            changed.price = 12;
            scene.store().saveItem(changed);
            QCoreApplication::processEvents();
            typeQuantity(*qty, "2");
            CajaScene::press(*qty, "Agregar");
        }
        QTRY_VERIFY(scene.find<ResponsiveDialog>(meanwhile == u"serial sold" ? "serialPicker"
                                                                             : "qtyDialog") == nullptr);
        QCoreApplication::processEvents();
        QCOMPARE(scene.message(), shown);
        QCOMPARE(scene.cart().size(), price > 0 ? 1u : 0u);
        if (price > 0)
            QCOMPARE(scene.cart().front().price, price);
    }

    void enterAddsAndShiftEnterAsksTheQuantity() {
        CajaScene scene;
        putArticles(scene);
        scene.start();
        CatalogGridView& grid = scene.grid();
        // Keys act on the current tile, so the grid is given the focus and a current index before
        // Enter is sent.
        grid.setFocus();
        grid.setCurrentIndex(grid.model()->index(scene.rowOf("Arroz"), 0));
        QTest::keyClick(&grid, Qt::Key_Return);
        QTRY_COMPARE(scene.cart().size(), 1u);
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
        ResponsiveDialog* qty = scene.dialog("qtyDialog");
        QVERIFY(qty != nullptr);
        typeQuantity(*qty, "4");
        CajaScene::press(*qty, "Agregar");
        // Enter added 1 and the dialog adds 4. Both go to the same line, which ends at 5.
        QTRY_COMPARE(scene.cart().front().qty, 5.0);
    }

    void aPressHeld500MsIsALongPress() {
        CajaScene scene;
        putArticles(scene);
        scene.start();
        const QRect tile = scene.grid().visualRect(scene.grid().model()->index(scene.rowOf("Arroz"), 0));
        // The button goes down and stays down. Waiting for the dialog on the next line is what
        // lets the 500 ms pass.
        QTest::mousePress(scene.grid().viewport(), Qt::LeftButton, {}, tile.center());
        ResponsiveDialog* qty = scene.dialog("qtyDialog");
        QVERIFY(qty != nullptr);
        // Letting go after the long press must not count as a tap as well, or one unit would be
        // added behind the dialog.
        QTest::mouseRelease(scene.grid().viewport(), Qt::LeftButton, {}, tile.center());
        QCoreApplication::processEvents();
        QVERIFY(scene.cart().empty());
        // Closes the dialog that is still open before the scene goes away.
        qty->reject();
    }

    // A sale repaints the tiles whose stock it lowered, with the stock left, and no other.
    void aSaleRepaintsOnlyTheTilesItChanged() {
        CajaScene scene;
        for (const auto& [id, name] : {std::pair{"i-rice", "Arroz"}, std::pair{"i-beans", "Frijol"}}) {
            scene.put(goods(id, name));
            scene.stockAtPos(id, 20);
        }
        scene.start();
        const auto tileOf = [&scene](const QString& name) {
            return scene.grid().visualRect(scene.grid().model()->index(scene.rowOf(name), 0));
        };
        PaintedRegion painted(*scene.grid().viewport());
        // The grid may have painted before the region listened.
        scene.grid().viewport()->update();
        // Waits for a full paint, which shows that the filter works and that the first painting is
        // over. Without it, the check at the end could pass because nothing was being recorded.
        QTRY_VERIFY(painted.region.contains(tileOf("Frijol")));
        scene.store().addToCart(*scene.store().itemById("i-rice"), 2);
        // Adding to the cart may cause paints of its own. They are run first and the region is
        // cleared afterwards, so that only what the checkout repaints is counted.
        QCoreApplication::processEvents();
        painted.region = QRegion();
        SalePayment cash;
        cash.method = PaymentMethod::cash;
        // Two units at 10 make 20, the exact amount.
        cash.amount = 20;
        scene.store().checkout(PaymentMethod::cash, {cash});
        QTRY_VERIFY(painted.region.contains(tileOf("Arroz")));
        // 20 in stock less the 2 sold leaves 18.
        QCOMPARE(stockLineOf(scene.store(), *scene.store().itemById("i-rice"), false),
                 std::optional(QStringLiteral("18 disponibles")));
        // Even a partly repainted neighbour fails, hence intersects and not contains.
        QVERIFY(!painted.region.intersects(tileOf("Frijol")));
    }

    // The kind chips stay the same buttons through a change of the store, so the one in focus keeps it;
    // choosing another still moves the choice.
    void aChangeOfTheStoreKeepsTheKindChips() {
        CajaScene scene;
        putArticles(scene);
        // A kind of business with several chips is needed, as choosing another chip is part of the
        // test; the size check below makes sure of it.
        scene.kind(BusinessKind::salon);
        scene.start();
        const auto chipsShown = [&scene] {
            QList<QPushButton*> chips;
            for (QPushButton* chip : scene.page().findChildren<QPushButton*>()) {
                if (chip->objectName().startsWith(QStringLiteral("kindChip-")))
                    chips << chip;
            }
            return chips;
        };
        const QList<QPushButton*> before = chipsShown();
        QVERIFY(before.size() > 1);
        // The guarded pointer turns null if the chip is destroyed, so a rebuilt row fails the
        // focus check instead of leaving a dangling pointer.
        const QPointer<QPushButton> focused = before.constLast();
        focused->setFocus();
        scene.store().addToCart(*scene.store().itemById("i-plain"));
        QCoreApplication::processEvents();
        // Compares the pointers, so an equal-looking set of new buttons does not pass.
        QCOMPARE(chipsShown(), before);
        QCOMPARE(QApplication::focusWidget(), focused.data());
        focused->click();
        QCoreApplication::processEvents();
        const QList<QPushButton*> after = chipsShown();
        QCOMPARE(after.size(), before.size());
        QVERIFY(after.constLast()->isChecked());
        // Choosing the last chip must release the first, so one choice replaces the other.
        QVERIFY(!after.constFirst()->isChecked());
    }

    void tilesFillTheGridsWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("articles");
        // Width and number of articles vary together, so that the grid is measured with its scroll
        // bar and without it.
        QTest::newRow("900 px, without the ticket beside") << 900 << 14;
        QTest::newRow("1366 px, scrolling") << 1366 << 14;
        QTest::newRow("1366 px, all in view") << 1366 << 4;
        QTest::newRow("1920 px, all in view") << 1920 << 6;
        QTest::newRow("1920 px, scrolling") << 1920 << 20;
        QTest::newRow("2560 px") << 2560 << 9;
    }
    void tilesFillTheGridsWidth() {
        QFETCH(int, width);
        QFETCH(int, articles);
        CajaScene scene;
        for (int at = 0; at < articles; ++at)
            scene.put(goods(QStringLiteral("i-%1").arg(at), QStringLiteral("Artículo %1").arg(at),
                            StockMode::none));
        scene.start(UserRole::admin, width);
        CatalogGridView& grid = scene.grid();
        const QAbstractItemModel& model = *grid.model();
        QTRY_COMPARE(model.rowCount(), articles);
        const auto cellAt = [&grid, &model](int row) { return grid.visualRect(model.index(row, 0)); };
        // The last article has to lie below the first: the loop that counts the columns stops at
        // the first cell of the second row.
        QTRY_VERIFY(cellAt(articles - 1).top() > cellAt(0).top());
        int columns = 0;
        while (cellAt(columns).top() == cellAt(0).top())
            ++columns;

        // Each cell holds a tile and the gap to its right; the row fills the room the vertical bar leaves,
        // whether the bar shows or not.
        const int gap = CatalogTileDelegate::gap;
        const int cellWidth = cellAt(0).width();
        QVERIFY(cellWidth - gap <= CatalogGridView::widestTile);
        // The bar's width is taken off even when no bar shows, so tiles keep their size when a
        // longer list brings it in.
        const int barRoom =
            grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid.verticalScrollBar());
        const int room = grid.width() - barRoom;
        // Cells have whole widths, so a few pixels may be left over: four columns in 1003 px would
        // be 250 px each and leave 3. The remainder may not be negative, nor wider than one gap.
        QVERIFY2(
            room - columns * cellWidth >= 0 && room - columns * cellWidth <= gap,
            qPrintable(QStringLiteral("%1 columns of %2 px in %3 px").arg(columns).arg(cellWidth).arg(room)));
        // The right edge of a QRect is its last pixel, hence the 1. Four cells of 250 px end at
        // pixel 999, so the cells start at 0 and touch each other.
        QCOMPARE(cellAt(columns - 1).right() + 1, columns * cellWidth);
        if (width == 1920)
            test::saveShots(*scene.app, QStringLiteral("caja-grid-1920-%1").arg(articles));
    }

    void theKeyboardsPlaceInTheGridShows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("afterGrid");
        QTest::newRow("ticket beside") << 1366 << QStringLiteral("ticketCustomerRow");
        QTest::newRow("narrow") << 900 << QStringLiteral("viewTicket");
    }
    void theKeyboardsPlaceInTheGridShows() {
        QFETCH(int, width);
        QFETCH(QString, afterGrid);
        CajaScene scene;
        putArticles(scene);
        scene.start(UserRole::admin, width);
        CatalogGridView& grid = scene.grid();
        QWidget* search = scene.find<QLineEdit>(QStringLiteral("cajaSearch"));
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &grid);
        // Arriving by Tab is enough to make the first tile current, so the arrows have a place to
        // start from.
        QCOMPARE(grid.currentIndex().row(), 0);

        // The arrows move the current tile, drawn with the focus colour where the others have a plain line.
        QTest::keyClick(&grid, Qt::Key_Right);
        QCOMPARE(grid.currentIndex().row(), 1);
        const QImage shown = grid.viewport()->grab().toImage();
        const auto edgeOf = [&grid, &shown](int row) {
            const QRect cell = grid.visualRect(grid.model()->index(row, 0));
            // Samples the left edge halfway down the cell, where the border runs straight and no
            // text is drawn over it.
            return shown.pixelColor(cell.left(), cell.center().y());
        };
        const QColor focus = VeltoTheme::of(&grid).focusBorder;
        QCOMPARE(edgeOf(1), focus);
        QVERIFY(edgeOf(0) != focus);
        QVERIFY(edgeOf(2) != focus);

        // Tab leaves the grid for a control that shows it has the focus.
        QTest::keyClick(&grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), afterGrid);
    }

    void tilesTellStockByKind_data() {
        QTest::addColumn<CatalogItem>("item");
        QTest::addColumn<QString>("line");
        CatalogItem service("i-t", "SKU-t", "Consulta", ItemKind::service, 300, BusinessKind::retail);
        service.durationMinutes = 45;
        CatalogItem timeless = service;
        // A service without a duration is not left blank; its line reads 0 min.
        timeless.durationMinutes.reset();
        CatalogItem noStock = goods("i-t", "Bolsa", StockMode::none);
        CatalogItem counted = goods("i-t", "Arroz", StockMode::normal);
        CatalogItem unbounded = goods("i-t", "Envío", StockMode::normal);
        // This article has the same balance as the counted one, yet its way of selling takes no
        // stock, so that balance must be ignored.
        unbounded.sellFulfillment = SellFulfillmentMode::serviceNoStock;
        CatalogItem pack("i-t", "SKU-t", "Paquete", ItemKind::bundle, 50, BusinessKind::retail);
        pack.stockMode = StockMode::none;
        BundlePart rice;
        rice.itemId = "i-rice";
        rice.qty = 2;
        // Each pack takes 2 of rice. With 7 in stock that makes 3.5, and only 3 whole packs can be
        // sold.
        pack.bundleParts = {rice};
        QTest::newRow("service") << service << "45 min";
        QTest::newRow("service without duration") << timeless << "0 min";
        QTest::newRow("without stock control") << noStock << "Sin control de inventario";
        QTest::newRow("rounded units") << counted << "8 disponibles";
        QTest::newRow("bundle") << pack << "Paquete · 3 disponibles";
        QTest::newRow("unlimited") << unbounded << "Sin límite";
    }
    void tilesTellStockByKind() {
        QFETCH(CatalogItem, item);
        QFETCH(QString, line);
        test::StoreFixture fixture;
        const CatalogItem rice = goods("i-rice", "Arroz", StockMode::normal);
        // The rice is stored because the bundle refers to it by id. The article under test is
        // handed over directly and only its balance is stored: 7.6, which the counted row must
        // show rounded to 8.
        fixture.put("items", rice.id, rice.toMap());
        // Both lie at the till.
        for (const auto& [itemId, qty] : {std::pair{"i-rice", 7.0}, std::pair{"i-t", 7.6}}) {
            const QString key = StockBalance::keyFor(itemId, "wh_main", "loc_main");
            fixture.put("stock_balances", key,
                        StockBalance{.id = key,
                                     .itemId = itemId,
                                     .warehouseId = "wh_main",
                                     .locationId = "loc_main",
                                     .qty = qty}
                            .toMap());
        }
        test::TestStore& store = fixture.start();
        QCOMPARE(stockLineOf(store, item, false), std::optional(line));
    }
};

VELTO_TEST(CajaPageTest)
#include "tst_caja_page.moc"
