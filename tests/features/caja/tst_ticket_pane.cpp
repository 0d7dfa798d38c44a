/*
 * Drives the register's ticket pane as a cashier would and checks both what it shows and what
 * reaches the store's ticket. PaneScene stores articles, a serial number and a customer, starts
 * the register and sets two dollar rates; the tests then click buttons, painted parts of ticket
 * lines and dialogs. Most effects are read back from the cart, the ticket state, a named label or
 * the message shown. Some dialogs stay open while the store changes beneath them, so events are
 * processed and results awaited before they are compared.
 */
#include "caja_scene.h"
#include "features/caja/ticket_line_delegate.h"
#include "features/caja/ticket_lines_model.h"
#include "features/caja/ticket_pane.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"

#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::CajaScene;
using test::customer;
using test::goods;

namespace {

// A wide register with an administrator, rates of 17.5 (internal) and 18.2 (official) and a few articles.
struct PaneScene : CajaScene {
    // The scene starts as an administrator whatever role is asked for, sets the rates, and only
    // then signs in the other role. A cashier's pane states that only the administrator may change
    // the rate, so the order matters.
    explicit PaneScene(UserRole role = UserRole::admin) {
        put(goods("i-rice", "Arroz", StockMode::normal, 20));
        stockAtPos("i-rice", 50);
        put(goods("i-bean", "Frijol", StockMode::normal, 30));
        stockAtPos("i-bean", 50);
        put(goods("i-phone", "Celular", StockMode::serial, 3000));
        serial("s1", "i-phone");
        put(customer("c-ana", "Ana Ruiz"));
        // The articles, stock, serial number and customer are put before the start, so the
        // register opens with them.
        start(UserRole::admin, 1400);
        store().setInternalUsdRate(17.5);
        store().setDofUsdRate(QDate(2026, 3, 2), QStringLiteral("banxico"), std::nullopt, 18.2);
        if (role != UserRole::admin)
            store().signIn(role);
        // Signals are public methods in Qt, so the scene can emit the store's own signal and have
        // what listens to it refresh before a test reads it.
        emit store().changed();
    }

    // Looked up again on each call, so a test holds no pane from before the page was laid out
    // anew.
    TicketPane& pane() { return *page().findChild<TicketPane*>(); }
    QListView& lines() { return pane().linesView(); }
    // Plus, minus and quantity are areas the delegate lays out inside a row, not widgets. The
    // click therefore goes to the list's viewport, at the centre of the part's rectangle within
    // that row's rectangle.
    void clickPart(int row, TicketLineDelegate::Part part) {
        const QRect line = lines().visualRect(lines().model()->index(row, 0));
        QTest::mouseClick(lines().viewport(), Qt::LeftButton, {},
                          TicketLineDelegate::partRect(line, part).center());
    }
    // The cast is unchecked: it holds as long as the view shows a TicketLinesModel directly, with
    // no proxy model between them.
    const TicketLineRow& row(int at) {
        return static_cast<const TicketLinesModel&>(*lines().model()).rowAt(at);
    }
};

// Ana's open opportunity: two bags of rice at 18.
SalesOpportunity despensa(const DateTime& createdAt) {
    SalesOpportunity open;
    open.id = "op-1";
    open.customerId = "c-ana";
    open.title = "Despensa mensual";
    open.createdAt = createdAt;
    QuoteLine rice;
    rice.itemId = "i-rice";
    rice.name = "Arroz";
    rice.qty = 2;
    // Agreed at 18 while the catalogue asks 20, so a total of 36 and not 40 shows that the
    // opportunity's own price was used.
    rice.unitPrice = 18;
    open.lines = {rice};
    return open;
}

} // namespace

