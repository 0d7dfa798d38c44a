/*
 * Exercises the invoicing side of a shop's store against a real database: creating a document for
 * a ticket, checking and stamping it, cancelling it, listing documents and keeping the issuer's
 * data. A test writes raw records through StoreFixture, starts the store so that it loads them,
 * signs a user in where the operation needs one, and then calls the operation under test. Results
 * are read from up to three places that must agree: the stored records, the store's in-memory
 * lists and the outbox events. Records written behind a running store's back need a reload before
 * the store works with them. Refused operations are compared by their exact message, and usually
 * also by what they left unwritten.
 */
#include "core/clock.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"

#include <QtTest>
#include <stdexcept>

using namespace velto;
using test::idsOf;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// The sale precedes the invoice by two and a half hours, so a document that took its ticket's time
// instead of the clock's would show up in a comparison of createdAt.
const DateTime saleTime = DateTime::local(2025, 9, 5, 10, 0);
const DateTime invoiceTime = DateTime::local(2025, 9, 5, 12, 30);
const QString businessName = QStringLiteral("Abarrotes Lupita");

// Sets the product code and no other fiscal field, so what a test expects for the unit comes from
// the CatalogItem defaults. Passing nullopt gives an article that the readiness list counts as
// lacking its code.
CatalogItem invoicedArticle(const QString& id, const QString& name,
                            const std::optional<QString>& productCode) {
    CatalogItem item(id, id.toUpper(), name, ItemKind::product, 50, BusinessKind::retail);
    item.cfdiProductServiceCode = productCode;
    return item;
}

// Coffee beans, invoiced at 16 % IVA.
CatalogItem coffee() {
    // No unit code is set here, yet the concept built from this article is expected to carry H87,
    // so that value comes from the article's own default. A line whose article is not in the
    // catalogue gets no such default and is reported for its unit.
    CatalogItem item = invoicedArticle(QStringLiteral("i-cafe"), QStringLiteral("Café molido"), "50201700");
    item.cfdiUnitName = QStringLiteral("Pieza");
    item.cfdiTaxObject = QStringLiteral("02");
    item.cfdiIvaRate = 0.16;
    return item;
}

// Packaging the shop gives away: catalogued, never for sale.
CatalogItem bag() {
    // The unit code is deliberately one the checks reject, and there is no product code. If a
    // packaging line were invoiced or checked, it would add a concept or a finding, so the
    // expected lists without one prove that such lines are skipped.
    CatalogItem item(QStringLiteral("i-bolsa"), QStringLiteral("BOLSA"), QStringLiteral("Bolsa"),
                     ItemKind::product, 0, BusinessKind::retail, InventoryClass::packaging);
    item.cfdiUnitCode = QStringLiteral("NOPE");
    return item;
}

// Leaves the line's own fiscal codes unset, so they are looked up in the catalogue by itemId.
// Tests set single fields afterwards to show that a line's own value wins, or use an id outside
// the catalogue to show a line left to itself.
SaleLine invoicedLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    SaleLine saleLine;
    saleLine.itemId = itemId;
    saleLine.name = name;
    saleLine.qty = qty;
    saleLine.unitPrice = unitPrice;
    return saleLine;
}

// A missing form (nullopt) and an empty one are both possible inputs, and both count as no form
// when the document's payment form is chosen.
SalePayment payment(double amount, MoneyCurrency currency, const std::optional<QString>& form) {
    SalePayment paid;
    paid.amount = amount;
    paid.currency = currency;
    paid.satFormaPago = form;
    return paid;
}

// A peso ticket of one coffee line paid in cash.
Sale ticket(const QString& id, double total = 91, const DateTime& at = saleTime) {
    // The total feeds the payment, the ticket total and the peso total, but the line stays at 2 x
    // 45.5 = 91. A ticket made with another total therefore does not add up with its line, which
    // is fine for tests that look at totals or at concepts but not at both.
    Sale sale;
    sale.id = id;
    sale.createdAt = at;
    sale.ticketNo = 1;
    sale.lines = {invoicedLine("i-cafe", "Café molido", 2, 45.5)};
    sale.payments = {payment(total, MoneyCurrency::mxn, QStringLiteral("01"))};
    sale.total = total;
    sale.totalMxn = total;
    return sale;
}

// Builds a bare document without UUID, receptor or concepts. It suits tests of lookup, lists and
// cancellation; a document that has to pass the stamping checks is made through invoiceSale
// instead.
Invoice document(const QString& id, const QString& saleId, InvoiceStatus status, qint64 folio,
                 const DateTime& createdAt = invoiceTime) {
    Invoice invoice;
    invoice.id = id;
    invoice.saleId = saleId;
    invoice.createdAt = createdAt;
    invoice.folio = folio;
    invoice.status = status;
    return invoice;
}

// These values belong together: the checks accept the generic RFC with regime 616 and use S01 and
// report other combinations. Tests that need a receptor finding start from this request and spoil
// single fields.
InvoiceRequest generalPublic(MoneyCurrency currency = MoneyCurrency::mxn) {
    return {.receptorRfc = QStringLiteral("XAXX010101000"),
            .receptorName = QStringLiteral("PUBLICO EN GENERAL"),
            .receptorZip = QStringLiteral("22000"),
            .receptorRegime = QStringLiteral("616"),
            .cfdiUse = QStringLiteral("S01"),
            .email = QString(),
            .currency = currency};
}

// The business's issuer data, complete unless a test spoils one.
void putIssuer(const StoreFixture& fixture, const QString& series = QStringLiteral("A")) {
    // Written straight to the settings before the store starts, which avoids the administrator
    // check of setIssuer and setFiscalSeries. A test that spoils one value must write it after
    // this call, or it would be overwritten here.
    fixture.putSetting("business_name", businessName);
    fixture.putSetting("issuer_rfc", "EKU9003173C9");
    fixture.putSetting("issuer_name", "");
    fixture.putSetting("issuer_zip", "06600");
    fixture.putSetting("issuer_regime", "601");
    fixture.putSetting("fiscal_series", series);
}

// Goes around the store's operations, so it can set up states they would refuse, such as a
// document without its ticket. Call it before start(), or reload afterwards. A test that passes
// its own items replaces the default catalogue and has to name coffee() and bag() again if it
// needs them.
void putAll(const StoreFixture& fixture, const std::vector<Sale>& sales,
            const std::vector<Invoice>& invoices = {},
            const std::vector<CatalogItem>& items = {coffee(), bag()}) {
    for (const Sale& sale : sales)
        fixture.put("sales", sale.id, sale.toMap());
    for (const Invoice& invoice : invoices)
        fixture.put("invoices", invoice.id, invoice.toMap());
    for (const CatalogItem& item : items)
        fixture.put("items", item.id, item.toMap());
}

// The outbox is cleared last, after start and sign-in, so that a later count covers just the
// operation under test. The default role is administrator, which cancelling and the fiscal
// settings require; tests of invoicing pass cashier to show that this role is enough.
TestStore& startSignedIn(StoreFixture& fixture, UserRole role = UserRole::admin) {
    TestStore& store = fixture.start();
    store.signIn(role);
    fixture.clearOutbox();
    return store;
}

// Reads the database rather than the store's list, so it shows what was really committed. The
// record must exist because the result is dereferenced at once; to check that a record is absent,
// ask fixture.get directly.
Sale storedSale(const StoreFixture& fixture, const QString& id) {
    return Sale::fromMap(*fixture.get("sales", id));
}

Invoice storedInvoice(const StoreFixture& fixture, const QString& id) {
    return Invoice::fromMap(*fixture.get("invoices", id));
}

// The counterpart of storedSale: the copy the store holds in memory. Comparing the two shows that
// an operation updated its list without a reload. The id must be in the list, and the reference
// points into that list, so read it before running another operation.
const Sale& listedSale(const TestStore& store, const QString& id) {
    const auto& sales = store.lists().sales;
    return *std::ranges::find(sales, id, &Sale::id);
}

