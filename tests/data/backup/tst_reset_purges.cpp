/*
 * Exercises the store's maintenance operations: the full reset that keeps the users, the purge of
 * sales and cash, the purge of customers and their pipeline, and the purge of articles without
 * history. Records go straight into a StoreFixture, a store signed in as admin is started on it,
 * the outbox is cleared, and one operation runs. The tests then compare its returned count, the
 * collections left behind, the deletion events in the outbox and the store's own state. Where
 * event ids are checked the clock is pinned first, because each id ends in a time stamp.
 */
#include "core/clock.h"
#include "core/record_ids.h"
#include "data/sync/sync_event.h"
#include "support/business_records.h"

#include <QtTest>

using namespace velto;
using namespace velto::test;

namespace {

// Tests that read deletion events pin the clock here before the purge, since deletionEvents
// discards its result when a stamp lies before this moment. A purge run under an earlier clock
// would fail the comparison even with the right events.
const DateTime fixedNow = DateTime::local(2026, 3, 9, 18, 0);

// Keeps the order of the records and does not sort. Callers that compare with a literal list, such
// as i-huevo before i-pan, therefore depend on storedRecords giving its records in key order.
QStringList keysOf(const std::vector<std::pair<QString, quarnel::Map>>& records) {
    QStringList keys;
    for (const auto& [key, value] : records)
        keys.append(key);
    return keys;
}

// The deletion events of one type as (entity id, event id), checking their payload on the way.
QList<std::pair<QString, QString>> deletionEvents(const StoreFixture& fixture, const QString& type) {
    // Any event that breaks the expected form empties the whole result, so the caller's comparison
    // fails instead of passing on the remaining events. This works because the callers here each
    // expect at least one event.
    QList<std::pair<QString, QString>> events;
    for (const quarnel::Map& event : fixture.outboxOfType(type)) {
        const QString entityId = event.value(u"entityId").toText();
        const quarnel::Map payload{{"id", entityId}, {"deleted", true}};
        // The payload has to match as a whole: exactly the entity's id and deleted set to true. An
        // extra key would fail it just as a missing one would.
        if (event.value(u"payload") != quarnel::Value(payload))
            return {};
        // Each id ends in its own stamp, none before the fixed time.
        const QString eventId = event.value(u"id").toText();
        // The last hyphen is the one to split at, because the ids hold hyphens themselves:
        // catalog-reset-i-pan-<stamp> gives catalog-reset-i-pan and the stamp. With no number
        // after it, toLongLong yields 0, which lies before the fixed time, so such an id is
        // rejected as well. The stamp may lie past the fixed time, which leaves room for ids made
        // in the same instant to differ.
        const qsizetype stampAt = eventId.lastIndexOf(u'-');
        if (eventId.mid(stampAt + 1).toLongLong() < fixedNow.microsecondsSinceEpoch())
            return {};
        // left drops the hyphen before the stamp too, so the rest equals the prefix plus the
        // entity id, the form expectedEvents builds.
        events.append({entityId, eventId.left(stampAt)});
    }
    return events;
}

// The events expected for those ids, each named by the prefix and the id before its stamp.
QList<std::pair<QString, QString>> expectedEvents(const QString& prefix, QStringList ids) {
    // Sorting the ids gives the same order as sortedByEntity, so {"i-pan", "i-cafe"} and events
    // written in either order both come out with i-cafe first. The list is taken by value, so the
    // caller's own stays as it was.
    ids.sort();
    QList<std::pair<QString, QString>> events;
    for (const QString& id : ids)
        events.append({id, prefix + id});
    return events;
}

// Pairs compare by entity id first and by event id only on a tie. Sorting a copy keeps the tests
// from depending on the order in which a purge writes its events.
QList<std::pair<QString, QString>> sortedByEntity(QList<std::pair<QString, QString>> events) {
    std::ranges::sort(events);
    return events;
}

// Two days of trade: articles, customers with their pipeline, tickets, cash and stock.
void seedTrade(const StoreFixture& fixture) {
    // The amounts seeded here are the basis of the counts in the tests: three articles, two
    // customers and two tickets give the 11, 2 and 2 that the operations return, and the number of
    // deletion events. Adding a record here means adjusting those figures.
    putRecords(fixture, "items",
               std::vector{articleOfKind("i-pan", "Pan"), articleOfKind("i-cafe", "Café"),
                           articleOfKind("i-corte", "Corte", BusinessKind::salon)});
    putRecords(fixture, "customers",
               std::vector{customerNamed("c-luz", "Luz"), customerNamed("c-beto", "Beto")});
    // Ticket s-1 names the customer c-luz and s-2 names none. The customer purge later has to
    // leave s-1 exactly as stored, even though its customer is gone.
    putRecords(fixture, "sales",
               std::vector{saleOf("s-1", 6, "i-pan", QString("c-luz")), saleOf("s-2", 7, "i-cafe")});
    putRecords(fixture, "quotes", std::vector{quoteOf("q-1", "i-cafe")});
    putRecords(fixture, "appointments", std::vector{appointmentFor("a-1", "i-corte")});
    putRecords(fixture, "purchase_orders", std::vector{orderOf("po-1", "i-pan", PurchaseOrderStatus::sent)});
    putRecords(fixture, "invoices", std::vector{invoiceOf("f-1", "s-1", 4)});
    putRecords(fixture, "cash_sessions", std::vector{shiftOf("cs-1")});
    putRecords(fixture, "cash_moves", std::vector{cashMoveOf("cm-1")});
    putRecords(fixture, "held_carts", std::vector{heldCartOf("h-1")});
    putRecords(fixture, "stock_movements",
               std::vector{movementOf("m-1", "i-pan"), movementOf("m-2", "i-cafe")});
    putRecords(fixture, "stock_balances", std::vector{balanceOf("i-pan", 8)});
    putRecords(fixture, "sales_opportunities", std::vector{opportunityOf("o-1", "c-luz")});
    putRecords(fixture, "customer_follow_ups", std::vector{followUpOf("fu-1", "c-luz")});
    putRecords(fixture, "opportunity_activities", std::vector{activityOf("oa-1", "o-1", "c-luz")});
    // This waiting entry belongs to a customer that both the reset and the customer purge delete,
    // and both tests require it to come through unchanged.
    fixture.put("customer_outbox", "c-luz", quarnel::Map{{"customerId", "c-luz"}});
    // The three counters start above zero, so finding 0 after a reset or a sales purge shows that
    // the operation set them back.
    fixture.putSetting("last_ticket_no", "7");
    fixture.putSetting("last_invoice_no", "4");
    fixture.putSetting("last_kiosk_order_no", "2");
}

// The open ticket of a customer's quote, without lines.
void attachTicketReferences(TestStore& store) {
    // These references live in the store's open ticket, not in the fixture, so they have to be
    // attached after the store has started. The cart stays empty because maintenance is refused
    // while the ticket has a line. All four are set so that a test can tell which ones an
    // operation drops: the sales purge clears them all, the customer purge keeps the quote.
    OpenTicket& ticket = store.ticket();
    ticket.ticketCustomer = customerNamed("c-luz", "Luz");
    ticket.ticketQuote = quoteOf("q-1", "i-cafe");
    ticket.ticketAppointment = appointmentFor("a-1", "i-corte");
    ticket.ticketOpportunity = opportunityOf("o-1", "c-luz");
}

// The history of stock, production and purchasing that keeps an article.
void referToWithHistory(const StoreFixture& fixture, const QString& how, const QString& itemId) {
    // The texts are the row names of the purgeable test and must match to the letter. A text that
    // fits no branch writes nothing, which is how the row "nothing" gets an article without
    // references.
    if (how == "a balance")
        putRecords(fixture, "stock_balances", std::vector{balanceOf(itemId, 4)});
    else if (how == "a balance below zero")
        putRecords(fixture, "stock_balances", std::vector{balanceOf(itemId, -2)});
    else if (how == "a lot")
        putRecords(fixture, "stock_lots", std::vector{lotOf("l-1", itemId)});
    else if (how == "a serial in stock")
        putRecords(fixture, "stock_serials", std::vector{serialOf("sn-1", itemId)});
    else if (how == "its own stock before any balance") {
        // The article is stored again under its own id, now with a stock of 4 in its own field and
        // no record in stock_balances. It must be kept on the strength of that field alone.
        CatalogItem stocked = articleOfKind(itemId, "Pan viejo");
        stocked.active = false;
        stocked.stock = 4;
        putRecords(fixture, "items", std::vector{stocked});
    } else if (how == "the product of a recipe" || how == "an ingredient of a recipe") {
        // One branch serves both sides of a recipe. As the product, the article is the finished
        // item and i-huevo the ingredient; as the ingredient, i-torta is the finished item and the
        // article stands in the line. The test stores no article under either filler id, so only
        // the side in question ties the recipe to the article.
        const bool product = how == "the product of a recipe";
        Recipe recipe;
        recipe.id = QStringLiteral("r-1");
        recipe.finishedItemId = product ? itemId : QStringLiteral("i-torta");
        recipe.createdAt = recordsDay;
        recipe.lines.push_back(RecipeLine{.itemId = product ? QStringLiteral("i-huevo") : itemId, .qty = 2});
        putRecords(fixture, "recipes", std::vector{recipe});
    } else if (how == "the product of a batch" || how == "consumed by a batch") {
        const bool product = how == "the product of a batch";
        ProductionBatch batch;
        batch.id = QStringLiteral("b-1");
        // No recipe is stored under this id, so the batch alone refers to the article. It has to
        // keep the article even when its recipe no longer exists.
        batch.recipeId = QStringLiteral("r-gone");
        batch.finishedItemId = product ? itemId : QStringLiteral("i-torta");
        batch.createdAt = recordsDay;
        ProductionConsumption consumption;
        consumption.itemId = product ? QStringLiteral("i-huevo") : itemId;
        consumption.qty = 2;
        batch.consumptions.push_back(consumption);
        putRecords(fixture, "production_batches", std::vector{batch});
    } else if (how == "on a goods receipt") {
        Purchase receipt;
        receipt.id = QStringLiteral("p-1");
        receipt.createdAt = recordsDay;
        receipt.supplierName = QStringLiteral("Granja Sol");
        // The order is built only to borrow its lines and is never stored. The receipt is thus the
        // one record that names the article.
        receipt.lines = orderOf("po-1", itemId, PurchaseOrderStatus::received).lines;
        putRecords(fixture, "purchases", std::vector{receipt});
    } else if (how == "received on a cancelled purchase order") {
        PurchaseOrder order = orderOf("po-1", itemId, PurchaseOrderStatus::cancelled);
        // One unit did arrive before the cancellation, and that makes the order part of the
        // article's history. The same order with nothing received, in referTo, leaves the article
        // purgeable. front needs orderOf to give at least one line.
        order.lines.front().receivedQty = 1;
        putRecords(fixture, "purchase_orders", std::vector{order});
    }
}

// How an article comes to be referred to, or not, by the records around it.
void referTo(const StoreFixture& fixture, const QString& how, const QString& itemId) {
    // Covers the references from trade and hands any other text on to referToWithHistory. Both
    // chains compare the whole text, so a new row in the data function needs its branch in one of
    // them.
    if (how == "sold")
        putRecords(fixture, "sales", std::vector{saleOf("s-1", 1, itemId)});
    else if (how == "sold on a voided ticket") {
        Sale sale = saleOf("s-1", 1, itemId);
        // Voiding does not free the article: the ticket still names it, and the row expects it to
        // be kept.
        sale.voided = true;
        putRecords(fixture, "sales", std::vector{sale});
    } else if (how == "quoted")
        putRecords(fixture, "quotes", std::vector{quoteOf("q-1", itemId)});
    else if (how == "on an open purchase order")
        putRecords(fixture, "purchase_orders",
                   std::vector{orderOf("po-1", itemId, PurchaseOrderStatus::draft)});
    else if (how == "on a cancelled purchase order")
        putRecords(fixture, "purchase_orders",
                   std::vector{orderOf("po-1", itemId, PurchaseOrderStatus::cancelled)});
    else if (how == "the service of a cancelled appointment") {
        Appointment appointment = appointmentFor("a-1", itemId);
        // A cancelled appointment keeps its service, unlike a cancelled purchase order with
        // nothing received, which lets the article go.
        appointment.status = AppointmentStatus::cancelled;
        putRecords(fixture, "appointments", std::vector{appointment});
    } else if (how == "a part of a salon bundle") {
        // The bundle is a salon article and the row expects an empty list, so the bundle is not
        // offered for purging itself, yet its part still protects the article inside it.
        CatalogItem bundle(QStringLiteral("i-kit"), "SKU-kit", "Kit", ItemKind::bundle, 50.0,
                           BusinessKind::salon);
        BundlePart part;
        part.itemId = itemId;
        part.qty = 1;
        bundle.bundleParts.push_back(part);
        putRecords(fixture, "items", std::vector{bundle});
    } else if (how == "with an emptied lot, a sold serial, list prices and movements") {
        // Everything here is spent: the lot holds 0, the serial is sold and the balance is 0. None
        // of it counts as stock on hand, and list prices and movements do not protect an article
        // either, so this row expects it to be purgeable. The rows "a lot", "a serial in stock"
        // and "a balance" are the counterparts with stock left.
        StockLot emptied = lotOf("l-1", itemId);
        emptied.qty = 0;
        putRecords(fixture, "stock_lots", std::vector{emptied});
        StockSerial sold = serialOf("sn-1", itemId);
        sold.sold = true;
        putRecords(fixture, "stock_serials", std::vector{sold});
        putRecords(fixture, "stock_balances", std::vector{balanceOf(itemId, 0)});
        putRecords(fixture, "price_list_entries", std::vector{listPriceOf("e-1", itemId)});
        putRecords(fixture, "stock_movements", std::vector{movementOf("m-1", itemId)});
    } else {
        referToWithHistory(fixture, how, itemId);
    }
}

using Maintenance = std::function<qint64(TestStore&)>;

// The catalogue purge as the screen makes it: what it lists, confirmed at once.
qint64 purgeEveryListedArticle(TestStore& store) {
    // Listing and purging happen in one expression, so nothing can change between them and the
    // count returned should equal the length of the list. The test of the confirmed purge keeps
    // the two steps apart instead.
    return store.purgeUnusedBusinessItems(idsOf(store.purgeableBusinessItems()));
}

// Any name without a branch, "catalogue" among them, ends in the purge of the listed articles. A
// misspelt operation would therefore run that purge rather than fail here.
Maintenance maintenanceNamed(const QString& name) {
    if (name == "reset")
        return [](TestStore& store) { return store.resetBusinessDataKeepingUsers(); };
    if (name == "sales")
        return [](TestStore& store) { return store.purgeSalesAndCash(); };
    if (name == "customers")
        return [](TestStore& store) { return store.purgeCustomersAndCrm(); };
    if (name == "listed catalogue")
        return [](TestStore& store) {
            // The ids are given outright instead of being asked from the store, so the refusal is
            // tested on the purge call itself and does not depend on what purgeableBusinessItems
            // lists.
            return store.purgeUnusedBusinessItems({"i-pan", "i-cafe", "i-corte"});
        };
    return purgeEveryListedArticle;
}

} // namespace