class TicketPaneTest : public QObject {
    Q_OBJECT

private slots:
    void theHeaderTellsTheCustomerAndHowItIsPriced_data() {
        QTest::addColumn<std::optional<Customer>>("chosen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        Customer prospect = customer("c-p", "Pedro Prospecto");
        prospect.isProspect = true;
        Customer wholesale = customer("c-w", "Mayorista SA");
        wholesale.defaultPriceListId = "pl-may";
        // The rules are empty because the subtitle only counts them: two give "2 excepciones", one
        // gives the singular, none gives the plural again.
        wholesale.productPriceRules = {CustomerProductPriceRule{}, CustomerProductPriceRule{}};
        Customer oneRule = customer("c-o", "Olga");
        oneRule.defaultPriceListId = "pl-may";
        oneRule.productPriceRules = {CustomerProductPriceRule{}};
        Customer noRule = customer("c-n", "Nico");
        noRule.defaultPriceListId = "pl-may";
        Customer unknownList = customer("c-u", "Luis");
        // No list is stored under this id, so the customer is described as paying the base price,
        // like one without a list.
        unknownList.defaultPriceListId = "pl-gone";
        QTest::newRow("none") << std::optional<Customer>() << "Cliente de mostrador"
                              << "Toca para elegir cliente";
        QTest::newRow("prospect") << std::optional(prospect) << "Pedro Prospecto"
                                  << "Prospecto · al cobrar pasa a cliente";
        QTest::newRow("price list") << std::optional(wholesale) << "Mayorista SA"
                                    << "Lista: Mayoreo · 2 excepciones";
        QTest::newRow("one exception") << std::optional(oneRule) << "Olga"
                                       << "Lista: Mayoreo · 1 excepción";
        QTest::newRow("no exception") << std::optional(noRule) << "Nico"
                                      << "Lista: Mayoreo · 0 excepciones";
        QTest::newRow("list not found") << std::optional(unknownList) << "Luis"
                                        << "Cliente · precio base";
        QTest::newRow("plain") << std::optional(customer("c-ana", "Ana Ruiz")) << "Ana Ruiz"
                               << "Cliente · precio base";
    }
    void theHeaderTellsTheCustomerAndHowItIsPriced() {
        QFETCH(std::optional<Customer>, chosen);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        PaneScene scene;
        // The price list is written after the store started, so the reload must come before the
        // customer is chosen for the name Mayoreo to be found.
        scene.fixture.put("price_lists", "pl-may", PriceList{.id = "pl-may", .name = "Mayoreo"}.toMap());
        scene.store().reload();
        scene.store().selectTicketCustomer(chosen);
        QCOMPARE(scene.text("ticketCustomerTitle"), title);
        QCOMPARE(scene.text("ticketCustomerSubtitle"), subtitle);
    }

    // A serial line stands for one particular piece: its quantity can't be raised or typed, and
    // minus takes the whole line off. The rice line beside it shows that the same clicks do work
    // on ordinary goods.
    void aSerialLineGoesWholeWithMinusAndCannotGrow() {
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-phone"));
        scene.store().addToCart(*scene.store().itemById("i-rice"), 2);
        QCOMPARE(scene.lines().model()->rowCount(), 2);
        QVERIFY(scene.row(0).serial);

        scene.clickPart(0, TicketLineDelegate::Part::plus);
        scene.clickPart(0, TicketLineDelegate::Part::qty);
        // Gives a queued change or dialog the chance to appear; without it the checks below could
        // pass simply by running too early.
        QCoreApplication::processEvents();
        QCOMPARE(scene.cart().size(), 2u);
        QVERIFY(scene.find<ResponsiveDialog>("qtyDialog") == nullptr);

        // Rice starts at 2, so plus gives 3 and minus brings it back to 2.
        scene.clickPart(1, TicketLineDelegate::Part::plus);
        QTRY_COMPARE(scene.cart()[1].qty, 3.0);
        scene.clickPart(1, TicketLineDelegate::Part::minus);
        QTRY_COMPARE(scene.cart()[1].qty, 2.0);

        scene.clickPart(0, TicketLineDelegate::Part::minus);
        QTRY_COMPARE(scene.cart().size(), 1u);
        // With the phone gone the rice moves from row 1 to row 0.
        QCOMPARE(scene.cart().front().item.id, QStringLiteral("i-rice"));
    }

    // A lone comma can't be read as a number and counts as zero, and a quantity of zero takes the
    // line off the ticket.
    void anUnreadableQuantityRemovesTheLine() {
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 3);
        scene.clickPart(0, TicketLineDelegate::Part::qty);
        ResponsiveDialog* dialog = scene.dialog("qtyDialog");
        QVERIFY(dialog != nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("qtyField"));
        QCOMPARE(field->text(), QStringLiteral("3"));
        field->clear();
        QTest::keyClicks(field, ",");
        CajaScene::press(*dialog, "Ok");
        QTRY_VERIFY(scene.cart().empty());
        QCOMPARE(scene.text("emptyTicket"), QStringLiteral("Toca un artículo para vender"));
    }

