/*
 * Checks how a sale ticket, with its lines, lot allocations and payments, is read from a map and
 * written back, plus the small rules that hang on it: peso totals, folio, change, fiscal status
 * and print action. Most tests start from the minimal saleMap and alter a key or two with the with
 * and without helpers, then read the result through Sale::fromMap. The key order and round trip
 * tests use fullSale instead, which fills in the optional fields. The helpers build fresh values
 * on each call, so no test sees another's changes.
 */
#include "domain/models/sales/sale.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;


namespace {

// Two units at 18.5 make 37, the same figure as the payment and the total in the maps below.
Map saleLineMap() {
    return Map{{"itemId", "item-1"}, {"name", "Refresco"}, {"qty", 2}, {"unitPrice", 18.5}};
}

// Leaves out allowsChange, so whether change is given is decided by the payment method alone.
Map paymentMap() {
    return Map{{"method", "cash"}, {"amount", 37}};
}

// A small ticket that reads without error. The rejection rows remove or spoil keys of this map, so
// a key dropped here would make those rows fail for the wrong reason.
Map saleMap() {
    return Map{{"id", "3f2b8c1d-0000-4000-8000-000000000001"},
               {"createdAt", "2025-09-05T14:30:00.000"},
               {"deviceId", "dev-1"},
               {"lines", List{saleLineMap()}},
               {"payments", List{paymentMap()}},
               {"total", 37}};
}

// Voided and return are both set, along with the optional fields, so that the writer has a value
// for each key. When Sale gains a field, set it here to something other than its default;
// otherwise the round trip can't tell a kept value from a lost one.
Sale fullSale() {
    Sale sale = Sale::fromMap(saleMap());
    SaleLine line = SaleLine::fromMap(saleLineMap());
    line.listedUnitPrice = 1.07;
    line.listedCurrency = MoneyCurrency::usd;
    line.priceSource = QStringLiteral("Precio base");
    line.lotId = QStringLiteral("lot-1");
    line.cfdiProductServiceCode = QStringLiteral("50202306");
    line.cfdiUnitCode = QStringLiteral("H87");
    line.cfdiUnitName = QStringLiteral("Pieza");
    line.cfdiTaxObject = QStringLiteral("02");
    line.cfdiIvaRate = 0.16;
    // Index 0 is a real position, so sourceLineIndex must still be written for it.
    line.sourceLineIndex = 0;
    line.serialIds = {QStringLiteral("SN-1")};
    line.lotAllocations = {LotAllocation{QStringLiteral("lot-1"), QStringLiteral("L250905"), 2,
                                         QStringLiteral("wh-1"), QStringLiteral("loc-1"),
                                         QStringLiteral("item-1")}};
    // Replaces the plain line read from saleMap; the payment below is added after the cash one
    // instead, which puts the card at index 1.
    sale.lines = {line};
    SalePayment card;
    card.method = PaymentMethod::debitCard;
    card.amount = 20;
    card.currency = MoneyCurrency::usd;
    card.reference = QStringLiteral("4321");
    card.methodId = QStringLiteral("debit-card");
    card.methodLabel = QStringLiteral("Tarjeta débito");
    card.satFormaPago = QStringLiteral("28");
    card.allowsChange = false;
    sale.payments.push_back(card);
    // The 250 milliseconds and 125 microseconds make the round trip fail if the written text is
    // cut to whole seconds or to milliseconds.
    sale.createdAt = DateTime::local(2025, 9, 5, 14, 30, 0, 250, 125);
    sale.ticketNo = 57;
    sale.discountMxn = 12.5;
    sale.received = 50;
    sale.change = 13;
    sale.customerId = QStringLiteral("c-1");
    sale.appointmentId = QStringLiteral("ap-1");
    sale.cashSessionId = QStringLiteral("cs-1");
    sale.userId = QStringLiteral("u-1");
    sale.userName = QStringLiteral("Ana");
    sale.currency = MoneyCurrency::usd;
    sale.exchangeRate = 17.25;
    sale.exchangeBook = FxBook::dof;
    sale.dofRate = 17.3;
    sale.totalMxn = 640.5;
    sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
    sale.invoiceId = QStringLiteral("inv-1");
    sale.ticketPrintStatus = TicketPrintStatus::printed;
    sale.invoiceStatus = SaleInvoiceStatus::requested;
    sale.voided = true;
    sale.voidReason = QStringLiteral("Error de captura");
    sale.voidedAt = DateTime::local(2025, 9, 5, 15, 0);
    sale.voidedByName = QStringLiteral("Gerente");
    sale.isReturn = true;
    sale.originalSaleId = QStringLiteral("s-0");
    return sale;
}

} // namespace

