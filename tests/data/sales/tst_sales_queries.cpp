/*
 * Checks how the store answers questions about sales: which tickets fall in a period or belong to
 * a customer, what they add up to in pesos, how a print result is saved, and what the printed
 * ticket says line by line. Small builder functions make sales, lines, payments and invoices,
 * which tests write into a fixture as maps before start() hands back the store to query. Most of
 * the query tests share one prepared day of tickets, while the ticket text test runs a table of
 * sales against fixed customer and invoice records. A fixture is built anew inside the test body,
 * so records from one run do not reach the next.
 */
#include "quarnel/api/record_snapshot.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// Puts test times on one fixed local day, so tests differ only in hour and minute and the printed
// date is always "5 sept 2025".
DateTime at(int hour, int minute = 0) {
    return DateTime::local(2025, 9, 5, hour, minute);
}

// Leaves voided, isReturn, customer, rate and peso total at the defaults of Sale; a test sets only
// the fields it is about. The total is in the ticket's own currency, not necessarily pesos.
Sale ticket(const QString& id, const DateTime& createdAt, double total,
            MoneyCurrency currency = MoneyCurrency::mxn) {
    Sale sale;
    sale.id = id;
    sale.createdAt = createdAt;
    sale.total = total;
    sale.currency = currency;
    return sale;
}

// Derives the item id from the name, so two lines with the same name refer to the same item.
// Without a priceSource the optional stays empty, which is different from an empty label.
SaleLine namedLine(const QString& name, double qty, double unitPrice,
                   std::optional<QString> priceSource = std::nullopt) {
    SaleLine made;
    made.itemId = "item-" + name;
    made.name = name;
    made.qty = qty;
    made.unitPrice = unitPrice;
    made.priceSource = std::move(priceSource);
    return made;
}

// Sets neither methodId nor methodLabel, so a payment made here prints the fixed name of its
// method unless the test adds both.
SalePayment payment(PaymentMethod method, double amount, MoneyCurrency currency = MoneyCurrency::mxn) {
    SalePayment made;
    made.method = method;
    made.amount = amount;
    made.currency = currency;
    return made;
}

// The status is stamped for each invoice built here, so the uuid is what separates a proven fiscal
// document from an unproven one in the ticket text test.
Invoice invoice(const QString& id, const QString& saleId, const DateTime& createdAt, const QString& uuid) {
    Invoice made;
    made.id = id;
    made.saleId = saleId;
    made.createdAt = createdAt;
    made.status = InvoiceStatus::stamped;
    made.uuid = uuid;
    return made;
}

// Used both for the stored customer record and for the customerId of the dollar ticket, which
// keeps the two ids equal. If they drifted apart, the "Cliente:" line would lose its name.
Customer martaMorningCustomer() {
    Customer customer;
    customer.id = QStringLiteral("c-marta");
    customer.name = QStringLiteral("Marta");
    customer.relationshipStartedAt = at(9);
    return customer;
}

// A day of tickets: pesos and dollars, a voided one, a return, two customers.
struct SalesDay {
    StoreFixture fixture;

    // Tickets are one hour or less apart, and the ids are chosen so that sorting by id cannot pass
    // for sorting by time: newest first gives s4, r1, s2, s1, while descending ids would give s4,
    // s2, s1, r1. Changing a time, total or flag here shifts the expected lists and sums of
    // several tests.
    SalesDay() {
        Sale morning = ticket("s1", at(10), 100);
        morning.customerId = QStringLiteral("c1");
        put(morning);
        Sale dollars = ticket("s2", at(11), 10, MoneyCurrency::usd);
        dollars.exchangeRate = 17.5;
        // An older ticket without its peso total: it is derived from the rate.
        quarnel::Map older = dollars.toMap();
        // Removing the key makes the field absent from the record, not merely zero. The store then
        // has to work out 10 x 17.5 = 175 pesos for this ticket.
        older.remove(u"totalMxn");
        // Written directly rather than through put(), which would serialise the Sale again and
        // lose the edit made to the map.
        fixture.put("sales", dollars.id, older);
        Sale voided = ticket("s3", at(12), 50);
        voided.customerId = QStringLiteral("c1");
        voided.voided = true;
        put(voided);
        // The return carries a positive total of 30; only isReturn says it must be subtracted. It
        // sits at 12:30 so that it can also test an excluded upper bound.
        Sale returned = ticket("r1", at(12, 30), 30);
        returned.customerId = QStringLiteral("c1");
        returned.isReturn = true;
        returned.originalSaleId = QStringLiteral("s1");
        put(returned);
        Sale afternoon = ticket("s4", at(13), 70);
        afternoon.customerId = QStringLiteral("c2");
        put(afternoon);
    }

