/*
 * Puts Spanish questions to LocalBrain and checks the reply: its text, the route to open, the need
 * for approval, and the proposal or purchase recommendation it may carry. A test fills a
 * StoreFixture with records, pins the clock to brainNow, starts the store and hands it to
 * respond() with the question. BrainScene does this for a general retail shop, while startBareShop
 * and startBakery build small shops whose margins and quantities can be worked out by hand.
 * Expected texts quote the builders' figures, and periods such as today or this week count from
 * brainNow, so changing either changes the expected answers.
 */
#include "core/clock.h"
#include "data/assistant/local_brain.h"
#include "support/store_fixtures.h"

#include <QtTest>

using namespace velto;
using test::StoreFixture;
using test::TestStore;

namespace {

// Wednesday 4 February 2026, 10:00.
const DateTime brainNow = DateTime::local(2026, 2, 4, 10, 0);

// Replenishment is left at its defaults: ABC-1 with 2 at hand is reported as low although no
// minimum is given here. Tests that need exact minimums and targets use restockArticle.
CatalogItem brainProduct(const QString& id, const QString& sku, const QString& name, double price,
                         double stock) {
    CatalogItem item(id, sku, name, ItemKind::product, price, BusinessKind::retail);
    item.stock = stock;
    return item;
}

// The SKU is derived from the id, so the service tinte is asked for as SRV-tinte. Without minutes
// the service has no duration of its own, and an appointment proposed for it takes 30.
CatalogItem brainService(const QString& id, const QString& name, std::optional<qint64> minutes) {
    CatalogItem item(id, "SRV-" + id, name, ItemKind::service, 150, BusinessKind::retail);
    item.durationMinutes = minutes;
    return item;
}

// A peso ticket of one line: no currency or rate is set, and total and totalMxn are the same
// figure. The line's name is built from the item id, which is why the best-seller list shows
// "Línea queso" and not the catalog's "Queso fresco".
Sale brainSale(const QString& id, const DateTime& at, const QString& itemId, double qty, double unitPrice) {
    Sale sale;
    sale.id = id;
    sale.createdAt = at;
    SaleLine line;
    line.itemId = itemId;
    line.name = QStringLiteral("Línea ") + itemId;
    line.qty = qty;
    line.unitPrice = unitPrice;
    sale.lines.push_back(line);
    sale.total = qty * unitPrice;
    sale.totalMxn = sale.total;
    return sale;
}

// No status or confirmation is set, and the assistant counts such a booking as not confirmed by
// the client.
Appointment bookingAt(const QString& id, const DateTime& at, const QString& serviceItemId) {
    Appointment appointment;
    appointment.id = id;
    appointment.startAt = at;
    appointment.serviceItemId = serviceItemId;
    return appointment;
}

// A retail shop: water (30 at hand, unsold), a tracked article ABC-1 with 2 at hand, two services, a
// sale today, and a booking tomorrow the client has not confirmed.
void writeBrainShop(const StoreFixture& fixture) {
    fixture.put("items", "agua", brainProduct("agua", "AG-1", "Agua 1 L", 12, 30).toMap());
    fixture.put("items", "abc", brainProduct("abc", "ABC-1", "Cable USB", 80, 2).toMap());
    // An article priced in dollars, for the conversion to pesos: at a rate of 18.5 its 10 dollars
    // are quoted as 185.00. With 50 at hand it stays out of the low-stock counts.
    CatalogItem dollarCable = brainProduct("dol", "DOL-1", "Cable importado", 10, 50);
    dollarCable.priceCurrency = MoneyCurrency::usd;
    fixture.put("items", dollarCable.id, dollarCable.toMap());
    // Tinte brings its own 90 minutes and Corte brings none, so both ways of settling an
    // appointment's length can be asked for.
    fixture.put("items", "tinte", brainService("tinte", "Tinte", 90).toMap());
    fixture.put("items", "corte", brainService("corte", "Corte de cabello", std::nullopt).toMap());
    // One hour before brainNow is 09:00 of the same day, so the ticket counts for today, for this
    // week and for the last 30 days.
    fixture.put("sales", "s-today", brainSale("s-today", brainNow.addSeconds(-3600), "abc", 1, 80).toMap());
    fixture.put("appointments", "a-1", bookingAt("a-1", brainNow.addSeconds(24 * 3600), "corte").toMap());
}

// Members are built in declaration order: clock pins the time before the constructor body writes
// the shop and starts the store, so the store's first read already sees brainNow. Starting the
// store from an initializer ahead of clock would read the real time instead.
struct BrainScene {
    StoreFixture fixture;
    ScopedNow clock{brainNow};
    // Not owned here: it is the address of what fixture.start() returned.
    TestStore* store = nullptr;