// The slots whose names end in _data fill the table for the slot of the same name, which Qt Test
// then runs once per row.
class TestSale : public QObject {
    Q_OBJECT

private slots:
    // Vectors compare element by element, so this pins the order of the keys as well as their
    // presence, for the ticket and for the nested maps.
    void writesEveryKeyInOrder() {
        const Map map = fullSale().toMap();
        QCOMPARE(
            map.keys(),
            (std::vector<QString>{
                "id",           "createdAt",     "deviceId",          "lines",         "payments",
                "total",        "ticketNo",      "discountMxn",       "received",      "change",
                "customerId",   "appointmentId", "cashSessionId",     "userId",        "userName",
                "currency",     "exchangeRate",  "exchangeBook",      "dofRate",       "totalMxn",
                "fiscalStatus", "invoiceId",     "ticketPrintStatus", "invoiceStatus", "voided",
                "voidReason",   "voidedAt",      "voidedByName",      "isReturn",      "originalSaleId"}));
        const Map line = map.value(u"lines").toList().at(0).toMap();
        QCOMPARE(line.keys(),
                 (std::vector<QString>{"itemId", "name", "qty", "unitPrice", "listedUnitPrice",
                                       "listedCurrency", "priceSource", "lotId", "cfdiProductServiceCode",
                                       "cfdiUnitCode", "cfdiUnitName", "cfdiTaxObject", "cfdiIvaRate",
                                       "sourceLineIndex", "serialIds", "lotAllocations"}));
        QCOMPARE(line.value(u"lotAllocations").toList().at(0).toMap().keys(),
                 (std::vector<QString>{"lotId", "lotCode", "qty", "warehouseId", "locationId", "itemId"}));
        // Looks at the second payment, the card, because the cash payment was read without the
        // optional keys.
        QCOMPARE(map.value(u"payments").toList().at(1).toMap().keys(),
                 (std::vector<QString>{"method", "amount", "currency", "reference", "methodId", "methodLabel",
                                       "satFormaPago", "allowsChange"}));
    }

    // Equal maps alone aren't enough: had toMap dropped the microseconds, both maps would agree on
    // the shortened time. Comparing the fields with the original sale catches such a loss.
    void roundTripsEveryField() {
        const Sale original = fullSale();
        const Map map = original.toMap();
        const Sale read = Sale::fromMap(map);
        QCOMPARE(read.toMap(), map);
        QCOMPARE(read.createdAt, original.createdAt);
        QCOMPARE(read.lines, original.lines);
        QCOMPARE(read.payments, original.payments);
        QCOMPARE(read.voidedAt, original.voidedAt);
    }

    // A stored ticket without a print status reads as skipped, while a newly constructed Sale
    // starts as pending. Keep the two defaults apart, or old tickets would appear to be waiting
    // for the printer.
    void readsDefaultsOfAMinimalTicket() {
        const Sale sale = Sale::fromMap(saleMap());
        QCOMPARE(sale.ticketNo, 0);
        QCOMPARE(sale.discountMxn, 0.0);
        QCOMPARE(sale.exchangeRate, 1.0);
        QCOMPARE(sale.exchangeBook, FxBook::internal);
        QCOMPARE(sale.dofRate, 1.0);
        QCOMPARE(sale.fiscalStatus, TicketFiscalStatus::none);
        QCOMPARE(sale.ticketPrintStatus, TicketPrintStatus::skipped);
        QCOMPARE(sale.invoiceStatus, SaleInvoiceStatus::notRequested);
        QVERIFY(!sale.voided && !sale.isReturn);
        QVERIFY(!sale.received && !sale.totalMxn && !sale.voidedAt);
        QCOMPARE(Sale().ticketPrintStatus, TicketPrintStatus::pending);
    }