    // Stores the sale under its own id, so putting a second sale with the same id addresses the
    // same record. Tests fill the fixture first and call start() afterwards.
    void put(const Sale& sale) const { fixture.put("sales", sale.id, sale.toMap()); }
    TestStore& start() { return fixture.start(); }
};

// Keeps the order of the input, so comparing the ids checks sorting as well as membership.
QStringList idsOf(const std::vector<Sale>& sales) {
    QStringList ids;
    for (const Sale& sale : sales)
        ids << sale.id;
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. Renaming one of a pair without the other breaks that link.
class SalesQueriesTest : public QObject {
    Q_OBJECT

private slots:
    void salesBetweenKeepsLiveTicketsOfThePeriod_data() {
        QTest::addColumn<DateTime>("from");
        QTest::addColumn<DateTime>("to");
        QTest::addColumn<std::optional<MoneyCurrency>>("currency");
        QTest::addColumn<QStringList>("expected");
        // An empty optional means no currency filter. It is a typed variable because the value
        // streamed into a row must have exactly the column's type, which a bare std::nullopt does
        // not.
        const std::optional<MoneyCurrency> any;
        QTest::newRow("the whole day, newest first")
            << at(0) << at(23) << any << QStringList{"s4", "r1", "s2", "s1"};
        // s1 is at exactly 10:00 and stays; s4 is at exactly 13:00 and drops out. The voided s3 at
        // 12:00 is inside the period but still missing.
        QTest::newRow("from included, to excluded")
            << at(10) << at(13) << any << QStringList{"r1", "s2", "s1"};
        // With both bounds at 10:00 the excluded end wins over the included start, so even s1,
        // created at that very moment, is not returned.
        QTest::newRow("an empty period") << at(10) << at(10) << any << QStringList{};
        QTest::newRow("dollar tickets")
            << at(0) << at(23) << std::optional(MoneyCurrency::usd) << QStringList{"s2"};
        // The filter looks at the currency of the ticket and not at its kind, so the return r1 is
        // listed among the peso tickets.
        QTest::newRow("peso tickets")
            << at(0) << at(23) << std::optional(MoneyCurrency::mxn) << QStringList{"s4", "r1", "s1"};
    }

    // QFETCH finds a column by the variable's name and needs the same type, so a change to a
    // column in the _data slot must be repeated here.
    void salesBetweenKeepsLiveTicketsOfThePeriod() {
        QFETCH(DateTime, from);
        QFETCH(DateTime, to);
        QFETCH(std::optional<MoneyCurrency>, currency);
        QFETCH(QStringList, expected);
        SalesDay day;
        const TestStore& store = day.start();
        QCOMPARE(idsOf(store.salesBetween(from, to, currency)), expected);
    }

    void theTotalIsInPesosWithReturnsSubtracted() {
        SalesDay day;
        const TestStore& store = day.start();
        // 100 + 10 dollars at 17.50 - 30 returned + 70; the voided 50 is left out.
        QCOMPARE(store.salesTotalBetween(at(0), at(23)), 315.0);
        // The dollar ticket at 11:00 counts and s4 at 13:00 does not: 175 - 30 = 145.
        QCOMPARE(store.salesTotalBetween(at(11), at(13)), 145.0);
        // Only the voided s3 lies inside this period, since r1 is at the excluded 12:30. Qt's
        // tolerance for doubles is relative, so comparing with 0.0 accepts nothing but zero.
        QCOMPARE(store.salesTotalBetween(at(12), at(12, 30)), 0.0);
    }

    // Adding 0.1 three times in doubles gives 0.30000000000000004. Rounding each ticket before
    // adding would not help, as 0.1 is already round; the sum itself has to be rounded at the end.
    void theTotalIsRoundedOnce() {
        StoreFixture fixture;
        for (int n = 0; n < 3; ++n) {
            const Sale sale = ticket(QString::number(n), at(10, n), 0.1);
            fixture.put("sales", sale.id, sale.toMap());
        }
        const TestStore& store = fixture.start();
        // Exactly the rounded figure: a fuzzy comparison would let the unrounded sum pass.
        QVERIFY(store.salesTotalBetween(at(0), at(23)) == 0.3);
    }

    void aCustomersTicketsLeaveOutVoidedOnes() {
        SalesDay day;
        const TestStore& store = day.start();
        // A return stays in the customer's list, newest first, and only the voided s3 is left out.
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(idsOf(store.salesForCustomer(QStringLiteral("c1"))), (QStringList{"r1", "s1"}));
        QCOMPARE(idsOf(store.salesForCustomer(QStringLiteral("c2"))), QStringList{"s4"});
        QVERIFY(store.salesForCustomer(QStringLiteral("c3")).empty());
    }

    void thePrintOutcomeIsStored() {
        SalesDay day;
        TestStore& store = day.start();
        // Empties the outbox after the setup, so whatever the last outbox check finds can only
        // come from the print status updates.
        day.fixture.clearOutbox();
        // The spy is attached after start(), so it counts only the signals sent by the updates
        // below.
        QSignalSpy changes(&store, &VeltoStore::changed);

        // An unknown id must be ignored completely: no changed signal, and no new record created
        // under that id.
        store.updateSaleTicketPrintStatus(QStringLiteral("nope"), TicketPrintStatus::printed);
        QCOMPARE(changes.size(), 0);
        QVERIFY(!day.fixture.get("sales", QStringLiteral("nope")));

        store.updateSaleTicketPrintStatus(QStringLiteral("s4"), TicketPrintStatus::failed);
        QCOMPARE(changes.size(), 1);
        const auto stored = day.fixture.get("sales", QStringLiteral("s4"));
        QCOMPARE(stored->value(u"ticketPrintStatus"), quarnel::Value(QStringLiteral("failed")));
        // The front of the list is s4, the newest ticket. A new ticket later than 13:00 in
        // SalesDay would make this check look at the wrong sale.
        QCOMPARE(store.lists().sales.front().ticketPrintStatus, TicketPrintStatus::failed);
        // The print outcome is saved in the sale record but must not queue anything in the outbox.
        QVERIFY(day.fixture.storeRef(QStringLiteral("outbox")).find(*day.fixture.data.db).empty());
        // The list kept by the store agrees with what a reload reads.
        store.reload();
        QCOMPARE(store.lists().sales.front().ticketPrintStatus, TicketPrintStatus::failed);
    }

    void theTicketTextIsExact_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<QStringList>("expected");

        // Lines give 2 x 10.50 + 2.5 x 4.00 = 31.00, and the discount of 1 leaves the total of 30.
        // Both lines have a price source, but only the one that also has a listed price prints it
        // below the amounts.
        Sale pesos = ticket("p-1", at(14, 30), 30);
        pesos.ticketNo = 12;
        pesos.userName = QStringLiteral("Ana");
        pesos.lines = {namedLine("Clavo", 2, 10.5, QStringLiteral("Precio base")),
                       namedLine("Tornillo", 2.5, 4, QStringLiteral("Mayoreo · MXN"))};
        pesos.lines[1].listedUnitPrice = 4;
        pesos.lines[1].listedCurrency = MoneyCurrency::mxn;
        pesos.discountMxn = 1;
        pesos.payments = {payment(PaymentMethod::cash, 30)};
        pesos.received = 50;
        pesos.change = 20;
        QTest::newRow("pesos in cash with change") << pesos
                                                   << QStringList{"Ferretería Sol",
                                                                  "Ticket #12",
                                                                  "Ticket / comprobante de venta. No es CFDI",
                                                                  "MXN  5 sept 2025 14:30",
                                                                  "Cajero: Ana",
                                                                  "----------------",
                                                                  "Clavo",
                                                                  "  2.0 x $10.50 = $21.00",
                                                                  "Tornillo",
                                                                  "  2.5 x $4.00 = $10.00",
                                                                  "  Mayoreo · MXN · $4.00",
                                                                  "----------------",
                                                                  "Subtotal  $31.00",
                                                                  "Descuento  -$1.00",
                                                                  "Total  $30.00",
                                                                  "Efectivo",
                                                                  "Recibido $50.00",
                                                                  "Cambio $20.00",
                                                                  "Gracias."};

        // With no ticketNo the heading uses the first eight characters of the id in capitals, and
        // with no userName the cashier is printed as "Caja". The id must equal the saleId of
        // invoice i-1, whose folio makes the "No es CFDI" line disappear.
        Sale dollars = ticket("abcdef12-3456-4789-8abc-def012345678", at(14, 30), 3749.5, MoneyCurrency::usd);
        dollars.customerId = martaMorningCustomer().id;
        dollars.exchangeRate = 18;
        dollars.exchangeBook = FxBook::dof;
        dollars.dofRate = 18;
        dollars.totalMxn = 67491;
        dollars.lines = {namedLine("Taladro", 1, 150),
                         namedLine("Lámpara", 3, 1200.5, QStringLiteral("Precio especial · Marta"))};
        // The listed price is in pesos and is printed as such beneath the dollar amounts: 1,200.50
        // x 18 = 21,609.
        dollars.lines[1].listedUnitPrice = 21609;
        dollars.lines[1].listedCurrency = MoneyCurrency::mxn;
        // The discount is held in pesos even on a dollar ticket, so 36 / 18 prints as US$2.00, and
        // 3,751.50 - 2.00 gives the total of 3,749.50.
        dollars.discountMxn = 36;
        dollars.payments = {payment(PaymentMethod::creditCard, 3000, MoneyCurrency::usd),
                            payment(PaymentMethod::transfer, 749.5, MoneyCurrency::usd)};
        dollars.payments[0].reference = QStringLiteral("AUT-991");
        // This payment has a label but no methodId, and the expected text shows the fixed name of
        // the method instead of the label.
        dollars.payments[0].methodLabel = QStringLiteral("Terminal Banorte");
        dollars.fiscalStatus = TicketFiscalStatus::stamped;
        QTest::newRow("dollars by card, stamped") << dollars
                                                  << QStringList{"Ferretería Sol",
                                                                 "Ticket #ABCDEF12",
                                                                 "USD  5 sept 2025 14:30",
                                                                 "Cajero: Caja",
                                                                 "Cliente: Marta",
                                                                 "TC DOF 18.0000  DOF 18.0000",
                                                                 "----------------",
                                                                 "Taladro",
                                                                 "  1.0 x US$150.00 = US$150.00",
                                                                 "Lámpara",
                                                                 "  3.0 x US$1,200.50 = US$3,601.50",
                                                                 "  Precio especial · Marta · $21,609.00",
                                                                 "----------------",
                                                                 "Subtotal  US$3,751.50",
                                                                 "Descuento  -US$2.00",
                                                                 "Total  US$3,749.50",
                                                                 "Equiv. $67,491.00",
                                                                 "Tarjeta crédito, Transferencia",
                                                                 "Ref: AUT-991",
                                                                 "CFDI timbrado",
                                                                 "Gracias."};

        Sale voidedReturn = ticket("v-1", at(14, 30), 10.5);
        voidedReturn.ticketNo = 13;
        voidedReturn.isReturn = true;
        // Voided and return are both set to show which one wins: the heading reads "TICKET
        // ANULADO" and not "DEVOLUCION".
        voidedReturn.voided = true;
        voidedReturn.voidedByName = QStringLiteral("Admin");
        voidedReturn.voidReason = QStringLiteral("Error de captura");
        voidedReturn.userName = QStringLiteral("Ana");
        // No customer is stored under this id, so the line "Cliente: " is still printed, with
        // nothing after the colon.
        voidedReturn.customerId = QStringLiteral("c-gone");
        // A rate makes the "TC" line appear on a peso ticket too. The book is left at its default,
        // which prints as "Interno", beside the separate DOF rate.
        voidedReturn.exchangeRate = 18.25;
        voidedReturn.dofRate = 17.5;
        voidedReturn.lines = {namedLine("Clavo", 1, 10.5)};
        QTest::newRow("a voided return without payments")
            << voidedReturn
            << QStringList{"Ferretería Sol",
                           "TICKET ANULADO  #13",
                           "Ticket / comprobante de venta. No es CFDI",
                           "MXN  5 sept 2025 14:30",
                           "Cajero: Ana",
                           "Cliente: ",
                           "TC Interno 18.2500  DOF 17.5000",
                           "----------------",
                           "Clavo",
                           "  1.0 x $10.50 = $10.50",
                           "----------------",
                           "Subtotal  $10.50",
                           "Total  $10.50",
                           "Sin pago",
                           "ANULADO Admin Error de captura",
                           "Gracias."};

        Sale pendingReturn = ticket("r-1", at(14, 30), 5);
        pendingReturn.ticketNo = 14;
        pendingReturn.isReturn = true;
        // A pending status adds "CFDI pendiente" near the end, while the "No es CFDI" line stays
        // because no invoice is stored for r-1.
        pendingReturn.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        pendingReturn.lines = {namedLine("Clavo", 0.5, 10)};
        pendingReturn.payments = {payment(PaymentMethod::clip, 5)};
        QTest::newRow("a return awaiting its CFDI")
            << pendingReturn
            << QStringList{"Ferretería Sol",
                           "DEVOLUCION  #14",
                           "Ticket / comprobante de venta. No es CFDI",
                           "MXN  5 sept 2025 14:30",
                           "Cajero: Caja",
                           "----------------",
                           "Clavo",
                           "  0.5 x $10.00 = $5.00",
                           "----------------",
                           "Subtotal  $5.00",
                           "Total  $5.00",
                           "Clip / tarjeta",
                           "CFDI pendiente",
                           "Gracias."};

        // Marked stamped, but its newest document has no fiscal folio: it is no CFDI yet.
        Sale unproven = ticket("u-1", at(14, 30), 0);
        unproven.ticketNo = 15;
        // The closing "CFDI timbrado" follows this field, whereas the "No es CFDI" line near the
        // top depends on the stored invoices, so this row expects both.
        unproven.fiscalStatus = TicketFiscalStatus::stamped;
        unproven.payments = {payment(PaymentMethod::cheque, 0)};
        unproven.payments[0].reference = QStringLiteral("CH-7");
        QTest::newRow("stamped without a stamped document")
            << unproven
            << QStringList{"Ferretería Sol",
                           "Ticket #15",
                           "Ticket / comprobante de venta. No es CFDI",
                           "MXN  5 sept 2025 14:30",
                           "Cajero: Caja",
                           "----------------",
                           "----------------",
                           "Subtotal  $0.00",
                           "Total  $0.00",
                           "Cheque",
                           "Ref: CH-7",
                           "CFDI timbrado",
                           "Gracias."};

        // A method the business added shows its own name; a built-in one keeps the fixed name.
        Sale ownMethods = ticket("m-1", at(14, 30), 20);
        ownMethods.ticketNo = 16;
        ownMethods.payments = {payment(PaymentMethod::clip, 12), payment(PaymentMethod::cheque, 8)};
        ownMethods.payments[0].methodId = QStringLiteral("vales");
        ownMethods.payments[0].methodLabel = QStringLiteral("Vales de despensa");
        ownMethods.payments[1].methodId = QStringLiteral("cheque");
        ownMethods.payments[1].methodLabel = QStringLiteral("Cheque nominativo");
        QTest::newRow("an added method and a renamed built-in one")
            << ownMethods
            << QStringList{"Ferretería Sol",
                           "Ticket #16",
                           "Ticket / comprobante de venta. No es CFDI",
                           "MXN  5 sept 2025 14:30",
                           "Cajero: Caja",
                           "----------------",
                           "----------------",
                           "Subtotal  $0.00",
                           "Total  $20.00",
                           "Vales de despensa, Cheque",
                           "Gracias."};
    }

    // The sale under test goes straight to ticketText() and is never stored; only the business
    // name, customer and invoices are read from the fixture.
    void theTicketTextIsExact() {
        QFETCH(Sale, sale);
        QFETCH(QStringList, expected);
        StoreFixture fixture;
        fixture.putSetting(QStringLiteral("business_name"), QStringLiteral("Ferretería Sol"));
        fixture.put("customers", martaMorningCustomer().id, martaMorningCustomer().toMap());
        const auto putInvoice = [&](const Invoice& made) { fixture.put("invoices", made.id, made.toMap()); };
        putInvoice(invoice("i-1", "abcdef12-3456-4789-8abc-def012345678", at(15), "6F1C-UUID"));
        putInvoice(invoice("i-2", "u-1", at(15), "6F1C-OLD"));
        // Belongs to the same sale as i-2 but is an hour newer, and its uuid is only spaces.
        // Accepting the older folio, or treating spaces as a folio, would drop the "No es CFDI"
        // line from the u-1 ticket.
        putInvoice(invoice("i-3", "u-1", at(16), "  "));
        const TestStore& store = fixture.start();
        // join() puts breaks only between lines, so the last one is added by hand: the ticket text
        // must end with a line break.
        QCOMPARE(store.ticketText(sale), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
};

// The test class with Q_OBJECT is defined in this .cpp, so the generated moc file has to be
// included after the class.
VELTO_TEST(SalesQueriesTest)
#include "tst_sales_queries.moc"