    // The quantity dialog is open on one line while another path takes a line off the ticket.
    void aConfirmedQuantityGoesToTheLineItWasAskedFor_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<double>("rice");
        QTest::addColumn<double>("beans");
        QTest::addColumn<QString>("message");
        // Asked on row 1, the beans. Removing the rice moves them to row 0, yet the 5 confirmed
        // must still reach them.
        QTest::newRow("the line before it removed") << 1 << 0.0 << 5.0 << QString();
        // Asked on row 0, the rice. Once it is removed the beans stand on row 0, and they must
        // keep their 3 and not receive the 5.
        QTest::newRow("that line removed") << 0 << 0.0 << 3.0 << "Arroz ya no está en el ticket";
    }
    void aConfirmedQuantityGoesToTheLineItWasAskedFor() {
        QFETCH(int, asked);
        QFETCH(double, rice);
        QFETCH(double, beans);
        QFETCH(QString, message);
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 2);
        scene.store().addToCart(*scene.store().itemById("i-bean"), 3);
        scene.clickPart(asked, TicketLineDelegate::Part::qty);
        ResponsiveDialog* dialog = scene.dialog("qtyDialog");
        QVERIFY(dialog != nullptr);
        scene.store().setCartLineQty(0, 0);
        QCoreApplication::processEvents();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("qtyField"));
        field->clear();
        QTest::keyClicks(field, "5");
        CajaScene::press(*dialog, "Ok");
        QTRY_VERIFY(scene.find<ResponsiveDialog>("qtyDialog") == nullptr);
        QCoreApplication::processEvents();
        // Looks the line up by article, because its index has shifted. A missing line counts as 0,
        // which is how the data rows state that the rice is gone.
        const auto qtyOf = [&scene](const QString& itemId) {
            const auto line = std::ranges::find(scene.cart(), itemId,
                                                [](const CartLine& cartLine) { return cartLine.item.id; });
            return line == scene.cart().end() ? 0.0 : line->qty;
        };
        QCOMPARE(qtyOf("i-rice"), rice);
        QCOMPARE(qtyOf("i-bean"), beans);
        QCOMPARE(scene.message(), message);
    }

    // All 50 pieces in stock are already on the ticket, so one more would make 51. The store
    // refuses, the message names the stock, and the line stays at 50.
    void aRefusedIncreaseIsShownAndKeepsTheQuantity() {
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 50);
        scene.clickPart(0, TicketLineDelegate::Part::plus);
        QTRY_COMPARE(scene.message(), QStringLiteral("Sin existencias de Arroz: hay 50 aquí"));
        QCOMPARE(scene.cart().front().qty, 50.0);
    }

    // Loyalty, a customer and points decide whether the button is there at all; lines on the
    // ticket decide only whether it can be pressed.
    void thePointsButtonNeedsLoyaltyACustomerWithPointsAndLines_data() {
        QTest::addColumn<bool>("loyalty");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("shown") << true << qint64(40) << true << true << true << true;
        // Still visible but disabled: an empty ticket has nothing to redeem points against.
        QTest::newRow("empty ticket: disabled") << true << qint64(40) << true << false << true << false;
        QTest::newRow("no customer") << true << qint64(0) << false << true << false << false;
        QTest::newRow("no points") << true << qint64(0) << true << true << false << false;
        QTest::newRow("loyalty off") << false << qint64(40) << true << true << false << false;
    }
    void thePointsButtonNeedsLoyaltyACustomerWithPointsAndLines() {
        QFETCH(bool, loyalty);
        QFETCH(qint64, points);
        QFETCH(bool, withCustomer);
        QFETCH(bool, withLines);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);
        PaneScene scene;
        scene.store().setLoyaltySettings(loyalty, 10);
        // The points are set on a copy that is handed straight to the ticket, without saving the
        // customer first.
        Customer buyer = customer("c-ana", "Ana Ruiz");
        buyer.loyaltyPoints = points;
        if (withCustomer)
            scene.store().selectTicketCustomer(buyer);
        if (withLines)
            scene.store().addToCart(*scene.store().itemById("i-rice"));
        auto* button = scene.pane().findChild<QPushButton*>(QStringLiteral("pointsButton"));
        QCOMPARE(button->isVisible(), shown);
        // Text and enabled state matter only for a visible button. The rows that show it both use
        // 40 points, hence the fixed text.
        if (shown) {
            QCOMPARE(button->text(), QStringLiteral("Pts 40"));
            QCOMPARE(button->isEnabled(), enabled);
        }
    }

    // Two conditions together: the role must be administrator and the ticket in dollars. Each of
    // the other rows breaks just one of them.
    void theBookSwitchIsForAnAdminOnADollarTicket_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<bool>("shown");
        QTest::newRow("admin, pesos") << UserRole::admin << MoneyCurrency::mxn << false;
        QTest::newRow("admin, dollars") << UserRole::admin << MoneyCurrency::usd << true;
        QTest::newRow("cashier, dollars") << UserRole::cashier << MoneyCurrency::usd << false;
    }
    void theBookSwitchIsForAnAdminOnADollarTicket() {
        QFETCH(UserRole, role);
        QFETCH(MoneyCurrency, currency);
        QFETCH(bool, shown);
        PaneScene scene(role);
        scene.store().addToCart(*scene.store().itemById("i-rice"));
        // The currency buttons are named after the enumerator's number, so changing the
        // enumerators' values or order changes the names looked up here.
        auto* currencyButton = scene.pane().findChild<QPushButton*>(
            QStringLiteral("currency%1").arg(static_cast<int>(currency)));
        currencyButton->click();
        QCOMPARE(scene.store().state().ticket.ticketCurrency, currency);
        QCOMPARE(scene.pane().findChild<QWidget*>(QStringLiteral("book"))->isVisible(), shown);
    }

    void theRateLineTellsWhoMayChangeTheRate_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<FxBook>("book");
        QTest::addColumn<QString>("line");
        QTest::newRow("cashier") << UserRole::cashier << FxBook::internal
                                 << "TC interno 17.5000 · sólo el administrador puede cambiarlo";
        QTest::newRow("admin, internal")
            << UserRole::admin << FxBook::internal << "Calculo interno 17.5000  DOF factura 18.2000";
        QTest::newRow("admin, official")
            << UserRole::admin << FxBook::dof << "Calculo DOF 18.2000  interno 17.5000";
    }
    void theRateLineTellsWhoMayChangeTheRate() {
        QFETCH(UserRole, role);
        QFETCH(FxBook, book);
        QFETCH(QString, line);
        PaneScene scene(role);
        // The book can be switched only while the ticket is in dollars. The ticket goes to dollars
        // for the click and back to pesos, and the rate line must still follow the official book
        // chosen meanwhile.
        if (book == FxBook::dof) {
            scene.store().setTicketCurrency(MoneyCurrency::usd);
            scene.pane()
                .findChild<QPushButton*>(QStringLiteral("book%1").arg(static_cast<int>(book)))
                ->click();
            QCOMPARE(scene.store().state().ticket.ticketFxBook, FxBook::dof);
            scene.store().setTicketCurrency(MoneyCurrency::mxn);
        }
        QCOMPARE(scene.text("rateLine"), line);
    }

    // The discount is stored in pesos and only shown converted: 35 pesos at the internal rate of
    // 17.5 are 2.00 dollars, while the official 18.2 would give 1.92.
    void aDollarTicketShowsItsDiscountInDollarsAndEquivalents() {
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        scene.store().setCartManualDiscountMxn(35);
        QCOMPARE(scene.text("discountLine"), QStringLiteral("Desc. -$35.00"));
        scene.store().setTicketCurrency(MoneyCurrency::usd);
        QCOMPARE(scene.text("discountLine"), QStringLiteral("Desc. -US$2.00"));
        // The expected text comes from the store's own total, so this checks that the pane shows
        // that figure, not how it is calculated.
        QCOMPARE(scene.text("ticketTotal"),
                 moneyOf(MoneyCurrency::usd, scene.store().cartTotalIn(MoneyCurrency::usd)));
        test::saveShots(*scene.app, QStringLiteral("caja-ticket-dollars"));
    }

    void pointsAreRedeemedOnlyAsAWholeNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("redeemed");
        QTest::newRow("whole") << "12" << qint64(12);
        QTest::newRow("blanks around") << " 7 " << qint64(7);
        // The whole text must be a whole number: 2.5 isn't cut down to 2 but redeems nothing.
        QTest::newRow("decimal part") << "2.5" << qint64(0);
        QTest::newRow("letters") << "diez" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void pointsAreRedeemedOnlyAsAWholeNumber() {
        QFETCH(QString, typed);
        QFETCH(qint64, redeemed);
        PaneScene scene;
        Customer buyer = customer("c-ana", "Ana Ruiz");
        buyer.loyaltyPoints = 30;
        // The points button is disabled on an empty ticket, so a line is needed before it can be
        // clicked.
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        scene.store().selectTicketCustomer(buyer);
        // Starting from 3 makes the rows that expect 0 meaningful: the refused text has to replace
        // the earlier value, not leave it standing.
        scene.store().setLoyaltyRedeem(3);
        scene.pane().findChild<QPushButton*>(QStringLiteral("pointsButton"))->click();
        ResponsiveDialog* dialog = scene.dialog("pointsFieldDialog");
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("pointsFieldLabel"))->text(),
                 QStringLiteral("Puntos (máx 30)"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("pointsField"));
        QCOMPARE(field->text(), QStringLiteral("3"));
        field->setText(typed);
        CajaScene::press(*dialog, "Aplicar");
        QTRY_COMPARE(scene.store().state().ticket.loyaltyRedeem, redeemed);
    }

    // The decimal comma is accepted: 12,5 becomes 12.5 pesos. Five bags at 20 make 100, less 12.50
    // leaves 87.50.
    void theDiscountDialogTakesPesosWithAComma() {
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        scene.pane().findChild<QPushButton*>(QStringLiteral("discountButton"))->click();
        ResponsiveDialog* dialog = scene.dialog("discountFieldDialog");
        QVERIFY(dialog != nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("discountField"));
        QCOMPARE(field->text(), QStringLiteral("0.00"));
        field->setText(QStringLiteral("12,5"));
        CajaScene::press(*dialog, "Aplicar");
        QTRY_COMPARE(scene.store().state().ticket.cartManualDiscountMxn, 12.5);
        QCOMPARE(scene.text("discountLine"), QStringLiteral("Desc. -$12.50"));
        QCOMPARE(scene.text("ticketTotal"), QStringLiteral("$87.50"));
    }

    // Closing the picker with Escape doesn't keep the earlier choice: the ticket goes back to
    // having no customer, and the 10 points being redeemed go with the customer they belonged to.
    void aDismissedCustomerPickerClearsCustomerAndPoints() {
        PaneScene scene;
        Customer buyer = customer("c-ana", "Ana Ruiz");
        buyer.loyaltyPoints = 30;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 5);
        scene.store().selectTicketCustomer(buyer);
        scene.store().setLoyaltyRedeem(10);
        // Proves the points were really on the ticket, so the zero at the end is the picker's
        // doing.
        QCOMPARE(scene.store().state().ticket.loyaltyRedeem, qint64(10));

        scene.find<QPushButton>("ticketCustomerRow")->click();
        ResponsiveDialog* picker = scene.dialog("customerPicker");
        QVERIFY(picker != nullptr);
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(!scene.store().state().ticket.ticketCustomer.has_value());
        QCOMPARE(scene.store().state().ticket.loyaltyRedeem, qint64(0));
    }

    void theCustomerPickerChoosesACustomer() {
        PaneScene scene;
        scene.find<QPushButton>("ticketCustomerRow")->click();
        ResponsiveDialog* picker = scene.dialog("customerPicker");
        QVERIFY(picker != nullptr);
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("customerList"));
        QCOMPARE(list->item(0)->text(), QStringLiteral("Cliente de mostrador"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Clientes"));
        test::saveShots(*picker, QStringLiteral("caja-customer-picker"));
        // Row 0 is the counter customer and row 1 a heading, so the first stored customer is on
        // row 2.
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(scene.store().state().ticket.ticketCustomer.has_value());
        QCOMPARE(scene.store().state().ticket.ticketCustomer->name, QStringLiteral("Ana Ruiz"));
    }

    void anOpenOpportunityOfTheCustomerCanBeCharged() {
        PaneScene scene;
        const SalesOpportunity open = despensa(scene.moment);
        // Differs from the open one only in id and stage, so if the picker lists a single entry it
        // is the stage that kept this one out.
        SalesOpportunity won = open;
        won.id = "op-2";
        won.stage = OpportunityStage::won;
        scene.store().saveOpportunity(open);
        scene.store().saveOpportunity(won);
        // The same customer's opportunity is already stored, but with no customer on the ticket
        // the button isn't offered.
        QVERIFY(scene.find<QAbstractButton>("recoverOpportunity") == nullptr);

        scene.store().selectTicketCustomer(*scene.store().customerById(QStringLiteral("c-ana")));
        auto* recover = scene.find<QAbstractButton>("recoverOpportunity");
        QVERIFY(recover != nullptr);
        recover->click();
        ResponsiveDialog* picker = scene.dialog("opportunityPicker");
        QVERIFY(picker != nullptr);
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("opportunityList"));
        QCOMPARE(list->count(), 1);
        // The text counts lines, not pieces: two bags on one line read as one article, and 2 at 18
        // make 36.00.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Despensa mensual\n1 artículo · $36.00"));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(scene.cart().size(), 1u);
        QCOMPARE(scene.cart().front().qty, 2.0);
        QCOMPARE(scene.cart().front().priceSource, QStringLiteral("Oportunidad · Despensa mensual"));
    }

    // The picker is open while the opportunity is deleted (a sync), charged at this till, or paused.
    void aChosenOpportunityIsChargedOnlyAsItIsStoredNow_data() {
        // The picker's list was filled before the change, so the choice must be checked against
        // what the store holds at that moment. A deleted opportunity and one no longer open get
        // different messages.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << "deleted"
                                 << "La oportunidad «Despensa mensual» ya no está disponible";
        QTest::newRow("charged") << "charged"
                                 << "La oportunidad «Despensa mensual» ya no está abierta";
        QTest::newRow("paused") << "paused"
                                << "La oportunidad «Despensa mensual» ya no está abierta";
    }
    void aChosenOpportunityIsChargedOnlyAsItIsStoredNow() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        PaneScene scene;
        test::TestStore& store = scene.store();
        store.saveOpportunity(despensa(scene.moment));
        store.selectTicketCustomer(*store.customerById(QStringLiteral("c-ana")));
        scene.find<QAbstractButton>("recoverOpportunity")->click();
        ResponsiveDialog* picker = scene.dialog("opportunityPicker");
        QVERIFY(picker != nullptr);

        // Deleting the record in the database and reloading is how a change made elsewhere reaches
        // this till.
        if (meanwhile == u"deleted") {
            scene.fixture.storeRef("sales_opportunities").record("op-1").deleteRecord(*scene.fixture.data.db);
            store.reload();
        } else if (meanwhile == u"charged") {
            // A complete sale at this till: the opportunity's two bags at 18 are paid with 36 in
            // cash, which also leaves the ticket empty again.
            store.chargeOpportunity(store.opportunitiesForCustomer("c-ana").front());
            SalePayment cash;
            cash.method = PaymentMethod::cash;
            cash.amount = 36;
            store.checkout(PaymentMethod::cash, {cash});
        } else {
            SalesOpportunity paused = store.opportunitiesForCustomer("c-ana").front();
            paused.stage = OpportunityStage::paused;
            paused.stageId = "paused";
            store.saveOpportunity(paused);
        }
        // Measured after the change, because the sale in the charged case moves stock by itself.
        // Only what the refused choice does is compared below.
        const double riceLeft = store.posAvailableStock(*store.itemById("i-rice"));
        QCoreApplication::processEvents();

        QTest::keyClick(picker->findChild<QListWidget*>(QStringLiteral("opportunityList")), Qt::Key_Return);
        // Only the start of the message is fixed, so it may go on with more text; the text found
        // is printed if it differs.
        QTRY_VERIFY2(scene.message().startsWith(message), qPrintable(scene.message()));
        QVERIFY(scene.cart().empty());
        QVERIFY(!store.state().ticket.ticketOpportunity);
        QCOMPARE(store.posAvailableStock(*store.itemById("i-rice")), riceLeft);
    }

    void theChargeButtonStaysInASmallWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::newRow("own page, pesos") << QSize(800, 600) << MoneyCurrency::mxn;
        QTest::newRow("own page, dollars") << QSize(800, 600) << MoneyCurrency::usd;
        QTest::newRow("beside the grid, dollars") << QSize(1000, 600) << MoneyCurrency::usd;
    }
    void theChargeButtonStaysInASmallWindow() {
        QFETCH(QSize, window);
        QFETCH(MoneyCurrency, currency);
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 2);
        scene.store().selectTicketCustomer(*scene.store().customerById(QStringLiteral("c-ana")));
        scene.store().setTicketCurrency(currency);
        scene.app->resize(window);
        QCoreApplication::processEvents();
        // Where the ticket has a page of its own, this button opens it. Beside the grid the ticket
        // is already in view and there is nothing to press.
        if (auto* narrowButton = scene.find<QPushButton>("viewTicket"))
            QTest::mouseClick(narrowButton, Qt::LeftButton);
        QTRY_VERIFY(scene.find<QWidget>("chargeButton") != nullptr);
        QCoreApplication::processEvents();
        for (const char* name : {"chargeButton", "ticketTotal"}) {
            const QWidget* shown = scene.find<QWidget>(name);
            // Translated into the window's coordinates and compared as a whole rectangle, so a
            // button cut off at the edge fails as well as one that is out of view.
            const QRect inWindow(shown->mapTo(scene.app.get(), QPoint(0, 0)), shown->size());
            QVERIFY2(scene.app->rect().contains(inWindow), name);
        }
        test::saveShots(*scene.app,
                        QStringLiteral("caja-ticket-%1x%2").arg(window.width()).arg(window.height()));
    }

    // The cart empties and exactly one held cart appears, so the lines are set aside and not lost.
    void suspendParksTheTicket() {
        PaneScene scene;
        scene.store().addToCart(*scene.store().itemById("i-rice"), 2);
        scene.pane().findChild<QAbstractButton*>(QStringLiteral("suspendTicket"))->click();
        QVERIFY(scene.cart().empty());
        QCOMPARE(scene.store().lists().heldCarts.size(), 1u);
        QCOMPARE(scene.message(), QStringLiteral("Cuenta suspendida"));
    }
};

VELTO_TEST(TicketPaneTest)
#include "tst_ticket_pane.moc"