    // Without dofRate, the ticket's own exchange rate 17.5 stands in for it; a stored 18.1 is
    // kept. With neither key the result is 1, as the minimal ticket shows.
    void officialRateFallsBackToTheTicketRate() {
        QCOMPARE(Sale::fromMap(with(saleMap(), "exchangeRate", 17.5)).dofRate, 17.5);
        QCOMPARE(Sale::fromMap(with(with(saleMap(), "exchangeRate", 17.5), "dofRate", 18.1)).dofRate, 18.1);
    }

    void pesoTotal_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<double>("mxnTotal");
        // 10.01 times 17.25 is 172.6725, which is rounded to 172.67.
        QTest::newRow("dollars without totalMxn")
            << with(with(with(saleMap(), "currency", "usd"), "total", 10.01), "exchangeRate", 17.25)
            << 172.67;
        QTest::newRow("pesos without totalMxn") << with(saleMap(), "total", 99.99) << 99.99;
        // Converting the total would give 37 times 17.25, or 638.25. The stored 500 is used as it
        // stands, so a recorded amount doesn't change when read again.
        QTest::newRow("stored totalMxn wins")
            << with(with(with(saleMap(), "currency", "usd"), "exchangeRate", 17.25), "totalMxn", 500)
            << 500.0;
    }
    void pesoTotal() {
        QFETCH(Map, map);
        QFETCH(double, mxnTotal);
        const Sale sale = Sale::fromMap(map);
        QCOMPARE(sale.mxnTotal(), mxnTotal);
        // The writer stores the resolved peso total even when the ticket was read without one, so
        // totalMxn is filled in from the first write on.
        QCOMPARE(sale.toMap().value(u"totalMxn"), Value(mxnTotal));
    }

    // The stored total stays positive for a return; only signedMxnTotal applies the sign, so
    // callers that add up sales and returns need that one.
    void returnsCountNegative() {
        Sale sale = Sale::fromMap(with(saleMap(), "totalMxn", 120));
        QCOMPARE(sale.signedMxnTotal(), 120.0);
        sale.isReturn = true;
        QCOMPARE(sale.signedMxnTotal(), -120.0);
    }

    // The ticket number is the folio when there is one. Number 0 means unnumbered, and the first
    // eight characters of the id in upper case are used, or the whole id if it is shorter.
    void folio_data() {
        QTest::addColumn<qint64>("ticketNo");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("folio");
        QTest::newRow("numbered") << qint64(57) << "3f2b8c1d-0000"
                                  << "57";
        QTest::newRow("unnumbered") << qint64(0) << "3f2b8c1d-0000-4000"
                                    << "3F2B8C1D";
        QTest::newRow("short id") << qint64(0) << "ab1"
                                  << "AB1";
    }
    void folio() {
        QFETCH(qint64, ticketNo);
        QFETCH(QString, id);
        QFETCH(QString, folio);
        Sale sale = Sale::fromMap(saleMap());
        sale.ticketNo = ticketNo;
        sale.id = id;
        QCOMPARE(sale.folio(), folio);
    }

    // A stated allowsChange wins in both directions, even over cash. Without it, cash gives change
    // and the credit card doesn't.
    void paymentChange_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<bool>("givesChange");
        QTest::newRow("older cash") << paymentMap() << true;
        QTest::newRow("older card") << with(paymentMap(), "method", "creditCard") << false;
        QTest::newRow("configured card with change")
            << with(with(paymentMap(), "method", "transfer"), "allowsChange", true) << true;
        QTest::newRow("configured cash without change") << with(paymentMap(), "allowsChange", false) << false;
    }
    void paymentChange() {
        QFETCH(Map, map);
        QFETCH(bool, givesChange);
        const SalePayment payment = SalePayment::fromMap(map);
        QCOMPARE(payment.givesChange(), givesChange);
        // The answer derived from the method must not leak into storage: a payment read without
        // allowsChange is written without a value for it.
        QCOMPARE(payment.toMap().value(u"allowsChange"), map.value(u"allowsChange"));
    }

    // Unknown text and even a number become skipped instead of raising an error, unlike most
    // scalar fields of the ticket.
    void printStatus_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<TicketPrintStatus>("status");
        QTest::newRow("printed") << Value("printed") << TicketPrintStatus::printed;
        QTest::newRow("pending") << Value("pending") << TicketPrintStatus::pending;
        QTest::newRow("unknown") << Value("impreso") << TicketPrintStatus::skipped;
        QTest::newRow("number") << Value(1) << TicketPrintStatus::skipped;
    }
    void printStatus() {
        QFETCH(Value, stored);
        QFETCH(TicketPrintStatus, status);
        QCOMPARE(Sale::fromMap(with(saleMap(), "ticketPrintStatus", stored)).ticketPrintStatus, status);
    }

    // Four of the five allocations are dropped: an empty lot id, a zero quantity, an entry that
    // isn't a map and one with no lot id. Only lot-2 remains. A serialIds value that isn't a list
    // reads as no serials.
    void lineReadsSerialsAndAllocationsLeniently() {
        Map map = with(saleLineMap(), "serialIds", "SN-1");
        map.insert("lotAllocations",
                   List{Map{{"lotId", ""}, {"qty", 1}}, Map{{"lotId", "lot-1"}, {"qty", 0}},
                        Map{{"lotId", "lot-2"}, {"qty", 1.5}, {"lotCode", "L2"}}, 4, Map{{"qty", 3}}});
        const SaleLine line = SaleLine::fromMap(map);
        QVERIFY(line.serialIds.isEmpty());
        QCOMPARE(line.lotAllocations.size(), size_t(1));
        QCOMPARE(line.lotAllocations[0].lotId, QStringLiteral("lot-2"));
        QCOMPARE(line.lotAllocations[0].qty, 1.5);
        QCOMPARE(line.lotAllocations[0].lotCode, std::optional<QString>(QStringLiteral("L2")));

        // Serial numbers stored as numbers are turned into text, so 12 becomes "12".
        const SaleLine serials = SaleLine::fromMap(with(saleLineMap(), "serialIds", List{12, "A7"}));
        QCOMPARE(serials.serialIds, (QStringList{"12", "A7"}));
        QVERIFY(SaleLine::fromMap(with(saleLineMap(), "lotAllocations", "lot-1")).lotAllocations.empty());
    }

    // A missing listed currency stays unset, but an unknown one such as "eur" becomes pesos, so a
    // set value doesn't prove the currency was recognised.
    void lineListedCurrency() {
        QVERIFY(!SaleLine::fromMap(saleLineMap()).listedCurrency.has_value());
        QCOMPARE(SaleLine::fromMap(with(saleLineMap(), "listedCurrency", "eur")).listedCurrency,
                 std::optional(MoneyCurrency::mxn));
        QCOMPARE(SaleLine::fromMap(with(saleLineMap(), "listedCurrency", "usd")).listedCurrency,
                 std::optional(MoneyCurrency::usd));
    }

    // Text that can't be parsed leaves voidedAt unset, while a number is refused. createdAt is
    // stricter: text that isn't a date is an error there.
    void voidedAtIsLenientForText() {
        QVERIFY(!Sale::fromMap(with(saleMap(), "voidedAt", "ayer")).voidedAt.has_value());
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, Sale::fromMap(with(saleMap(), "voidedAt", 5)));
    }

    // Both lists are required, and a bad entry in them fails the whole ticket. This differs from
    // lot allocations, where bad entries are dropped and the line is kept.
    void rejects_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("no lines") << without(saleMap(), "lines");
        QTest::newRow("no payments") << without(saleMap(), "payments");
        QTest::newRow("text line") << with(saleMap(), "lines", List{"x"});
        QTest::newRow("no total") << without(saleMap(), "total");
        QTest::newRow("no device") << without(saleMap(), "deviceId");
        QTest::newRow("created not a date") << with(saleMap(), "createdAt", "hoy");
        // Method names are matched with their exact case, and an unknown one is an error instead
        // of falling back to a default method.
        QTest::newRow("method in upper case")
            << with(saleMap(), "payments", List{with(paymentMap(), "method", "CASH")});
        QTest::newRow("payment without amount")
            << with(saleMap(), "payments", List{without(paymentMap(), "amount")});
        QTest::newRow("text allowsChange")
            << with(saleMap(), "payments", List{with(paymentMap(), "allowsChange", "yes")});
        QTest::newRow("line without qty") << with(saleMap(), "lines", List{without(saleLineMap(), "qty")});
        // Numbers aren't parsed from text: "57" is refused for ticketNo, just as "true" is for
        // voided.
        QTest::newRow("text ticket number") << with(saleMap(), "ticketNo", "57");
        QTest::newRow("numeric customer") << with(saleMap(), "customerId", 1);
        QTest::newRow("text voided") << with(saleMap(), "voided", "true");
    }
    void rejects() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, Sale::fromMap(map));
    }

    // The enum values travel through the table as ints and are cast back in the test, so a failure
    // shows numbers, not names.
    void fiscalStatusFollowsTheInvoice_data() {
        QTest::addColumn<int>("recorded");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        const auto row = [](const char* name, SaleInvoiceStatus recorded, TicketFiscalStatus current,
                            TicketFiscalStatus expected) {
            QTest::newRow(name) << int(recorded) << int(current) << int(expected);
        };
        row("requested on none", SaleInvoiceStatus::requested, TicketFiscalStatus::none,
            TicketFiscalStatus::pendingCfdi);
        row("validating on none", SaleInvoiceStatus::validating, TicketFiscalStatus::none,
            TicketFiscalStatus::pendingCfdi);
        row("submitting on none", SaleInvoiceStatus::submitting, TicketFiscalStatus::none,
            TicketFiscalStatus::pendingCfdi);
        // A stamped ticket stays stamped when a later request is recorded; moving it back to
        // pending would lose the fact that it already has its CFDI.
        row("requested on stamped", SaleInvoiceStatus::requested, TicketFiscalStatus::stamped,
            TicketFiscalStatus::stamped);
        row("stamped", SaleInvoiceStatus::stamped, TicketFiscalStatus::pendingCfdi,
            TicketFiscalStatus::stamped);
        // A failed invoice leaves the current status alone, so the ticket remains pending.
        row("failed keeps", SaleInvoiceStatus::failed, TicketFiscalStatus::pendingCfdi,
            TicketFiscalStatus::pendingCfdi);
    }
    void fiscalStatusFollowsTheInvoice() {
        QFETCH(int, recorded);
        QFETCH(int, current);
        QFETCH(int, expected);
        QCOMPARE(int(fiscalStatusAfter(SaleInvoiceStatus(recorded), TicketFiscalStatus(current))), expected);
    }

    // The two labels are compared word for word, so rewording the Spanish text means updating it
    // here as well.
    void printActionFollowsTheMode() {
        QCOMPARE(ticketPrintActionFor(TicketPrintMode::always), TicketPrintAction::printNow);
        QCOMPARE(ticketPrintActionFor(TicketPrintMode::ask), TicketPrintAction::ask);
        QCOMPARE(ticketPrintActionFor(TicketPrintMode::never), TicketPrintAction::skip);
        QCOMPARE(ticketPrintModeLabel(TicketPrintMode::ask), QStringLiteral("Preguntar antes de imprimir"));
        QCOMPARE(ticketFiscalStatusLabel(TicketFiscalStatus::stamped), QStringLiteral("CFDI timbrado"));
    }
};

VELTO_TEST(TestSale)
#include "tst_sale.moc"
