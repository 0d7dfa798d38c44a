/*
 * Drives stored assistant proposals through approval, rejection and execution in a real store, and
 * checks the records that execution leaves behind. Each test builds a ProposalDesk, which seeds
 * the articles, starts the store and saves one proposal directly in the status under test, so no
 * earlier steps have to be replayed. The operation then runs by proposal key, and the result is
 * read from the saved record, from the store's state, or from both. Table-driven tests pair a
 * _data slot with the slot of the same name, which Qt runs once per row.
 */
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;
using quarnel::List;
using quarnel::Map;
using test::StoreFixture;
using test::TestStore;


namespace {

// Shared by the proposal builder and the lookups, so a test that stores its proposal through
// proposalOf can find it again without passing an id around.
const QString proposalKey = QStringLiteral("p-1");

// The proposal starts as localOnly and without transitions or approver. A later pendingSync, a
// transition count or a filled approvedBy therefore comes from the operation under test and not
// from the setup.
AiProposal proposalOf(AiProposalAction action, Map payload, AiProposalStatus status) {
    return AiProposal{.id = proposalKey,
                      .action = action,
                      .payload = std::move(payload),
                      .summary = QStringLiteral("Propuesta de prueba"),
                      .idempotencyKey = QStringLiteral("key-p-1"),
                      .status = status,
                      .createdAt = now(),
                      .syncStatus = ProposalSyncStatus::localOnly};
}

// Three at 0.333 make 0.999, which rounding to cents would turn into 1.00. That gap is what lets
// the order test tell a rounded total from an unrounded one.
Map orderPayload() {
    return Map{{"itemId", "i-1"}, {"name", "Café"}, {"quantity", 3}, {"unitPrice", 0.333}};
}

// Reads the saved record rather than the store's copy in memory, so it shows what was really
// written. The lookup is dereferenced unchecked: the proposal must already have been persisted.
AiProposal storedProposal(const StoreFixture& fixture) {
    return AiProposal::fromMap(*fixture.get("brain_proposals", proposalKey), now());
}

CatalogItem proposedArticle(const QString& id, std::vector<ItemSupplierPrice> prices = {}) {
    CatalogItem item(id, "SKU-" + id, "Artículo " + id, ItemKind::product, 10.0, BusinessKind::retail);
    item.supplierPrices = std::move(prices);
    return item;
}

// The offer is marked preferred, and its supplierId has to equal the one in the purchase payload
// for its price to be the one expected on the line.
ItemSupplierPrice supplierOffer(const QString& supplierId, double price, MoneyCurrency currency) {
    ItemSupplierPrice offer;
    offer.supplierId = supplierId;
    offer.purchasePrice = price;
    offer.currency = currency;
    offer.preferred = true;
    return offer;
}

// A store with one proposal, the signed-in user of the role.
struct ProposalDesk {
    StoreFixture fixture;
    // Points at the store that fixture.start() returns by reference; it stays null until the
    // constructor has seeded the items.
    TestStore* store = nullptr;

    explicit ProposalDesk(const AiProposal& proposal, UserRole role = UserRole::admin,
                          const std::vector<CatalogItem>& items = {}) {
        // Articles go into the fixture before start(), so they are already on record when the
        // store comes up.
        for (const CatalogItem& item : items)
            fixture.put("items", item.id, item.toMap());
        store = &fixture.start();
        // The proposal is saved as administrator whatever role is asked for, and the requested
        // role signs in last. A refusal seen by a cashier thus belongs to the operation, not to
        // the setup.
        store->signIn(UserRole::admin);
        store->persistBrainProposal(proposal);
        store->signIn(role);
    }

    // The refusal of an execution, or "" when it succeeded.
    QString execute() {
        return test::refusal([this] { store->executeBrainProposalLocal(proposalKey); });
    }
};

} // namespace

class BrainProposalsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row names a role, a starting status and an operation, then the status and refusal
    // expected afterwards. An empty refusal means success; in the refused rows the expected status
    // equals the starting one. Executing an already executed proposal is left out here because it
    // is not refused: anExecutedProposalCreatesNothingAgain covers it.
    void theStateMachineAllowsOnlyItsSteps_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<AiProposalStatus>("from");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<AiProposalStatus>("to");
        QTest::addColumn<QString>("refusal");

        using S = AiProposalStatus;
        const QString notPending = QStringLiteral("La propuesta no está pendiente");
        const QString approveFirst = QStringLiteral("Aprueba la propuesta antes de ejecutar");
        // The three cashier rows start from statuses where an administrator would succeed, so the
        // role alone explains the refusal.
        QTest::newRow("cashier approves") << UserRole::cashier << S::proposed << "approve" << S::proposed
                                          << QStringLiteral("Solo el administrador aprueba propuestas");
        QTest::newRow("cashier rejects") << UserRole::cashier << S::proposed << "reject" << S::proposed
                                         << QStringLiteral("Solo el administrador rechaza propuestas");
        QTest::newRow("cashier executes") << UserRole::cashier << S::approved << "execute" << S::approved
                                          << QStringLiteral("Solo el administrador ejecuta propuestas");
        QTest::newRow("approve proposed") << UserRole::admin << S::proposed << "approve" << S::approved << "";
        QTest::newRow("reject proposed") << UserRole::admin << S::proposed << "reject" << S::rejected << "";
        QTest::newRow("approve approved")
            << UserRole::admin << S::approved << "approve" << S::approved << notPending;
        QTest::newRow("reject executed")
            << UserRole::admin << S::executed << "reject" << S::executed << notPending;
        QTest::newRow("approve rejected")
            << UserRole::admin << S::rejected << "approve" << S::rejected << notPending;
        QTest::newRow("execute proposed")
            << UserRole::admin << S::proposed << "execute" << S::proposed << approveFirst;
        QTest::newRow("execute rejected")
            << UserRole::admin << S::rejected << "execute" << S::rejected << approveFirst;
        // A proposal already in executing is refused like an unapproved one, so a second execution
        // cannot start from that status.
        QTest::newRow("execute executing")
            << UserRole::admin << S::executing << "execute" << S::executing << approveFirst;
        QTest::newRow("execute cancelled")
            << UserRole::admin << S::cancelled << "execute" << S::cancelled << approveFirst;
        QTest::newRow("execute approved") << UserRole::admin << S::approved << "execute" << S::executed << "";
        // A failed proposal may be executed again without a new approval, so failed counts as a
        // starting point next to approved.
        QTest::newRow("execute failed") << UserRole::admin << S::failed << "execute" << S::executed << "";
    }

    void theStateMachineAllowsOnlyItsSteps() {
        QFETCH(UserRole, role);
        QFETCH(AiProposalStatus, from);
        QFETCH(QString, operation);
        QFETCH(AiProposalStatus, to);
        QFETCH(QString, refusal);

        ProposalDesk desk(proposalOf(AiProposalAction::orderCreate, orderPayload(), from), role);
        // Taken after the desk has saved the proposal and before the operation, so the later
        // comparison covers just what the operation changed.
        const Map before = *desk.fixture.get("brain_proposals", proposalKey);
        TestStore& store = *desk.store;
        const QString refused = test::refusal([&] {
            if (operation == u"approve")
                store.approveBrainProposalLocal(proposalKey);
            else if (operation == u"reject")
                store.rejectBrainProposalLocal(proposalKey);
            else
                store.executeBrainProposalLocal(proposalKey);
        });
        QCOMPARE(refused, refusal);
        const AiProposal stored = storedProposal(desk.fixture);
        QCOMPARE(stored.status, to);
        // The saved record and the store's own copy must agree, after a refusal as well as after a
        // success.
        QCOMPARE(store.brainProposalById(proposalKey).status, to);
        // A refused operation must leave the whole record as it was: no extra transition, no
        // changed sync status. The checks after the return apply to successful operations.
        if (!refusal.isEmpty()) {
            QCOMPARE(*desk.fixture.get("brain_proposals", proposalKey), before);
            return;
        }
        QCOMPARE(stored.syncStatus, ProposalSyncStatus::pendingSync);
        QCOMPARE(stored.transitions.back().value(u"to"), quarnel::Value(aiProposalStatusNames.name(to)));
        QCOMPARE(stored.transitions.back().value(u"actorUserId"), quarnel::Value("u-admin"));
        // Approving is what fills approvedBy. The execute rows begin with a proposal built as
        // approved but without an approver, so the field stays empty there, as it does after a
        // rejection.
        QCOMPARE(stored.approvedBy.has_value(), to == AiProposalStatus::approved);
        // Execution leaves two transitions, into executing and then into executed, while approving
        // or rejecting leaves one. The last entry read above is therefore the final step in either
        // case.
        QCOMPARE(stored.transitions.size(), std::size_t(operation == u"execute" ? 2 : 1));
    }

    void anUnknownProposalIsNotFound() {
        ProposalDesk desk(
            proposalOf(AiProposalAction::orderCreate, orderPayload(), AiProposalStatus::approved));
        QCOMPARE(test::refusal([&] { desk.store->approveBrainProposalLocal(QStringLiteral("nope")); }),
                 QStringLiteral("Propuesta no encontrada"));
    }

    void anExecutedProposalCreatesNothingAgain() {
        ProposalDesk desk(
            proposalOf(AiProposalAction::orderCreate, orderPayload(), AiProposalStatus::approved));
        QCOMPARE(desk.execute(), QString());
        const Map executed = *desk.fixture.get("brain_proposals", proposalKey);
        QCOMPARE(desk.store->state().lists.localSalesOrders.size(), std::size_t(1));

        // The second call returns the executed proposal instead of refusing, so repeating it is
        // harmless to the caller. The order count stays at 1, and comparing the whole record shows
        // that no transition or new execution time was added.
        const AiProposal again = desk.store->executeBrainProposalLocal(proposalKey);
        QCOMPARE(again.status, AiProposalStatus::executed);
        QCOMPARE(test::recordCount(desk.fixture, "local_sales_orders"), 1);
        QCOMPARE(*desk.fixture.get("brain_proposals", proposalKey), executed);
    }

    void anOrderProposalMakesALocalOrderWithItsUnroundedTotal() {
        ProposalDesk desk(
            proposalOf(AiProposalAction::orderCreate, orderPayload(), AiProposalStatus::approved));
        const AiProposal executed = desk.store->executeBrainProposalLocal(proposalKey);
        const auto& orders = desk.store->state().lists.localSalesOrders;
        QCOMPARE(orders.size(), std::size_t(1));
        const LocalSalesOrder& order = orders.front();
        QVERIFY(order.id.startsWith(u"lso_"));
        QCOMPARE(executed.resultId, std::optional<QString>(order.id));
        QCOMPARE(executed.result, std::optional<Map>(Map{{"id", order.id}}));
        QVERIFY(executed.executedAt);
        // The expected total is 0.999. The check against 1.0 below fails if someone rounds order
        // totals to cents, as purchase order totals are.
        QCOMPARE(order.total, 3 * 0.333);
        QVERIFY(order.total != 1.0);
        QCOMPARE(order.notes,
                 std::optional<QString>(QStringLiteral("Pedido local · sin reserva de inventario")));
        // The order is a plain local record that holds no stock, and its note tells the user the
        // same.
        QVERIFY(!order.reservesInventory);
        QCOMPARE(order.source, QStringLiteral("velto_brain"));
        QCOMPARE(order.lines.size(), std::size_t(1));
        QCOMPARE(order.lines.front().priceSource, std::optional<QString>(QStringLiteral("Velto")));
        QCOMPARE(order.lines.front().name, QStringLiteral("Café"));
        QVERIFY(desk.fixture.get("local_sales_orders", order.id));
    }

    void aQuoteProposalMakesADraftQuote() {
        // The payload has no title, name or customer, which exercises the fallbacks: the quote's
        // title comes from the proposal's summary, the line is called "Artículo" and the customer
        // stays empty. The total is 2 × 12.5 = 25.
        ProposalDesk desk(proposalOf(AiProposalAction::quoteCreate,
                                     Map{{"itemId", "i-1"}, {"quantity", 2}, {"unitPrice", 12.5}},
                                     AiProposalStatus::approved));
        const AiProposal executed = desk.store->executeBrainProposalLocal(proposalKey);
        const auto& quotes = desk.store->state().lists.quotes;
        const auto quote = std::ranges::find(quotes, executed.resultId.value_or(QString()), &Quote::id);
        QVERIFY(quote != quotes.end());
        QCOMPARE(quote->title, QStringLiteral("Propuesta de prueba"));
        QCOMPARE(quote->total, 25.0);
        QCOMPARE(quote->status, QuoteStatus::draft);
        QCOMPARE(quote->currency, MoneyCurrency::mxn);
        QCOMPARE(quote->notes, std::optional<QString>(QStringLiteral("Cotización propuesta por Velto")));
        QCOMPARE(quote->lines.front().name, QStringLiteral("Artículo"));
        QVERIFY(!quote->customerId);
    }

    void anAppointmentProposalBooksThirtyMinutesByDefault() {
        // No duration is given, so the booking gets 30 minutes. The start carries no time zone and
        // is read as local time, and the payload's title ends up in the appointment's notes.
        ProposalDesk desk(proposalOf(
            AiProposalAction::appointmentCreate,
            Map{{"serviceItemId", "svc-1"}, {"startsAt", "2026-06-01T10:00:00"}, {"title", "Corte"}},
            AiProposalStatus::approved));
        const AiProposal executed = desk.store->executeBrainProposalLocal(proposalKey);
        const auto& appointments = desk.store->state().lists.appointments;
        const auto booked =
            std::ranges::find(appointments, executed.resultId.value_or(QString()), &Appointment::id);
        QVERIFY(booked != appointments.end());
        QCOMPARE(booked->durationMinutes, std::optional<qint64>(30));
        QCOMPARE(booked->serviceItemId, QStringLiteral("svc-1"));
        QCOMPARE(booked->notes, std::optional<QString>(QStringLiteral("Corte")));
        QCOMPARE(booked->status, AppointmentStatus::booked);
        QCOMPARE(booked->startAt, DateTime::local(2026, 6, 1, 10, 0));
    }

    // Each row is an approved proposal whose execution must fail, with the exact text the user
    // sees. Where a payload has more than one thing wrong, the expected text also fixes which
    // check comes first.
    void anIncompleteProposalFails_data() {
        QTest::addColumn<AiProposalAction>("action");
        QTest::addColumn<Map>("payload");
        QTest::addColumn<bool>("preparesProducts");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("quote without item") << AiProposalAction::quoteCreate << Map{{"quantity", 2}} << false
                                            << QStringLiteral("Propuesta de cotización incompleta");
        // The article is named, but a quantity of 0 counts as incomplete just as an absent article
        // does.
        QTest::newRow("order of nothing")
            << AiProposalAction::orderCreate << Map{{"itemId", "i-1"}, {"quantity", 0}} << false
            << QStringLiteral("Propuesta de pedido incompleta");
        QTest::newRow("appointment not a date")
            << AiProposalAction::appointmentCreate << Map{{"serviceItemId", "s"}, {"startsAt", "mañana"}}
            << false << QStringLiteral("Propuesta de cita incompleta");
        // Here lines is a string and not a list, which makes the proposal itself incomplete. A
        // list whose entries cannot be used gets a different refusal, as the next two rows show.
        QTest::newRow("purchase lines not a list")
            << AiProposalAction::purchaseOrderCreate
            << Map{{"supplierId", "s-1"}, {"supplierName", "Norte"}, {"lines", "i-1"}} << false
            << QStringLiteral("Propuesta de orden de compra incompleta");
        QTest::newRow("purchase of a gone article")
            << AiProposalAction::purchaseOrderCreate
            << Map{{"supplierId", "s-1"},
                   {"supplierName", "Norte"},
                   {"lines", List{Map{{"itemId", "gone"}, {"quantity", 2}}}}}
            << false << QStringLiteral("Revisa las partidas de la orden de compra");
        // Neither 3 nor "x" is a map, so both entries are dropped and the order has no lines left
        // to buy.
        QTest::newRow("purchase without lines")
            << AiProposalAction::purchaseOrderCreate
            << Map{{"supplierId", "s-1"}, {"supplierName", "Norte"}, {"lines", List{3, "x"}}} << false
            << QStringLiteral("Revisa las partidas de la orden de compra");
        // The payload is complete, but no recipe r-1 is seeded either. Getting the refusal about
        // preparation being off shows that the setting is checked before the recipe is looked up.
        QTest::newRow("preparation off")
            << AiProposalAction::productionPrepare
            << Map{{"recipeId", "r-1"}, {"plannedQty", 2}, {"warehouseId", "w"}} << false
            << QStringLiteral("La preparación de productos está apagada.");
        // Recipe r-1 does not exist here, yet the refusal is about the incomplete proposal, so the
        // required fields are checked before the recipe.
        QTest::newRow("preparation without warehouse")
            << AiProposalAction::productionPrepare << Map{{"recipeId", "r-1"}, {"plannedQty", 2}} << true
            << QStringLiteral("Propuesta de preparación incompleta");
        QTest::newRow("preparation of an unknown recipe")
            << AiProposalAction::productionPrepare
            << Map{{"recipeId", "r-x"}, {"plannedQty", 2}, {"warehouseId", "w"}} << true
            << QStringLiteral("Receta no encontrada");
    }

    void anIncompleteProposalFails() {
        QFETCH(AiProposalAction, action);
        QFETCH(Map, payload);
        QFETCH(bool, preparesProducts);
        QFETCH(QString, refusal);

        ProposalDesk desk(proposalOf(action, payload, AiProposalStatus::approved), UserRole::admin,
                          {proposedArticle("i-1")});
        // Set on the running store before execution, because the refusal depends on the setting at
        // that moment.
        desk.store->setPreparesProductsEnabled(preparesProducts);
        QCOMPARE(desk.execute(), refusal);

        const AiProposal failed = storedProposal(desk.fixture);
        // A failed execution is not rolled back to approved: the failure is saved with its reason
        // and queued for sync, so the user and the cloud can both learn of it.
        QCOMPARE(failed.status, AiProposalStatus::failed);
        QCOMPARE(failed.error, std::optional<QString>(refusal));
        QCOMPARE(failed.syncStatus, ProposalSyncStatus::pendingSync);
        // The path is approved to executing to failed. The second transition's note repeats the
        // text in error, so the history still explains the failure by itself.
        QCOMPARE(failed.transitions.size(), std::size_t(2));
        QCOMPARE(failed.transitions.at(0).value(u"from"), quarnel::Value("approved"));
        QCOMPARE(failed.transitions.at(0).value(u"to"), quarnel::Value("executing"));
        QCOMPARE(failed.transitions.at(1).value(u"to"), quarnel::Value("failed"));
        QCOMPARE(failed.transitions.at(1).value(u"note"), quarnel::Value(refusal));
        QVERIFY(!failed.resultId);
    }

    // Each row gives the order's currency, the supplier's offer with its own currency, and the
    // unit cost expected in the order's currency. The test sets 20 pesos to the dollar.
    void aPurchaseLineWithoutCostTakesTheSupplierPrice_data() {
        QTest::addColumn<QString>("orderCurrency");
        QTest::addColumn<double>("offer"); // -1: no supplier price
        QTest::addColumn<QString>("offerCurrency");
        QTest::addColumn<double>("unitCost");

        QTest::newRow("same currency") << "mxn" << 12.5 << "mxn" << 12.5;
        // Without an offer the cost is 0 and the order is still made, so a draft can be prepared
        // before the price is known.
        QTest::newRow("no supplier price") << "mxn" << -1.0 << "mxn" << 0.0;
        // A dollar offer is multiplied by the rate for a peso order, 2 × 20 = 40; the next row
        // divides for the opposite direction, 50 / 20 = 2.5.
        QTest::newRow("dollar price in a peso order") << "mxn" << 2.0 << "usd" << 40.0;
        QTest::newRow("peso price in a dollar order") << "usd" << 50.0 << "mxn" << 2.5;
        QTest::newRow("dollar price in a dollar order") << "usd" << 3.0 << "usd" << 3.0;
    }

    void aPurchaseLineWithoutCostTakesTheSupplierPrice() {
        QFETCH(QString, orderCurrency);
        QFETCH(double, offer);
        QFETCH(QString, offerCurrency);
        QFETCH(double, unitCost);

        std::vector<ItemSupplierPrice> prices;
        // A negative offer leaves the article without supplier prices. The currency name is
        // dereferenced unchecked, so a row must use a name that moneyCurrencyNames knows.
        if (offer >= 0)
            prices.push_back(supplierOffer("s-1", offer, *moneyCurrencyNames.find(offerCurrency)));
        // The map has no unitCost, which is what sends execution to the supplier's price. The
        // stray string beside it must be ignored without spoiling the valid line, hence the single
        // line expected below.
        const Map payload{{"supplierId", "s-1"},
                          {"supplierName", "Norte"},
                          {"currency", orderCurrency},
                          {"lines", List{Map{{"itemId", "i-1"}, {"quantity", 3}}, "skipped"}}};
        ProposalDesk desk(
            proposalOf(AiProposalAction::purchaseOrderCreate, payload, AiProposalStatus::approved),
            UserRole::admin, {proposedArticle("i-1", prices)});
        // Must come before execution, since the conversion happens while the order is being made.
        desk.store->setInternalUsdRate(20.0);
        const AiProposal executed = desk.store->executeBrainProposalLocal(proposalKey);
        const auto& orders = desk.store->state().lists.purchaseOrders;
        const auto order =
            std::ranges::find(orders, executed.resultId.value_or(QString()), &PurchaseOrder::id);
        QVERIFY(order != orders.end());
        QVERIFY(order->id.startsWith(u"po_"));
        QCOMPARE(order->lines.size(), std::size_t(1));
        QCOMPARE(order->lines.front().unitCost, unitCost);
        QCOMPARE(order->lines.front().qty, 3.0);
        QCOMPARE(order->total, 3 * unitCost);
        QCOMPARE(moneyCurrencyNames.name(order->currency), orderCurrency);
        QCOMPARE(order->source, QStringLiteral("velto_brain"));
        QCOMPARE(order->notes, std::optional<QString>(QStringLiteral("Borrador preparado por Velto")));
        QCOMPARE(order->supplierName, QStringLiteral("Norte"));
    }

    // The supplier's offer of 9 would give 27, so it must not replace the given cost. The line
    // keeps 0.335 with its three decimals, and just the total is rounded: 3 × 0.335 = 1.005
    // becomes 1.01.
    void aGivenPurchaseCostIsKeptAndTheTotalRoundedToCents() {
        const Map payload{{"supplierId", "s-1"},
                          {"supplierName", "Norte"},
                          {"lines", List{Map{{"itemId", "i-1"}, {"quantity", 3}, {"unitCost", 0.335}}}}};
        ProposalDesk desk(
            proposalOf(AiProposalAction::purchaseOrderCreate, payload, AiProposalStatus::approved),
            UserRole::admin, {proposedArticle("i-1", {supplierOffer("s-1", 9, MoneyCurrency::mxn)})});
        const AiProposal executed = desk.store->executeBrainProposalLocal(proposalKey);
        const auto& orders = desk.store->state().lists.purchaseOrders;
        const auto order =
            std::ranges::find(orders, executed.resultId.value_or(QString()), &PurchaseOrder::id);
        QVERIFY(order != orders.end());
        QCOMPARE(order->lines.front().unitCost, 0.335);
        QCOMPARE(order->total, 1.01);
    }
};

VELTO_TEST(BrainProposalsTest)
#include "tst_brain_proposals.moc"
