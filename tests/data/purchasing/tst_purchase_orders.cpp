/*
 * Exercises the purchasing side of the store against a real fixture database: purchase orders from
 * saving through sending and cancelling, receipts of an order, and plans that are turned into
 * orders. Each test builds a `Purchasing`, seeds records through it, calls `start` to get a
 * signed-in store, acts on that store, then reads back the database and the outbox. Seeding before
 * `start` matters because `start` empties the outbox, so the events found later come from what the
 * test did. Refusals are compared by their exact Spanish text through `refusal`, where an empty
 * string means the call went through. The builders at the top use fixed ids and keys, which lets
 * tests create the same plan twice on purpose.
 */
#include "support/domain_metatypes.h"
#include "support/map_fixtures.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::refusal;
using test::StoreFixture;
using test::TestStore;

namespace {

// Shared by saving an order and confirming a plan: both are refused to other roles with the same
// words.
const QString adminOrders = QStringLiteral("Solo el administrador puede crear órdenes de compra");
const QString pendingSupplier = QStringLiteral("Selecciona un proveedor para los artículos pendientes.");

// Builds a line for article "a" at cost 10. `baseQty` equals `qty`, so no unit conversion enters
// the numbers.
PurchaseLine orderLine(double qty, double received = 0) {
    return {
        .itemId = "a", .name = "Aceite", .qty = qty, .unitCost = 10, .receivedQty = received, .baseQty = qty};
}

// A complete order that passes the save checks unless a test spoils it: it has a supplier and one
// line of 5. Both dates come from a single `now()` reading, so they are equal.
PurchaseOrder orderWithId(const QString& id, PurchaseOrderStatus status = PurchaseOrderStatus::draft,
                          std::vector<PurchaseLine> lines = {orderLine(5)}) {
    PurchaseOrder made;
    made.id = id;
    made.createdAt = now();
    made.updatedAt = made.createdAt;
    made.supplierName = "Distribuidora Norte";
    made.supplierId = "s-1";
    made.lines = std::move(lines);
    made.status = status;
    return made;
}

// Without `prices` the article has no supplier cost to fall back on, which is what makes an
// uncosted plan line come out at 0.
CatalogItem orderedArticle(const QString& id, std::vector<ItemSupplierPrice> prices = {}) {
    CatalogItem item(id, "SKU-" + id, "Artículo " + id, ItemKind::product, 10.0, BusinessKind::retail);
    item.supplierPrices = std::move(prices);
    return item;
}

// The line id joins article, supplier and currency, so one article can appear under several
// suppliers without clashing ids. An empty `supplier` leaves the supplier fields unset, which is
// how a pending line is made. Pass `std::nullopt` as `unitCost` to test the price fallback.
PurchasePlanLine planLine(const QString& itemId, const QString& supplier, MoneyCurrency currency, double qty,
                          std::optional<double> unitCost = 2.5) {
    PurchasePlanLine line;
    line.id = "l-" + itemId + supplier + moneyCurrencyNames.name(currency);
    line.itemId = itemId;
    line.name = "Artículo " + itemId;
    line.qty = qty;
    if (!supplier.isEmpty()) {
        line.supplierId = "s-" + supplier;
        line.supplierName = supplier;
    }
    line.unitCost = unitCost;
    line.currency = currency;
    return line;
}

// The id and idempotency key are constants, so two calls describe the same plan to the store even
// with different lines. The tests for stale drafts, repeated confirmations and reused orders
// depend on that.
PurchasePlan plan(std::vector<PurchasePlanLine> lines) {
    PurchasePlan made("plan-1", now(), std::move(lines), "manual");
    made.idempotencyKey = "key-1";
    return made;
}

// Owns the fixture and therefore the database under the store. The `stored...` readers decode
// records from the database instead of asking the store's lists, so they show what was really
// persisted.
struct Purchasing {
    StoreFixture fixture;