    BrainScene() {
        writeBrainShop(fixture);
        store = &fixture.start();
    }
    // A new LocalBrain answers each question, so nothing an instance might hold passes from one
    // question to the next. What two questions of a scene have in common is the store.
    BrainReply ask(const QString& question) { return LocalBrain().respond(*store, question); }
};

// A missing route reads as an empty string, so a data row can state "no route" in a plain text
// column.
QString routeOf(const BrainReply& reply) {
    return reply.detailRoute.value_or(QString());
}

// Gives the wire name, such as quote.create, or an empty string when the reply holds no proposal,
// so one text column covers both outcomes.
QString actionOf(const BrainReply& reply) {
    return reply.proposal ? aiProposalActionWireNames.name(reply.proposal->action) : QString();
}

// A shop with one article and the given tickets and lots, and nothing else.
TestStore& startBareShop(StoreFixture& fixture, const std::vector<Sale>& sales,
                         const std::vector<StockLot>& lots = {}) {
    CatalogItem cheese = brainProduct("queso", "Q-1", "Queso fresco", 60, 10);
    // Bought at 2 dollars. The margins expected further down put a piece at 36 pesos, that is 18
    // pesos per dollar: one sold at 60 leaves 24.
    cheese.supplierPrices = {ItemSupplierPrice{.supplierId = "s1",
                                               .purchasePrice = 2,
                                               .currency = MoneyCurrency::usd,
                                               .preferred = true,
                                               .supplierSku = std::nullopt,
                                               .purchaseUnit = std::nullopt,
                                               .purchaseUnitToBase = std::nullopt}};
    // Article, sales and lots are written before start(), so the store finds them on its first
    // read and needs no reload.
    fixture.put("items", cheese.id, cheese.toMap());
    for (const Sale& sale : sales)
        fixture.put("sales", sale.id, sale.toMap());
    for (const StockLot& lot : lots)
        fixture.put("stock_lots", lot.id, lot.toMap());
    return fixture.start();
}

// total stays in dollars, as brainSale computed it, while totalMxn is converted at the ticket's
// own rate. Two pieces at 5 dollars with a rate of 17 give a total of 10 and a totalMxn of 170.
Sale dollarSale(const QString& id, const DateTime& at, double qty, double unitPrice, double rate) {
    Sale sale = brainSale(id, at, "queso", qty, unitPrice);
    sale.currency = MoneyCurrency::usd;
    sale.exchangeRate = rate;
    sale.totalMxn = qty * unitPrice * rate;
    return sale;
}

// A negative offset gives a lot already past its time. The code is the id in capitals, so l-past
// is shown as L-PAST. The lot is filed under queso, the article of startBareShop, until a caller
// changes itemId.
StockLot lotExpiring(const QString& id, qint64 secondsFromNow) {
    StockLot lot;
    lot.id = id;
    lot.itemId = "queso";
    lot.code = id.toUpper();
    lot.qty = 4;
    lot.expiresAt = brainNow.addSeconds(secondsFromNow);
    return lot;
}

// An article with its own minimum and target, its stock kept on the article.
CatalogItem restockArticle(const QString& id, const QString& name, double stock, double minStock,
                           double target, InventoryClass inventoryClass = InventoryClass::commercial) {
    // Minimum and target are set explicitly so that the need can be worked out by hand: 4 at hand
    // with a target of 40 leaves 36. No supplier price is given, and an article left that way
    // counts among those that need a purchase cost.
    CatalogItem item(id, "R-" + id, name, ItemKind::product, 10, BusinessKind::retail, inventoryClass);
    item.stock = stock;
    item.replenishment.minStock = minStock;
    item.replenishment.targetStock = target;
    return item;
}

// A sent order counts as goods on the way. qty and baseQty are equal, so no pack conversion is
// involved and the quantity adds directly to the stock: 1 at hand and 9 ordered cover a target of
// 10.
PurchaseOrder openOrderOf(const QString& id, const QString& itemId, double baseQty) {
    PurchaseOrder order;
    order.id = id;
    order.createdAt = brainNow;
    order.updatedAt = brainNow;
    order.status = PurchaseOrderStatus::sent;
    PurchaseLine line;
    line.itemId = itemId;
    line.name = itemId;
    line.qty = baseQty;
    line.baseQty = baseQty;
    order.lines.push_back(line);
    return order;
}

// Bread made from one piece of flour each: target 20, 5 at hand, 3 on order, one sold this week.
TestStore& startBakery(StoreFixture& fixture, double flour, double breadTarget, bool prepares) {
    // With a minimum and target of zero, flour does not ask to be restocked for itself. It enters
    // the answers as the ingredient the bread lacks.
    fixture.put("items", "flour", restockArticle("flour", "Harina", flour, 0, 0).toMap());
    // Together with the order below, the need for bread is breadTarget less 5 at hand less 3 on
    // order: 12 for a target of 20, and 0.5 for 8.5.
    fixture.put("items", "bread",
                restockArticle("bread", "Pan", 5, 5, breadTarget, InventoryClass::finishedGood).toMap());
    fixture.put("purchase_orders", "po-bread", openOrderOf("po-bread", "bread", 3).toMap());
    fixture.put("sales", "s-bread", brainSale("s-bread", brainNow.addSeconds(-3600), "bread", 1, 10).toMap());
    Recipe recipe;
    recipe.id = "r-bread";
    recipe.finishedItemId = "bread";
    // One piece of flour yields one bread, so the flour at hand is also the number of breads that
    // can be made.
    recipe.expectedYield = 1;
    recipe.createdAt = brainNow;
    recipe.lines = {RecipeLine{.itemId = "flour", .name = "Harina", .qty = 1, .unit = "pza"}};
    fixture.put("recipes", recipe.id, recipe.toMap());
    // The setting is written only when wanted. Without preparation it is absent, not stored as a
    // zero, so that case tests what the store takes a missing setting to mean.
    if (prepares)
        fixture.putSetting("prepares_products", "1");
    return fixture.start();
}

} // namespace

