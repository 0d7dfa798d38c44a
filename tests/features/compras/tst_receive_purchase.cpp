/*
 * Checks how goods are received against a purchase order, from the text rules for quantities and
 * serials to the stock lots that end up in the store. A page test stores an order, starts
 * awaitReceive(), which opens the page and waits for its result, and then takes the page from
 * shownReceivePage(). It fills the inputs of the order's lines and registers. Success shows in the
 * shared ReceiveOutcome and in the store; a refusal shows as a message while the outcome stays
 * unfinished. The calls have to come in that order, because the page exists only once the
 * coroutine has started.
 */
#include "compras_scene.h"
#include "core/clock.h"
#include "features/compras/receive_purchase_page.h"
#include "features/compras/receive_rules.h"
#include "support/domain_metatypes.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "support/shown_dialog.h"
#include "widgets/pickers/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace velto;
using test::ComprasScene;
using test::sampleArticle;
using test::sampleOrder;
using test::sampleOrderLine;

namespace {

// The fixed "now" of these tests. The day on which the expiry picker first opens is counted from
// it.
const DateTime receiveNow = DateTime::local(2026, 3, 10, 9, 0);

// Two fields, because an empty receipt alone cannot tell a page that is still open from one that
// ended without a purchase. `finished` settles which it is.
struct ReceiveOutcome {
    bool finished = false;
    std::optional<Purchase> receipt;
};

// QCoro tasks start at once, so the call runs up to its first real wait, and it goes on although
// the tests drop the returned task. The order and the outcome are taken by value because the
// coroutine outlives the call; the scene is a reference and must stay alive as long as the page
// may still answer.
QCoro::Task<> awaitReceive(ComprasScene& scene, PurchaseOrder order,
                           std::shared_ptr<ReceiveOutcome> outcome) {
    // The receipt is stored before `finished` is set, so a test that waits for the flag can read
    // the receipt straight away.
    outcome->receipt = co_await openReceivePurchase(scene.shell(), scene.store(), std::move(order));
    outcome->finished = true;
}

// Call it after awaitReceive(), with the receive page on top: the cast is used unchecked. It waits
// up to a second for a warehouse to be chosen and ignores a timeout, so the checks in the calling
// test are what fails then.
ReceivePurchasePage& shownReceivePage(ComprasScene& scene) {
    auto* page = qobject_cast<ReceivePurchasePage*>(scene.top());
    // The default place is chosen once the page has shown.
    static_cast<void>(QTest::qWaitFor([page] { return page->chosenWarehouse().has_value(); }, 1000));
    return *page;
}

} // namespace

// Page tests build their own clock, scene and outcome. The clock is created before the scene, so
// the scene is built under the fixed time and destroyed before that time is released.
class ReceivePurchaseTest : public QObject {
    Q_OBJECT

private slots:
    void serialsSplitAtNewlinesCommasAndSemicolons() {
        // Commas, semicolons and line breaks all separate, spaces around a serial are cut, and
        // empty pieces are dropped: the blank line and the trailing ",, " add nothing, which
        // leaves four serials.
        QCOMPARE(parseSerialsText(u"A1, A2;A3\n\nA4 ,, "), (QStringList{"A1", "A2", "A3", "A4"}));
        // A decimal comma is read like a point and outer spaces are ignored, so " 1,5 " is 1.5.
        // Text that is not a number counts as 0 and raises no error.
        QCOMPARE(typedQuantity(u" 1,5 "), 1.5);
        QCOMPARE(typedQuantity(u"abc"), 0.0);
    }