// Counts the records of one named store. The outbox is a store like the others, so a count of 0
// there proves that an operation queued nothing, whatever the event type.
qsizetype storedCount(const StoreFixture& fixture, const QString& storeName) {
    return qsizetype(fixture.storeRef(storeName).find(*fixture.data.db).size());
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like a test with _data added supplies
// its rows. Every test function builds its own fixture, once per row where there are rows, so no
// state passes from one case to the next.
class InvoicesTest : public QObject {
    Q_OBJECT

private slots:
    // --- Finding a ticket's document.

    void aTicketsDocumentIsItsNewest() {
        // The newest document overall (13:30) belongs to s-2, so a lookup that ignored the ticket
        // would return it for s-1 as well. Within s-1 the 12:30 document must win over the one of
        // 11:30. Unknown ids give an empty result, not an error.
        StoreFixture fixture;
        putAll(fixture, {ticket("s-1"), ticket("s-2")},
               {document("d-old", "s-1", InvoiceStatus::cancelled, 1, invoiceTime.addSeconds(-3600)),
                document("d-new", "s-1", InvoiceStatus::draft, 2, invoiceTime),
                document("d-other", "s-2", InvoiceStatus::draft, 3, invoiceTime.addSeconds(3600))});
        TestStore& store = fixture.start();

        QCOMPARE(store.invoiceForSale("s-1")->id, QStringLiteral("d-new"));
        QCOMPARE(store.invoiceForSale("s-2")->id, QStringLiteral("d-other"));
        QVERIFY(!store.invoiceForSale("s-3"));
        QCOMPARE(store.invoiceById("d-old")->folio, 1);
        QVERIFY(!store.invoiceById("d-none"));
    }

    void documentsOfTheSameMomentKeepTheFirstInListOrder() {
        StoreFixture fixture;
        putAll(fixture, {ticket("s-1")},
               {document("d-a", "s-1", InvoiceStatus::draft, 1),
                document("d-b", "s-1", InvoiceStatus::draft, 2),
                document("d-c", "s-1", InvoiceStatus::draft, 3)});
        TestStore& store = fixture.start();
        // The three documents share one createdAt, and the test does not say how the list orders
        // such ties. It asks only that the lookup agrees with the head of the store's own list, so
        // both must resolve a tie the same way.
        QCOMPARE(store.invoiceForSale("s-1")->id, store.lists().invoices.front().id);
    }

    // --- Creating a document.

    void invoicingIsRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("saleId");
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("error");
        // The three RFC rows share this message: the request is refused in the same words whether
        // the value is too short, blank or contains a foreign character.
        const QString badRfc = QStringLiteral("Captura un RFC válido del cliente o XAXX010101000");
        QTest::newRow("nobody signed in") << false << "s-open"
                                          << "XAXX010101000"
                                          << "Entra con un usuario para emitir el documento";
        QTest::newRow("unknown ticket") << true << "s-none"
                                        << "XAXX010101000"
                                        << "No encuentro ese ticket";
        QTest::newRow("voided ticket") << true << "s-voided"
                                       << "XAXX010101000"
                                       << "Un ticket anulado no genera documento";
        QTest::newRow("return ticket") << true << "s-return"
                                       << "XAXX010101000"
                                       << "Una devolución no se factura";
        // A ticket holds one live document at a time. Draft and failed validation both count as
        // live, so a failed document has to be cancelled before the ticket can be invoiced again.
        // The message names the folio of the document in the way.
        QTest::newRow("draft document") << true << "s-drafted"
                                        << "XAXX010101000"
                                        << "Ese ticket ya tiene documento F12";
        QTest::newRow("document that failed validation") << true << "s-failed"
                                                         << "XAXX010101000"
                                                         << "Ese ticket ya tiene documento F7";
        // This value has 12 characters, which is the right length for a company's RFC with three
        // leading letters, such as EKU9003173C9. With four letters 13 are needed, so a test of
        // length alone that allowed 12 or 13 would let it pass.
        QTest::newRow("RFC too short") << true << "s-open"
                                       << "XAXX01010100" << badRfc;
        QTest::newRow("RFC of blanks") << true << "s-open"
                                       << "   " << badRfc;
        // With the hyphen this is exactly 13 characters long, so it must be refused for its
        // content and not for its length. Blanks are removed from an RFC before it is judged, but
        // other signs are not.
        QTest::newRow("RFC with a sign") << true << "s-open"
                                         << "GODE-561231GR" << badRfc;
    }

    void invoicingIsRefusedBeforeAnythingIsWritten() {
        QFETCH(bool, signedIn);
        QFETCH(QString, saleId);
        QFETCH(QString, rfc);
        QFETCH(QString, error);
        StoreFixture fixture;
        // The folio counter is kept as text. It has to read 41 again after the refusal, since a
        // folio taken before the checks would leave a gap in the numbering.
        fixture.putSetting("last_invoice_no", "41");
        Sale voided = ticket("s-voided");
        voided.voided = true;
        Sale refund = ticket("s-return");
        refund.isReturn = true;
        refund.originalSaleId = QStringLiteral("s-open");
        putAll(fixture, {ticket("s-open"), voided, refund, ticket("s-drafted"), ticket("s-failed")},
               {document("d-12", "s-drafted", InvoiceStatus::draft, 12),
                document("d-7", "s-failed", InvoiceStatus::validationFailed, 7)});
        // The user signs in for every row, and the one row without a user locks the store again
        // afterwards. The fixture is therefore the same in all rows, and the cashier role shows
        // that no administrator is needed to invoice.
        TestStore& store = startSignedIn(fixture, UserRole::cashier);
        if (!signedIn)
            store.lock();
        InvoiceRequest request = generalPublic();
        request.receptorRfc = rfc;

        // Four traces are checked after the refusal: the folio counter, the number of documents
        // (the two put in above), the open ticket and the outbox. Together they show that the
        // checks run before the first write or that nothing of it remains.
        QCOMPARE(refusal([&] { store.invoiceSale(saleId, request); }), error);
        QCOMPARE(fixture.setting("last_invoice_no"), std::optional(quarnel::Value(QStringLiteral("41"))));
        QCOMPARE(storedCount(fixture, "invoices"), 2);
        QCOMPARE(storedSale(fixture, "s-open").toMap(), ticket("s-open").toMap());
        QCOMPARE(storedCount(fixture, "outbox"), 0);
    }

    void theDocumentIsStoredUnderTheNextFolioAndLinkedToItsTicket() {
        StoreFixture fixture;
        putIssuer(fixture);
        fixture.putSetting("issuer_zip", "");
        fixture.putSetting("last_invoice_no", "41");
        // Two tickets are needed because the first one is blocked as soon as it has a document.
        // The second shows how the numbering goes on and how a nearly empty request is filled in.
        putAll(fixture, {ticket("s-open", 232), ticket("s-two", 91, saleTime.addSeconds(60))});
        TestStore& store = startSignedIn(fixture, UserRole::cashier);
        // Holds the clock at a known moment for the rest of the test, so createdAt can be compared
        // exactly. It has to stand before the first invoiceSale call.
        const ScopedNow fixed(invoiceTime);

        // The RFC loses its inner blanks too and is put in capitals: " gode 561231 gr8 " becomes
        // GODE561231GR8. The name, postal code and e-mail are only trimmed at the ends, so "José
        // Gómez" keeps the blank in the middle.
        const Invoice first = store.invoiceSale("s-open", {.receptorRfc = QStringLiteral(" gode 561231 gr8 "),
                                                           .receptorName = QStringLiteral("  José Gómez "),
                                                           .receptorZip = QStringLiteral(" 06600 "),
                                                           .receptorRegime = QStringLiteral("612"),
                                                           .cfdiUse = QStringLiteral("G03"),
                                                           .email = QStringLiteral(" jose@example.com "),
                                                           .currency = MoneyCurrency::mxn});

        const Invoice stored = storedInvoice(fixture, first.id);
        // The returned document must equal the stored one field by field, so callers can go on
        // with the result without reading it again.
        QCOMPARE(first.toMap(), stored.toMap());
        QCOMPARE(stored.saleId, QStringLiteral("s-open"));
        QCOMPARE(stored.createdAt, invoiceTime);
        QCOMPARE(stored.folio, 42);
        // The key joins ticket id and folio. A ticket invoiced again after a cancellation gets a
        // new folio and with it a different key, while the key of one document stays the same.
        QCOMPARE(stored.idempotencyKey, QStringLiteral("sale-s-open-doc-42"));
        QCOMPARE(stored.uuid, QString());
        QCOMPARE(stored.status, InvoiceStatus::draft);
        QCOMPARE(stored.documentKind, QStringLiteral("nominative"));
        QCOMPARE(stored.issuerRfc, QStringLiteral("EKU9003173C9"));
        QCOMPARE(stored.issuerName, businessName);
        QCOMPARE(stored.issuerZip, std::nullopt);
        QCOMPARE(stored.issuerRegime, QStringLiteral("601"));
        QCOMPARE(stored.receptorRfc, QStringLiteral("GODE561231GR8"));
        QCOMPARE(stored.receptorName, QStringLiteral("José Gómez"));
        QCOMPARE(stored.receptorZip, QStringLiteral("06600"));
        QCOMPARE(stored.receptorRegime, QStringLiteral("612"));
        QCOMPARE(stored.cfdiUse, QStringLiteral("G03"));
        QCOMPARE(stored.email, QStringLiteral("jose@example.com"));
        QCOMPARE(stored.cancelReason, std::nullopt);
        QCOMPARE(stored.cancelledAt, std::nullopt);
        QCOMPARE(stored.substituteUuid, std::nullopt);
        QCOMPARE(stored.stampedAt, std::nullopt);
        QCOMPARE(fixture.setting("last_invoice_no"), std::optional(quarnel::Value(QStringLiteral("42"))));

        const Sale linked = storedSale(fixture, "s-open");
        // The link runs both ways: the document names its ticket through saleId and the ticket
        // names its document through invoiceId. The pending fiscal status is also what takes the
        // ticket off the list of those awaiting a document.
        QCOMPARE(linked.invoiceId, first.id);
        QCOMPARE(linked.fiscalStatus, TicketFiscalStatus::pendingCfdi);
        QCOMPARE(linked.invoiceStatus, SaleInvoiceStatus::requested);
        QCOMPARE(listedSale(store, "s-open").toMap(), linked.toMap());
        QCOMPARE(store.invoiceForSale("s-open")->toMap(), stored.toMap());

        const auto events = fixture.outboxOfType("invoice.created");
        QCOMPARE(events.size(), std::size_t(1));
        // The event id is derived from the document id, and a cancellation uses the prefix
        // invoice-cancel- instead, so the two events of one document have different ids. The
        // payload is the complete stored record, not a list of changes.
        QCOMPARE(events[0].value(u"id"), quarnel::Value("invoice-" + first.id));
        QCOMPARE(events[0].value(u"entityId"), quarnel::Value(first.id));
        QCOMPARE(events[0].value(u"payload"), quarnel::Value(stored.toMap()));

        // Shows the fallbacks: a blank name becomes PUBLICO EN GENERAL, while a blank postal code
        // or e-mail is stored as absent. A missing regime does not stop the document from being
        // created, because that is left to the checks made before stamping.
        const Invoice second = store.invoiceSale("s-two", {.receptorRfc = QStringLiteral("xaxx 010101 000"),
                                                           .receptorName = QStringLiteral("   "),
                                                           .receptorZip = QStringLiteral("  "),
                                                           .receptorRegime = std::nullopt,
                                                           .cfdiUse = QStringLiteral("S01"),
                                                           .email = QStringLiteral(" "),
                                                           .currency = MoneyCurrency::mxn});
        QCOMPARE(second.folio, 43);
        QCOMPARE(second.receptorRfc, QStringLiteral("XAXX010101000"));
        QCOMPARE(second.receptorName, QStringLiteral("PUBLICO EN GENERAL"));
        QCOMPARE(second.receptorZip, std::nullopt);
        QCOMPARE(second.receptorRegime, std::nullopt);
        QCOMPARE(second.email, std::nullopt);
        QCOMPARE(fixture.setting("last_invoice_no"), std::optional(quarnel::Value(QStringLiteral("43"))));
        QCOMPARE(fixture.outboxOfType("invoice.created").size(), std::size_t(2));
    }

    void aCancelledDocumentLetsTheTicketBeInvoicedAgainUnderANewFolio() {
        StoreFixture fixture;
        // The counter says 4 but a document with folio 5 is already stored. The next folio must
        // lie above both, so it is 6 and not 5, which would have repeated a folio in use. The
        // cancelled document still counts for the numbering although it no longer blocks the
        // ticket.
        fixture.putSetting("last_invoice_no", "4");
        putAll(fixture, {ticket("s-open")}, {document("d-5", "s-open", InvoiceStatus::cancelled, 5)});
        TestStore& store = startSignedIn(fixture);

        const Invoice again = store.invoiceSale("s-open", generalPublic());
        QCOMPARE(again.folio, 6);
        QCOMPARE(store.invoiceForSale("s-open")->id, again.id);
        QCOMPARE(refusal([&] { store.invoiceSale("s-open", generalPublic()); }),
                 QStringLiteral("Ese ticket ya tiene documento F6"));
        // Cancelling frees the ticket but not the number: folio 6 stays with the cancelled
        // document, and the third one gets 7.
        store.cancelInvoice(again.id, CfdiCancelReason::errorNoRelation);
        QCOMPARE(store.invoiceSale("s-open", generalPublic()).folio, 7);
    }

    void theTotalIsThePesoTotalOrItsDollarsAtTheTicketsRate_data() {
        QTest::addColumn<MoneyCurrency>("ticketCurrency");
        QTest::addColumn<double>("ticketTotal");
        QTest::addColumn<double>("storedMxnTotal"); // below 0: none, derived from the rate
        QTest::addColumn<double>("ticketRate");
        QTest::addColumn<MoneyCurrency>("documentCurrency");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("totalMxn");
        const auto mxn = MoneyCurrency::mxn;
        const auto usd = MoneyCurrency::usd;
        QTest::newRow("pesos in pesos") << mxn << 1000.0 << 1000.0 << 1.0 << mxn << 1000.0 << 1.0 << 1000.0;
        // A ticket rate of 0 means none was kept, so the business rate of 18 applies, which comes
        // from the settings in force without this test writing one. 1000 / 18 = 55.555..., rounded
        // to 55.56. The peso total stays at 1000 and is not worked out again from the rounded
        // dollars, which would give 1000.08.
        QTest::newRow("pesos in dollars at the business rate")
            << mxn << 1000.0 << 1000.0 << 0.0 << usd << 55.56 << 18.0 << 1000.0;
        QTest::newRow("pesos in dollars at the ticket's rate")
            << mxn << 1000.0 << 1000.0 << 16.0 << usd << 62.5 << 16.0 << 1000.0;
        QTest::newRow("dollars in dollars")
            << usd << 100.0 << 1750.0 << 17.5 << usd << 100.0 << 17.5 << 1750.0;
        // A document in pesos for a dollar ticket takes the stored peso total and still records
        // the ticket's rate of 17.5, not 1.
        QTest::newRow("dollars in pesos")
            << usd << 100.0 << 1750.0 << 17.5 << mxn << 1750.0 << 17.5 << 1750.0;
        // Without a stored peso total it is derived from the rate: 33.33 x 17.25 = 574.9425,
        // rounded to 574.94. Total and peso total must both hold the rounded amount.
        QTest::newRow("dollars in pesos, rounded to cents")
            << usd << 33.33 << -1.0 << 17.25 << mxn << 574.94 << 17.25 << 574.94;
    }

    void theTotalIsThePesoTotalOrItsDollarsAtTheTicketsRate() {
        QFETCH(MoneyCurrency, ticketCurrency);
        QFETCH(double, ticketTotal);
        QFETCH(double, storedMxnTotal);
        QFETCH(double, ticketRate);
        QFETCH(MoneyCurrency, documentCurrency);
        QFETCH(double, total);
        QFETCH(double, rate);
        QFETCH(double, totalMxn);
        StoreFixture fixture;
        Sale sale = ticket("s-open", ticketTotal);
        sale.currency = ticketCurrency;
        sale.exchangeRate = ticketRate;
        // Must come after ticket(), which sets the peso total to the ticket total. For a dollar
        // ticket that would claim 100 pesos for 100 dollars. A negative value in the row stands
        // for no stored peso total.
        sale.totalMxn = storedMxnTotal < 0 ? std::nullopt : std::optional(storedMxnTotal);
        putAll(fixture, {sale});
        TestStore& store = startSignedIn(fixture);

        const Invoice invoice = store.invoiceSale("s-open", generalPublic(documentCurrency));
        QCOMPARE(invoice.currency, documentCurrency);
        // QCOMPARE compares doubles with a very small relative tolerance, so these checks hide
        // noise of binary arithmetic but not a missing rounding to cents.
        QCOMPARE(invoice.total, total);
        QCOMPARE(invoice.exchangeRate, rate);
        QCOMPARE(invoice.totalMxn, totalMxn);
    }

    void onePaymentFormIsPaidInOneGoAnyOtherMixIsDeferred_data() {
        QTest::addColumn<QStringList>("forms"); // "-": a payment without a form
        QTest::addColumn<QString>("paymentForm");
        QTest::addColumn<QString>("paymentMethod");
        // The rule counts the distinct forms among the payments that have one. Exactly one gives
        // that form with PUE, however many payments share it; none or several give 99 with PPD.
        QTest::newRow("cash twice") << QStringList{"01", "01"} << "01"
                                    << "PUE";
        QTest::newRow("cash and card") << QStringList{"01", "04"} << "99"
                                       << "PPD";
        QTest::newRow("payments without forms") << QStringList{"-", ""} << "99"
                                                << "PPD";
        QTest::newRow("no payment") << QStringList{} << "99"
                                    << "PPD";
        // Payments without a form are left out of the count, so they neither add a second form nor
        // turn the document into a deferred one.
        QTest::newRow("one form among payments without") << QStringList{"", "03", "-"} << "03"
                                                         << "PUE";
        // Forms are compared as they are, without trimming, so " 01" and "01" count as two and the
        // document becomes deferred.
        QTest::newRow("forms that differ by a blank") << QStringList{" 01", "01"} << "99"
                                                      << "PPD";
    }

    void onePaymentFormIsPaidInOneGoAnyOtherMixIsDeferred() {
        QFETCH(QStringList, forms);
        QFETCH(QString, paymentForm);
        QFETCH(QString, paymentMethod);
        StoreFixture fixture;
        Sale sale = ticket("s-open");
        // Removes the cash payment that ticket() adds, which would otherwise put form 01 into
        // every row. The amounts of 10 need not match the ticket total, because these rows vary
        // only the forms.
        sale.payments.clear();
        for (const QString& form : forms)
            sale.payments.push_back(
                payment(10, MoneyCurrency::mxn, form == "-" ? std::nullopt : std::optional<QString>(form)));
        putAll(fixture, {sale});
        TestStore& store = startSignedIn(fixture);

        const Invoice invoice = store.invoiceSale("s-open", generalPublic());
        QCOMPARE(invoice.paymentForm, paymentForm);
        QCOMPARE(invoice.paymentMethod, paymentMethod);
    }

    void eachInvoicedLineBecomesAConceptWithItsOwnCodesFirst() {
        StoreFixture fixture;
        Sale sale = ticket("s-open");
        // This article is not in the catalogue, as when it was deleted after the sale. The line
        // has to supply the codes by itself; it has no unit name and no tax rate, so the concept
        // is expected with no name and a rate of 0.
        SaleLine gone = invoicedLine("i-gone", "Pan dulce", 3, 12.5);
        gone.cfdiProductServiceCode = QStringLiteral(" 50181900 ");
        gone.cfdiUnitCode = QStringLiteral("H87");
        gone.cfdiTaxObject = QStringLiteral("01");
        // Sells the same article by weight. Unit code, unit name and rate come from the line,
        // while the product code it does not set is still taken from the catalogue. The line's 8 %
        // must win over the article's 16 %.
        SaleLine byWeight = invoicedLine("i-cafe", "Café a granel", 0.5, 180);
        byWeight.cfdiUnitCode = QStringLiteral("KGM");
        byWeight.cfdiUnitName = QStringLiteral("Kilogramo");
        byWeight.cfdiIvaRate = 0.08;
        sale.lines = {invoicedLine("i-cafe", "Café molido", 2, 45.5), invoicedLine("i-bolsa", "Bolsa", 1, 0),
                      gone, byWeight};
        putAll(fixture, {sale});
        TestStore& store = startSignedIn(fixture);

        const std::vector<FiscalConceptSnapshot> concepts =
            store.invoiceSale("s-open", generalPublic()).concepts;
        // Four lines give three concepts because the packaging line is left out. lineIndex keeps
        // the place on the ticket, counted from 0 with the skipped line included, so the concepts
        // carry 0, 2 and 3 and can be traced back to their lines.
        QCOMPARE(concepts.size(), std::size_t(3));
        const FiscalConceptSnapshot& ground = concepts[0];
        QCOMPARE(ground.lineIndex, 0);
        QCOMPARE(ground.itemId, QStringLiteral("i-cafe"));
        QCOMPARE(ground.claveProdServ, QStringLiteral("50201700"));
        QCOMPARE(ground.claveUnidad, QStringLiteral("H87"));
        QCOMPARE(ground.unidad, QStringLiteral("Pieza"));
        QCOMPARE(ground.description, QStringLiteral("Café molido"));
        QCOMPARE(ground.objetoImp, QStringLiteral("02"));
        // 2 x 45.5 = 91 is the base, 91 x 0.16 = 14.56 the tax, and importe is the two together,
        // 105.56. The tax is added to the line's price and not taken out of it.
        QCOMPARE(ground.base, 91.0);
        QCOMPARE(ground.ivaAmount, 14.56);
        QCOMPARE(ground.importe, 105.56);

        const FiscalConceptSnapshot& deleted = concepts[1];
        QCOMPARE(deleted.lineIndex, 2);
        QCOMPARE(deleted.claveProdServ, QStringLiteral("50181900"));
        QCOMPARE(deleted.unidad, std::nullopt);
        QCOMPARE(deleted.objetoImp, QStringLiteral("01"));
        // The tolerance of QCOMPARE is relative, so against 0.0 it accepts nothing but zero. With
        // no tax, importe is just 3 x 12.5 = 37.5.
        QCOMPARE(deleted.ivaRate, 0.0);
        QCOMPARE(deleted.importe, 37.5);

        const FiscalConceptSnapshot& weighed = concepts[2];
        QCOMPARE(weighed.lineIndex, 3);
        QCOMPARE(weighed.claveProdServ, QStringLiteral("50201700"));
        QCOMPARE(weighed.claveUnidad, QStringLiteral("KGM"));
        QCOMPARE(weighed.unidad, QStringLiteral("Kilogramo"));
        QCOMPARE(weighed.cantidad, 0.5);
        QCOMPARE(weighed.ivaRate, 0.08);
        // 0.5 x 180 = 90 is the base, and 8 % of it is 7.2, which gives 97.2.
        QCOMPARE(weighed.ivaAmount, 7.2);
        QCOMPARE(weighed.importe, 97.2);
    }

    // --- Checks before stamping.

    void theChecksNameTheIssuerThenEachInvoicedLineByItsPlace() {
        StoreFixture fixture;
        putIssuer(fixture, "");
        // Overwrites the postal code that putIssuer has just written, so the order of the two
        // calls matters. Three digits are reported as invalid.
        fixture.putSetting("issuer_zip", "066");
        Sale sale = ticket("s-open");
        SaleLine gone = invoicedLine("i-gone", "Pan dulce", 1, 10);
        // Each field of this line breaks its own rule: the product code has seven digits, the unit
        // is not in the catalogue, and the tax object is blank. The blank one is reported as
        // missing, not as invalid.
        gone.cfdiProductServiceCode = QStringLiteral("5018190");
        gone.cfdiUnitCode = QStringLiteral("PZA");
        gone.cfdiTaxObject = QStringLiteral(" ");
        SaleLine oddTax = invoicedLine("i-cafe", "Café molido", 1, 45.5);
        // A tax object that is present but unknown gets a different code from a missing one. It
        // stands on the line, so it hides the article's valid 02.
        oddTax.cfdiTaxObject = QStringLiteral("07");
        sale.lines = {invoicedLine("i-cafe", "Café molido", 2, 45.5), invoicedLine("i-bolsa", "Bolsa", 1, 0),
                      gone, oddTax};
        putAll(fixture, {sale});
        TestStore& store = startSignedIn(fixture);

        // The parameters come in another order than the members of FiscalIssue, which are code,
        // message, itemId and field. All are strings, so the compiler would not notice two of them
        // swapped.
        const auto lineIssue = [](const QString& itemId, const QString& code, const QString& field,
                                  const QString& message) {
            return FiscalIssue{code, message, itemId, field};
        };
        // The order is part of what is tested: issuer findings first, then the lines in ticket
        // order, and the missing stamping service last. Within a line the product code precedes
        // the unit and the tax object. Line numbers start at 1 and count the skipped packaging
        // line, so the third line is reported as 3.
        const QList<FiscalIssue> expected{
            {"fiscal.zip_invalid", "CP de expedición debe ser exactamente 5 dígitos", std::nullopt,
             std::nullopt},
            {"fiscal.issuer.series_required", "Serie fiscal es obligatoria", std::nullopt, std::nullopt},
            lineIssue("i-gone", "fiscal.concept.clave_prod_serv", "cfdiProductServiceCode",
                      "Línea 3 (Pan dulce): falta ClaveProdServ de 8 dígitos"),
            lineIssue("i-gone", "fiscal.unit_invalid", "cfdiUnitCode",
                      "Línea 3 (Pan dulce): ClaveUnidad no está en el catálogo CFDI 4.0"),
            lineIssue("i-gone", "fiscal.tax_object_required", "cfdiTaxObject",
                      "Línea 3 (Pan dulce): Objeto de impuesto es obligatorio; no se asume 01"),
            lineIssue("i-cafe", "fiscal.tax_object_invalid", "cfdiTaxObject",
                      "Línea 4 (Café molido): Objeto de impuesto inválido"),
            {"fiscal.pac_not_configured", "Facturación electrónica no configurada", std::nullopt,
             std::nullopt},
        };
        QCOMPARE(store.cfdiIssuesForSale(sale), expected);
    }

    void anArticleWithoutCodesIsCheckedWithBlanks() {
        StoreFixture fixture;
        putIssuer(fixture);
        Sale sale = ticket("s-open");
        // Neither the line nor the catalogue has codes for this article. The blanks are reported
        // as findings, and no default is assumed for the unit or the tax object. The issuer is
        // complete, so no finding about it comes in between.
        sale.lines = {invoicedLine("i-gone", "Pan dulce", 1, 10)};
        putAll(fixture, {sale});
        TestStore& store = startSignedIn(fixture);

        QStringList codes;
        for (const FiscalIssue& issue : store.cfdiIssuesForSale(sale))
            codes.append(issue.code);
        QCOMPARE(codes, (QStringList{"fiscal.concept.clave_prod_serv", "fiscal.unit_invalid",
                                     "fiscal.tax_object_required", "fiscal.pac_not_configured"}));
    }

    // --- Stamping.

    void stampingNeedsTheDocumentAndItsTicket() {
        StoreFixture fixture;
        // The document names a ticket that was not stored, which invoiceSale would refuse. It has
        // to be put directly to reach the second lookup in stampCfdi.
        putAll(fixture, {}, {document("d-orphan", "s-gone", InvoiceStatus::draft, 1)});
        TestStore& store = startSignedIn(fixture);
        QCOMPARE(refusal([&] { store.stampCfdi("d-none"); }), QStringLiteral("No encuentro ese documento"));
        QCOMPARE(refusal([&] { store.stampCfdi("d-orphan"); }), QStringLiteral("Ticket no encontrado"));
        // A missing ticket is not a finding about the document, so its status stays draft, unlike
        // the failed validation in the next test.
        QCOMPARE(storedInvoice(fixture, "d-orphan").status, InvoiceStatus::draft);
    }

    void stampingWithFindingsFailsTheDocumentWithEveryFinding() {
        StoreFixture fixture;
        putIssuer(fixture, "");
        putAll(fixture, {ticket("s-open")});
        TestStore& store = startSignedIn(fixture);
        InvoiceRequest request = generalPublic();
        // invoiceSale takes this incomplete request, since it judges the RFC but not the rest of
        // the receptor's data. The three changes give three findings when stamping, and the empty
        // series adds the fourth.
        request.receptorZip.clear();
        request.receptorRegime.reset();
        request.cfdiUse = QStringLiteral("G03");
        const Invoice draft = store.invoiceSale("s-open", request);
        // Creating the document queued its own event. It is cleared so that the later count of 0
        // speaks for stamping alone.
        fixture.clearOutbox();
        QSignalSpy changed(&store, &VeltoStore::changed);

        // Issuer findings come before those of the receptor, joined by line breaks. The missing
        // stamping service is not named here although cfdiIssuesForSale lists it; it gets its own
        // message once no other finding is left.
        QCOMPARE(refusal([&] { store.stampCfdi(draft.id); }),
                 QStringLiteral("Serie fiscal es obligatoria\n"
                                "CP fiscal del receptor debe ser exactamente 5 dígitos\n"
                                "RFC genérico exige régimen 616\n"
                                "RFC genérico sólo admite UsoCFDI S01"));
        // The operation throws, and yet the failed status is stored. The write has to be committed
        // before the refusal is raised, because an exception thrown inside the transaction would
        // undo it.
        QCOMPARE(storedInvoice(fixture, draft.id).status, InvoiceStatus::validationFailed);
        QCOMPARE(store.invoiceById(draft.id)->status, InvoiceStatus::validationFailed);
        const Sale failed = storedSale(fixture, "s-open");
        QCOMPARE(failed.invoiceStatus, SaleInvoiceStatus::failed);
        // Failure is recorded in the invoice status alone. The fiscal status stays pending, which
        // keeps the ticket off the awaiting list and so from being offered for a second document.
        QCOMPARE(failed.fiscalStatus, TicketFiscalStatus::pendingCfdi);
        QCOMPARE(listedSale(store, "s-open").toMap(), failed.toMap());
        QVERIFY(changed.count() >= 1);
        QCOMPARE(storedCount(fixture, "outbox"), 0);
        // It stays on the documents list, and its ticket off the list still to be invoiced.
        QCOMPARE(idsOf(store.issuedInvoices()), QStringList{draft.id});
        QVERIFY(store.salesAwaitingInvoice().empty());

        // Once the findings are fixed only the missing stamping service is left; the status stays.
        store.setFiscalSeries("a");
        // Edits the stored record behind the store's back. It starts from the stored copy, so the
        // status of failed validation and the concepts are kept and only the receptor's data
        // change.
        fixture.put("invoices", draft.id, [&] {
            Invoice fixed = storedInvoice(fixture, draft.id);
            fixed.receptorZip = QStringLiteral("22000");
            fixed.receptorRegime = QStringLiteral("616");
            fixed.cfdiUse = QStringLiteral("S01");
            return fixed.toMap();
        }());
        // Without the reload the store would go on with the receptor data it had loaded before.
        store.reload();
        QCOMPARE(refusal([&] { store.stampCfdi(draft.id); }),
                 QStringLiteral("Facturación electrónica no configurada. La solicitud quedó pendiente; la "
                                "venta no se pierde."));
        QCOMPARE(storedInvoice(fixture, draft.id).status, InvoiceStatus::validationFailed);
        // The ticket goes back from failed to requested although its document still says
        // validationFailed. The two statuses are kept apart, so do not derive one from the other.
        QCOMPARE(storedSale(fixture, "s-open").invoiceStatus, SaleInvoiceStatus::requested);
    }

    void stampingACorrectDraftLeavesTheRequestPending() {
        StoreFixture fixture;
        putIssuer(fixture);
        putAll(fixture, {ticket("s-open")});
        TestStore& store = startSignedIn(fixture);
        const Invoice draft = store.invoiceSale("s-open", generalPublic());
        QSignalSpy changed(&store, &VeltoStore::changed);

        QCOMPARE(refusal([&] { store.stampCfdi(draft.id); }),
                 QStringLiteral("Facturación electrónica no configurada. La solicitud quedó pendiente; la "
                                "venta no se pierde."));
        // A complete draft stays exactly as it was created. The refusal here means that the
        // request waits, not that the document failed, so neither its status nor another field may
        // change.
        QCOMPARE(storedInvoice(fixture, draft.id).toMap(), draft.toMap());
        const Sale pending = storedSale(fixture, "s-open");
        QCOMPARE(pending.invoiceStatus, SaleInvoiceStatus::requested);
        QCOMPARE(pending.fiscalStatus, TicketFiscalStatus::pendingCfdi);
        QCOMPARE(pending.invoiceId, draft.id);
        QCOMPARE(changed.count(), 1);
    }

    void aStampedDocumentMarksItsTicketStamped() {
        StoreFixture fixture;
        Sale sale = ticket("s-open");
        // The ticket lags behind its document, as after an interrupted stamping: the document is
        // stamped while the ticket still says submitting. Calling stampCfdi again has to bring the
        // ticket up to date.
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        sale.invoiceStatus = SaleInvoiceStatus::submitting;
        Invoice stamped = document("d-1", "s-open", InvoiceStatus::stamped, 1);
        stamped.uuid = QStringLiteral("6F1E0C2A-5B44-4E1B-9C57-3E2A1D0B9F11");
        putAll(fixture, {sale}, {stamped});
        TestStore& store = startSignedIn(fixture);
        QSignalSpy changed(&store, &VeltoStore::changed);

        // No issuer data were set up, so running the checks would give findings. That the document
        // comes back unchanged shows that a stamped one is returned before any check.
        QCOMPARE(store.stampCfdi("d-1").toMap(), stamped.toMap());
        const Sale marked = storedSale(fixture, "s-open");
        QCOMPARE(marked.invoiceStatus, SaleInvoiceStatus::stamped);
        QCOMPARE(marked.fiscalStatus, TicketFiscalStatus::stamped);
        QCOMPARE(listedSale(store, "s-open").fiscalStatus, TicketFiscalStatus::stamped);
        // This path changes the ticket's record and its listed copy without emitting the signal,
        // unlike stamping a draft, so a caller cannot count on it to learn of the change.
        QCOMPARE(changed.count(), 0);
    }

    // --- Cancelling.

    void cancellingIsRefusedWithoutWriting_data() {
        QTest::addColumn<int>("role"); // -1: nobody signed in
        QTest::addColumn<QString>("invoiceId");
        QTest::addColumn<CfdiCancelReason>("reason");
        QTest::addColumn<QString>("substitute"); // null: none given
        QTest::addColumn<QString>("error");
        const int admin = int(UserRole::admin);
        const auto withRelation = CfdiCancelReason::errorWithRelation;
        // A null string stands for no substitute given, while the row with two blanks stands for
        // one given without content. Both are refused for motive 01 on a stamped document.
        const QString none;
        const QString motive01 = QStringLiteral("Motivo 01 requiere UUID sustituto y relación CFDI tipo 04");
        const QString noService = QStringLiteral("Facturación electrónica no configurada");
        // An administrator could cancel this same draft with motive 01 and no substitute, as the
        // next test shows. The role alone is therefore the reason for the refusal in this row and
        // the following one.
        QTest::newRow("cashier") << int(UserRole::cashier) << "d-draft" << withRelation << none
                                 << "Solo el admin cancela un documento";
        QTest::newRow("nobody signed in")
            << -1 << "d-draft" << withRelation << none << "Solo el admin cancela un documento";
        QTest::newRow("unknown document")
            << admin << "d-none" << withRelation << none << "No encuentro ese documento";
        QTest::newRow("cancelled already") << admin << "d-cancelled" << CfdiCancelReason::notCarriedOut
                                           << none << "Ese documento ya está cancelado";
        QTest::newRow("stamped, motive 01 without substitute")
            << admin << "d-stamped" << withRelation << none << motive01;
        QTest::newRow("stamped, motive 01 with a blank substitute")
            << admin << "d-stamped" << withRelation << "  " << motive01;
        // With a proper substitute the motive is accepted and the operation gets as far as the
        // missing service. A document with a UUID in this state cannot be cancelled just locally,
        // so it is refused and left as it was.
        QTest::newRow("stamped, motive 01 with a substitute")
            << admin << "d-stamped" << withRelation << "0B7C2E11-3F2A-4D6B-8E1F-5A9C3D2E1F00" << noService;
        QTest::newRow("stamped, motive 03")
            << admin << "d-stamped" << CfdiCancelReason::notCarriedOut << none << noService;
        // A submitted document with a UUID is treated like a stamped one. The test of accepted
        // cancellations has the opposite cases: a failed document with a UUID, and a stamped one
        // whose UUID is blank. It takes both the status and a UUID to need the service.
        QTest::newRow("submitted with a UUID")
            << admin << "d-sent" << CfdiCancelReason::errorNoRelation << none << noService;
    }

    void cancellingIsRefusedWithoutWriting() {
        QFETCH(int, role);
        QFETCH(QString, invoiceId);
        QFETCH(CfdiCancelReason, reason);
        QFETCH(QString, substitute);
        QFETCH(QString, error);
        StoreFixture fixture;
        Invoice stamped = document("d-stamped", "s-open", InvoiceStatus::stamped, 3);
        stamped.uuid = QStringLiteral("6F1E0C2A-5B44-4E1B-9C57-3E2A1D0B9F11");
        Invoice sent = document("d-sent", "s-open", InvoiceStatus::submitting, 4);
        sent.uuid = stamped.uuid;
        Sale sale = ticket("s-open");
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        sale.invoiceId = QStringLiteral("d-draft");
        const std::vector<Invoice> documents{document("d-draft", "s-open", InvoiceStatus::draft, 1),
                                             document("d-cancelled", "s-open", InvoiceStatus::cancelled, 2),
                                             stamped, sent};
        putAll(fixture, {sale}, documents);
        TestStore& store = fixture.start();
        if (role >= 0)
            store.signIn(UserRole(role));
        // startSignedIn cannot be used because one row has no user, so the outbox is cleared here,
        // again after the sign-in.
        fixture.clearOutbox();

        // Tests for null and not for empty, so that the blank substitute still reaches the
        // operation as a given value.
        const auto given = substitute.isNull() ? std::nullopt : std::optional(substitute);
        QCOMPARE(refusal([&] { store.cancelInvoice(invoiceId, reason, given); }), error);
        // All four documents are compared, not just the one named in the row, so a cancellation
        // that hit another document of the same ticket would be noticed too.
        for (const Invoice& invoice : documents)
            QCOMPARE(storedInvoice(fixture, invoice.id).toMap(), invoice.toMap());
        QCOMPARE(storedSale(fixture, "s-open").toMap(), sale.toMap());
        QCOMPARE(storedCount(fixture, "outbox"), 0);
    }

    void cancellingFreesTheTicketAndQueuesTheCancellation_data() {
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<CfdiCancelReason>("reason");
        QTest::addColumn<QString>("substitute");
        // The demand for a substitute with motive 01 does not apply to a draft, because there is
        // no stamped document to replace.
        QTest::newRow("draft, motive 01 without substitute")
            << InvoiceStatus::draft << "" << CfdiCancelReason::errorWithRelation << QString();
        QTest::newRow("failed validation with a UUID, motive 03 with substitute")
            << InvoiceStatus::validationFailed << "6F1E0C2A-5B44-4E1B-9C57-3E2A1D0B9F11"
            << CfdiCancelReason::notCarriedOut << "0B7C2E11-3F2A-4D6B-8E1F-5A9C3D2E1F00";
        QTest::newRow("stamped with a blank UUID")
            << InvoiceStatus::stamped << "  " << CfdiCancelReason::relatedGlobal << QString();
    }

    void cancellingFreesTheTicketAndQueuesTheCancellation() {
        QFETCH(InvoiceStatus, status);
        QFETCH(QString, uuid);
        QFETCH(CfdiCancelReason, reason);
        QFETCH(QString, substitute);
        StoreFixture fixture;
        Invoice invoice = document("d-1", "s-open", status, 1);
        invoice.uuid = uuid;
        Sale sale = ticket("s-open");
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        sale.invoiceStatus = SaleInvoiceStatus::failed;
        sale.invoiceId = invoice.id;
        putAll(fixture, {sale}, {invoice});
        TestStore& store = startSignedIn(fixture);
        // Ten minutes after createdAt, so that cancelledAt cannot match by taking the document's
        // own creation time.
        const DateTime cancelTime = invoiceTime.addSeconds(600);
        const ScopedNow fixed(cancelTime);

        const Invoice cancelled = store.cancelInvoice(
            "d-1", reason, substitute.isNull() ? std::nullopt : std::optional(substitute));

        const Invoice stored = storedInvoice(fixture, "d-1");
        QCOMPARE(cancelled.toMap(), stored.toMap());
        QCOMPARE(stored.status, InvoiceStatus::cancelled);
        QCOMPARE(stored.cancelReason, reason);
        QCOMPARE(stored.cancelledAt, cancelTime);
        QCOMPARE(stored.cancelledByName, QStringLiteral("Usuario"));
        // Holds for the row that passes a substitute as well: with motive 03 the value is dropped
        // and not stored.
        QCOMPARE(stored.substituteUuid, std::nullopt);
        QCOMPARE(stored.folio, 1);

        const Sale freed = storedSale(fixture, "s-open");
        // All three marks go back to those of a ticket not yet invoiced. The fiscal status is what
        // puts it on the awaiting list again, and clearing invoiceId keeps it from pointing to a
        // cancelled document.
        QCOMPARE(freed.fiscalStatus, TicketFiscalStatus::none);
        QCOMPARE(freed.invoiceStatus, SaleInvoiceStatus::notRequested);
        QCOMPARE(freed.invoiceId, std::nullopt);
        QCOMPARE(idsOf(store.salesAwaitingInvoice()), QStringList{"s-open"});
        QCOMPARE(idsOf(store.cancelledInvoices()), QStringList{"d-1"});
        QVERIFY(store.issuedInvoices().empty());

        const auto events = fixture.outboxOfType("invoice.cancelled");
        QCOMPARE(events.size(), std::size_t(1));
        QCOMPARE(events[0].value(u"id"), quarnel::Value(QStringLiteral("invoice-cancel-d-1")));
        QCOMPARE(events[0].value(u"entityId"), quarnel::Value(QStringLiteral("d-1")));
        QCOMPARE(events[0].value(u"payload"), quarnel::Value(stored.toMap()));
    }

    void aStampedTicketKeepsItsMarksWhenItsDocumentIsCancelled() {
        StoreFixture fixture;
        Sale sale = ticket("s-open");
        // The ticket counts as stamped while the document being cancelled is only a draft.
        // Cancelling resets a pending ticket but must not take the stamped mark away, so the whole
        // ticket, its invoiceId included, has to stay the same.
        sale.fiscalStatus = TicketFiscalStatus::stamped;
        sale.invoiceStatus = SaleInvoiceStatus::stamped;
        sale.invoiceId = QStringLiteral("d-1");
        putAll(fixture, {sale}, {document("d-1", "s-open", InvoiceStatus::draft, 1)});
        TestStore& store = startSignedIn(fixture);

        store.cancelInvoice("d-1", CfdiCancelReason::notCarriedOut);
        QCOMPARE(storedInvoice(fixture, "d-1").status, InvoiceStatus::cancelled);
        QCOMPARE(storedSale(fixture, "s-open").toMap(), sale.toMap());
    }

    void aCancellationInsideAFailedChangeLeavesNothing() {
        StoreFixture fixture;
        Sale sale = ticket("s-open");
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        sale.invoiceId = QStringLiteral("d-1");
        const Invoice draft = document("d-1", "s-open", InvoiceStatus::draft, 1);
        putAll(fixture, {sale}, {draft});
        TestStore& store = startSignedIn(fixture);

        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error, fixture.data.db->transaction([&](quarnel::Transaction& txn) {
                // cancelInvoiceIn works inside the caller's transaction and leaves the commit to
                // it. The exception then rolls back the document, the ticket and the queued event
                // together; a write made outside txn would survive and fail the checks below.
                store.cancelInvoiceIn(txn, draft, CfdiCancelReason::notCarriedOut, std::nullopt);
                throw std::runtime_error("the change fails after the cancellation");
            }));
        QCOMPARE(storedInvoice(fixture, "d-1").toMap(), draft.toMap());
        QCOMPARE(storedSale(fixture, "s-open").toMap(), sale.toMap());
        QCOMPARE(storedCount(fixture, "outbox"), 0);
    }

    void aCancellationInsideAChangeKeepsWhatTheChangeStagedOnTheTicket() {
        StoreFixture fixture;
        Sale sale = ticket("s-open");
        sale.fiscalStatus = TicketFiscalStatus::pendingCfdi;
        sale.invoiceStatus = SaleInvoiceStatus::requested;
        sale.invoiceId = QStringLiteral("d-1");
        const Invoice draft = document("d-1", "s-open", InvoiceStatus::draft, 1);
        putAll(fixture, {sale}, {draft});
        TestStore& store = startSignedIn(fixture);

        const Invoice cancelled = fixture.data.db->transaction([&](quarnel::Transaction& txn) {
            Sale voided = sale;
            voided.voided = true;
            // The ticket is staged as voided before the cancellation runs, but the store's list
            // still holds it as not voided. cancelInvoiceIn must read the ticket through txn; if
            // it started from the listed copy, it would write voided back to false.
            fixture.storeRef("sales").record(voided.id).put(txn, voided.toMap());
            return store.cancelInvoiceIn(txn, draft, CfdiCancelReason::notCarriedOut, std::nullopt);
        });
        QCOMPARE(cancelled.status, InvoiceStatus::cancelled);
        QCOMPARE(storedInvoice(fixture, "d-1").toMap(), cancelled.toMap());
        const Sale stored = storedSale(fixture, "s-open");
        // Both changes have to be in the one stored ticket: voided from the caller and the cleared
        // fiscal marks from the cancellation.
        QVERIFY(stored.voided);
        QCOMPARE(stored.fiscalStatus, TicketFiscalStatus::none);
        QCOMPARE(stored.invoiceId, std::nullopt);
        QCOMPARE(fixture.outboxOfType("invoice.cancelled").size(), std::size_t(1));
    }

    void theInTransactionCancellationRefusesAsTheOperationDoes() {
        StoreFixture fixture;
        const Invoice cancelled = document("d-1", "s-open", InvoiceStatus::cancelled, 1);
        putAll(fixture, {ticket("s-open")}, {cancelled});
        TestStore& store = startSignedIn(fixture, UserRole::cashier);
        const auto cancelIn = [&](const Invoice& invoice) {
            fixture.data.db->transaction([&](quarnel::Transaction& txn) {
                store.cancelInvoiceIn(txn, invoice, CfdiCancelReason::notCarriedOut, std::nullopt);
            });
        };
        // Document d-2 was not stored, yet the answer is about the role, so the role is checked
        // before the document is looked at. A second sign-in then replaces the cashier with an
        // administrator, and the next refusal comes from the document's status.
        QCOMPARE(refusal([&] { cancelIn(document("d-2", "s-open", InvoiceStatus::draft, 2)); }),
                 QStringLiteral("Solo el admin cancela un documento"));
        store.signIn(UserRole::admin);
        QCOMPARE(refusal([&] { cancelIn(cancelled); }), QStringLiteral("Ese documento ya está cancelado"));
    }

    // --- Lists.

    void theDocumentListsSplitByStatusInListOrder() {
        StoreFixture fixture;
        std::vector<Invoice> documents;
        int minute = 0;
        // Makes one document for each known status, named after it and one minute newer than the
        // one before. The expected lists therefore run against the order of the table. A status
        // added to invoiceStatusNames breaks this test until someone decides which list it belongs
        // to.
        for (const auto& entry : invoiceStatusNames.values()) {
            ++minute;
            documents.push_back(document(QString::fromLatin1(entry.name), "s-open", entry.value, minute,
                                         invoiceTime.addSeconds(60 * minute)));
        }
        putAll(fixture, {ticket("s-open")}, documents);
        TestStore& store = fixture.start();

        // cancelRequested still counts as issued, while cancelRejected appears with the cancelled
        // ones. The split follows these lists and not the wording of the names.
        QCOMPARE(idsOf(store.issuedInvoices()), (QStringList{"cancelRequested", "rejected", "stamped",
                                                             "submitting", "validationFailed", "draft"}));
        QCOMPARE(idsOf(store.cancelledInvoices()), (QStringList{"cancelRejected", "cancelled"}));
    }

    void onlyPlainTicketsWithoutAFiscalStatusAwaitADocument() {
        StoreFixture fixture;
        std::vector<Sale> sales;
        const auto add = [&](const QString& id, const std::function<void(Sale&)>& change) {
            // The number of tickets added so far gives the minute, so they are one minute apart in
            // the order of the calls: the first at 10:00, the last at 10:06. The size has to be
            // read before this ticket is appended.
            Sale sale = ticket(id, 91, saleTime.addSeconds(60 * qint64(sales.size())));
            change(sale);
            sales.push_back(sale);
        };
        add("older", [](Sale&) {});
        add("voided", [](Sale& sale) { sale.voided = true; });
        add("return", [](Sale& sale) { sale.isReturn = true; });
        add("requested", [](Sale& sale) { sale.fiscalStatus = TicketFiscalStatus::pendingCfdi; });
        add("stamped", [](Sale& sale) { sale.fiscalStatus = TicketFiscalStatus::stamped; });
        // A cancelled fiscal status also keeps a ticket off the list. Cancelling a document
        // through the store sets the status back to none instead, which is why such a ticket does
        // return.
        add("cancelled", [](Sale& sale) { sale.fiscalStatus = TicketFiscalStatus::cancelled; });
        add("newer", [](Sale&) {});
        putAll(fixture, sales);
        TestStore& store = fixture.start();
        QCOMPARE(idsOf(store.salesAwaitingInvoice()), (QStringList{"newer", "older"}));
    }

    // --- Questions of the invoicing screens.

    void theSuggestedCurrencyFollowsTheHeavierPayments_data() {
        QTest::addColumn<double>("ticketRate");
        QTest::addColumn<double>("dollars");
        QTest::addColumn<double>("pesos");
        QTest::addColumn<MoneyCurrency>("expected");
        QTest::newRow("pesos only") << 1.0 << 0.0 << 500.0 << MoneyCurrency::mxn;
        // Dollars are weighed in pesos: 60 x 17 = 1020 is more than 1000, so dollars win. In the
        // next row 50 x 20 = 1000 is a tie, and a tie goes to pesos.
        QTest::newRow("dollars weigh more") << 17.0 << 60.0 << 1000.0 << MoneyCurrency::usd;
        QTest::newRow("equal weight") << 20.0 << 50.0 << 1000.0 << MoneyCurrency::mxn;
        // The same 56 dollars decide differently by rate. Without a ticket rate the business rate
        // of 18 gives 1008, more than 1000 pesos; at the ticket's 17 they are worth 952, which is
        // less.
        QTest::newRow("no ticket rate: the business rate") << 0.0 << 56.0 << 1000.0 << MoneyCurrency::usd;
        QTest::newRow("the ticket's rate") << 17.0 << 56.0 << 1000.0 << MoneyCurrency::mxn;
    }

    void theSuggestedCurrencyFollowsTheHeavierPayments() {
        QFETCH(double, ticketRate);
        QFETCH(double, dollars);
        QFETCH(double, pesos);
        QFETCH(MoneyCurrency, expected);
        StoreFixture fixture;
        TestStore& store = fixture.start();
        // The ticket is passed in directly and not stored, and nobody is signed in, so the
        // question needs neither a record nor a user.
        Sale sale = ticket("s-open");
        sale.exchangeRate = ticketRate;
        sale.payments = {payment(pesos, MoneyCurrency::mxn, QStringLiteral("01")),
                         payment(dollars, MoneyCurrency::usd, QStringLiteral("01"))};
        QCOMPARE(store.suggestedInvoiceCurrency(sale), expected);
    }

    void aCustomersFiscalDataAreCompleteWhenTheReceptorChecksPass() {
        StoreFixture fixture;
        TestStore& store = fixture.start();
        Customer customer;
        // The leading blank and the small letters must not make the data incomplete, because an
        // RFC is tidied in the same way before a document is created.
        customer.rfc = QStringLiteral(" gode561231gr8");
        customer.legalName = QStringLiteral("José Gómez");
        customer.fiscalZip = QStringLiteral("06600");
        customer.taxRegime = QStringLiteral("612");
        customer.cfdiUse = QStringLiteral("G03");
        QVERIFY(store.customerHasCompleteFiscal(&customer));
        customer.fiscalZip.reset();
        QVERIFY(!store.customerHasCompleteFiscal(&customer));
        // A null pointer is a permitted argument, for a ticket without a customer, and is answered
        // with no.
        QVERIFY(!store.customerHasCompleteFiscal(nullptr));
        const Customer blank;
        QVERIFY(!store.customerHasCompleteFiscal(&blank));
    }

    void theTicketsRequestStatusMovesItsFiscalStatusOnlyForward_data() {
        QTest::addColumn<TicketFiscalStatus>("before");
        QTest::addColumn<SaleInvoiceStatus>("status");
        QTest::addColumn<TicketFiscalStatus>("after");
        const auto none = TicketFiscalStatus::none;
        const auto pending = TicketFiscalStatus::pendingCfdi;
        const auto stamped = TicketFiscalStatus::stamped;
        // A step towards stamping lifts the fiscal status from none to pending, and stamped lifts
        // it to stamped. A stamped ticket does not fall back to pending, and notRequested and
        // failed leave the fiscal status alone.
        QTest::newRow("requested") << none << SaleInvoiceStatus::requested << pending;
        QTest::newRow("validating") << none << SaleInvoiceStatus::validating << pending;
        QTest::newRow("submitting a stamped ticket") << stamped << SaleInvoiceStatus::submitting << stamped;
        QTest::newRow("stamped") << pending << SaleInvoiceStatus::stamped << stamped;
        QTest::newRow("not requested") << pending << SaleInvoiceStatus::notRequested << pending;
        QTest::newRow("failed") << none << SaleInvoiceStatus::failed << none;
    }

    void theTicketsRequestStatusMovesItsFiscalStatusOnlyForward() {
        QFETCH(TicketFiscalStatus, before);
        QFETCH(SaleInvoiceStatus, status);
        QFETCH(TicketFiscalStatus, after);
        StoreFixture fixture;
        Sale sale = ticket("s-open");
        sale.fiscalStatus = before;
        putAll(fixture, {sale});
        TestStore& store = startSignedIn(fixture, UserRole::cashier);
        QSignalSpy changed(&store, &VeltoStore::changed);

        store.updateSaleInvoiceStatus("s-open", status);
        const Sale stored = storedSale(fixture, "s-open");
        QCOMPARE(stored.invoiceStatus, status);
        QCOMPARE(stored.fiscalStatus, after);
        QCOMPARE(listedSale(store, "s-open").toMap(), stored.toMap());
        QCOMPARE(changed.count(), 1);

        // An unknown ticket is passed over quietly: no exception, no signal and no new record
        // under that id.
        store.updateSaleInvoiceStatus("s-none", status);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!fixture.get("sales", "s-none"));
    }

    // --- The business's fiscal data.

    void onlyAnAdministratorSetsTheIssuerAndTheSeries() {
        StoreFixture fixture;
        TestStore& store = startSignedIn(fixture, UserRole::cashier);
        QCOMPARE(refusal([&] { store.setIssuer("Lupita SA", "601", "EKU9003173C9", "06600"); }),
                 QStringLiteral("Solo el admin captura los datos fiscales del negocio"));
        QCOMPARE(refusal([&] { store.setFiscalSeries("A"); }),
                 QStringLiteral("Solo el administrador configura facturación"));
        QCOMPARE(fixture.setting("issuer_rfc"), std::nullopt);
        QCOMPARE(fixture.setting("fiscal_series"), std::nullopt);
        // Nothing is stored, so 612 is the default regime and shows that the refused 601 did not
        // reach the settings in memory either.
        QCOMPARE(store.settings().issuerRegime, QStringLiteral("612"));
    }

    void theIssuerAndTheSeriesAreKeptTidy() {
        StoreFixture fixture;
        fixture.putSetting("business_name", businessName);
        TestStore& store = startSignedIn(fixture);
        QSignalSpy changed(&store, &VeltoStore::changed);

        // The arguments are name, regime, RFC and postal code, all strings and easily swapped. A
        // blank name falls back to the business name and a blank regime leaves 612. The RFC is
        // trimmed and put in capitals but keeps its inner blank, unlike a receptor's RFC, where
        // inner blanks are removed.
        store.setIssuer("   ", " ", " eku9003173 c9 ", " 06600 ");
        store.setFiscalSeries(" tijuana ");

        const StoreSettings& profile = store.settings();
        QCOMPARE(profile.issuerRfc, QStringLiteral("EKU9003173 C9"));
        QCOMPARE(profile.issuerName, businessName);
        QCOMPARE(profile.issuerZip, QStringLiteral("06600"));
        QCOMPARE(profile.issuerRegime, QStringLiteral("612"));
        QCOMPARE(profile.fiscalSeries, QStringLiteral("TIJUANA"));
        QCOMPARE(fixture.setting("issuer_rfc"),
                 std::optional(quarnel::Value(QStringLiteral("EKU9003173 C9"))));
        QCOMPARE(fixture.setting("issuer_name"), std::optional(quarnel::Value(businessName)));
        QCOMPARE(fixture.setting("issuer_zip"), std::optional(quarnel::Value(QStringLiteral("06600"))));
        QCOMPARE(fixture.setting("issuer_regime"), std::optional(quarnel::Value(QStringLiteral("612"))));
        QCOMPARE(fixture.setting("fiscal_series"), std::optional(quarnel::Value(QStringLiteral("TIJUANA"))));
        // One signal per call, although setIssuer writes four settings.
        QCOMPARE(changed.count(), 2);

        store.setIssuer(" Lupita SA de CV ", " 601 ", "EKU9003173C9", "06600");
        QCOMPARE(store.settings().issuerName, QStringLiteral("Lupita SA de CV"));
        QCOMPARE(store.settings().issuerRegime, QStringLiteral("601"));
    }

    void theReadinessListSaysWhatBlocksInvoicing() {
        StoreFixture fixture;
        // Of the six articles, two count as lacking a code: one has none and one has only blanks.
        // Coffee has its code, the bag is packaging, one article belongs to another kind of
        // business and one is inactive, so these four must not raise the number.
        CatalogItem otherKind = invoicedArticle("i-corte", "Corte", std::nullopt);
        otherKind.giro = BusinessKind::salon;
        CatalogItem inactive = invoicedArticle("i-viejo", "Viejo", std::nullopt);
        inactive.active = false;
        putAll(fixture, {}, {},
               {invoicedArticle("i-sal", "Sal", std::nullopt),
                invoicedArticle("i-azucar", "Azúcar", QStringLiteral("  ")), coffee(), bag(), otherKind,
                inactive});
        TestStore& store = startSignedIn(fixture);

        QCOMPARE(
            store.fiscalReadinessIssues(),
            (QStringList{"RFC del emisor es obligatorio", "CP de expedición debe ser exactamente 5 dígitos",
                         "Serie fiscal es obligatoria", "2 artículos vendibles sin ClaveProdServ",
                         "Facturación electrónica no configurada"}));

        store.setIssuer("Lupita SA", "601", "EKU9003173C9", "06600");
        store.setFiscalSeries("A");
        // Saving refuses such a method; one can still arrive stored, as from an older device.
        std::vector<PaymentMethodDefinition> methods = PaymentMethodDefinition::defaults();
        // Activates every default method. The first list had no complaint about methods, so the
        // one it now contains comes from a method that was inactive by default and has no SAT
        // code.
        for (PaymentMethodDefinition& method : methods)
            method.active = true;
        // The setting's key contains the business id, which is read from the running store, so
        // this record can only be written after start. The reload below then makes the store take
        // it up.
        fixture.put("settings", paymentMethodsSettingKey(store.settings().businessId),
                    paymentMethodsToSetting(methods));
        store.reload();
        // The three issuer findings are gone after setIssuer and setFiscalSeries. The payment
        // method finding comes before the articles, and the missing service stays last.
        QCOMPARE(store.fiscalReadinessIssues(),
                 (QStringList{"clave SAT en métodos de pago", "2 artículos vendibles sin ClaveProdServ",
                              "Facturación electrónica no configurada"}));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included here,
// after the class. Without that include the meta-object code would be missing and the program
// would not link.
VELTO_TEST(InvoicesTest)
#include "tst_invoices.moc"
