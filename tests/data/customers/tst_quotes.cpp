/*
 * Checks a quote's life in the store: the text shared with the customer, saving with a computed
 * total and a queued event, moving between states, and charging it into the till's open ticket.
 * Catalogue items, stock and customers are put in the database before the store starts, then one
 * quote action runs and the test reads back the stored record, the outbox or the ticket. The
 * charging tests also cover the choice of dollar rate, and that a refused charge leaves the ticket
 * as it was.
 */
#include "core/clock.h"
#include "support/ticket_scene.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::TestStore;

namespace {

const QString quoteSaved = QStringLiteral("quote.saved");
// Has a microsecond part because a saved quote's event id ends in the microseconds since the
// epoch.
const DateTime savedAt = DateTime::local(2026, 3, 5, 9, 30, 0, 123, 456);

// The itemId need not exist in the catalogue. Tests use ids such as "svc" for lines that are to be
// charged without an article or stock behind them.
QuoteLine quoteLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    QuoteLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// Leaves the total alone: the share text prints whatever total the quote carries, and saving
// computes it.
Quote quote(const QString& id, std::vector<QuoteLine> lines, MoneyCurrency currency = MoneyCurrency::mxn) {
    Quote made;
    made.id = id;
    made.title = QStringLiteral("Boda Martínez");
    made.createdAt = DateTime::local(2026, 3, 1, 12, 0);
    made.lines = std::move(lines);
    made.currency = currency;
    return made;
}

Customer quoteCustomer(const QString& id, const QString& name) {
    Customer made;
    made.id = id;
    made.name = name;
    return made;
}

// The catalogue price of 99 differs from the prices quoted in the tests, so a cart line at 8 can
// only have taken its price from the quote.
CatalogItem product(const QString& id, const QString& name) {
    return CatalogItem(id, "SKU-" + id, name, ItemKind::product, 99.0, BusinessKind::retail);
}

// A store with an administrator at the till, over the records put before the start.
struct QuoteScene : test::TicketScene {
    TestStore& start() {
        // The outbox is emptied once the store is running, so events counted later come from the
        // quote actions alone.
        TestStore& store = TicketScene::start();
        fixture.clearOutbox();
        return store;
    }
    using TicketScene::put;
    // Declaring this overload would hide the base scene's put functions, hence the using line
    // above it.
    void put(const Customer& record) const { fixture.put("customers", record.id, record.toMap()); }
    // A read-only view for the checks. Tests that prepare the ticket go through the store's own
    // ticket() instead.
    const OpenTicket& ticket() const { return fixture.store->state().ticket; }
};

} // namespace

class QuotesTest : public QObject {
    Q_OBJECT

private slots:
    // --- The text shared with the customer.

    void theShareTextReadsLineByLine_data() {
        QTest::addColumn<Quote>("record");
        QTest::addColumn<QString>("expected");

        // 2 × 150 + 1.5 × 10 gives the total of 315 set below. The quantities also show that a
        // whole number prints without decimals while 1.5 keeps its fraction.
        Quote full = quote("q1", {quoteLine("a", "Corte", 2, 150), quoteLine("b", "Tinte", 1.5, 10)});
        full.customerId = "c1";
        // The expected text ends without this line break, so trailing white space in the notes is
        // dropped.
        full.notes = QStringLiteral("Vigencia 15 días\n");
        full.total = 315;
        QTest::newRow("a peso quote for a customer, with notes")
            << full
            << QStringLiteral("Estética Luna\nCotización: Boda Martínez\nPara: Ana López\n\u2014\n"
                              "2 \u00D7 Corte  $300.00\n1.5 \u00D7 Tinte  $15.00\n\u2014\nTotal: $315.00\n"
                              "Vigencia 15 días");

        Quote anonymous = quote("q2", {quoteLine("a", "Renta de salón", 1, 1250.5)}, MoneyCurrency::usd);
        // No such customer is stored, so the line that would read "Para: ..." is left blank, just
        // as for a quote without a customer.
        anonymous.customerId = "gone";
        // Notes that are set but empty add no line after the total.
        anonymous.notes = QString();
        anonymous.total = 1250.5;
        QTest::newRow("a dollar quote whose customer is gone, with empty notes")
            << anonymous
            << QStringLiteral("Estética Luna\nCotización: Boda Martínez\n\n\u2014\n"
                              "1 \u00D7 Renta de salón  US$1,250.50\n\u2014\nTotal: US$1,250.50");

        // Both separators remain even with nothing between them, and the untouched total prints as
        // $0.00.
        Quote empty = quote("q3", {});
        QTest::newRow("no lines and no customer")
            << empty
            << QStringLiteral("Estética Luna\nCotización: Boda Martínez\n\n\u2014\n\u2014\nTotal: $0.00");
    }
    void theShareTextReadsLineByLine() {
        QFETCH(Quote, record);
        QFETCH(QString, expected);
        QuoteScene scene;
        // Stored before the start, so the store can find the name for "c1" when it writes the
        // text.
        scene.put(quoteCustomer("c1", "Ana López"));
        TestStore& store = scene.start();
        store.setBusinessName("Estética Luna");
        // The quote is passed directly and was not saved first: the text comes from the record
        // given.
        QCOMPARE(store.quoteShareText(record), expected);
    }