    // The number needed is quantity times factor: 2 boxes of 12 ask for 24 serials. A fraction is
    // rounded, 2.5 to 3, and the word agrees with the number needed, "1 serie" but "3 series".
    // Without a quantity there is nothing to count against, so a general hint appears.
    void serialHintsCountInInventoryUnits_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("hint");
        QTest::newRow("no quantity") << 1.0 << 0.0 << "Una serie = una unidad";
        QTest::newRow("one") << 1.0 << 1.0 << "2 de 1 serie";
        QTest::newRow("halves round up") << 1.0 << 2.5 << "2 de 3 series";
        QTest::newRow("factor 12") << 12.0 << 2.0 << "2 de 24 series";
    }

    void serialHintsCountInInventoryUnits() {
        QFETCH(double, factor);
        QFETCH(double, quantity);
        QFETCH(QString, hint);
        PurchaseLine line = sampleOrderLine("i1", "Tablet", 5, 0);
        line.purchaseUnitToBase = factor;
        // The final 2 is the number of serials already entered, the first figure of the hint.
        QCOMPARE(serialsHint(line, quantity, 2), hint);
    }

    // Pending is ordered less received: 2.5 - 1 gives "1.50". Whole numbers show no decimals and
    // others show two. The unit is singular for exactly 1 and plural otherwise, 0 included, and it
    // is chosen for each number separately, so one text can hold "piezas" and "pieza".
    void theProgressNamesItsUnitAsEachNumberReads_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("ordered");
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("progress");
        QTest::newRow("pieces") << "pza" << 2.0 << 1.0
                                << "Pedido 2 piezas · Recibido 1 pieza · Pendiente 1 pieza";
        QTest::newRow("one box") << "caja" << 1.0 << 0.0
                                 << "Pedido 1 caja · Recibido 0 cajas · Pendiente 1 caja";
        QTest::newRow("kilograms")
            << "kg" << 2.5 << 1.0
            << "Pedido 2.50 kilogramos · Recibido 1 kilogramo · Pendiente 1.50 kilogramos";
        QTest::newRow("no unit") << QString() << 7.0 << 0.0 << "Pedido 7 · Recibido 0 · Pendiente 7";
    }

    void theProgressNamesItsUnitAsEachNumberReads() {
        QFETCH(QString, unit);
        QFETCH(double, ordered);
        QFETCH(double, received);
        QFETCH(QString, progress);
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        PurchaseLine line = sampleOrderLine("i1", "Tortillas", ordered, received);
        // The row without a unit leaves the sample line as it comes, and its progress is then
        // written as bare numbers.
        if (!unit.isEmpty())
            line.purchaseUnit = unit;
        const PurchaseOrder order =
            sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent, {line});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        // Opens the page. The test does not receive anything, so the outcome stays unfinished and
        // only the progress text is read.
        awaitReceive(scene, order, outcome);
        QCOMPARE(shownReceivePage(scene).lineInputs()[0].progress->text(), progress);
    }

    // The roles differ on a line that has already arrived in full: an admin may still enter more,
    // a warehouse user may not.
    void inputsStartFromWhatIsPendingAndFollowTheRole_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<bool>("fullLineEnabled");
        QTest::newRow("admin") << UserRole::admin << true;
        QTest::newRow("warehouse") << UserRole::wms << false;
    }

    void inputsStartFromWhatIsPendingAndFollowTheRole() {
        QFETCH(UserRole, role);
        QFETCH(bool, fullLineEnabled);
        const ScopedNow clock(receiveNow);
        ComprasScene scene(role);
        // The first line has 4 of 4, so nothing is pending and its field starts empty rather than
        // at "0". The second has 2.5 of 5 and starts at the pending "2.50".
        const PurchaseOrder order =
            sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::partial,
                        {sampleOrderLine("i1", "Arroz", 4, 4), sampleOrderLine("i2", "Frijol", 5, 2.5)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        ReceivePurchasePage& page = shownReceivePage(scene);
        QCOMPARE(page.lineInputs()[0].quantity->text(), QString());
        QCOMPARE(page.lineInputs()[0].quantity->isEnabled(), fullLineEnabled);
        QCOMPARE(page.lineInputs()[1].quantity->text(), QStringLiteral("2.50"));
        QVERIFY(page.lineInputs()[1].quantity->isEnabled());
        // The overage part is shown to the admin alone, matching the full line that stays enabled
        // for that role.
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("receiveOverage"))->isVisible(),
                 role == UserRole::admin);
        // A full line beside a pending one does not block the order: there is still something to
        // register for both roles.
        QVERIFY(page.registerButton()->isEnabled());
    }

    // With the status received and 4 of 4 delivered there is nothing left to take in, so the page
    // opens but cannot be submitted.
    void anOrderThatCannotBeReceivedKeepsTheButtonDisabled() {
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        const PurchaseOrder order =
            sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::received,
                        {sampleOrderLine("i1", "Arroz", 4, 4)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        QVERIFY(!shownReceivePage(scene).registerButton()->isEnabled());
    }

    // The test stores no warehouse or location itself. By the time shownReceivePage() returns, the
    // page is expected to have a default warehouse in the store and to have chosen it.
    void theDefaultPlaceIsMadeAndChosen() {
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        const PurchaseOrder order = sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent,
                                                {sampleOrderLine("i1", "Arroz", 4, 0)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        ReceivePurchasePage& page = shownReceivePage(scene);
        QCOMPARE(page.chosenWarehouse(), std::optional(scene.store().defaultWarehouse()->id));
        QVERIFY(page.chosenLocation().has_value());
        // The combos carry ids as their data. What they show as current must agree with what the
        // page reports, or goods would go to a place other than the one displayed.
        QCOMPARE(page.warehouseChoice()->currentData().toString(), *page.chosenWarehouse());
        QCOMPARE(page.locationChoice()->currentData().toString(), *page.chosenLocation());
        test::saveShots(*scene.app, QStringLiteral("recibir"));
        scene.resize(420);
        test::saveShots(*scene.app, QStringLiteral("recibir-narrow"));
    }

    // Both lines name article "i1", so anything keyed by article would merge them. Inputs and
    // received quantities have to follow the line: 1.5 of 4 goes to the first and 6 of 6 to the
    // second.
    void twoLinesOfOneArticleAreReceivedApart() {
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Arroz"));
        const PurchaseOrder order =
            sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent,
                        {sampleOrderLine("i1", "Arroz", 4, 0), sampleOrderLine("i1", "Arroz", 6, 0)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        ReceivePurchasePage& page = shownReceivePage(scene);
        QVERIFY(page.lineInputs()[0].quantity != page.lineInputs()[1].quantity);
        page.lineInputs()[0].quantity->setText(QStringLiteral("1,5"));
        page.lineInputs()[1].quantity->setText(QStringLiteral("6"));
        QTest::mouseClick(page.registerButton(), Qt::LeftButton);
        // Registering ends through the coroutine, so the test waits for the flag before it reads
        // the receipt and the store.
        QTRY_VERIFY(outcome->finished);
        QVERIFY(outcome->receipt.has_value());
        const PurchaseOrder stored = scene.store().lists().purchaseOrders.front();
        QCOMPARE(stored.lines[0].receivedQty, 1.5);
        QCOMPARE(stored.lines[1].receivedQty, 6.0);
        // The second line is complete, but the first still lacks 2.5, so the order as a whole
        // stays partial.
        QCOMPARE(stored.status, PurchaseOrderStatus::partial);
    }

    // The rows take one missing piece of data each: a lot article without a code, a perishable one
    // with a code but no expiry, and 2 serials where the 3 pending units need 3. Messages name the
    // article, so they hold "Vacuna".
    void lotsAndSerialsAreCheckedOnThePage_data() {
        QTest::addColumn<StockMode>("mode");
        QTest::addColumn<bool>("perishable");
        QTest::addColumn<QString>("lot");
        QTest::addColumn<QString>("serials");
        QTest::addColumn<QString>("message");
        QTest::newRow("no lot") << StockMode::lot << false << ""
                                << ""
                                << "Captura el lote de Vacuna.";
        QTest::newRow("perishable without expiry") << StockMode::lot << true << "L1"
                                                   << ""
                                                   << "Captura la caducidad de Vacuna.";
        QTest::newRow("serials short") << StockMode::serial << false << ""
                                       << "S1, S2"
                                       << "Debes capturar 3 series para Vacuna.";
    }

    void lotsAndSerialsAreCheckedOnThePage() {
        QFETCH(StockMode, mode);
        QFETCH(bool, perishable);
        QFETCH(QString, lot);
        QFETCH(QString, serials);
        QFETCH(QString, message);
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Vacuna", mode, 0, perishable));
        const PurchaseOrder order = sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent,
                                                {sampleOrderLine("i1", "Vacuna", 3, 0)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        ReceivePurchasePage& page = shownReceivePage(scene);
        const auto& input = page.lineInputs()[0];
        // The fields depend on how the article's stock is kept, and a field that does not apply is
        // null. Both have to be tested before use, since one test body serves lot and serial rows.
        if (input.lotCode != nullptr)
            input.lotCode->setText(lot);
        if (input.serials != nullptr)
            input.serials->setPlainText(serials);
        QTest::mouseClick(page.registerButton(), Qt::LeftButton);
        // The message is read right after the click, so these checks answer at once. The page
        // stays open with the button enabled, which lets the user correct the entry and try again.
        QCOMPARE(scene.message(), message);
        QVERIFY(!outcome->finished);
        QVERIFY(page.registerButton()->isEnabled());
    }

    void aLotWithItsExpiryIsReceived() {
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Vacuna", StockMode::lot, 0, true));
        const PurchaseOrder order = sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent,
                                                {sampleOrderLine("i1", "Vacuna", 3, 0)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        ReceivePurchasePage& page = shownReceivePage(scene);
        QPushButton* expiry = page.lineInputs()[0].expiryButton;
        // The button itself says that a perishable article needs a date, before anything is
        // submitted.
        QCOMPARE(expiry->text(), QStringLiteral("Caducidad (obligatoria)"));
        QTest::mouseClick(expiry, Qt::LeftButton);
        auto* picker = qobject_cast<DatePickerDialog*>(test::shownDialog(*scene.app, "datePickerDialog"));
        QVERIFY(picker != nullptr);
        // With no date chosen yet the picker opens 30 days after the fixed now: 10 March plus 30
        // days is 9 April.
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2026, 4, 9));
        test::saveShots(*picker, QStringLiteral("recepcion-caducidad"));
        QVERIFY(test::clickCalendarDay(*picker->calendar(), QDate(2027, 3, 7)));
        QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
        // The date is written day first, so 7 March 2027 reads 07/03/2027. It is set only after
        // the dialog's result has come back, hence the wait.
        QTRY_COMPARE(expiry->text(), QStringLiteral("Caduca 07/03/2027"));
        test::saveShots(page, QStringLiteral("recepcion-lote"));

        // A second tap opens on the day chosen; leaving the picker keeps it.
        QTest::mouseClick(expiry, Qt::LeftButton);
        // The dialog is looked up again, as the earlier pointer belongs to the picker that was
        // accepted.
        picker = qobject_cast<DatePickerDialog*>(test::shownDialog(*scene.app, "datePickerDialog"));
        QVERIFY(picker != nullptr);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2027, 3, 7));
        picker->reject();
        QTRY_VERIFY(!picker->isVisible());
        QCOMPARE(expiry->text(), QStringLiteral("Caduca 07/03/2027"));

        QTest::keyClicks(page.lineInputs()[0].lotCode, QStringLiteral("L-77"));
        QTest::mouseClick(page.registerButton(), Qt::LeftButton);
        QTRY_VERIFY(outcome->finished);
        QVERIFY(outcome->receipt.has_value());
        const std::vector<StockLot> lots = scene.store().lotsOf(QStringLiteral("i1"));
        QCOMPARE(lots.size(), size_t(1));
        QCOMPARE(lots.front().code, QStringLiteral("L-77"));
        // The test typed no quantity: 3 is the pending amount the field started with.
        QCOMPARE(lots.front().qty, 3.0);
        // The expiry is stored as the start of the chosen day in local time, without the 09:00 of
        // the clock.
        QCOMPARE(lots.front().expiresAt, std::optional(DateTime::local(2027, 3, 7)));
    }

    // The page gone while its picker is open takes the picker along, and nothing is set on what went.
    void thePageClosedWhileItsPickerIsOpenIsLeftAlone() {
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Vacuna", StockMode::lot, 0, true));
        const PurchaseOrder order = sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent,
                                                {sampleOrderLine("i1", "Vacuna", 3, 0)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        // A QPointer turns null when its object is destroyed, so the test can delete the page and
        // then see whether the picker went too. Plain pointers would be left dangling.
        const QPointer<ReceivePurchasePage> page = &shownReceivePage(scene);
        QTest::mouseClick(page->lineInputs()[0].expiryButton, Qt::LeftButton);
        const QPointer<QWidget> picker = test::shownDialog(*scene.app, "datePickerDialog");
        QVERIFY(picker != nullptr);
        delete page.data();
        // The picker may go with a later event, so its end is waited for. Running those events
        // also gives the waiting code its chance to touch the deleted page.
        QTRY_VERIFY(picker.isNull());
        // Neither a receipt nor a lot may come from a page that was closed. `finished` is left
        // unchecked, so this test makes no demand on whether the wait itself ends.
        QVERIFY(!outcome->receipt.has_value());
        QVERIFY(scene.store().lotsOf(QStringLiteral("i1")).empty());
    }

    void aSerialLineOfFactorTwelveCountsInBaseUnits() {
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        scene.put(sampleArticle("i1", "Tablet", StockMode::serial));
        // One box holding 2 units: baseQty has to agree with quantity times factor, 1 × 2 = 2. The
        // serials needed follow the units, so one serial for the one box is not enough.
        PurchaseLine line = sampleOrderLine("i1", "Tablet", 1, 0);
        line.purchaseUnit = QStringLiteral("caja");
        line.purchaseUnitToBase = 2;
        line.baseQty = 2;
        const PurchaseOrder order =
            sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent, {line});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        ReceivePurchasePage& page = shownReceivePage(scene);
        page.lineInputs()[0].serials->setPlainText(QStringLiteral("T1"));
        // The hint follows the text as it changes: one serial entered of two needed.
        QCOMPARE(page.lineInputs()[0].serialsHint->text(), QStringLiteral("1 de 2 series"));
        // Calls submit() directly in place of a click. The first try is refused with one serial
        // missing, and the same page accepts the second, so a refusal must leave nothing behind
        // that blocks a retry.
        page.submit();
        QCOMPARE(scene.message(), QStringLiteral("Debes capturar 2 series para Tablet."));
        page.lineInputs()[0].serials->setPlainText(QStringLiteral("T1\nT2"));
        page.submit();
        QTRY_VERIFY(outcome->finished);
        QVERIFY(outcome->receipt.has_value());
    }

    void aStoreRefusalShowsItsMessageAlone() {
        const ScopedNow clock(receiveNow);
        ComprasScene scene;
        const PurchaseOrder order = sampleOrder("po_1", "Abarrotes", receiveNow, PurchaseOrderStatus::sent,
                                                {sampleOrderLine("i1", "Arroz", 4, 0)});
        scene.put(order);
        const auto outcome = std::make_shared<ReceiveOutcome>();
        awaitReceive(scene, order, outcome);
        ReceivePurchasePage& page = shownReceivePage(scene);
        // Replaces the pending 4 the field started with. As this is the sole line, nothing at all
        // would be received.
        page.lineInputs()[0].quantity->setText(QStringLiteral("0"));
        page.submit();
        // The full text is compared, so the message must come without a prefix or any addition.
        // The page also stays open and ready for another try.
        QCOMPARE(scene.message(), QStringLiteral("Indica al menos una cantidad a recibir."));
        QVERIFY(page.registerButton()->isEnabled());
        QVERIFY(!outcome->finished);
    }
};

VELTO_TEST(ReceivePurchaseTest)
#include "tst_receive_purchase.moc"
