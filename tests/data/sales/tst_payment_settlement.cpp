/*
 * Checks how a list of payments is settled against a ticket total in pesos and a dollar rate. One
 * table holds accepted cases, comparing the change with the payments that remain booked once the
 * change is taken out of them; the other holds refused cases and their messages. Small builders
 * make the payments, and a formatter turns the booked list into one line of text, so a row can
 * state its whole outcome.
 */
#include "data/sales/payment_settlement.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;

namespace {

using Payments = std::vector<SalePayment>;

// Sets only method, amount and currency. The other fields keep the defaults of SalePayment, so a
// case that needs the allowsChange flag sets it itself.
SalePayment settlementPayment(PaymentMethod method, double amount,
                              MoneyCurrency currency = MoneyCurrency::mxn) {
    SalePayment payment;
    payment.method = method;
    payment.amount = amount;
    payment.currency = currency;
    return payment;
}

SalePayment cashPayment(double amount) {
    return settlementPayment(PaymentMethod::cash, amount);
}

SalePayment card(double amount) {
    return settlementPayment(PaymentMethod::debitCard, amount);
}

// The amount is in dollars and becomes pesos only through the rate of the row.
SalePayment dollars(double amount) {
    return settlementPayment(PaymentMethod::cash, amount, MoneyCurrency::usd);
}

// "cash 150.00 MXN | card 200.00 MXN": the booked payments, comparable in one line.
QString describedPayments(const Payments& payments) {
    QStringList parts;
    for (const SalePayment& payment : payments) {
        // Amounts are printed with two decimals, so differences below a cent do not show up in the
        // comparison.
        parts << QStringLiteral("%1 %2 %3")
                     .arg(paymentMethodNames.name(payment.method))
                     .arg(payment.amount, 0, 'f', 2)
                     .arg(moneyCurrencyNames.name(payment.currency).toUpper());
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class PaymentSettlementTest : public QObject {
    Q_OBJECT

private slots:
    void changeIsTakenFromTheLastChangeGivingPayments_data() {
        QTest::addColumn<Payments>("payments");
        QTest::addColumn<double>("totalMxn");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("changeMxn");
        QTest::addColumn<QString>("booked");

        QTest::newRow("exact cash") << Payments{cashPayment(100)} << 100.0 << 20.0 << 0.0
                                    << "cash 100.00 MXN";
        // A shortfall of one cent is accepted and reported as negative change, and the payment is
        // booked as it was given. Two cents are refused in the other table.
        QTest::newRow("a cent short is rounding")
            << Payments{cashPayment(99.99)} << 100.0 << 20.0 << -0.01 << "cash 99.99 MXN";
        // 400 paid against 350 leaves 50 of change. The card cannot give it, so the cash goes from
        // 200 to 150.
        QTest::newRow("card kept, cash gives the change")
            << Payments{card(200), cashPayment(200)} << 350.0 << 20.0 << 50.0
            << "debitCard 200.00 MXN | cash 150.00 MXN";
        QTest::newRow("the last cash payment gives first")
            << Payments{cashPayment(100), cashPayment(300)} << 320.0 << 20.0 << 80.0
            << "cash 100.00 MXN | cash 220.00 MXN";
        // The change is 150 - 60 = 90. The last payment gives its whole 50 and disappears from the
        // list, and the first gives the other 40, leaving 60.
        QTest::newRow("change spills into an earlier payment")
            << Payments{cashPayment(100), cashPayment(50)} << 60.0 << 20.0 << 90.0 << "cash 60.00 MXN";
        // 5 dollars at 20 are 100 pesos. The 20 of change equal 1 dollar, so 4 are booked.
        QTest::newRow("a dollar payment gives pesos of change")
            << Payments{dollars(5)} << 80.0 << 20.0 << 20.0 << "cash 4.00 USD";
        QTest::newRow("pesos give change before dollars")
            << Payments{dollars(5), cashPayment(50)} << 100.0 << 20.0 << 50.0 << "cash 5.00 USD";
        // Pesos go first even when the dollars come last in the list: of the 50 of change, the
        // peso payment gives its 20 and vanishes, and the dollars give 30, which is 1.50 at 20.
        // Going by position alone would book 20 pesos and 2.50 dollars.
        QTest::newRow("dollars give what pesos cannot")
            << Payments{cashPayment(20), dollars(5)} << 70.0 << 20.0 << 50.0 << "cash 3.50 USD";
        // 5.26 × 19 = 99.94, which is 0.06 short. Half a cent of a dollar at 19 is 0.095 pesos, so
        // this passes, while 5.25 gives 99.75 and is refused for the missing 0.25.
        QTest::newRow("dollars rounded to the cent fall short within half a cent at the rate")
            << Payments{dollars(5.26)} << 100.0 << 19.0 << -0.06 << "cash 5.26 USD";
        // The allowsChange flag lets a transfer give change like cash does. The lambda is there to
        // set that flag inside the row.
        QTest::newRow("a change-giving method other than cash") << [] {
            SalePayment transfer = settlementPayment(PaymentMethod::transfer, 120);
            transfer.allowsChange = true;
            return Payments{transfer};
        }() << 100.0 << 20.0 << 20.0 << "transfer 100.00 MXN";
        QTest::newRow("a free ticket takes no payment") << Payments{} << 0.0 << 20.0 << 0.0 << "";
        // A zero amount is dropped only because nothing is due. On a ticket with a total it is
        // refused.
        QTest::newRow("a free ticket's payment of nothing is none")
            << Payments{cashPayment(0)} << 0.0 << 20.0 << 0.0 << "";
        QTest::newRow("cash on a free ticket is all change")
            << Payments{cashPayment(50)} << 0.0 << 20.0 << 50.0 << "";
    }
    void changeIsTakenFromTheLastChangeGivingPayments() {
        QFETCH(Payments, payments);
        QFETCH(double, totalMxn);
        QFETCH(double, rate);
        const PaymentSettlement settled = settlePayments(payments, totalMxn, rate);
        QTEST(settled.changeMxn, "changeMxn");
        QTEST(describedPayments(settled.payments), "booked");
    }

    void refusals_data() {
        QTest::addColumn<Payments>("payments");
        QTest::addColumn<double>("totalMxn");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("message");

        QTest::newRow("no payment") << Payments{} << 100.0 << 20.0 << "Agrega al menos una forma de pago";
        // The cash alone covers the total, yet the zero card payment still gets the whole
        // settlement refused.
        QTest::newRow("an amount of zero") << Payments{cashPayment(100), card(0)} << 100.0 << 20.0
                                           << "Cada forma de pago debe tener un importe mayor a cero";
        QTest::newRow("two cents short") << Payments{cashPayment(99.98)} << 100.0 << 20.0 << "Faltan $0.02";
        QTest::newRow("dollars short beyond their rounding")
            << Payments{dollars(5.25)} << 100.0 << 19.0 << "Faltan $0.25";
        QTest::newRow("change from a card")
            << Payments{card(120)} << 100.0 << 20.0 << "Solo el efectivo puede generar cambio";
        // The change would be 130 - 100 = 30, but the cash holds only 10 and the card cannot give
        // the rest.
        QTest::newRow("more change than the cash holds") << Payments{cashPayment(10), card(120)} << 100.0
                                                         << 20.0 << "Solo el efectivo puede generar cambio";
        QTest::newRow("a negative amount on a free ticket")
            << Payments{cashPayment(-5)} << 0.0 << 20.0
            << "Cada forma de pago debe tener un importe mayor a cero";
        QTest::newRow("change from a card on a free ticket")
            << Payments{card(10)} << 0.0 << 20.0 << "Solo el efectivo puede generar cambio";
        // The pesos already cover the total, but a dollar payment still needs a rate above zero.
        QTest::newRow("a dollar payment without a rate")
            << Payments{cashPayment(100), dollars(1)} << 100.0 << 0.0 << "Falta el tipo de cambio del dólar";
    }
    void refusals() {
        QFETCH(Payments, payments);
        QFETCH(double, totalMxn);
        QFETCH(double, rate);
        // The settlement itself is discarded here, since only the refusal message matters.
        QTEST(refusal([&] { settlePayments(payments, totalMxn, rate); }), "message");
    }
};

VELTO_TEST(PaymentSettlementTest)
#include "tst_payment_settlement.moc"