    // --- Saving.

    void aSavedQuoteIsStoredWithItsTotalAndQueued() {
        QuoteScene scene;
        TestStore& store = scene.start();
        // Holds the clock still, so the event id checked below can be computed exactly.
        const ScopedNow fixed(savedAt);
        // Rounded once over the sum: each line alone would round to 99.99 and 0.
        Quote record = quote("q1", {quoteLine("a", "Corte", 2, 49.995), quoteLine("b", "Pinza", 1, 0.004),
                                    quoteLine("b", "Pinza", 1, 0.004), quoteLine("b", "Pinza", 1, 0.004)});
        // A wrong total on purpose. Saving must replace it with the sum of the lines: 99.99 +
        // 0.012 = 100.002, rounded to 100.
        record.total = 999;
        store.saveQuote(record);

        // saveQuote also corrects the caller's own record, so the checks below can compare the
        // stored map and the event's payload with it.
        QCOMPARE(record.total, 100.0);
        const auto stored = scene.fixture.get("quotes", "q1");
        QVERIFY(stored);
        QCOMPARE(*stored, record.toMap());
        const auto events = scene.fixture.outboxOfType(quoteSaved);
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events[0].value(u"id"), quarnel::Value(QStringLiteral("quote-q1-") +
                                                        QString::number(savedAt.microsecondsSinceEpoch())));
        QCOMPARE(events[0].value(u"entityId"), quarnel::Value(QStringLiteral("q1")));
        QCOMPARE(events[0].value(u"payload"), quarnel::Value(record.toMap()));
        // The list in memory is already up to date when the save returns, with no reload by the
        // test.
        QCOMPARE(store.lists().quotes.size(), size_t(1));
        QCOMPARE(store.lists().quotes[0].total, 100.0);
    }

    // Reopening a converted quote cuts its link to the sale and saves it, with one event like any
    // other save. The sale's id must go along with the status, or the draft would still point to
    // sale-7.
    void reopeningDropsTheSaleAndGoesBackToDraft() {
        QuoteScene scene;
        TestStore& store = scene.start();
        Quote record = quote("q1", {quoteLine("a", "Corte", 1, 10)});
        record.status = QuoteStatus::converted;
        record.saleId = QStringLiteral("sale-7");
        store.reopenQuote(record);

        const Quote stored = Quote::fromMap(*scene.fixture.get("quotes", "q1"));
        QCOMPARE(stored.status, QuoteStatus::draft);
        QVERIFY(!stored.saleId);
        QCOMPARE(scene.fixture.outboxOfType(quoteSaved).size(), size_t(1));
    }

    // The written column separates "already sent" from "now marked sent": both end as sent, but
    // only the draft is saved and queued.
    void onlyADraftIsMarkedSent_data() {
        QTest::addColumn<QuoteStatus>("status");
        QTest::addColumn<QuoteStatus>("after");
        QTest::addColumn<bool>("written");
        QTest::newRow("draft") << QuoteStatus::draft << QuoteStatus::sent << true;
        QTest::newRow("sent") << QuoteStatus::sent << QuoteStatus::sent << false;
        QTest::newRow("accepted") << QuoteStatus::accepted << QuoteStatus::accepted << false;
        QTest::newRow("converted") << QuoteStatus::converted << QuoteStatus::converted << false;
        QTest::newRow("cancelled") << QuoteStatus::cancelled << QuoteStatus::cancelled << false;
    }
    void onlyADraftIsMarkedSent() {
        QFETCH(QuoteStatus, status);
        QFETCH(QuoteStatus, after);
        QFETCH(bool, written);
        QuoteScene scene;
        TestStore& store = scene.start();
        Quote record = quote("q1", {quoteLine("a", "Corte", 1, 10)});
        record.status = status;
        // The quote was not stored beforehand, so finding it in the database afterwards proves
        // that this call wrote it.
        store.markQuoteSent(record);

        QCOMPARE(record.status, after);
        const auto stored = scene.fixture.get("quotes", "q1");
        QCOMPARE(stored.has_value(), written);
        if (stored)
            QCOMPARE(Quote::fromMap(*stored).status, QuoteStatus::sent);
        QCOMPARE(scene.fixture.outboxOfType(quoteSaved).size(), size_t(written ? 1 : 0));
    }

    // --- Charging at the till.

    void aChargedQuoteIsPricedInTheTicketsCurrency_data() {
        QTest::addColumn<MoneyCurrency>("quoteCurrency");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<FxBook>("book");
        QTest::addColumn<MoneyCurrency>("chargedIn");
        QTest::addColumn<double>("price");
        QTest::addColumn<FxBook>("ticketBook");

        // 10 × 17.25 = 172.50.
        QTest::newRow("dollars into pesos at the official rate")
            << MoneyCurrency::usd << 10.0 << FxBook::dof << MoneyCurrency::mxn << 172.5 << FxBook::dof;
        // 10 × 18 = 180.
        QTest::newRow("dollars into pesos at the business's rate")
            << MoneyCurrency::usd << 10.0 << FxBook::internal << MoneyCurrency::mxn << 180.0
            << FxBook::internal;
        // 100 / 18 = 5.555..., rounded to 5.56. The official rate would give 5.80, so the price
        // shows which one was used, and the ticket's book changes to match.
        QTest::newRow("pesos into dollars always at the business's rate")
            << MoneyCurrency::mxn << 100.0 << FxBook::dof << MoneyCurrency::usd << 5.56 << FxBook::internal;
        // With no conversion to make, price and book pass through unchanged.
        QTest::newRow("pesos as pesos")
            << MoneyCurrency::mxn << 100.0 << FxBook::dof << MoneyCurrency::mxn << 100.0 << FxBook::dof;
        QTest::newRow("dollars as dollars") << MoneyCurrency::usd << 12.34 << FxBook::internal
                                            << MoneyCurrency::usd << 12.34 << FxBook::internal;
    }
    void aChargedQuoteIsPricedInTheTicketsCurrency() {
        QFETCH(MoneyCurrency, quoteCurrency);
        QFETCH(double, unitPrice);
        QFETCH(FxBook, book);
        QFETCH(MoneyCurrency, chargedIn);
        QFETCH(double, price);
        QFETCH(FxBook, ticketBook);
        QuoteScene scene;
        scene.put(quoteCustomer("c1", "Ana López"));
        TestStore& store = scene.start();
        store.setInternalUsdRate(18.0);
        store.setDofUsdRate(QDate(2026, 3, 5), "banxico", std::nullopt, 17.25);
        // Leftovers of a ticket already begun. Charging the quote clears the manual discount but
        // keeps the points to redeem.
        store.ticket().loyaltyRedeem = 40;
        store.ticket().cartManualDiscountMxn = 5;
        // "svc" is not in the catalogue, so the charge needs no stock and the test is about
        // currency alone.
        Quote record = quote("q1", {quoteLine("svc", "Peinado", 2, unitPrice)}, quoteCurrency);
        record.customerId = "c1";
        store.chargeQuote(record, book, chargedIn);

        const OpenTicket& ticket = scene.ticket();
        QCOMPARE(ticket.cart.size(), size_t(1));
        const CartLine& line = ticket.cart[0];
        QCOMPARE(line.item.id, QStringLiteral("svc"));
        QCOMPARE(line.item.name, QStringLiteral("Peinado"));
        QCOMPARE(line.qty, 2.0);
        QCOMPARE(line.price, price);
        QCOMPARE(line.priceCurrency, chargedIn);
        QCOMPARE(ticket.ticketFxBook, ticketBook);
        // Ticket, source currency and line price all end up in the currency charged, not the one
        // quoted.
        QCOMPARE(ticket.ticketCurrency, chargedIn);
        QCOMPARE(ticket.ticketSourceCurrency, chargedIn);
        QCOMPARE(ticket.ticketQuote->id, QStringLiteral("q1"));
        QCOMPARE(ticket.ticketCustomer->id, QStringLiteral("c1"));
        QCOMPARE(ticket.cartManualDiscountMxn, 0.0);
        QCOMPARE(ticket.loyaltyRedeem, qint64(40));
        // Charging also takes the user to the till section.
        QCOMPARE(store.state().section, VeltoSection::caja);
    }

    // Each row names the setting to spoil, so that the rate this conversion depends on is the one
    // without a usable value.
    void aQuoteIsNotConvertedWithoutADollarRate_data() {
        QTest::addColumn<QString>("rateSetting");
        QTest::addColumn<MoneyCurrency>("quoteCurrency");
        QTest::addColumn<FxBook>("book");
        QTest::addColumn<MoneyCurrency>("chargedIn");
        QTest::newRow("dollars into pesos at an official rate of 0")
            << "dof_rate" << MoneyCurrency::usd << FxBook::dof << MoneyCurrency::mxn;
        QTest::newRow("dollars into pesos at a negative business rate")
            << "usd_rate" << MoneyCurrency::usd << FxBook::internal << MoneyCurrency::mxn;
        // Refused even though the book asked for is the official one, because pesos into dollars
        // use the business's rate.
        QTest::newRow("pesos into dollars at a business rate of 0, whatever the book")
            << "usd_rate" << MoneyCurrency::mxn << FxBook::dof << MoneyCurrency::usd;
    }
    void aQuoteIsNotConvertedWithoutADollarRate() {
        QFETCH(QString, rateSetting);
        QFETCH(MoneyCurrency, quoteCurrency);
        QFETCH(FxBook, book);
        QFETCH(MoneyCurrency, chargedIn);
        QuoteScene scene;
        // Written before the start, so the store comes up with it. Zero and a negative rate are
        // both treated as no rate at all.
        scene.fixture.putSetting(rateSetting, rateSetting == "dof_rate" ? "0" : "-1");
        scene.put(product("a", "Clavo"));
        scene.stockAtPos("a", 5);
        TestStore& store = scene.start();
        // Puts something in the cart first, so the checks at the end can show that a refused
        // charge neither clears nor replaces it.
        store.addToCart(*store.itemById("a"));
        const Quote record = quote("q1", {quoteLine("svc", "Peinado", 1, 100)}, quoteCurrency);

        // The refusal's message is compared, so a charge stopped for another reason would not
        // pass.
        QCOMPARE(refusal([&] { store.chargeQuote(record, book, chargedIn); }),
                 QStringLiteral("Falta el tipo de cambio"));
        QCOMPARE(scene.ticket().cart.size(), size_t(1));
        QCOMPARE(scene.ticket().cart[0].item.id, QStringLiteral("a"));
        QVERIFY(!scene.ticket().ticketQuote);
    }

    // Two lines of article "a", 2 at 8 and 3 at 7, become one cart line of 5 at 8. The later price
    // is dropped, and the cart keeps the order in which articles first appear.
    void linesOfOneArticleMergeAtTheFirstPrice() {
        QuoteScene scene;
        scene.put(product("a", "Clavo"));
        // Enough for the merged quantity of 5, so stock plays no part here.
        scene.stockAtPos("a", 10);
        TestStore& store = scene.start();
        const Quote record = quote("q1", {quoteLine("a", "Clavo", 2, 8), quoteLine("svc", "Flete", 1, 50),
                                          quoteLine("a", "Clavo", 3, 7)});
        store.chargeQuote(record, FxBook::internal, MoneyCurrency::mxn);

        const auto& cart = scene.ticket().cart;
        QCOMPARE(cart.size(), size_t(2));
        QCOMPARE(cart[0].item.id, QStringLiteral("a"));
        QCOMPARE(cart[0].qty, 5.0);
        QCOMPARE(cart[0].price, 8.0);
        // For an article still in the catalogue, sku and kind come from there, while the price
        // stays the quoted one.
        QCOMPARE(cart[0].item.sku, QStringLiteral("SKU-a"));
        QCOMPARE(cart[0].item.kind, ItemKind::product);
        // An article the catalogue no longer has goes on as a service of the business.
        QCOMPARE(cart[1].item.kind, ItemKind::service);
        QCOMPARE(cart[1].item.sku, QString());
        QCOMPARE(cart[1].item.cfdiUnitCode, QStringLiteral("H87"));
    }

    // A charge is all or nothing: one line short of stock refuses the whole quote.
    void aShortageStopsTheChargeAndKeepsTheTicket() {
        QuoteScene scene;
        scene.put(product("a", "Clavo"));
        scene.stockAtPos("a", 1);
        TestStore& store = scene.start();
        // The short line sits between two that could be charged. If lines were added to the ticket
        // as they were checked, "Flete" would be left in the cart after the refusal.
        const Quote record = quote("q1", {quoteLine("svc", "Flete", 1, 50), quoteLine("a", "Clavo", 2, 8),
                                          quoteLine("svc2", "Armado", 1, 20)});

        // Two are asked for and one is in stock. The message names the article and what is
        // available here.
        QCOMPARE(refusal([&] { store.chargeQuote(record, FxBook::internal, MoneyCurrency::mxn); }),
                 QStringLiteral("Sin existencias de Clavo: hay 1 aquí"));
        QVERIFY(scene.ticket().cart.empty());
        QVERIFY(!scene.ticket().ticketQuote);
    }
};

// As the class is defined in this source file, the .moc include must follow its definition.
VELTO_TEST(QuotesTest)
#include "tst_quotes.moc"
