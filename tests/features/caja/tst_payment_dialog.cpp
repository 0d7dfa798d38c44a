/*
 * Checks how a ticket is paid, first on a payment panel standing alone and then through the dialog
 * that the page's charge button opens. The panel tests feed in drafts or edit rows, and read the
 * status text and whether the confirming button is enabled. The dialog tests fill the cart through
 * the store, confirm or cancel, and then read the cart, the recorded sales and the page's message.
 * Throughout, a charge either records one sale and empties the cart, or records nothing and leaves
 * the cart as it stood.
 */
#include "caja_scene.h"
#include "features/caja/payment_dialog.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::CajaScene;
using test::goods;

namespace {

// Looks through the default methods in order. An unknown id gives an empty definition and no
// error, so a mistyped id in a data row is not reported here.
PaymentMethodDefinition methodNamed(const QString& id) {
    for (const PaymentMethodDefinition& method : PaymentMethodDefinition::defaults()) {
        if (method.id == id)
            return method;
    }
    return {};
}

// The amount stays as typed text, which lets the rows below pass a decimal comma or a word that is
// no number.
PaymentDraft draft(const QString& methodId, MoneyCurrency currency, const QString& amount) {
    PaymentDraft made;
    made.method = methodNamed(methodId);
    made.currency = currency;
    made.amount = amount;
    return made;
}

// A panel with one row and its confirming button.
struct PanelScene {
    // Declared before the panel, so it is built first and destroyed last: the panel is handed its
    // address and must not outlive it.
    QPushButton confirm;
    PaymentPanel panel;

    PanelScene(PaymentDraft first, double totalMxn, double rate)
        : panel(PaymentMethodDefinition::defaults(), std::move(first), totalMxn, rate) {
        panel.setConfirmButton(&confirm);
        // Shown because isVisible is false for every child of a window that was never shown, and
        // the caption test asks for it.
        panel.show();
    }
    QString status() const { return panel.findChild<QLabel*>(QStringLiteral("paymentStatus"))->text(); }
    // Searched afresh on each call because rows come and go; a list kept from before a removal
    // could hold a deleted field. The tests take the order found as the order of the rows.
    QList<QLineEdit*> amounts() const {
        return panel.findChildren<QLineEdit*>(QStringLiteral("paymentAmount"));
    }
};

// A wide register with an administrator and rice at $20.
struct ChargeScene : CajaScene {
    // The 50 units are the base for later stock figures: 48 after a sale of two, and 2 after a
    // count that takes 48 away.
    ChargeScene() {
        put(goods("i-rice", "Arroz", StockMode::normal, 20));
        stockAtPos("i-rice", 50);
        start(UserRole::admin, 1400);
    }
    // Can return null when no dialog appears, so callers check it first. The cart has to be filled
    // beforehand, as the dialog takes its amount from the ticket.
    ResponsiveDialog* openPayment() {
        find<QPushButton>("chargeButton")->click();
        return dialog("paymentDialog");
    }
};

} // namespace

class PaymentDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Every row pays a total of 100 pesos with a single payment, so each status can be worked out
    // from the amount and the rate alone.
    void theStatusFollowsTheStoresRule_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("confirmable");
        const MoneyCurrency mxn = MoneyCurrency::mxn;
        const MoneyCurrency usd = MoneyCurrency::usd;
        QTest::newRow("exact") << "cash" << mxn << "100.00" << 18.0 << "Pago completo" << true;
        // One cent is forgiven and two are not: 99.99 counts as paid in full, while 99.98 is
        // reported as $0.02 short.
        QTest::newRow("one cent short") << "cash" << mxn << "99.99" << 18.0 << "Pago completo" << true;
        QTest::newRow("two cents short") << "cash" << mxn << "99.98" << 18.0 << "Faltan $0.02" << false;
        QTest::newRow("comma read as point") << "cash" << mxn << "100,00" << 18.0 << "Pago completo" << true;
        // Text that is no number counts as zero, so the whole 100 is still owed.
        QTest::newRow("unreadable is nothing")
            << "cash" << mxn << "cien" << 18.0 << "Faltan $100.00" << false;
        QTest::newRow("cash overpaid") << "cash" << mxn << "150" << 18.0 << "Cambio $50.00" << true;
        // Only cash can be handed back, so the 50 too much that gave change in the row above
        // blocks the card.
        QTest::newRow("card overpaid")
            << "debit-card" << mxn << "150" << 18.0
            << "El excedente sólo puede entregarse como cambio de efectivo" << false;
        // 100 / 18.9 is 5.291, which rounds to 5.29 dollars. That is worth 99.98 pesos, a
        // shortfall refused in pesos but accepted here because no dollar amount in whole cents
        // comes closer.
        QTest::newRow("dollar total rounded down")
            << "cash" << usd << "5.29" << 18.9 << "Pago completo" << true;
        QTest::newRow("dollar card rounded down")
            << "debit-card" << usd << "5.29" << 18.9 << "Pago completo" << true;
        // 5.20 × 18.9 = 98.28, and 100 − 98.28 leaves 1.72, far more than rounding to a cent can
        // explain.
        QTest::newRow("dollars short beyond rounding")
            << "cash" << usd << "5.20" << 18.9 << "Faltan $1.72" << false;
        // 10 × 20 = 200 pesos against 100. The change is stated in pesos although dollars were
        // paid.
        QTest::newRow("dollar cash gives change")
            << "cash" << usd << "10" << 20.0 << "Cambio $100.00" << true;
    }
    void theStatusFollowsTheStoresRule() {
        QFETCH(QString, method);
        QFETCH(MoneyCurrency, currency);
        QFETCH(QString, amount);
        QFETCH(double, rate);
        QFETCH(QString, status);
        QFETCH(bool, confirmable);
        PanelScene scene(draft(method, currency, amount), 100.0, rate);
        QCOMPARE(scene.status(), status);
        QCOMPARE(scene.confirm.isEnabled(), confirmable);
        // The same payments go through balancePayments, so the button cannot offer a charge which
        // that rule would turn down, nor hold back one it would accept.
        QCOMPARE(balancePayments(scene.panel.payments(), 100.0, rate).acceptable(), confirmable);
    }

    void everyFieldOfARowIsCaptioned() {
        PanelScene scene(draft("cash", MoneyCurrency::mxn, "100"), 100, 18);
        const QList<std::pair<const char*, QString>> fields{{"paymentMethod", "Método"},
                                                            {"paymentCurrency", "Moneda"},
                                                            {"paymentAmount", "Importe"},
                                                            {"paymentReference", "Referencia (opcional)"}};
        for (const auto& [name, caption] : fields) {
            auto* field = scene.panel.findChild<QWidget*>(QLatin1String(name));
            // A caption is found by its field's object name with "Label" added, so renaming a
            // field means renaming its caption too.
            auto* label = scene.panel.findChild<QLabel*>(QLatin1String(name) + QStringLiteral("Label"));
            QVERIFY2(label != nullptr, name);
            QCOMPARE(label->text(), caption);
            // The buddy ties the caption to its field, which Qt uses for keyboard shortcuts and
            // accessibility. Being close on screen would not be enough.
            QCOMPARE(label->buddy(), field);
            QVERIFY(label->isVisible());
            // The caption stands above its field.
            QVERIFY(label->mapTo(&scene.panel, QPoint(0, label->height())).y() <=
                    field->mapTo(&scene.panel, QPoint(0, 0)).y());
        }
    }

    void changeNeedsOnlyTheCashToCoverIt() {
        PanelScene scene(draft("cash", MoneyCurrency::mxn, "50"), 100.0, 18.0);
        // A lone row offers no way to remove it, so the panel cannot be left without a payment.
        QVERIFY(scene.panel.findChild<QAbstractButton*>(QStringLiteral("removePayment")) == nullptr);
        scene.panel.findChild<QPushButton*>(QStringLiteral("addPayment"))->click();
        QCOMPARE(scene.amounts().size(), 2);
        // The added row starts empty, so only the first 50 counts.
        QCOMPARE(scene.status(), QStringLiteral("Faltan $50.00"));
        auto* secondMethod = scene.panel.findChildren<QComboBox*>(QStringLiteral("paymentMethod")).at(1);
        // The method is chosen by the id stored with the entry, which keeps the test independent
        // of the caption and of the list's order.
        secondMethod->setCurrentIndex(secondMethod->findData(QStringLiteral("credit-card")));
        QTest::keyClicks(scene.amounts().at(1), "60");
        // 50 in cash and 60 by card make 110. The 10 too much is allowed because the cash alone
        // covers it, even though the card is part of the payment.
        QCOMPARE(scene.status(), QStringLiteral("Cambio $10.00"));
        QVERIFY(scene.confirm.isEnabled());
        scene.amounts().at(0)->setText(QStringLiteral("5"));
        // 5 + 60 = 65, so 35 is missing.
        QCOMPARE(scene.status(), QStringLiteral("Faltan $35.00"));

        const auto removers = scene.panel.findChildren<QAbstractButton*>(QStringLiteral("removePayment"));
        QCOMPARE(removers.size(), 2);
        // Removing the first row must leave the second with its own text: the 60 by card stays,
        // and 100 − 60 = 40 is owed.
        removers.front()->click();
        // Polled because the removed row's widgets may go only when the event loop runs.
        QTRY_COMPARE(scene.amounts().size(), 1);
        QVERIFY(scene.panel.findChild<QAbstractButton*>(QStringLiteral("removePayment")) == nullptr);
        QCOMPARE(scene.amounts().front()->text(), QStringLiteral("60"));
        QCOMPARE(scene.status(), QStringLiteral("Faltan $40.00"));
    }

    void aChargeRecordsTheConfiguredMethodAndClearsTheTicket() {
        ChargeScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 2);
        ResponsiveDialog* dialog = scene.openPayment();
        QVERIFY(dialog != nullptr);
        QCOMPARE(scene.text("paymentTotal"), QStringLiteral("Total: $40.00"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("paymentAmount"))->text(),
                 QStringLiteral("40.00"));
        QCOMPARE(scene.text("paymentStatus"), QStringLiteral("Pago completo"));
        // The spaces around the reference must not reach the recorded payment, which is expected
        // to hold just "caja 1".
        dialog->findChild<QLineEdit*>(QStringLiteral("paymentReference"))
            ->setText(QStringLiteral("  caja 1 "));
        test::saveShots(*dialog, QStringLiteral("caja-payment-dialog"));
        CajaScene::press(*dialog, "Confirmar");

        QTRY_VERIFY(scene.cart().empty());
        // Checked before front(), which must not be called on an empty list. The same holds for
        // the payments below.
        QCOMPARE(scene.store().lists().sales.size(), 1u);
        const Sale& sale = scene.store().lists().sales.front();
        QCOMPARE(sale.payments.size(), 1u);
        const SalePayment& payment = sale.payments.front();
        // The payment carries the method's label and satFormaPago along with its id, so all three
        // are checked on the sale itself.
        QCOMPARE(payment.methodId, std::optional<QString>("cash"));
        QCOMPARE(payment.methodLabel, std::optional<QString>("Efectivo"));
        QCOMPARE(payment.satFormaPago, std::optional<QString>("01"));
        QCOMPARE(payment.reference, std::optional<QString>("caja 1"));
        QCOMPARE(payment.amount, 40.0);
        QTRY_COMPARE(scene.message(), QStringLiteral("Venta cobrada · Ticket #") + sale.folio());
    }

    void aDollarTicketPrefilledWithItsDollarTotalCharges() {
        ChargeScene scene;
        // At this rate the ticket of 5 × $20 comes to 5.29 dollars, worth 99.98 pesos. Without the
        // allowance for rounding, the amount that the dialog itself fills in would be refused.
        scene.store().setInternalUsdRate(18.9);
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        scene.store().setTicketCurrency(MoneyCurrency::usd);
        ResponsiveDialog* dialog = scene.openPayment();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("paymentAmount"))->text(),
                 QStringLiteral("5.29"));
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("paymentCurrency"))->currentText(),
                 QStringLiteral("USD"));
        // The total stays in pesos even when the ticket and its payment are in dollars.
        QCOMPARE(scene.text("paymentTotal"), QStringLiteral("Total: $100.00"));
        QCOMPARE(scene.text("paymentStatus"), QStringLiteral("Pago completo"));
        CajaScene::press(*dialog, "Confirmar");
        QTRY_VERIFY(scene.cart().empty());
        QCOMPARE(scene.store().lists().sales.size(), 1u);
    }

    void aCheckoutRefusalIsShownAndKeepsTheTicket() {
        ChargeScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        ResponsiveDialog* dialog = scene.openPayment();
        QVERIFY(dialog != nullptr);
        QCOMPARE(scene.text("paymentStatus"), QStringLiteral("Pago completo"));
        // While the dialog is open the rice is counted short: only 2 are left.
        InventoryAdjustment shrinkage;
        shrinkage.warehouseId = QStringLiteral("wh_main");
        // A difference and not a new count: 50 − 48 leaves 2, while the open ticket asks for 5.
        shrinkage.qty = -48;
        scene.store().adjustInventory(*scene.store().itemById("i-rice"), shrinkage);
        CajaScene::press(*dialog, "Confirmar");
        // The payment is complete, so the refusal comes from the stock check on confirming. Only
        // the start of the message is compared; what follows the name is left open.
        QTRY_VERIFY(scene.message().startsWith(QStringLiteral("Sin existencias de Arroz")));
        QCOMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().qty, 5.0);
        QVERIFY(scene.store().lists().sales.empty());
    }

    void aTicketChangedWhileChargingIsNotCharged() {
        ChargeScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        ResponsiveDialog* dialog = scene.openPayment();
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("paymentAmount"))->text(),
                 QStringLiteral("100.00"));
        // The total falls from 100 to 40 while the field still holds 100.00. Cash would cover the
        // new total, so the charge has to be stopped by noticing the change and not by a missing
        // amount.
        scene.store().setCartLineQty(0, 2);
        CajaScene::press(*dialog, "Confirmar");
        QTRY_COMPARE(
            scene.message(),
            QStringLiteral("El ticket cambió mientras se cobraba; revisa el total y cobra de nuevo"));
        QVERIFY(scene.store().lists().sales.empty());
        QCOMPARE(scene.cart().size(), 1u);
        // The refusal keeps the edited quantity; it does not go back to the 5 that the dialog was
        // opened with.
        QCOMPARE(scene.cart().front().qty, 2.0);
    }

    void aPaymentOfNothingIsRefusedBeforeConfirmar() {
        ChargeScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        ResponsiveDialog* dialog = scene.openPayment();
        QVERIFY(dialog != nullptr);
        QLineEdit* first = dialog->findChild<QLineEdit*>(QStringLiteral("paymentAmount"));
        // Selects the prefilled amount, so that typing replaces it and does not add to it.
        first->selectAll();
        QTest::keyClicks(first, "-5");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("addPayment")), Qt::LeftButton);
        // −5 + 105 = 100 matches the total exactly, so only a check on each single payment can
        // refuse it.
        QTest::keyClicks(dialog->findChildren<QLineEdit*>(QStringLiteral("paymentAmount")).at(1), "105");
        QCOMPARE(scene.text("paymentStatus"),
                 QStringLiteral("Cada forma de pago debe tener un importe mayor a cero"));
        // The button is found by its caption. The loop leaves null when no button matches, which
        // is checked before use.
        QPushButton* confirm = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Confirmar"))
                confirm = button;
        }
        QVERIFY(confirm != nullptr);
        QVERIFY(!confirm->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(scene.cart().size(), 1u);
        QVERIFY(scene.store().lists().sales.empty());
    }

    void aFreeTicketIsRecordedWithNoPayment() {
        ChargeScene scene;
        auto& store = scene.store();
        store.addToCart(*store.itemById("i-rice"), 2);
        // The whole ticket given away.
        store.setCartManualDiscountMxn(40);
        ResponsiveDialog* dialog = scene.openPayment();
        QVERIFY(dialog != nullptr);
        QCOMPARE(scene.text("paymentTotal"), QStringLiteral("Total: $0.00"));
        // No payment is needed at zero, so the dialog says so and still lets the sale be
        // confirmed.
        QCOMPARE(scene.text("paymentStatus"), QStringLiteral("Total en cero: la venta se registra sin pago"));
        test::saveShots(*dialog, QStringLiteral("caja-payment-free-ticket"));
        CajaScene::press(*dialog, "Confirmar");

        QTRY_VERIFY(scene.cart().empty());
        QCOMPARE(store.lists().sales.size(), 1u);
        // Copied and not referenced, so it stays valid if creating the return below changes the
        // list.
        const Sale sale = store.lists().sales.front();
        QCOMPARE(sale.total, 0.0);
        QCOMPARE(sale.discountMxn, 40.0);
        QVERIFY(sale.payments.empty());
        QTRY_COMPARE(scene.message(), QStringLiteral("Venta cobrada · Ticket #") + sale.folio());
        QCOMPARE(store.posAvailableStock(*store.itemById("i-rice")), 48.0);
        scene.moment = DateTime::local(2026, 3, 2, 12, 5);
        const CashCut cut = store.draftCut(CashCutType::x);
        // The free sale still counts as a ticket in the cut, while it adds nothing to the sales
        // total or to the cash.
        QCOMPARE(cut.ticketCount, qint64(1));
        QCOMPARE(cut.mxn.salesTotal, 0.0);
        QCOMPARE(cut.mxn.payments.value(PaymentMethod::cash), 0.0);
        QVERIFY(store.ticketText(sale).contains(QStringLiteral("Sin pago")));

        // Its return gives the rice back and refunds nothing.
        const Sale back = store.createReturn(sale, PaymentMethod::cash, sale.lines);
        QCOMPARE(back.total, 0.0);
        QCOMPARE(store.posAvailableStock(*store.itemById("i-rice")), 50.0);
    }

    void cancellingChargesNothing() {
        ChargeScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"));
        ResponsiveDialog* dialog = scene.openPayment();
        QVERIFY(dialog != nullptr);
        // Escape has to act as a cancel: the dialog goes away, no sale is recorded and the line
        // stays in the cart.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(scene.find<ResponsiveDialog>("paymentDialog") == nullptr);
        QCOMPARE(scene.cart().size(), 1u);
        QVERIFY(scene.store().lists().sales.empty());
    }

    void withoutActiveMethodsNothingOpens() {
        ChargeScene scene;
        std::vector<PaymentMethodDefinition> methods = PaymentMethodDefinition::defaults();
        // The methods still exist but none is active, so it is the flag that counts and not an
        // empty list.
        for (PaymentMethodDefinition& method : methods)
            method.active = false;
        scene.store().savePaymentMethods(methods);
        scene.store().addToCart(*scene.store().itemById("i-rice"));
        // Clicked directly because no dialog is expected here; the page answers with a message
        // instead.
        scene.find<QPushButton>("chargeButton")->click();
        QTRY_COMPARE(scene.message(),
                     QStringLiteral("No hay métodos de pago activos. Actívalos en Más → Métodos de pago."));
        QVERIFY(scene.find<ResponsiveDialog>("paymentDialog") == nullptr);
        QCOMPARE(scene.cart().size(), 1u);
    }
};

VELTO_TEST(PaymentDialogTest)
#include "tst_payment_dialog.moc"