    explicit Purchasing(const std::vector<CatalogItem>& items = {}) {
        for (const CatalogItem& item : items)
            fixture.put("items", item.id, item.toMap());
    }
    // Signs in before clearing the outbox, so anything queued by seeding or signing in is gone and
    // event counts start at zero.
    TestStore& start(UserRole role = UserRole::admin) {
        TestStore& store = fixture.start();
        store.signIn(role);
        fixture.clearOutbox();
        return store;
    }
    // Writes the record straight to the database, past the store's role and status checks. That is
    // how tests get orders in states such as received or cancelled.
    void put(const PurchaseOrder& stored) const { fixture.put("purchase_orders", stored.id, stored.toMap()); }
    std::optional<PurchaseOrder> storedOrder(const QString& id) const {
        const auto map = fixture.get("purchase_orders", id);
        return map ? std::optional(PurchaseOrder::fromMap(*map)) : std::nullopt;
    }
    std::optional<PurchasePlan> storedPlan(const QString& id = "plan-1") const {
        const auto map = fixture.get("purchase_plans", id);
        return map ? std::optional(PurchasePlan::fromMap(*map, now())) : std::nullopt;
    }
    // Tests use this for its size alone, so nothing depends on the order in which records come
    // back.
    std::vector<PurchaseOrder> storedOrders() const {
        std::vector<PurchaseOrder> found;
        for (const quarnel::RecordSnapshot& record :
             fixture.storeRef("purchase_orders").find(*fixture.data.db))
            found.push_back(PurchaseOrder::fromMap(record.value()));
        return found;
    }
};

DateTime at(const char* text) {
    return DateTime::parse(QString::fromLatin1(text));
}

// The outbox event of one order among events, or none.
std::optional<quarnel::Map> eventFor(const std::vector<quarnel::Map>& events, const QString& orderId) {
    // The first match wins, so this suits orders with a single event in the list. The event is
    // returned as a copy, which keeps it valid when `events` is a temporary.
    const auto found = std::ranges::find_if(
        events, [&](const quarnel::Map& event) { return event.value(u"entityId").toText() == orderId; });
    return found != events.end() ? std::optional(*found) : std::nullopt;
}

// Keeps the sequence, so comparing two results also checks their sorting.
QStringList idsOf(const std::vector<PurchaseOrder>& orders) {
    QStringList ids;
    for (const PurchaseOrder& order : orders)
        ids.append(order.id);
    return ids;
}

} // namespace


// Qt Test runs each private slot as a test, and a slot named with `_data` supplies the rows for
// the slot of the same name. Every test builds its own `Purchasing`, so slots and rows share no
// records.
class PurchaseOrdersTest : public QObject {
    Q_OBJECT

private slots:
    // --- Orders.