// Each slot builds its own StoreFixture, so the tests share no records and can run in any order. A
// slot ending in _data supplies the rows for the slot of the same name, which Qt Test then runs
// once per row.
class ResetPurgesTest : public QObject {
    Q_OBJECT

private slots:
    void aResetKeepsTheUsersAndThisDevice() {
        StoreFixture fixture;
        seedTrade(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        // None of these four keys is in the kept list below, so the reset has to remove them. They
        // are written first to make sure that there is something to remove.
        for (const char* key : {"issuer_rfc", "usd_rate", "cloud_account_token", "customer_sync_cursor"})
            fixture.putSetting(key, "to be cleared");
        fixture.putSetting("ticket_print_mode", "always");
        fixture.putSetting("business_name", "Panadería Luz");
        // The outbox is emptied before ev-unsent goes in. The other way round the test itself
        // would delete the event, and its absence later would say nothing about the reset.
        fixture.clearOutbox();
        fixture.put("outbox", "ev-unsent", quarnel::Map{{"type", "catalog.saved"}});
        attachTicketReferences(store);
        const auto users = storedRecords(fixture, "users");
        const auto customerOutbox = storedRecords(fixture, "customer_outbox");
        // Settings that survive a reset if they are stored at all. The loop below expects only
        // those present beforehand, so ticket_print_copies counts only if the store had written
        // it, while issuer_rfc is stored but never expected.
        const QStringList kept{"business_id",
                               "business_kind",
                               "business_name",
                               "device_id",
                               "device_identity_migrated",
                               "preferred_printer_id",
                               "preferred_printer_name",
                               "ticket_print_copies",
                               "ticket_print_mode"};
        // These two the reset writes itself, so they are expected whether or not they existed
        // before. They are not in the kept list, which keeps the loop from adding them twice.
        QStringList expectedSettings{"catalog_clean_start", "sync_cursor"};
        for (const QString& key : keysOf(storedRecords(fixture, "settings"))) {
            if (kept.contains(key))
                expectedSettings.append(key);
        }
        expectedSettings.sort();
        const ScopedNow fixed(fixedNow);

        // Three articles, two customers, two tickets, a quote, an appointment, an order and an invoice.
        QCOMPARE(store.resetBusinessDataKeepingUsers(), qint64(11));

        QVERIFY(storedRecords(fixture, "users") == users);
        QVERIFY(storedRecords(fixture, "customer_outbox") == customerOutbox);
        // The cash, cart, stock and pipeline collections must be emptied as well, although their
        // records are not part of the 11 that the reset returns.
        for (const char* name : {"items", "customers", "sales", "quotes", "appointments", "purchase_orders",
                                 "invoices", "cash_sessions", "cash_moves", "held_carts", "stock_movements",
                                 "stock_balances", "sales_opportunities", "opportunity_activities"})
            QVERIFY2(storedRecords(fixture, name).empty(), name);
        QCOMPARE(keysOf(storedRecords(fixture, "settings")), expectedSettings);
        QVERIFY(fixture.setting("catalog_clean_start") == quarnel::Value("1"));
        QVERIFY(fixture.setting("sync_cursor") == quarnel::Value(""));
        QVERIFY(fixture.setting("business_name") == quarnel::Value("Panadería Luz"));
        QVERIFY(!fixture.get("outbox", "ev-unsent"));
        QCOMPARE(sortedByEntity(deletionEvents(fixture, "catalog.deleted")),
                 expectedEvents("catalog-reset-", {"i-pan", "i-cafe", "i-corte"}));
        QCOMPARE(sortedByEntity(deletionEvents(fixture, "customer.deleted")),
                 expectedEvents("customer-reset-", {"c-luz", "c-beto"}));
        QCOMPARE(sortedByEntity(deletionEvents(fixture, "sale.deleted")),
                 expectedEvents("sale-reset-", {"s-1", "s-2"}));
        // Three articles, two customers and two tickets make 7. So ev-unsent is gone, and the
        // quote, the appointment, the order and the invoice were deleted without an event of their
        // own.
        QCOMPARE(storedRecords(fixture, "outbox").size(), std::size_t(7));
        // The store's memory has to follow the stored data without a reload by the test: empty
        // lists, a ticket without references and counters back at 0, with the admin still signed
        // in.
        QVERIFY(store.lists().items.empty());
        QVERIFY(!store.state().ticket.ticketCustomer && !store.state().ticket.ticketQuote);
        QVERIFY(!store.state().ticket.ticketAppointment && !store.state().ticket.ticketOpportunity);
        QCOMPARE(store.settings().lastTicketNo, qint64(0));
        QCOMPARE(store.settings().lastInvoiceNo, qint64(0));
        QCOMPARE(store.settings().lastKioskOrderNo, qint64(0));
        QVERIFY(store.state().currentUser);
    }

    void theSalesPurgeStartsTheNumberingAgainAndKeepsTheStock() {
        StoreFixture fixture;
        seedTrade(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        fixture.clearOutbox();
        attachTicketReferences(store);
        // Whole records are compared afterwards, not just their number, so a movement, balance or
        // customer that the purge rewrote would fail the test too.
        const auto movements = storedRecords(fixture, "stock_movements");
        const auto balances = storedRecords(fixture, "stock_balances");
        const auto customers = storedRecords(fixture, "customers");
        const ScopedNow fixed(fixedNow);

        // Only the two tickets are counted. The invoice, the shift, the cash move and the held
        // cart go as well but do not add to the result.
        QCOMPARE(store.purgeSalesAndCash(), qint64(2));

        for (const char* name : {"sales", "invoices", "cash_sessions", "cash_moves", "held_carts"})
            QVERIFY2(storedRecords(fixture, name).empty(), name);
        QVERIFY(storedRecords(fixture, "stock_movements") == movements);
        QVERIFY(storedRecords(fixture, "stock_balances") == balances);
        QVERIFY(storedRecords(fixture, "customers") == customers);
        // The quote stays in storage even though the open ticket loses its reference to it further
        // down.
        QCOMPARE(storedRecords(fixture, "quotes").size(), std::size_t(1));
        // Each counter is checked twice, as the text "0" in the settings and as the number the
        // running store holds. If only one of them were reset, numbering would go wrong either now
        // or after the next start.
        for (const char* counter : {"last_ticket_no", "last_invoice_no", "last_kiosk_order_no"})
            QVERIFY2(fixture.setting(counter) == quarnel::Value("0"), counter);
        QCOMPARE(store.settings().lastTicketNo, qint64(0));
        QCOMPARE(store.settings().lastInvoiceNo, qint64(0));
        QCOMPARE(store.settings().lastKioskOrderNo, qint64(0));
        QCOMPARE(sortedByEntity(deletionEvents(fixture, "sale.deleted")),
                 expectedEvents("sale-delete-", {"s-1", "s-2"}));
        QCOMPARE(storedRecords(fixture, "outbox").size(), std::size_t(2));
        QVERIFY(!store.state().ticket.ticketCustomer && !store.state().ticket.ticketQuote);
        QVERIFY(!store.state().ticket.ticketAppointment && !store.state().ticket.ticketOpportunity);
        QVERIFY(store.lists().sales.empty());
    }

    void theCustomerPurgeTakesThePipelineAndLeavesTheTickets() {
        StoreFixture fixture;
        seedTrade(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        fixture.clearOutbox();
        attachTicketReferences(store);
        const auto sales = storedRecords(fixture, "sales");
        const auto customerOutbox = storedRecords(fixture, "customer_outbox");
        const ScopedNow fixed(fixedNow);

        // Two customers; the opportunity, the follow-up and the activity removed with them are not
        // counted and raise no events, so the outbox also ends with 2.
        QCOMPARE(store.purgeCustomersAndCrm(), qint64(2));

        for (const char* name :
             {"customers", "sales_opportunities", "customer_follow_ups", "opportunity_activities"})
            QVERIFY2(storedRecords(fixture, name).empty(), name);
        QVERIFY(storedRecords(fixture, "sales") == sales);
        QVERIFY(storedRecords(fixture, "customer_outbox") == customerOutbox);
        QCOMPARE(sortedByEntity(deletionEvents(fixture, "customer.deleted")),
                 expectedEvents("customer-delete-", {"c-luz", "c-beto"}));
        QCOMPARE(storedRecords(fixture, "outbox").size(), std::size_t(2));
        // Only the customer is checked as dropped from the open ticket, while the quote has to
        // remain, because quotes are not deleted by this purge.
        QVERIFY(!store.state().ticket.ticketCustomer);
        QVERIFY(store.state().ticket.ticketQuote);
        QVERIFY(store.lists().customers.empty());
    }

    // The text in "how" selects the branch in referTo. The rows expecting true mark the limit of
    // what counts as a reference: nothing at all, a cancelled order without receipts, or stock
    // records that are all spent.
    void anArticleIsPurgeableWhileNothingRefersToIt_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("purgeable");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("sold") << "sold" << false;
        QTest::newRow("sold on a voided ticket") << "sold on a voided ticket" << false;
        QTest::newRow("quoted") << "quoted" << false;
        QTest::newRow("on an open purchase order") << "on an open purchase order" << false;
        QTest::newRow("on a cancelled purchase order") << "on a cancelled purchase order" << true;
        QTest::newRow("the service of a cancelled appointment")
            << "the service of a cancelled appointment" << false;
        QTest::newRow("a part of a salon bundle") << "a part of a salon bundle" << false;
        QTest::newRow("with an emptied lot, a sold serial, list prices and movements")
            << "with an emptied lot, a sold serial, list prices and movements" << true;
        for (const char* history :
             {"a balance", "a balance below zero", "a lot", "a serial in stock",
              "its own stock before any balance", "the product of a recipe", "an ingredient of a recipe",
              "the product of a batch", "consumed by a batch", "on a goods receipt",
              "received on a cancelled purchase order"})
            QTest::newRow(history) << QString::fromLatin1(history) << false;
    }

    void anArticleIsPurgeableWhileNothingRefersToIt() {
        QFETCH(QString, how);
        QFETCH(bool, purgeable);
        StoreFixture fixture;
        // The article is inactive and still has to be listed in the purgeable rows, so the listing
        // must not leave inactive articles out.
        CatalogItem inactive = articleOfKind("i-x", "Pan viejo");
        inactive.active = false;
        // Nothing refers to i-spa, yet it must neither be listed nor purged: its kind is salon. It
        // also makes the size checks below meaningful, since listing it would give 2 or 1 instead
        // of 1 or 0.
        putRecords(fixture, "items",
                   std::vector{inactive, articleOfKind("i-spa", "Masaje", BusinessKind::salon)});
        referTo(fixture, how, "i-x");
        TestStore& store = startSignedInAsAdmin(fixture);
        fixture.clearOutbox();

        // Confirms that the article survived the start of the store. Otherwise a purgeable row
        // could find it missing at the end and pass for the wrong reason.
        QCOMPARE(keysOf(storedRecords(fixture, "items")).contains("i-x"), true);
        const bool listed = std::ranges::any_of(store.purgeableBusinessItems(),
                                                [](const CatalogItem& item) { return item.id == "i-x"; });
        QCOMPARE(listed, purgeable);
        QCOMPARE(store.purgeableBusinessItems().size(), std::size_t(purgeable ? 1 : 0));
        QCOMPARE(purgeEveryListedArticle(store), qint64(purgeable ? 1 : 0));
        QCOMPARE(fixture.get("items", "i-x").has_value(), !purgeable);
        QVERIFY(fixture.get("items", "i-spa"));
        QCOMPARE(fixture.outboxOfType("catalog.deleted").size(), std::size_t(purgeable ? 1 : 0));
    }

    // Its lots and serials are spent: stock on hand would have kept it.
    void aPurgedArticleTakesItsLotsSerialsAndListPricesButNotItsStockHistory() {
        StoreFixture fixture;
        putRecords(fixture, "items",
                   std::vector{articleOfKind("i-pan", "Pan"), articleOfKind("i-cafe", "Café")});
        // The ticket keeps i-cafe, which owns one record of each kind beside those of i-pan. The
        // purge must pick out the lot, serial and list price of i-pan and leave its neighbours.
        putRecords(fixture, "sales", std::vector{saleOf("s-1", 1, "i-cafe")});
        StockLot spentLot = lotOf("l-pan", "i-pan");
        spentLot.qty = 0;
        putRecords(fixture, "stock_lots", std::vector{spentLot, lotOf("l-cafe", "i-cafe")});
        StockSerial soldSerial = serialOf("sn-pan", "i-pan");
        soldSerial.sold = true;
        putRecords(fixture, "stock_serials", std::vector{soldSerial, serialOf("sn-cafe", "i-cafe")});
        putRecords(fixture, "price_list_entries",
                   std::vector{listPriceOf("e-pan", "i-pan"), listPriceOf("e-cafe", "i-cafe")});
        putRecords(fixture, "stock_movements", std::vector{movementOf("m-pan", "i-pan")});
        putRecords(fixture, "stock_balances", std::vector{balanceOf("i-pan", 0)});
        TestStore& store = startSignedInAsAdmin(fixture);
        fixture.clearOutbox();
        const auto movements = storedRecords(fixture, "stock_movements");
        const auto balances = storedRecords(fixture, "stock_balances");
        const ScopedNow fixed(fixedNow);

        QCOMPARE(purgeEveryListedArticle(store), qint64(1));

        QCOMPARE(keysOf(storedRecords(fixture, "items")), QStringList{"i-cafe"});
        QCOMPARE(keysOf(storedRecords(fixture, "stock_lots")), QStringList{"l-cafe"});
        QCOMPARE(keysOf(storedRecords(fixture, "stock_serials")), QStringList{"sn-cafe"});
        QCOMPARE(keysOf(storedRecords(fixture, "price_list_entries")), QStringList{"e-cafe"});
        QVERIFY(storedRecords(fixture, "stock_movements") == movements);
        QVERIFY(storedRecords(fixture, "stock_balances") == balances);
        // No sorting is needed with a single event expected.
        QCOMPARE(deletionEvents(fixture, "catalog.deleted"), expectedEvents("catalog-delete-", {"i-pan"}));
        QCOMPARE(store.lists().items.size(), std::size_t(1));

        // A second run finds only i-cafe, which is still sold, so it returns 0 and the outbox
        // keeps the one event of the first run.
        QCOMPARE(purgeEveryListedArticle(store), qint64(0));
        QCOMPARE(storedRecords(fixture, "outbox").size(), std::size_t(1));
    }

    // Between the listing and the confirmation Pan is sold and Huevo's stock runs out: Pan stays,
    // and Huevo, never listed, stays too.
    void theConfirmedPurgeTakesOnlyTheListedArticlesStillWithoutHistory() {
        StoreFixture fixture;
        putRecords(fixture, "items",
                   std::vector{articleOfKind("i-pan", "Pan"), articleOfKind("i-huevo", "Huevo"),
                               articleOfKind("i-vela", "Vela"), articleOfKind("i-cafe", "Café")});
        putRecords(fixture, "stock_balances", std::vector{balanceOf("i-huevo", 4)});
        TestStore& store = startSignedInAsAdmin(fixture);
        QStringList listed;
        for (const CatalogItem& item : store.purgeableBusinessItems())
            listed.append(item.id);
        // Sorted because the test does not rely on the order of the listing. i-huevo is absent
        // since its balance is 4 at this point.
        listed.sort();
        QCOMPARE(listed, (QStringList{"i-cafe", "i-pan", "i-vela"}));
        putRecords(fixture, "sales", std::vector{saleOf("s-1", 1, "i-pan")});
        putRecords(fixture, "stock_balances", std::vector{balanceOf("i-huevo", 0)});
        // The sale and the new balance went into the fixture behind the running store, so it has
        // to read them again before the purge can take them into account.
        store.reload();
        fixture.clearOutbox();
        const ScopedNow fixed(fixedNow);

        // Three ids are confirmed, but i-pan now has a ticket, which leaves i-cafe and i-vela. The
        // purge has to test each article again instead of trusting the earlier list.
        QCOMPARE(store.purgeUnusedBusinessItems(listed), qint64(2));

        QCOMPARE(keysOf(storedRecords(fixture, "items")), (QStringList{"i-huevo", "i-pan"}));
        QCOMPARE(sortedByEntity(deletionEvents(fixture, "catalog.deleted")),
                 expectedEvents("catalog-delete-", {"i-cafe", "i-vela"}));
        // The one left to list is i-huevo, whose balance is now 0. It could have been purged, so
        // it was spared only because it was not among the confirmed ids.
        QCOMPARE(store.purgeableBusinessItems().size(), std::size_t(1));
    }

    void maintenanceNeedsAnAdministratorAndAnEmptyTicket_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("lineOnTicket");
        QTest::addColumn<QString>("message");
        const std::pair<const char*, const char*> operations[] = {
            {"reset", "Solo el admin puede reiniciar el negocio"},
            {"sales", "Solo el admin puede eliminar ventas"},
            {"customers", "Solo el admin puede eliminar clientes"},
            {"catalogue", "Solo el admin puede depurar el catálogo"},
            {"listed catalogue", "Solo el admin puede depurar el catálogo"},
        };
        // Four rows for each of the five operations, 20 in all. An empty name means that nobody is
        // signed in.
        for (const auto& [operation, notAdmin] : operations) {
            const QString name = QString::fromLatin1(operation);
            QTest::addRow("%s, nobody", operation) << name << "" << false << QString::fromUtf8(notAdmin);
            // This user breaks both conditions, and the message about the admin is the one
            // expected: the role is tested before the ticket.
            QTest::addRow("%s, cashier with a line", operation)
                << name << "cashier" << true << QString::fromUtf8(notAdmin);
            QTest::addRow("%s, warehouse", operation)
                << name << "wms" << false << QString::fromUtf8(notAdmin);
            // The ending matches "catalogue" and "listed catalogue" alike, and both share a
            // wording of their own for a ticket that has lines.
            QTest::addRow("%s, admin with a line", operation)
                << name << "admin" << true
                << (name.endsWith("catalogue") ? QStringLiteral("Vacía el ticket antes de depurar")
                                               : QStringLiteral("Vacía el ticket antes de continuar"));
        }
    }

    void maintenanceNeedsAnAdministratorAndAnEmptyTicket() {
        QFETCH(QString, operation);
        QFETCH(QString, who);
        QFETCH(bool, lineOnTicket);
        QFETCH(QString, message);
        StoreFixture fixture;
        seedTrade(fixture);
        TestStore& store = startSignedInAsAdmin(fixture);
        if (who.isEmpty())
            store.setCurrentUser(std::nullopt);
        else
            store.signIn(userRoleNames.parse(who, UserRole::admin));
        if (lineOnTicket)
            store.ticket().cart.emplace_back(articleOfKind("i-pan", "Pan"), 1.0);
        fixture.clearOutbox();
        // Taken after the change of user and just before the call, so a difference found later can
        // only come from the refused operation.
        const auto settings = storedRecords(fixture, "settings");

        QCOMPARE(refusal([&] { maintenanceNamed(operation)(store); }), message);

        // A refusal must come before the first change: the seeded records are still there, the
        // settings are identical and no event was written.
        for (const char* name : {"items", "customers", "sales", "cash_sessions"})
            QVERIFY2(!storedRecords(fixture, name).empty(), name);
        QVERIFY(storedRecords(fixture, "settings") == settings);
        QVERIFY(storedRecords(fixture, "outbox").empty());
    }
};

// The .moc file included next holds the meta-object code that moc makes for a Q_OBJECT class
// defined in a .cpp. Without it the slots could not be found and the program would not link.
VELTO_TEST(ResetPurgesTest)
#include "tst_reset_purges.moc"