// Each test builds its own fixture, so none depends on what another has sold or marked. Those that
// do not use BrainScene must declare their ScopedNow before they start the store, or the records
// would be read at the real time.
class LocalBrainTest : public QObject {
    Q_OBJECT

private slots:
    // Each question reaches the first test that hits; the answer's start, route, approval and proposal
    // show which one answered.
    void aQuestionIsAnsweredByTheFirstTestThatHits_data() {
        // Qt Test runs the function of the same name, without the _data ending, once per row.
        // Column names and types must match its QFETCH lines, and a row must give its values in
        // the order of the columns.
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("textStart");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("requiresApproval");
        QTest::addColumn<QString>("action");
        // The plural "aguas" still finds Agua 1 L, and the answer gives the 30 at hand.
        QTest::newRow("stock question before any keyword") << "¿Cuántas aguas tengo?"
                                                           << "Agua 1 L: 30"
                                                           << "almacen" << false << "";
        // The question speaks of ventas, yet gets the answer about today, so that test must stay
        // ahead of the one for sales.
        QTest::newRow("how today wins over sales")
            << "¿Cómo van las ventas?"
            << "Hoy llevas $80.00 en 1 ticket (ayer no hubo ventas para comparar)."
            << "reportes" << false << "";
        QTest::newRow("top products")
            << "¿Qué vendí más?"
            << "Lo más vendido esta semana (la semana anterior no hubo ventas para comparar):"
            << "reportes" << false << "";
        // Only ABC-1 is short in this shop, hence the singular. The water with 30 at hand and the
        // dollar cable with 50 are left out.
        QTest::newRow("buy intent is no stock question") << "¿Qué debo comprar?"
                                                         << "Te recomiendo reponer 1 artículo"
                                                         << "" << true << "";
        // The expected start ends at the water, so the row does not fix what follows it, such as
        // the dollar cable, which has no sale either.
        QTest::newRow("slow moving")
            << "¿Qué se está quedando sin movimiento?"
            << "Se está quedando sin movimiento:\n· Agua 1 L: 30 uds sin venta en 30 días"
            << "reportes" << true << "";
        // The words of two tests occur in the question. The one for expiry must come first, and as
        // the shop has no lots, its empty answer is what shows.
        QTest::newRow("vence wins over ventas") << "ventas con vencimiento"
                                                << "No hay lotes por caducar en los próximos 30 días."
                                                << "reportes" << false << "";
        // Both lines follow from writeBrainShop: ABC-1 has 2 at hand and a sale an hour ago, and
        // booking a-1 is unconfirmed.
        QTest::newRow("what changed") << "¿Qué cambió?"
                                      << "Esto cambió y conviene revisar:\n"
                                         "· 1 con poco stock y ventas en 30 días\n"
                                         "· 1 reserva sin confirmación del cliente"
                                      << "compras" << false << "";
        // The previous week is zero, which leaves no base for a percentage, so the text says there
        // is nothing to compare with.
        QTest::newRow("sales") << "ventas contra la semana pasada"
                               << "Esta semana: $80.00. Semana anterior: $0.00 (sin ventas para comparar)."
                               << "reportes" << false << "";
        // The same booking shows up twice, once as an insight with its time and once as a booking
        // with the name of its service. answersLeaveOutInsightsDismissedOrAttended relies on this:
        // after marking, only the second line remains.
        QTest::newRow("customers") << "¿A quién debo contactar?"
                                   << "Clientes y seguimientos a atender:\n"
                                      "· 1 reserva sin confirmación del cliente: 5 feb 2026 10:00\n"
                                      "· Reserva sin confirmar: Corte de cabello"
                                   << "seguimientos" << true << "";
        QTest::newRow("appointments") << "mis citas"
                                      << "Agenda:\n· 5 feb 2026 10:00"
                                      << "citas" << true << "";
        // Stock limits a quote: 3 are asked for and 2 are at hand, so the reply has no proposal
        // and asks for no approval. An order has no such limit, as "order past the stock" shows
        // with 5 of the same article.
        QTest::newRow("quote past the stock") << "Cotízame 3 del sku ABC-1"
                                              << "No propongo cotizar 3 de ABC-1: hay 2 disponibles."
                                              << "" << false << "";
        // The SKU is found in any letter case and shown as the catalog writes it, and neither the
        // accent nor the word sku is needed. The price is the article's: 2 × 80 = 160.
        QTest::newRow("quote, sku in any case")
            << "cotizame 2 abc-1"
            << "Propuesta de cotización: 2 × Cable USB (ABC-1) a $80.00. Total $160.00."
            << "" << true << "quote.create";
        QTest::newRow("quote of an unknown sku") << "Cotízame 3 del sku NOPE-9"
                                                 << "No encontré el SKU NOPE-9 en el catálogo."
                                                 << "" << false << "";
        // Twenty nines are about 10^20, past even the unsigned 64-bit maximum of about 1.8 ×
        // 10^19. The reply must call the quantity invalid and not go on with a zero or a wrapped
        // number.
        QTest::newRow("quantity past 64 bits") << "cotizame 99999999999999999999 abc-1"
                                               << "Cantidad no válida."
                                               << "" << false << "";
        QTest::newRow("order past the stock") << "pedido 5 del sku ABC-1"
                                              << "Propuesta de pedido: 5 × Cable USB."
                                              << "" << true << "order.create";
        // The word after the quantity is taken as the SKU and repeated as typed, so the user can
        // see what was searched for.
        QTest::newRow("order of an unknown sku") << "pedido 5 zz"
                                                 << "No encontré el SKU zz."
                                                 << "" << false << "";
        // "Corte" becomes the title, and the service Corte de cabello is found from it. The ISO
        // start is written back as a short Spanish date.
        QTest::newRow("appointment") << "Agenda una cita Corte para 2025-03-01T10:30"
                                     << "Propuesta de cita: “Corte” con Corte de cabello el 1 mar 2025 10:30."
                                     << "" << true << "appointment.create";
        // The text has the shape of a date and time, so it is taken as an appointment request, but
        // there is no month 13 or day 45, so the reply refuses the date.
        QTest::newRow("appointment on no date") << "crea cita Tinte el 2025-13-45T10:30"
                                                << "Fecha de cita inválida."
                                                << "" << false << "";
        // No test hits, so the help text answers. The spaces around the word make no difference.
        QTest::newRow("help") << "  hola  "
                              << "Puedo ayudarte con ventas, compras, inventario"
                              << "" << false << "";
    }
    void aQuestionIsAnsweredByTheFirstTestThatHits() {
        QFETCH(QString, question);
        QFETCH(QString, textStart);
        QFETCH(QString, route);
        QFETCH(bool, requiresApproval);
        QFETCH(QString, action);
        // A new scene for each row, so what one row's question leaves in the store cannot reach
        // the next.
        BrainScene scene;
        const BrainReply reply = scene.ask(question);
        // Only the start is compared, since some answers go on with further lines. On a failure
        // the whole text is printed.
        QVERIFY2(reply.text.startsWith(textStart), qPrintable(reply.text));
        QCOMPARE(routeOf(reply), route);
        QCOMPARE(reply.requiresApproval, requiresApproval);
        QCOMPARE(actionOf(reply), action);
        QCOMPARE(reply.source, BrainResponseSource::local);
    }