    void orderWritesAreForAdministrators_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("error");
        QTest::newRow("wms saves") << UserRole::wms << "save" << adminOrders;
        QTest::newRow("cashier sends") << UserRole::cashier << "send"
                                       << "Solo el administrador puede marcar órdenes como enviadas";
        QTest::newRow("wms cancels") << UserRole::wms << "cancel"
                                     << "Solo el administrador puede cancelar órdenes";
        QTest::newRow("cashier confirms a plan") << UserRole::cashier << "confirm" << adminOrders;
        QTest::newRow("wms saves a plan") << UserRole::wms << "plan"
                                          << "Solo el administrador puede preparar compras";
        QTest::newRow("wms cancels a plan") << UserRole::wms << "drop plan"
                                            << "Solo el administrador puede cancelar preparaciones";
    }

    void orderWritesAreForAdministrators() {
        QFETCH(UserRole, role);
        QFETCH(QString, operation);
        QFETCH(QString, error);
        Purchasing purchasing({orderedArticle("a")});
        // A draft order may be sent and cancelled by an administrator, so a refusal here can come
        // from the role and not from the order's state.
        PurchaseOrder stored = orderWithId("po-1");
        purchasing.put(stored);
        TestStore& store = purchasing.start(role);
        // The plan is ready to confirm: it has a supplier, a quantity above 0 and an article that
        // exists. Only the role stands in its way.
        PurchasePlan drafted = plan({planLine("a", "Norte", MoneyCurrency::mxn, 2)});

        QCOMPARE(refusal([&] {
                     if (operation == "save") {
                         PurchaseOrder fresh = orderWithId("po-2");
                         store.savePurchaseOrder(fresh);
                     } else if (operation == "send") {
                         store.markPurchaseOrderSent(stored);
                     } else if (operation == "cancel") {
                         store.cancelPurchaseOrder(stored);
                     } else if (operation == "confirm") {
                         store.confirmPurchasePlan(drafted);
                     } else if (operation == "plan") {
                         store.savePurchasePlan(drafted);
                     } else {
                         store.cancelPurchasePlan(drafted);
                     }
                 }),
                 error);
        // The one order left is the seeded "po-1"; "po-2" from the save row must not have been
        // written.
        QCOMPARE(purchasing.storedOrders().size(), size_t(1));
        QCOMPARE(purchasing.storedOrder("po-1")->status, PurchaseOrderStatus::draft);
        QVERIFY(!purchasing.storedPlan());
        QVERIFY(purchasing.fixture.outboxOfType("purchase_order.saved").empty());
    }

    void incompleteOrdersAreRefusedTogether_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no orders") << "empty";
        QTest::newRow("blank supplier") << "supplier";
        QTest::newRow("no lines") << "lines";
        QTest::newRow("quantity 0") << "qty";
    }

    // Saving a batch is all or nothing: one bad order keeps the good ones out too.
    void incompleteOrdersAreRefusedTogether() {
        QFETCH(QString, fault);
        Purchasing purchasing;
        TestStore& store = purchasing.start();
        std::vector<PurchaseOrder> orders{orderWithId("po-1"), orderWithId("po-2")};
        // Apart from the empty batch, the fault goes into the second order while "po-1" stays
        // valid. A store that wrote orders as it checked them would leave "po-1" behind and fail
        // the last check. The blank supplier is two spaces, so a plain emptiness test would not
        // catch it.
        if (fault == "empty")
            orders.clear();
        else if (fault == "supplier")
            orders[1].supplierName = "  ";
        else if (fault == "lines")
            orders[1].lines.clear();
        else
            orders[1].lines = {orderLine(0)};

        QCOMPARE(refusal([&] { store.savePurchaseOrders(orders); }),
                 QString("Revisa proveedor y cantidades antes de crear la orden"));
        QVERIFY(purchasing.storedOrders().empty());
    }

    void savingAnOrderAgainQueuesItAgain() {
        Purchasing purchasing;
        TestStore& store = purchasing.start();
        std::vector<PurchaseOrder> orders{orderWithId("po-1"), orderWithId("po-2")};
        // The returned number is the count of orders saved.
        QCOMPARE(store.savePurchaseOrders(orders), qsizetype(2));
        QCOMPARE(purchasing.storedOrders().size(), size_t(2));
        QCOMPARE(store.lists().purchaseOrders.size(), size_t(2));

        // The first save's event was pushed; the second save is an event of its own, pending.
        const auto firstEvents = purchasing.fixture.outboxOfType("purchase_order.saved");
        QCOMPARE(firstEvents.size(), size_t(2));
        const QString pushedId = eventFor(firstEvents, "po-1")->value(u"id").toText();
        // Setting `done` by hand stands in for a completed push, without any network.
        purchasing.fixture.put("outbox", pushedId, test::with(*eventFor(firstEvents, "po-1"), "done", true));
        orders[0].notes = "Urgente";
        store.savePurchaseOrder(orders[0]);
        const auto events = purchasing.fixture.outboxOfType("purchase_order.saved");
        // Two events from the batch plus one from the second save. Reusing the first event's id
        // would give 2 and overwrite the pushed one.
        QCOMPARE(events.size(), size_t(3));
        QCOMPARE(purchasing.fixture.get("outbox", pushedId)->value(u"done"), quarnel::Value(true));
        // Both events carry the same `entityId`, so the new one is told apart by having an id
        // other than the pushed one.
        const auto again = std::ranges::find_if(events, [&](const quarnel::Map& event) {
            return event.value(u"entityId").toText() == "po-1" && event.value(u"id").toText() != pushedId;
        });
        QVERIFY(again != events.end());
        // The payload holds the order as it was at the second save, including the note added in
        // between.
        QCOMPARE(again->value(u"payload").toMap().value(u"notes").toText(), QString("Urgente"));
        QCOMPARE(again->value(u"done"), quarnel::Value(false));
    }

    // An empty `error` with `queued` false is the repeat case: sending a sent order is accepted
    // quietly but queues nothing.
    void markingSent_data() {
        QTest::addColumn<PurchaseOrderStatus>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("queued");
        QTest::newRow("draft") << PurchaseOrderStatus::draft << "" << true;
        QTest::newRow("partial") << PurchaseOrderStatus::partial << "" << true;
        QTest::newRow("sent again") << PurchaseOrderStatus::sent << "" << false;
        QTest::newRow("received") << PurchaseOrderStatus::received << "Esta orden ya no se puede enviar."
                                  << false;
        QTest::newRow("cancelled") << PurchaseOrderStatus::cancelled << "Esta orden ya no se puede enviar."
                                   << false;
    }

    void markingSent() {
        QFETCH(PurchaseOrderStatus, status);
        QFETCH(QString, error);
        QFETCH(bool, queued);
        Purchasing purchasing;
        PurchaseOrder stored = orderWithId("po-1", status, {orderLine(5, 2)});
        purchasing.put(stored);
        TestStore& store = purchasing.start();

        QCOMPARE(refusal([&] { store.markPurchaseOrderSent(stored); }), error);
        // `queued` also tells whether the status moves. A partial order becomes sent, while a
        // received one is refused and stays received.
        const PurchaseOrderStatus expected = queued ? PurchaseOrderStatus::sent : status;
        QCOMPARE(purchasing.storedOrder("po-1")->status, expected);
        // Sending must leave what has already arrived alone: the line keeps 2 of its 5 units as
        // received.
        QCOMPARE(purchasing.storedOrder("po-1")->lines.front().receivedQty, 2.0);
        // The event id is derived from the order id, so a test can look it up directly instead of
        // searching by type.
        QCOMPARE(purchasing.fixture.get("outbox", "purchase-order-po-1-sent").has_value(), queued);
    }

    void cancelling_data() {
        QTest::addColumn<PurchaseOrderStatus>("status");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("storedNotes");
        // The 8.0 is the sum received over the two lines built in `cancelling` (5 + 3), and the
        // time is the one pinned there. Change either and this text must follow.
        const QString kept =
            "Remanente cancelado 2025-03-10T09:30:00.000; mercancía recibida (8.0) se conserva.";
        // The draft row has the same received quantities as the partial rows yet gets no added
        // note, so it is the partial status that brings the note.
        QTest::newRow("draft") << PurchaseOrderStatus::draft << "Llamar"
                               << ""
                               << "Llamar";
        QTest::newRow("partial with notes") << PurchaseOrderStatus::partial << "Llamar"
                                            << ""
                                            << "Llamar\n" + kept;
        // Blank notes are replaced, not extended: the result has no leading space or line break.
        QTest::newRow("partial, blank notes") << PurchaseOrderStatus::partial << " "
                                              << "" << kept;
        QTest::newRow("received") << PurchaseOrderStatus::received << ""
                                  << "No se puede cancelar una orden ya recibida."
                                  << "";
        QTest::newRow("cancelled") << PurchaseOrderStatus::cancelled << ""
                                   << "La orden ya está cancelada."
                                   << "";
    }

    void cancelling() {
        QFETCH(PurchaseOrderStatus, status);
        QFETCH(QString, notes);
        QFETCH(QString, error);
        QFETCH(QString, storedNotes);
        // Pins the clock so the timestamp written into the note can be compared exactly. It has to
        // stay in scope until the order is cancelled.
        const ScopedNow fixed(at("2025-03-10T09:30:00"));
        Purchasing purchasing;
        // One line is complete at 5 of 5 and the other is open at 3 of 10, so the total in the
        // note must count both.
        PurchaseOrder stored = orderWithId("po-1", status, {orderLine(5, 5), orderLine(10, 3)});
        stored.notes = notes;
        purchasing.put(stored);
        TestStore& store = purchasing.start();

        QCOMPARE(refusal([&] { store.cancelPurchaseOrder(stored); }), error);
        // Refused rows end here, having checked that the stored status did not move; `storedNotes`
        // plays no part in them.
        if (!error.isEmpty()) {
            QCOMPARE(purchasing.storedOrder("po-1")->status, status);
            return;
        }
        const PurchaseOrder cancelled = *purchasing.storedOrder("po-1");
        QCOMPARE(cancelled.status, PurchaseOrderStatus::cancelled);
        QCOMPARE(cancelled.notes, storedNotes);
        QCOMPARE(cancelled.lines[1].receivedQty, 3.0);
        // The caller's own object is updated along with the record, so screens holding it need not
        // reload.
        QCOMPARE(stored.status, PurchaseOrderStatus::cancelled);
        QVERIFY(purchasing.fixture.get("outbox", "purchase-order-cancel-po-1"));
    }

    // Ids are listed newest first, the order the filter must return them in.
    void filteringOrders_data() {
        QTest::addColumn<PurchaseOrderFilter>("filter");
        QTest::addColumn<QStringList>("ids");
        const DateTime march31 = at("2025-03-31T00:00:00");
        // `to` is given as midnight but covers the whole day: "po-late" at 23:59 on March 31 is
        // in, while "po-april" at 00:00 on April 1 is out.
        QTest::newRow("to a day includes its last minute")
            << PurchaseOrderFilter{.to = march31} << QStringList{"po-late", "po-early"};
        QTest::newRow("from a day") << PurchaseOrderFilter{.from = march31}
                                    << QStringList{"po-april", "po-late"};
        // The query is trimmed and matched without regard to case, here against the start of the
        // Spanish word for the partial status.
        QTest::newRow("status word start")
            << PurchaseOrderFilter{.query = " PARC "} << QStringList{"po-late"};
        QTest::newRow("supplier name in any case")
            << PurchaseOrderFilter{.query = "norte"} << QStringList{"po-april", "po-early"};
        QTest::newRow("part of the id") << PurchaseOrderFilter{.query = "-apr"} << QStringList{"po-april"};
        QTest::newRow("status") << PurchaseOrderFilter{.status = PurchaseOrderStatus::draft}
                                << QStringList{"po-april", "po-early"};
        QTest::newRow("supplier") << PurchaseOrderFilter{.supplierId = "s-2"} << QStringList{"po-late"};
    }

    void filteringOrders() {
        QFETCH(PurchaseOrderFilter, filter);
        QFETCH(QStringList, ids);
        Purchasing purchasing;
        PurchaseOrder early = orderWithId("po-early");
        early.createdAt = early.updatedAt = at("2025-03-01T10:00:00");
        PurchaseOrder late = orderWithId("po-late", PurchaseOrderStatus::partial);
        late.createdAt = late.updatedAt = at("2025-03-31T23:59:00");
        late.supplierName = "Abarrotes Sur";
        late.supplierId = "s-2";
        // Shares supplier and draft status with "po-early", so those two differ by date and id
        // alone.
        PurchaseOrder april = orderWithId("po-april");
        april.createdAt = april.updatedAt = at("2025-04-01T00:00:00");
        for (const PurchaseOrder& stored : {early, late, april})
            purchasing.put(stored);
        TestStore& store = purchasing.start();

        QCOMPARE(idsOf(store.filterPurchaseOrders(filter)), ids);
    }

    void receiptsOfAnOrderNewestFirst() {
        Purchasing purchasing;
        // "r-2" belongs to another order and falls between the other two in time, so the result
        // shows both the selection and the descending order.
        for (const auto& [id, orderId, createdAt] : {std::tuple{"r-1", "po-1", "2025-03-01T10:00:00"},
                                                     std::tuple{"r-2", "po-2", "2025-03-02T10:00:00"},
                                                     std::tuple{"r-3", "po-1", "2025-03-03T10:00:00"}}) {
            Purchase receipt;
            receipt.id = QString::fromLatin1(id);
            receipt.createdAt = at(createdAt);
            receipt.purchaseOrderId = QString::fromLatin1(orderId);
            purchasing.fixture.put("purchases", receipt.id, receipt.toMap());
        }
        TestStore& store = purchasing.start();
        QStringList ids;
        for (const Purchase& receipt : store.purchasesForOrder("po-1"))
            ids.append(receipt.id);
        QCOMPARE(ids, QStringList({"r-3", "r-1"}));
    }

    // --- Plans.

    void savingPlans() {
        Purchasing purchasing;
        TestStore& store = purchasing.start();
        PurchasePlan drafted = plan({planLine("a", "Norte", MoneyCurrency::mxn, 2)});
        // A plan arriving as confirming is put back to draft by saving, both in the caller's
        // object and in the record.
        drafted.status = PurchasePlanStatus::confirming;
        store.savePurchasePlan(drafted);

        QCOMPARE(drafted.status, PurchasePlanStatus::draft);
        QCOMPARE(purchasing.storedPlan()->status, PurchasePlanStatus::draft);
        QVERIFY(store.purchasePlanById("plan-1"));
        QCOMPARE(store.activeDraftPurchasePlans().size(), size_t(1));

        store.cancelPurchasePlan(drafted);
        QCOMPARE(purchasing.storedPlan()->status, PurchasePlanStatus::cancelled);
        QVERIFY(store.activeDraftPurchasePlans().empty());
        // Cancelling also changed `drafted` itself, so the refusal here concerns the plan passed
        // in. A draft copy saved over a cancelled record gets a different message, tested below.
        QCOMPARE(refusal([&] { store.savePurchasePlan(drafted); }),
                 QString("Esta preparación está cancelada."));
    }

    void aSettledPlanIsNeverSavedOver_data() {
        QTest::addColumn<QString>("settle");
        QTest::addColumn<QString>("error");
        QTest::newRow("confirmed") << "confirm" << QString("Ese plan ya se confirmó.");
        QTest::newRow("cancelled") << "cancel" << QString("Ese plan ya se canceló.");
    }
    void aSettledPlanIsNeverSavedOver() {
        QFETCH(QString, settle);
        QFETCH(QString, error);
        Purchasing purchasing({orderedArticle("a")});
        TestStore& store = purchasing.start();
        PurchasePlan settled = plan({planLine("a", "Norte", MoneyCurrency::mxn, 2)});
        store.savePurchasePlan(settled);
        if (settle == "confirm")
            store.confirmPurchasePlan(settled);
        else
            store.cancelPurchasePlan(settled);
        // Keeps the whole record, so a change to any field by the refused save would show up, not
        // just a changed status.
        const auto before = purchasing.fixture.get("purchase_plans", "plan-1");

        // A new draft under the settled plan's id, as a stale editor would send it.
        PurchasePlan stale = plan({planLine("a", "Abastos", MoneyCurrency::mxn, 9)});
        QCOMPARE(refusal([&] { store.savePurchasePlan(stale); }), error);
        QCOMPARE(purchasing.fixture.get("purchase_plans", "plan-1"), before);
        QCOMPARE(store.purchasePlanById("plan-1")->status, settled.status);
    }

    void confirmingMakesOneDraftOrderPerSupplierAndCurrency() {
        ItemSupplierPrice listed;
        listed.supplierId = "s-Norte";
        listed.purchasePrice = 7.0;
        Purchasing purchasing({orderedArticle("a", {listed}), orderedArticle("b"), orderedArticle("c")});
        TestStore& store = purchasing.start();
        // Four lines fall into three groups: Abastos in mxn (b), Norte in mxn (a and b) and Norte
        // in usd (c). Norte heads the plan but Abastos comes first in the result, so the orders do
        // not follow the line order.
        PurchasePlan drafted = plan({planLine("a", "Norte", MoneyCurrency::mxn, 2, std::nullopt),
                                     planLine("b", "Abastos", MoneyCurrency::mxn, 3),
                                     planLine("c", "Norte", MoneyCurrency::usd, 4),
                                     planLine("b", "Norte", MoneyCurrency::mxn, 1, std::nullopt)});
        store.savePurchasePlan(drafted);
        const auto orders = store.confirmPurchasePlan(drafted);

        QCOMPARE(orders.size(), size_t(3));
        QCOMPARE(orders[0].supplierName, QString("Abastos"));
        // 3 units at the line's own cost of 2.5.
        QCOMPARE(orders[0].total, 7.5);
        // Without a cost on the line: the supplier's price, else 0.
        QCOMPARE(orders[1].notes, QString("idem:key-1:s-Norte|mxn"));
        QCOMPARE(orders[1].lines.size(), size_t(2));
        QCOMPARE(orders[1].lines[0].unitCost, 7.0);
        QCOMPARE(orders[1].lines[1].unitCost, 0.0);
        // 2 × 7.0 from the supplier's listed price plus 1 × 0 for article "b", which has no price.
        QCOMPARE(orders[1].total, 14.0);
        QCOMPARE(orders[2].currency, MoneyCurrency::usd);
        QCOMPARE(orders[2].total, 10.0);
        for (const PurchaseOrder& made : orders) {
            QCOMPARE(made.status, PurchaseOrderStatus::draft);
            QCOMPARE(made.purchasePlanId, QString("plan-1"));
            QVERIFY(made.id.startsWith("po_"));
            QVERIFY(purchasing.storedOrder(made.id));
            QVERIFY(eventFor(purchasing.fixture.outboxOfType("purchase_order.saved"), made.id));
        }
        const PurchasePlan stored = *purchasing.storedPlan();
        QCOMPARE(stored.status, PurchasePlanStatus::confirmed);
        QCOMPARE(stored.createdOrderIds, idsOf(orders));
        // The plan was built without a user, so the store fills in the signed-in administrator.
        QCOMPARE(stored.createdByUserId, QString("u-admin"));
        QCOMPARE(drafted.status, PurchasePlanStatus::confirmed);
        QCOMPARE(drafted.createdOrderIds, idsOf(orders));

        // A second confirmation returns the same orders and makes nothing new.
        purchasing.fixture.clearOutbox();
        // Starts as a fresh plan with no order ids, so the store has to find the earlier result
        // through the stored plan and not through the caller's object.
        PurchasePlan again = plan(drafted.lines);
        QCOMPARE(idsOf(store.confirmPurchasePlan(again)), idsOf(orders));
        QCOMPARE(again.status, PurchasePlanStatus::confirmed);
        QCOMPARE(purchasing.storedOrders().size(), size_t(3));
        QVERIFY(purchasing.fixture.outboxOfType("purchase_order.saved").empty());
    }

    void confirmingReusesOrdersMadeUnderThePlansKey() {
        Purchasing purchasing({orderedArticle("a"), orderedArticle("b")});
        // A cancelled order still counts as made: its note equals the group's key exactly, so it
        // is returned instead of being replaced.
        PurchaseOrder earlier = orderWithId("po-earlier", PurchaseOrderStatus::cancelled);
        earlier.notes = "idem:key-1:s-Norte|mxn";
        PurchaseOrder changed = orderWithId("po-changed");
        // Starts with the right key but has a second line, so it does not match and Sur gets a new
        // order.
        changed.notes = "idem:key-1:s-Sur|mxn\nRemanente cancelado";
        purchasing.put(earlier);
        purchasing.put(changed);
        TestStore& store = purchasing.start();
        PurchasePlan drafted = plan(
            {planLine("a", "Norte", MoneyCurrency::mxn, 2), planLine("b", "Sur", MoneyCurrency::mxn, 1)});
        // An interrupted run left the plan confirming; it goes ahead.
        drafted.status = PurchasePlanStatus::confirming;
        // Written directly because `savePurchasePlan` would reset the status to draft and lose the
        // interrupted state.
        purchasing.fixture.put("purchase_plans", drafted.id, drafted.toMap());

        const auto orders = store.confirmPurchasePlan(drafted);
        QCOMPARE(orders.size(), size_t(2));
        QCOMPARE(orders[0].id, QString("po-earlier"));
        QVERIFY(orders[1].id.startsWith("po_"));
        const auto events = purchasing.fixture.outboxOfType("purchase_order.saved");
        // Only the newly made order is queued; the reused one gets no second event.
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events.front().value(u"entityId").toText(), orders[1].id);
    }

    void unreadyPlanStaysADraft_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("no supplier") << "supplier" << pendingSupplier;
        QTest::newRow("quantity 0") << "qty" << pendingSupplier;
        QTest::newRow("no lines") << "lines" << pendingSupplier;
        // The doubled word is correct: the message inserts the line's name, which `planLine`
        // builds as "Artículo gone".
        QTest::newRow("article gone") << "article"
                                      << "No encuentro el artículo Artículo gone.";
    }

    void unreadyPlanStaysADraft() {
        QFETCH(QString, fault);
        QFETCH(QString, error);
        Purchasing purchasing({orderedArticle("a")});
        TestStore& store = purchasing.start();
        PurchasePlan drafted = plan({planLine("a", "Norte", MoneyCurrency::mxn, 2)});
        if (fault == "supplier")
            drafted.lines.push_back(planLine("a", "", MoneyCurrency::mxn, 1));
        else if (fault == "qty")
            drafted.lines.front().qty = 0;
        else if (fault == "lines")
            drafted.lines.clear();
        else
            drafted.lines.push_back(planLine("gone", "Sur", MoneyCurrency::mxn, 1));
        // Saving accepts an unready plan; readiness is checked on confirmation. In the supplier
        // and article rows the first line is valid, so finding no orders afterwards shows that it
        // was not turned into one on its own.
        store.savePurchasePlan(drafted);

        QCOMPARE(refusal([&] { store.confirmPurchasePlan(drafted); }), error);
        QCOMPARE(purchasing.storedPlan()->status, PurchasePlanStatus::draft);
        QVERIFY(purchasing.storedOrders().empty());
        // The plan's id must be released after a refusal as well, so that no plan is left marked
        // as being confirmed.
        QVERIFY(store.state().confirmingPlanIds.isEmpty());
    }

    void aConfirmationFromAListenerGetsTheSameOrders() {
        Purchasing purchasing({orderedArticle("a")});
        TestStore& store = purchasing.start();
        PurchasePlan drafted = plan({planLine("a", "Norte", MoneyCurrency::mxn, 2)});
        store.savePurchasePlan(drafted);
        QStringList nested;
        // The lambda runs directly inside the emit, so the second confirmation starts while the
        // first call is still on the stack. Once `nested` is filled, further signals do nothing.
        // The lambda captures locals by reference, hence the disconnect right after the call.
        const QMetaObject::Connection listener = QObject::connect(&store, &VeltoStore::changed, [&] {
            if (nested.isEmpty()) {
                PurchasePlan copy = plan(drafted.lines);
                nested = idsOf(store.confirmPurchasePlan(copy));
            }
        });
        const auto orders = store.confirmPurchasePlan(drafted);
        QObject::disconnect(listener);

        QCOMPARE(orders.size(), size_t(1));
        // This also proves the listener ran, since an empty `nested` could not equal a list of one
        // id.
        QCOMPARE(nested, idsOf(orders));
        QCOMPARE(purchasing.storedOrders().size(), size_t(1));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the generated moc code has to be included after the
// class definition for its slots to be found.
VELTO_TEST(PurchaseOrdersTest)
#include "tst_purchase_orders.moc"