    // Dismissed and attended insights are no longer news: the answers that list insights skip them.
    void answersLeaveOutInsightsDismissedOrAttended() {
        BrainScene scene;
        // Held in a local vector, so marking insights through the store does not disturb the loop
        // over them.
        const std::vector<VeltoInsight> insights = scene.store->perviaInsights();
        // With no insights the loop would mark nothing, and the answers below would say nothing
        // about the two states.
        QVERIFY(!insights.empty());
        // Even positions are dismissed and odd ones attended, so two insights are enough to cover
        // both states.
        for (qsizetype index = 0; index < qsizetype(insights.size()); ++index)
            scene.store->markPerviaInsight(insights[std::size_t(index)].id, index % 2 == 0
                                                                                ? InsightState::descartado
                                                                                : InsightState::atendido);
        QCOMPARE(
            scene.ask("¿Qué cambió?").text,
            QStringLiteral("Sin cambios urgentes. No hay alertas críticas o de atención en este momento."));
        // This answer takes its list from the insights, so it reports nothing although booking a-1
        // is still in the store and unconfirmed.
        QCOMPARE(scene.ask("mis citas").text,
                 QStringLiteral("No hay citas pendientes de confirmación detectadas."));
        // The insight line is gone but the booking itself is still listed: marking an insight
        // leaves the appointment as it was.
        const BrainReply customers = scene.ask("¿A quién debo contactar?");
        QCOMPARE(customers.text, QStringLiteral("Clientes y seguimientos a atender:\n"
                                                "· Reserva sin confirmar: Corte de cabello\n"
                                                "Abre el detalle para continuar; nada se envía solo."));
    }

    // Each question is asked, then 28 waters are sold on the till (2 left) and it is asked again: the
    // second answer counts the sale, nothing worked out before it answers. `gone` is in the first answer
    // only, `added` in the second only.
    void anAnswerAfterASaleCountsIt_data() {
        // The sale is 28 waters at 12 pesos, 336 in all. With the ticket of 80 already there the
        // week comes to 416 and today to 2 tickets. The 2 waters left make a second article fall
        // short.
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("added");
        QTest::newRow("today") << "¿Cómo voy hoy?"
                               << "en 1 ticket"
                               << "en 2 tickets";
        QTest::newRow("top products") << "¿Qué vendí más?"
                                      << ""
                                      << "· Agua 1 L: 28 uds · $336.00";
        QTest::newRow("this week") << "ventas contra la semana pasada"
                                   << "Esta semana: $80.00"
                                   << "Esta semana: $416.00";
        // The water now has a sale within 30 days and leaves the list, and the row names no text
        // that should appear in its place.
        QTest::newRow("slow moving") << "¿Qué se está quedando sin movimiento?"
                                     << "Agua 1 L"
                                     << "";
        QTest::newRow("insights") << "¿Qué cambió?"
                                  << "1 artículo bajo el mínimo"
                                  << "2 artículos bajo el mínimo";
        QTest::newRow("restock") << "¿Qué debo comprar?"
                                 << "reponer 1 artículo"
                                 << "reponer 2 artículos";
    }
    void anAnswerAfterASaleCountsIt() {
        QFETCH(QString, question);
        QFETCH(QString, gone);
        QFETCH(QString, added);
        BrainScene scene;
        // Asked before the sale so that whatever the store keeps from working out an answer is
        // already in place. Without this first question, a result kept too long could not show up
        // in the second.
        const QString first = scene.ask(question).text;
        scene.store->signIn(UserRole::cashier);
        scene.store->addToCart(*scene.store->itemById("agua"), 28);
        SalePayment cash;
        // The cash equals the cart exactly, 28 × 12 = 336, so the payment leaves neither change
        // nor a balance.
        cash.amount = 336;
        scene.store->checkout(PaymentMethod::cash, {cash});
        const QString second = scene.ask(question).text;
        // The two checks mirror each other: gone must be in the first answer and not in the
        // second, added in the second and not in the first. Swapping the answers in the tuple lets
        // one pair of assertions serve both.
        for (const auto& [text, in, out] :
             {std::tuple{gone, first, second}, std::tuple{added, second, first}}) {
            // Every text contains the empty string, so the second check would fail for an empty
            // column. Such a column means there is nothing to look for.
            if (text.isEmpty())
                continue;
            QVERIFY2(in.contains(text), qPrintable(in));
            QVERIFY2(!out.contains(text), qPrintable(out));
        }
    }

    // Prices, totals and texts are pesos: a dollar article at the business's own rate.
    void aQuoteProposalCarriesItsArticleInPesos() {
        BrainScene scene;
        scene.store->signIn(UserRole::admin);
        // 10 dollars at 18.5 are 185 pesos a piece, 370 for the two quoted here and 555 for the
        // three ordered below. The rate is set before asking because the proposal carries figures
        // already converted.
        scene.store->setInternalUsdRate(18.5);
        const BrainReply reply = scene.ask(QStringLiteral("Cotízame 2 del sku dol-1"));
        QVERIFY(reply.proposal);
        const AiProposal& proposal = *reply.proposal;
        QVERIFY(proposal.id.startsWith(QStringLiteral("prop_")));
        QCOMPARE(proposal.status, AiProposalStatus::proposed);
        // A quote proposal waits to be synced, unlike the production proposal of the bakery tests,
        // which stays local only.
        QCOMPARE(proposal.syncStatus, ProposalSyncStatus::pendingSync);
        QCOMPARE(proposal.createdAt, brainNow);
        QCOMPARE(proposal.deviceId, std::optional(scene.store->settings().deviceId));
        // The payload carries the quantity and unit price, while dataUsed carries the total and
        // the stock at hand. The amounts in both are pesos.
        QCOMPARE(proposal.payload.value(u"quantity"), quarnel::Value(2));
        QCOMPARE(proposal.payload.value(u"unitPrice"), quarnel::Value(185.0));
        QCOMPARE(proposal.dataUsed.value(u"total"), quarnel::Value(370.0));
        QCOMPARE(proposal.dataUsed.value(u"stock"), quarnel::Value(50.0));
        QCOMPARE(proposal.summary, QStringLiteral("Cotizar 2 × DOL-1 · $370.00"));
        // The key joins the proposal's id, the kind, the article's id and the quantity. The
        // article goes in as dol, not as its SKU DOL-1. Since the key starts with the proposal's
        // id, proposals with different ids never share one.
        QCOMPARE(proposal.idempotencyKey, proposal.id + QStringLiteral(":quote:dol:2"));
        const quarnel::List items = proposal.payload.value(u"items").toList();
        QCOMPARE(items.size(), qsizetype(1));
        QCOMPARE(items.at(0).toMap().value(u"productId"), quarnel::Value("dol"));
        QCOMPARE(reply.text,
                 QStringLiteral("Propuesta de cotización: 2 × Cable importado (DOL-1) a $185.00. Total "
                                "$370.00. Revisa y confirma; todavía no existe la cotización."));

        // The same article by way of an order, to check that the conversion applies there too and
        // that the kind in the key changes from quote to order.
        const BrainReply order = scene.ask(QStringLiteral("pedido 3 DOL-1"));
        QVERIFY(order.proposal);
        QCOMPARE(order.proposal->payload.value(u"unitPrice"), quarnel::Value(185.0));
        QCOMPARE(order.proposal->dataUsed.value(u"total"), quarnel::Value(555.0));
        QCOMPARE(order.proposal->idempotencyKey, order.proposal->id + QStringLiteral(":order:dol:3"));
    }

    // A service has no stock limit: it is never refused and its stock is stored as null.
    void aServiceIsQuotedWithoutAStockLimit() {
        BrainScene scene;
        // 400 is more than the shop holds of any article, so a stock limit applied to services
        // would refuse it. ABC-1 is already refused at 3.
        const BrainReply reply = scene.ask(QStringLiteral("cotizame 400 SRV-tinte"));
        QVERIFY(reply.proposal);
        QVERIFY(reply.proposal->dataUsed.value(u"stock").isNull());
    }

    void anAppointmentTakesTheServiceItsTitleNames_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("serviceId");
        QTest::addColumn<qint64>("minutes");
        // The service is called Corte de cabello, so a title that is part of the name is enough to
        // find it. It has no duration, and 30 minutes are used.
        QTest::newRow("named, without duration") << "Agenda una cita Corte para 2025-03-01T10:30"
                                                 << "corte" << qint64(30);
        // Lower-case "tinte" finds Tinte, and the service's own 90 minutes take the place of the
        // 30.
        QTest::newRow("named, with duration") << "crea una cita tinte el 2025-03-01T10:30"
                                              << "tinte" << qint64(90);
    }
    void anAppointmentTakesTheServiceItsTitleNames() {
        QFETCH(QString, question);
        QFETCH(QString, serviceId);
        QFETCH(qint64, minutes);
        BrainScene scene;
        const BrainReply reply = scene.ask(question);
        QVERIFY(reply.proposal);
        const quarnel::Map& payload = reply.proposal->payload;
        QCOMPARE(payload.value(u"startsAt"), quarnel::Value("2025-03-01T10:30:00.000"));
        QCOMPARE(payload.value(u"serviceItemId"), quarnel::Value(serviceId));
        QCOMPARE(payload.value(u"durationMinutes"), quarnel::Value(minutes));
        // The key writes the start to the minute, as in the question, whereas the payload stores
        // it down to milliseconds.
        QVERIFY(reply.proposal->idempotencyKey.endsWith(":appt:" + serviceId + ":2025-03-01T10:30"));
        // What the user reads writes the day as the other screens do; the stored start stays exact.
        QVERIFY2(reply.proposal->summary.endsWith(QStringLiteral("” el 1 mar 2025 10:30")),
                 qPrintable(reply.proposal->summary));
        QVERIFY2(reply.text.contains(QStringLiteral(" el 1 mar 2025 10:30.")), qPrintable(reply.text));
    }

    void anAppointmentOfNoNamedServiceTakesTheFirstService() {
        BrainScene scene;
        // "Uñas" occurs in neither service name, so the title cannot decide and the fallback is
        // used.
        const BrainReply reply = scene.ask(QStringLiteral("agenda cita Uñas para 2025-03-01T10:30"));
        QVERIFY(reply.proposal);
        // The expected service is looked up in the store's own list and not written as an id, so
        // the test does not assume that the list keeps the order of the put calls. The shop holds
        // two services, so first can be dereferenced.
        const auto first = std::ranges::find_if(scene.store->lists().items, [](const CatalogItem& item) {
            return item.kind == ItemKind::service;
        });
        QCOMPARE(reply.proposal->payload.value(u"serviceItemId"), quarnel::Value(first->id));
    }

    // The day's change and the margin, amounts and costs in pesos.
    void howTodayComparesWithYesterdayInPesos_data() {
        // One ticket is made for each price in the two lists, always one piece of queso. A
        // todayDollars of 0 means no dollar ticket.
        QTest::addColumn<QList<double>>("yesterdayTickets");
        QTest::addColumn<QList<double>>("todayTickets");
        QTest::addColumn<double>("todayDollars");
        QTest::addColumn<QString>("text");
        // The whole text is compared, so this row also shows that the margin sentence is left out
        // on a day without sales.
        QTest::newRow("no sales either day")
            << QList<double>{} << QList<double>{} << 0.0
            << "Hoy llevas $0.00 en 0 tickets (ayer no hubo ventas para comparar).";
        QTest::newRow("sales today only")
            << QList<double>{} << QList<double>{60} << 0.0
            << "Hoy llevas $60.00 en 1 ticket (ayer no hubo ventas para comparar). Margen estimado: $24.00.";
        // 60 today against 120 yesterday is -50%. The margin covers today alone: 60 less a cost of
        // 36.
        QTest::newRow("half of yesterday")
            << QList<double>{60, 60} << QList<double>{60} << 0.0
            << "Hoy llevas $60.00 en 1 ticket (-50% vs ayer). Margen estimado: $24.00.";
        // Two pieces at 5 dollars and 17 pesos per dollar make 170. Their cost is 2 × 36 = 72,
        // which leaves 98: the ticket's rate applies to the sale and not to the cost, which at 17
        // would be 68.
        QTest::newRow("dollar ticket at its own rate")
            << QList<double>{} << QList<double>{} << 5.0
            << "Hoy llevas $170.00 en 1 ticket (ayer no hubo ventas para comparar). Margen estimado: $98.00.";
        // Amounts as the other screens write them: the sign before the symbol, thousands grouped.
        QTest::newRow("sold below cost") << QList<double>{} << QList<double>{20, 20} << 0.0
                                         << "Hoy llevas $40.00 en 2 tickets (ayer no hubo ventas para "
                                            "comparar). Margen estimado: -$32.00.";
        // Two pieces cost 72 in this row and in the one above: 1,250 − 72 = 1,178 here, and 40 −
        // 72 = -32 there.
        QTest::newRow("thousands") << QList<double>{} << QList<double>{600, 650} << 0.0
                                   << "Hoy llevas $1,250.00 en 2 tickets (ayer no hubo ventas para "
                                      "comparar). Margen estimado: $1,178.00.";
    }
    void howTodayComparesWithYesterdayInPesos() {
        QFETCH(QList<double>, yesterdayTickets);
        QFETCH(QList<double>, todayTickets);
        QFETCH(double, todayDollars);
        QFETCH(QString, text);
        std::vector<Sale> sales;
        // The running size keeps ids unique across both loops: after two tickets for yesterday
        // (y0, y1), today's first one is t2. A repeated id would put two tickets under the same
        // key.
        for (const double price : yesterdayTickets)
            sales.push_back(brainSale("y" + QString::number(sales.size()), brainNow.addSeconds(-24 * 3600),
                                      "queso", 1, price));
        for (const double price : todayTickets)
            sales.push_back(brainSale("t" + QString::number(sales.size()), brainNow, "queso", 1, price));
        if (todayDollars > 0)
            sales.push_back(dollarSale("d", brainNow, 2, todayDollars, 17));
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        TestStore& store = startBareShop(fixture, sales);
        QCOMPARE(LocalBrain().respond(store, QStringLiteral("¿cómo voy?")).text, text);
    }

    void theTopProductsShowPesosAndUnits() {
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        // Queso joins a peso and a dollar ticket: 2.5 × 60 + 5 × 17 = 235 pesos and 2.5 + 1 = 3.5
        // units. Otro is not in the catalog but is still ranked from its sale line, 3 × 10 = 30.
        // Together they make the 265 of the leading category.
        TestStore& store = startBareShop(fixture, {brainSale("t1", brainNow, "queso", 2.5, 60),
                                                   dollarSale("t2", brainNow, 1, 5, 17),
                                                   brainSale("t3", brainNow, "otro", 3, 10)});
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("lo más vendido"));
        QCOMPARE(
            reply.text,
            QStringLiteral("Lo más vendido esta semana (la semana anterior no hubo ventas para comparar):\n"
                           "· Línea queso: 3.5 uds · $235.00\n"
                           "· Línea otro: 3 uds · $30.00\n"
                           "Categoría líder: Sin categoría ($265.00)."));
        // The detail to open is the article at the top of the list.
        QCOMPARE(reply.detailEntityId, std::optional<QString>("queso"));
    }

    void aLotReadsByWholeDaysToItsExpiry() {
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        // A lot 25 hours past has a full day behind it and reads as expired, while one 3 hours
        // past is less than a day away and still reads as due today. The extra 60 seconds keep the
        // other two clear of the exact boundary of 3 and 10 days. The advice changes as well, from
        // promoting the sale to checking the display.
        TestStore& store = startBareShop(
            fixture, {},
            {lotExpiring("l-past", -25 * 3600), lotExpiring("l-hours", -3 * 3600),
             lotExpiring("l-three", 3 * 24 * 3600 + 60), lotExpiring("l-ten", 10 * 24 * 3600 + 60)});
        QCOMPARE(
            LocalBrain().respond(store, QStringLiteral("¿Qué está por caducar?")).text,
            QStringLiteral("Caducidades a revisar:\n"
                           "· Queso fresco · lote L-PAST: 4 uds · caducado → separar / ajustar\n"
                           "· Queso fresco · lote L-HOURS: 4 uds · vence hoy → priorizar venta o promoción\n"
                           "· Queso fresco · lote L-THREE: 4 uds · vence en 3 días → priorizar venta o "
                           "promoción\n"
                           "· Queso fresco · lote L-TEN: 4 uds · vence en 10 días → revisar exhibición"));
    }

    void customersListAtMostThreeBookings() {
        BrainScene scene;
        // Four more bookings join a-1, five in all, so the limit of three is really reached.
        for (int day = 2; day <= 5; ++day) {
            const QString id = "a-" + QString::number(day);
            scene.fixture.put("appointments", id,
                              bookingAt(id, brainNow.addSeconds(day * 24 * 3600), "tinte").toMap());
        }
        // The bookings were put after the scene had started its store, so they have to be read in
        // before the question.
        scene.store->reload();
        const QString text = scene.ask(QStringLiteral("clientes por atender")).text;
        // The text counted includes the bullet and the capital, which leaves out the insight line,
        // where a number follows the bullet.
        QCOMPARE(text.count(QStringLiteral("· Reserva sin confirmar")), qsizetype(3));
    }
    // A finished good that needs 12 (target 20, 5 at hand, 3 on order) is prepared when the flour
    // allows it, else its missing flour is recommended.
    void aFinishedGoodIsPreparedOrItsIngredientsBought_data() {
        QTest::addColumn<double>("flour");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("text");
        // The need is 12 and there is flour for 12, so the whole of it can be prepared.
        QTest::newRow("yield 12")
            << 12.0 << 20.0
            << "Puedes preparar 12 de Pan con lo que ya tienes. Revisa y confirma antes de "
               "registrar la preparación.";
        // Flour for 7 of the 12 breads, so 12 − 7 = 5 pieces are missing. The figures after
        // "Datos" are those of startBakery.
        QTest::newRow("yield 7")
            << 7.0 << 20.0
            << "Con lo que hay puedes preparar 7 de Pan. Para preparar 12 faltan 5 piezas de Harina. "
               "Datos: existencia actual 5, vendido 7 días 1, en pedido 3. Costos estimados, no "
               "margen definitivo.";
        // A target of 2,000,000 less 5 at hand and 3 on order would need 1,999,992. The need is
        // capped at 999,999, and taking off the 7 pieces of flour leaves 999,992 missing.
        QTest::newRow("need capped")
            << 7.0 << 2000000.0
            << "Con lo que hay puedes preparar 7 de Pan. Para preparar 999999 faltan 999992 piezas "
               "de Harina. Datos: existencia actual 5, vendido 7 días 1, en pedido 3. Costos "
               "estimados, no margen definitivo.";
    }
    void aFinishedGoodIsPreparedOrItsIngredientsBought() {
        QFETCH(double, flour);
        QFETCH(double, target);
        QFETCH(QString, text);
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        TestStore& store = startBakery(fixture, flour, target, true);
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("¿Qué debo comprar?"));
        QCOMPARE(reply.text, text);
        QVERIFY(reply.requiresApproval);
        QVERIFY(!reply.detailRoute);
        // The row with enough flour brings a proposal, and the other two bring a recommendation to
        // buy flour. The exact text compared above has already told the cases apart.
        if (reply.proposal) {
            QCOMPARE(reply.proposal->action, AiProposalAction::productionPrepare);
            QCOMPARE(reply.proposal->payload.value(u"plannedQty"), quarnel::Value(12.0));
            QCOMPARE(reply.proposal->payload.value(u"recipeId"), quarnel::Value("r-bread"));
            // Unlike the keys of quotes and orders, this one holds no proposal id. It is made of
            // the article and the quantity with two decimals, so asking again with the same need
            // gives the same key.
            QCOMPARE(reply.proposal->idempotencyKey, QStringLiteral("prod-bread-12.00"));
            QCOMPARE(reply.proposal->syncStatus, ProposalSyncStatus::localOnly);
        } else {
            QVERIFY(reply.purchaseRecommendation);
            QCOMPARE(reply.purchaseRecommendation->title, QStringLiteral("Para preparar Pan faltan insumos"));
            QCOMPARE(reply.purchaseRecommendation->items.size(), std::size_t(1));
            QCOMPARE(reply.purchaseRecommendation->items.front().itemId, QStringLiteral("flour"));
        }
    }

    // Below one piece of need, or without the setting, nothing is prepared.
    void noProductionWithoutANeedOrTheSetting_data() {
        QTest::addColumn<double>("target");
        QTest::addColumn<bool>("prepares");
        // 8.5 less 5 at hand and 3 on order leaves 0.5, below one piece. The next row has a need
        // of 12 and the flour for it, so there the absent setting is what stops the preparation.
        QTest::newRow("need of 0.5") << 8.5 << true;
        QTest::newRow("does not prepare") << 20.0 << false;
    }
    void noProductionWithoutANeedOrTheSetting() {
        QFETCH(double, target);
        QFETCH(bool, prepares);
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        TestStore& store = startBakery(fixture, 12, target, prepares);
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("¿Qué debo comprar?"));
        QVERIFY2(!reply.proposal, qPrintable(reply.text));
        // The text is checked too, because the answer about missing ingredients carries no
        // proposal either but does speak of preparing.
        QVERIFY(!reply.text.contains(QStringLiteral("preparar")));
    }

    // Buy suggestions become a recommendation: its count, packs, cost hint and lot sentence.
    void buySuggestionsBecomeARecommendation() {
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        // The supplier price gives the pack, which turns 40 − 4 pieces into boxes, and the cost,
        // so this article is not in the cost hint. It refers to the supplier by id alone, and the
        // name in the recommendation comes from the supplier record put below.
        CatalogItem boxed = restockArticle("boxed", "Agua en caja", 4, 10, 40);
        boxed.supplierPrices = {ItemSupplierPrice{.supplierId = "s1",
                                                  .purchasePrice = 96,
                                                  .currency = MoneyCurrency::mxn,
                                                  .preferred = true,
                                                  .supplierSku = std::nullopt,
                                                  .purchaseUnit = "caja",
                                                  .purchaseUnitToBase = 12}};
        fixture.put("items", boxed.id, boxed.toMap());
        Supplier waterSupplier;
        waterSupplier.id = "s1";
        waterSupplier.name = "Aguas del Norte";
        fixture.put("suppliers", waterSupplier.id, waterSupplier.toMap());
        // Loose and gum have no supplier price, so they are the two articles of the cost hint.
        // Their need stays in pieces: 6 − 1 = 5 for loose.
        fixture.put("items", "loose", restockArticle("loose", "Jabón", 1, 5, 6).toMap());
        fixture.put("items", "gum", restockArticle("gum", "Chicle", 0, 5, 8).toMap());
        StockLot lot = lotExpiring("l-soon", 5 * 24 * 3600);
        lot.itemId = "other";
        fixture.put("stock_lots", lot.id, lot.toMap());
        TestStore& store = fixture.start();
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("necesito surtir"));
        QVERIFY(reply.purchaseRecommendation);
        const BrainPurchaseRecommendation& recommendation = *reply.purchaseRecommendation;
        QCOMPARE(reply.text, QStringLiteral("Te recomiendo reponer 3 artículos"));
        QCOMPARE(recommendation.title, reply.text);
        QVERIFY(reply.requiresApproval);
        // Only the start and the end of the subtitle are fixed here, and whatever stands between
        // them is left open.
        QVERIFY(recommendation.subtitle.startsWith(QStringLiteral(
            "Basado en mínimos/objetivo por artículo, existencias canónicas y órdenes abiertas. ")));
        QVERIFY(recommendation.subtitle.endsWith(QStringLiteral(
            "Ajusté cantidades por lotes próximos a caducar. Revisa y confirma antes de crear la orden.")));
        // Looked up by id, so the order of the recommended articles is not part of this test.
        const auto boxedItem = std::ranges::find(recommendation.items, QStringLiteral("boxed"),
                                                 &PurchaseRecommendationItem::itemId);
        QVERIFY(boxedItem != recommendation.items.end());
        QCOMPARE(boxedItem->suggestedQty, 3.0); // 36 pieces in boxes of 12
        QCOMPARE(boxedItem->supplierName, std::optional<QString>("Aguas del Norte"));
        QVERIFY(!boxedItem->needsCost);
        const auto looseItem = std::ranges::find(recommendation.items, QStringLiteral("loose"),
                                                 &PurchaseRecommendationItem::itemId);
        QVERIFY(looseItem != recommendation.items.end());
        QCOMPARE(looseItem->suggestedQty, 5.0);
        QCOMPARE(recommendation.costHint,
                 std::optional<QString>(
                     "2 artículos necesitan costo de compra para calcular mejor la recomendación."));
    }

    // The assistant suggests what the purchases screens suggest: the need rounded up to what can be
    // bought, not the bare need.
    void theRecommendationAsksWhatThePurchasesScreensDo_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimumPurchase");
        QTest::addColumn<double>("multiple");
        // With the target of 8 set in the test, each row leaves a need that cannot be bought as it
        // stands: 6.5 is not a whole number of pieces, 7 is not a multiple of five, and 7 is under
        // a minimum purchase of 12. A zero in the last two columns leaves that rule unset.
        QTest::newRow("a fraction missing") << 1.5 << 0.0 << 0.0;
        QTest::newRow("bought in fives") << 1.0 << 0.0 << 5.0;
        QTest::newRow("at least a dozen") << 1.0 << 12.0 << 0.0;
    }

    void theRecommendationAsksWhatThePurchasesScreensDo() {
        QFETCH(double, stock);
        QFETCH(double, minimumPurchase);
        QFETCH(double, multiple);
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        CatalogItem item = restockArticle("loose", "Jabón", stock, 5, 8);
        if (minimumPurchase > 0)
            item.replenishment.minPurchaseQty = minimumPurchase;
        if (multiple > 0)
            item.replenishment.purchaseMultiple = multiple;
        fixture.put("items", item.id, item.toMap());
        TestStore& store = fixture.start();
        // The alerts stand for the purchases screens, so the expected quantity comes from the
        // store and not from a figure repeated in the test.
        const std::vector<StockAlertView> alerts = store.activeStockAlerts();
        QCOMPARE(alerts.size(), std::size_t(1));
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("¿Qué debo comprar?"));
        QVERIFY(reply.purchaseRecommendation);
        QCOMPARE(reply.purchaseRecommendation->items.size(), std::size_t(1));
        // Makes sure that rounding up has taken place. If the bare need could be bought as it is,
        // the equality below would also hold for an assistant that does not round.
        QVERIFY(alerts.front().suggestedQty > 8 - stock);
        QCOMPARE(reply.purchaseRecommendation->items.front().suggestedQty, alerts.front().suggestedQty);
    }

    void oneArticleIsNamedInTheSingular() {
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        // A single article without a supplier price, so both the count to restock and the cost
        // hint are put in the singular, where the verb changes as well: "necesita" for
        // "necesitan".
        fixture.put("items", "loose", restockArticle("loose", "Jabón", 1, 5, 6).toMap());
        TestStore& store = fixture.start();
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("inventario bajo"));
        QCOMPARE(reply.text, QStringLiteral("Te recomiendo reponer 1 artículo"));
        QCOMPARE(reply.purchaseRecommendation->costHint,
                 std::optional<QString>(
                     "1 artículo necesita costo de compra para calcular mejor la recomendación."));
    }

    void articlesCoveredByOpenOrdersNeedNothing() {
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")}) {
            // With 1 at hand the article is under its minimum of 5, but the 9 on order bring it to
            // its target of 10 and nothing is left to buy. Two such articles give the plural in
            // the answer.
            fixture.put("items", id, restockArticle(id, "Artículo " + id, 1, 5, 10).toMap());
            fixture.put("purchase_orders", "po-" + id, openOrderOf("po-" + id, id, 9).toMap());
        }
        TestStore& store = fixture.start();
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("¿qué me falta?"));
        QCOMPARE(reply.text,
                 QStringLiteral("No hay nada urgente por pedir: 2 artículos ya tienen mercancía en camino "
                                "en órdenes abiertas."));
        QCOMPARE(reply.detailRoute, std::optional<QString>("compras"));
        QVERIFY(!reply.requiresApproval);
    }

    void nothingToRestockSaysSo() {
        StoreFixture fixture;
        const ScopedNow clock(brainNow);
        // The shop's one article has 10 at hand and no sales, and nothing is on order, so the
        // answer is the plain one, without the mention of goods on the way.
        TestStore& store = startBareShop(fixture, {});
        const BrainReply reply = LocalBrain().respond(store, QStringLiteral("¿Qué debo reponer?"));
        QCOMPARE(
            reply.text,
            QStringLiteral("Por ahora tus existencias se ven bien. No hay artículos urgentes para reponer."));
        QVERIFY(!reply.detailRoute);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code that moc generates for it has to be
// included here, after the class is defined. Without it the test would not link.
VELTO_TEST(LocalBrainTest)
#include "tst_local_brain.moc"
