/*
 * Checks what happens when a quote, an appointment or an opportunity is charged while the register
 * already has a ticket. ReplacementScene builds a shop with one of each; small functions start a
 * charge through the real pages and return false when the interface doesn't offer it. Two tables,
 * replacingEntries and opportunityEntries, let the same tests run over several ways of charging.
 * The tests start a charge, answer the question that may appear, then compare the open ticket, the
 * held carts and finally the sale and the record it settles. Clicks are followed by processing
 * events, since pages, dialogs and tickets change through the event loop.
 */
#include "core/clock.h"
#include "features/caja/catalog_grid_model.h"
#include "features/caja/catalog_grid_view.h"
#include "features/caja/held_cart_delegate.h"
#include "features/caja/held_carts_button.h"
#include "features/caja/held_carts_model.h"
#include "features/citas/citas_page.h"
#include "features/citas/reservation_calendar.h"
#include "features/citas/timeline_body.h"
#include "features/citas/timeline_view.h"
#include "features/cotizaciones/cotizaciones_page.h"
#include "features/cotizaciones/quote_card.h"
#include "features/oportunidades/opportunity_editor_page.h"
#include "features/oportunidades/tablero/opportunity_board.h"
#include "features/oportunidades/tablero/opportunity_card.h"
#include "navigation/seguimientos_page_maker.h"
#include "support/app_scene.h"
#include "support/business_records.h"
#include "support/screen_shots.h"
#include "support/shown_dialog.h"
#include "widgets/adaptive_action.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <array>

using namespace velto;

namespace {

// The dialog's object name. The tests look for it both to answer the question and to prove that it
// is absent or has closed.
const QString replacementQuestion = QStringLiteral("ticketReplacementQuestion");

// A shop whose customer Ana has a quote, an appointment and an open opportunity waiting to be charged,
// while the cashier serves Luis with Coca-Colas. Monday 2 March 2026, the appointment at 10:00.
struct ReplacementScene : test::AppScene {
    // Being a member, the clock is set after the AppScene base is built but before the
    // constructor's body runs, so the records saved there already see the fixed time.
    ScopedNow clock{test::recordsDay.addSeconds(2 * 3600)};

    explicit ReplacementScene(QSize window = {1366, 768}, BusinessKind kind = BusinessKind::retail)
        : AppScene(UserRole::admin, window, kind) {
        store().saveCustomer(test::customerNamed(QStringLiteral("c-ana"), QStringLiteral("Ana Ruiz")));
        store().saveCustomer(test::customerNamed(QStringLiteral("c-luis"), QStringLiteral("Luis Mora")));
        // The kind bound here is the article's, product or service, and hides the constructor's
        // business kind inside the loop. The articles are stored as retail whichever business the
        // scene is opened for.
        for (const auto& [id, name, kind] : {std::tuple{"i-coca", "Coca-Cola 600 ml", ItemKind::product},
                                             std::tuple{"i-pan", "Pan de caja", ItemKind::product},
                                             std::tuple{"i-pastel", "Pastel de boda", ItemKind::product},
                                             std::tuple{"s-envio", "Envío a domicilio", ItemKind::service}}) {
            CatalogItem item(QString::fromLatin1(id), QStringLiteral("SKU-") + QString::fromLatin1(id),
                             QString::fromUtf8(name), kind, 20, BusinessKind::retail);
            // Sold without counting stock, so the till takes every line.
            item.stockMode = StockMode::none;
            store().saveItem(item);
        }

        // The quote's ticket comes to 50 although the catalogue sells bread at 20, which lets the
        // tests tell an agreed price from a catalogue one.
        Quote quote = test::quoteOf(QStringLiteral("q-1"), QStringLiteral("i-pan"));
        quote.customerId = QStringLiteral("c-ana");
        store().saveQuote(quote);

        Appointment visit = test::appointmentFor(QStringLiteral("a-1"), QStringLiteral("s-envio"));
        visit.customerId = QStringLiteral("c-ana");
        visit.durationMinutes = 60;
        // The extra is charged besides the main service: delivery and bread at 20 each make 40.
        visit.extraServiceIds = {QStringLiteral("i-pan")};
        // Written to the fixture and not through the store, so the appointment is known to the
        // store only after the reload at the end.
        fixture.put(QStringLiteral("appointments"), visit.id, visit.toMap());

        SalesOpportunity deal = test::opportunityOf(QStringLiteral("op-1"), QStringLiteral("c-ana"));
        deal.stageId = QStringLiteral("toContact");
        QuoteLine cake;
        cake.itemId = QStringLiteral("i-pastel");
        cake.name = QStringLiteral("Pastel de boda");
        cake.qty = 2;
        // Two cakes at 850 make the 1700 the entries expect; at the catalogue's 20 they would make
        // 40.
        cake.unitPrice = 850;
        deal.lines = {cake};
        store().saveOpportunity(deal);
        store().reload();
        QCoreApplication::processEvents();
    }

    // Ana's appointment is booked out of her opportunity: charging it charges the opportunity's lines.
    void bookTheAppointmentOutOfTheOpportunity() {
        const auto& all = store().lists().appointments;
        // A copy is edited, so the link to the opportunity reaches the store only through the
        // stored record and the reload.
        Appointment visit = *std::ranges::find(all, QStringLiteral("a-1"), &Appointment::id);
        visit.opportunityId = QStringLiteral("op-1");
        fixture.put(QStringLiteral("appointments"), visit.id, visit.toMap());
        store().reload();
        QCoreApplication::processEvents();
    }
    // The ticket the cashier is putting together, for that customer.
    void serve(double cokes, const QString& customerId) {
        // With zero Coca-Colas the ticket stays empty but still gets its customer, which the
        // register's own picker needs in order to offer opportunities.
        if (cokes > 0)
            store().addToCart(*store().itemById(QStringLiteral("i-coca")), cokes);
        store().selectTicketCustomer(*store().customerById(customerId));
        QCoreApplication::processEvents();
    }
    void push(QWidget* page) {
        app->navigator().push(page, page->windowTitle());
        QCoreApplication::processEvents();
    }
    // Null when no page has been pushed over the register's sections.
    QWidget* top() const {
        PushedPage* pushed = app->navigator().top();
        return pushed != nullptr ? pushed->content() : nullptr;
    }
    ResponsiveDialog* dialog(const QString& name) { return test::shownDialog(*app, name); }
    // Finds the button by its visible text and reports whether there was one. Tests also rely on
    // the false answer, to show that a choice isn't offered.
    static bool press(ResponsiveDialog& dialog, const QString& text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return true;
            }
        }
        return false;
    }
    // Accepts null, so callers can pass the result of a search directly. A missing or hidden
    // target gives false and no click.
    bool click(QWidget* target) {
        if (target == nullptr || !target->isVisible())
            return false;
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        QCoreApplication::processEvents();
        return true;
    }
};

// "A caja" on the quote's card and on its charge dialog.
bool chargeTheQuote(ReplacementScene& scene) {
    scene.push(new CotizacionesPage(scene.store()));
    auto* card = scene.top()->findChild<QuoteCard*>(QStringLiteral("quote-q-1"));
    // A quote that isn't offered for charging ends here with false, which the tests expect once it
    // has been sold.
    if (card == nullptr || !scene.click(card->findChild<QWidget*>(QStringLiteral("quoteCharge"))))
        return false;
    ResponsiveDialog* dialog = scene.dialog(QStringLiteral("chargeQuoteDialog"));
    return dialog != nullptr && ReplacementScene::press(*dialog, QStringLiteral("A caja"));
}

// "Cobrar" on the appointment's preview, opened from its block on the calendar.
bool chargeTheAppointment(ReplacementScene& scene) {
    auto* page = new CitasPage(scene.store(), {});
    scene.push(page);
    ReservationCalendar& calendar = page->calendar();
    // The block is clicked by its position, so the calendar is scrolled first and the events
    // processed before any rectangle is read.
    calendar.timelineView().verticalScroll().verticalScrollBar()->setValue(9 * 72);
    QCoreApplication::processEvents();
    TimelineBody& body = calendar.timelineView().body();
    // Monday is the week's first column.
    const std::vector<PlacedBlock>& blocks = body.blocksOf(0);
    const auto block = std::ranges::find(blocks, QStringLiteral("a-1"),
                                         [](const PlacedBlock& placed) { return placed.appointment->id; });
    if (block == blocks.end())
        return false;
    // A block's rectangle is measured within its own day column. Adding the column's left edge
    // turns it into a point on the body widget.
    QTest::mouseClick(&body, Qt::LeftButton, Qt::NoModifier,
                      block->rect.translated(body.columnLeft(0), 0).center().toPoint());
    QCoreApplication::processEvents();
    ResponsiveDialog* preview = scene.dialog(QStringLiteral("appointmentPreview"));
    // An appointment already charged still opens its preview, but without the button, so the
    // answer is false.
    return preview != nullptr && ReplacementScene::press(*preview, QStringLiteral("Cobrar"));
}

// The editor the follow-up board opens for the opportunity; none when it does not open.
OpportunityEditorPage* openTheBoardsOpportunity(ReplacementScene& scene) {
    scene.push(makeSeguimientosPage(scene.store()));
    auto* board = scene.top()->findChild<OpportunityBoard*>();
    if (board == nullptr || !scene.click(board->cardOf(QStringLiteral("op-1"))))
        return nullptr;
    // The cast gives null when the page on top is something other than the editor, so callers need
    // a single null check.
    return qobject_cast<OpportunityEditorPage*>(scene.top());
}

// "Pasar a caja" on the editor the follow-up board opens for the opportunity.
bool passTheBoardsOpportunity(ReplacementScene& scene) {
    OpportunityEditorPage* editor = openTheBoardsOpportunity(scene);
    return editor != nullptr && scene.click(editor->chargeAction());
}

// The register's own button for the open opportunities of the ticket's customer.
bool pickTheOpportunityAtTheTill(ReplacementScene& scene) {
    scene.store().setSection(VeltoSection::caja);
    QCoreApplication::processEvents();
    // Several buttons may carry this name at once; the last visible one is taken. If none is
    // visible the pointer stays null and the click below reports false.
    QAbstractButton* recover = nullptr;
    for (QAbstractButton* button :
         scene.app->findChildren<QAbstractButton*>(QStringLiteral("recoverOpportunity")))
        recover = button->isVisible() ? button : recover;
    if (!scene.click(recover))
        return false;
    ResponsiveDialog* picker = scene.dialog(QStringLiteral("opportunityPicker"));
    auto* list =
        picker != nullptr ? picker->findChild<QListWidget*>(QStringLiteral("opportunityList")) : nullptr;
    // Exactly one entry is required, so that Return can only choose the opportunity the scene
    // stored.
    if (list == nullptr || list->count() != 1)
        return false;
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// The visible widget of that kind and name, the one the cashier sees.
template <typename Widget> Widget* shown(ReplacementScene& scene, const QString& name) {
    // The same name may exist in more than one layout of the register, so the hidden ones are
    // passed over.
    for (Widget* widget : scene.app->findChildren<Widget*>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// "Abrir" on the newest held cart of the register's held carts sheet; its title, empty when none.
QString openNewestHeldCart(ReplacementScene& scene) {
    scene.store().setSection(VeltoSection::caja);
    QCoreApplication::processEvents();
    if (!scene.click(shown<HeldCartsButton>(scene, QStringLiteral("heldCartsButton"))))
        return {};
    ResponsiveDialog* sheet = scene.dialog(QStringLiteral("heldCartsSheet"));
    auto* list = sheet != nullptr ? sheet->findChild<QListView*>(QStringLiteral("heldCartsList")) : nullptr;
    if (list == nullptr || list->model()->rowCount() == 0)
        return {};
    // The title is read before the click, because opening the cart changes the list it came from.
    const QString title = static_cast<const HeldCartsModel&>(*list->model()).rowAt(0).title;
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // The row's actions are areas laid out by the delegate, so the click is aimed at the rectangle
    // of its open part.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      HeldCartDelegate::partRect(row, HeldCartDelegate::Part::open).center());
    QCoreApplication::processEvents();
    return title;
}

// "Cobrar" on the ticket pane and "Confirmar" on the payment dialog, prefilled with the total in cash.
bool chargeTheTicket(ReplacementScene& scene) {
    if (!scene.click(shown<QAbstractButton>(scene, QStringLiteral("chargeButton"))))
        return false;
    ResponsiveDialog* payment = scene.dialog(QStringLiteral("paymentDialog"));
    // The dialog already proposes the full total in cash, so confirming is enough and nothing is
    // typed.
    return payment != nullptr && ReplacementScene::press(*payment, QStringLiteral("Confirmar"));
}

// One way of charging, together with what its ticket must hold. The name is more than a label for
// the data rows: chargedBy and the parked charge test compare it to decide what to check.
struct ReplacingEntry {
    const char* name;
    // Returns false when some step of the interface wasn't there to click, and true once the
    // charge was asked for. The ticket may still be loading at that point, or a question may be
    // waiting.
    bool (*start)(ReplacementScene&);
    // Whose ticket it meets: the register offers only the opportunities of the ticket's own customer.
    QString servedCustomer;
    // Article ids in the order the ticket holds them; the comparisons depend on the order too.
    QStringList charged;
    // The ticket's total at the prices agreed (the catalogue sells everything at 20).
    double total = 0;
    // How the questions name what it charges.
    QString record;
    // Another charge, of something else, that can be started over its ticket.
    bool (*other)(ReplacementScene&) = nullptr;
};

// The order matters: the salon test takes the appointment from index 1. In each entry the other
// charge is for a different record, so starting it can't be mistaken for charging the same thing
// twice.
const std::array<ReplacingEntry, 4> replacingEntries{{
    {"quote",
     chargeTheQuote,
     QStringLiteral("c-luis"),
     {QStringLiteral("i-pan")},
     50,
     QStringLiteral("cotización «Cotización q-1»"),
     chargeTheAppointment},
    {"appointment",
     chargeTheAppointment,
     QStringLiteral("c-luis"),
     {QStringLiteral("s-envio"), QStringLiteral("i-pan")},
     40,
     QStringLiteral("cita de Ana Ruiz"),
     chargeTheQuote},
    {"follow-up board",
     passTheBoardsOpportunity,
     QStringLiteral("c-luis"),
     {QStringLiteral("i-pastel")},
     1700,
     QStringLiteral("oportunidad «Uniformes»"),
     chargeTheQuote},
    {"register's picker",
     pickTheOpportunityAtTheTill,
     QStringLiteral("c-ana"),
     {QStringLiteral("i-pastel")},
     1700,
     QStringLiteral("oportunidad «Uniformes»"),
     chargeTheQuote},
}};

// The entries that charge Ana's opportunity once her appointment is booked out of it.
struct OpportunityEntry {
    const char* name;
    bool (*start)(ReplacementScene&);
    // True only for the appointment, whose ticket also carries its extra, the bread, besides the
    // opportunity's cake.
    bool chargesTheAppointment;
};

const std::array<OpportunityEntry, 3> opportunityEntries{{
    {"appointment", chargeTheAppointment, true},
    {"follow-up board", passTheBoardsOpportunity, false},
    {"register's picker", pickTheOpportunityAtTheTill, false},
}};

// Whether the stored appointment, quote or opportunity of the entry was charged by that sale.
bool chargedBy(const test::TestStore& store, const ReplacingEntry& entry, const Sale& sale) {
    // The entry's name chooses which stored record is examined. The board and the register's
    // picker share the last case, because both charge the same opportunity.
    const QString name = QString::fromLatin1(entry.name);
    if (name == u"appointment") {
        const auto& all = store.lists().appointments;
        const auto visit = std::ranges::find(all, QStringLiteral("a-1"), &Appointment::id);
        // Both directions of the link are checked: the sale names the appointment, and the
        // appointment names the sale.
        return sale.appointmentId == std::optional<QString>(QStringLiteral("a-1")) && visit != all.end() &&
               visit->status == AppointmentStatus::charged && visit->saleId == std::optional(sale.id);
    }
    if (name == u"quote") {
        const auto& all = store.lists().quotes;
        const auto quote = std::ranges::find(all, QStringLiteral("q-1"), &Quote::id);
        // A quote's sale must not carry an appointment, and the quote has to point at this very
        // sale, not merely be converted.
        return !sale.appointmentId && quote != all.end() && quote->status == QuoteStatus::converted &&
               quote->saleId == std::optional(sale.id);
    }
    const auto& all = store.lists().opportunities;
    const auto deal = std::ranges::find(all, QStringLiteral("op-1"), &SalesOpportunity::id);
    // For an opportunity the stage is what shows it was charged: it must have moved to won.
    return !sale.appointmentId && deal != all.end() && deal->stage == OpportunityStage::won;
}

// Gives a copy, or nothing when no appointment has that id, so the result outlives a later reload
// of the list.
std::optional<Appointment> storedAppointmentNamed(const test::TestStore& store, const QString& id) {
    const auto& all = store.lists().appointments;
    const auto found = std::ranges::find(all, id, &Appointment::id);
    return found == all.end() ? std::nullopt : std::optional(*found);
}

QStringList ticketItems(const OpenTicket& ticket) {
    QStringList ids;
    for (const CartLine& line : ticket.cart)
        ids.append(line.item.id);
    return ids;
}

// Matches only the ticket serve() builds: a single line, this quantity and this customer. An extra
// line or a lost customer makes it false.
bool holdsOnlyCokes(const OpenTicket& ticket, double cokes, const QString& customerId) {
    return ticket.cart.size() == 1 && ticket.cart.front().item.id == u"i-coca" &&
           ticket.cart.front().qty == cokes && ticket.ticketCustomer &&
           ticket.ticketCustomer->id == customerId;
}

} // namespace

class TicketReplacementTest : public QObject {
    Q_OBJECT

private slots:
    void everyChargeAsksBeforeReplacingTheOpenTicket_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<double>("cokes");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("asked");
        const std::array answers{
            std::tuple{"hold", 1.0, "Apartar y continuar", "El ticket abierto tiene 1 artículo"},
            std::tuple{"replace", 2.0, "Reemplazar", "El ticket abierto tiene 2 artículos"},
            std::tuple{"cancel", 3.0, "Cancelar", "El ticket abierto tiene 3 artículos"},
            std::tuple{"empty ticket", 0.0, "", ""},
        };
        // Four entries by four answers give sixteen rows. The quantities 1, 2 and 3 differ so that
        // the title shows both the singular and the plural, and so that each ticket can be
        // recognised afterwards.
        for (int entry = 0; entry < int(replacingEntries.size()); ++entry) {
            for (const auto& [label, cokes, answer, asked] : answers)
                QTest::addRow("%s, %s", replacingEntries[entry].name, label)
                    << entry << cokes << QString::fromUtf8(answer) << QString::fromUtf8(asked);
        }
    }

    void everyChargeAsksBeforeReplacingTheOpenTicket() {
        QFETCH(int, entry);
        QFETCH(double, cokes);
        QFETCH(QString, answer);
        QFETCH(QString, asked);
        const ReplacingEntry& replacing = replacingEntries[entry];
        ReplacementScene scene;
        scene.serve(cokes, replacing.servedCustomer);
        test::TestStore& store = scene.store();
        QVERIFY(replacing.start(scene));

        // A ticket with a customer but no lines isn't worth a question: the charge simply takes
        // its place, and nothing is put on hold.
        if (asked.isEmpty()) {
            QVERIFY(scene.app->findChild<ResponsiveDialog*>(replacementQuestion) == nullptr);
            QTRY_COMPARE(ticketItems(store.state().ticket), replacing.charged);
            QVERIFY(store.lists().heldCarts.empty());
            QCOMPARE(store.state().section, VeltoSection::caja);
            return;
        }

        // Taken while the question is open, since starting a charge may itself change section or
        // push pages. Cancelling must lead back to this state, not to the one before the charge.
        const VeltoSection sectionBefore = store.state().section;
        const int depthBefore = scene.app->navigator().depth();
        ResponsiveDialog* question = scene.dialog(replacementQuestion);
        QVERIFY(question != nullptr);
        QCOMPARE(question->windowTitle(), asked);
        // Nothing moves while the cashier decides.
        QVERIFY(holdsOnlyCokes(store.state().ticket, cokes, replacing.servedCustomer));
        QVERIFY(ReplacementScene::press(*question, answer));
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(replacementQuestion) == nullptr);

        // The ticket and the held carts below are references into the store, so the later checks
        // see each change without fetching them again.
        const OpenTicket& ticket = store.state().ticket;
        const std::vector<HeldCart>& held = store.lists().heldCarts;
        if (answer == u"Cancelar") {
            QVERIFY(holdsOnlyCokes(ticket, cokes, replacing.servedCustomer));
            // The lines being intact isn't enough: a link left behind would let the sale of the
            // Coca-Colas settle a record nobody charged.
            QVERIFY(!ticket.ticketQuote && !ticket.ticketAppointment && !ticket.ticketOpportunity);
            QVERIFY(held.empty());
            QCOMPARE(store.state().section, sectionBefore);
            QCOMPARE(scene.app->navigator().depth(), depthBefore);
            return;
        }
        QTRY_COMPARE(ticketItems(ticket), replacing.charged);
        QCOMPARE(store.state().section, VeltoSection::caja);
        // The replaced ticket is dropped for good, so no held cart may remain.
        if (answer == u"Reemplazar") {
            QVERIFY(held.empty());
            return;
        }
        QCOMPARE(held.size(), 1u);
        // A copy, because resuming the cart below takes it off the list that held refers to.
        const HeldCart parked = held.front();
        QCOMPARE(parked.customerId.value_or(QString()), replacing.servedCustomer);
        QCOMPARE(parked.lines.size(), 1u);
        QCOMPARE(parked.lines.front().itemId, QStringLiteral("i-coca"));
        QCOMPARE(parked.lines.front().qty, cokes);
        // Resumed, it is the ticket the cashier left.
        store.resumeHeldCart(parked.id);
        QVERIFY(holdsOnlyCokes(store.state().ticket, cokes, replacing.servedCustomer));
    }

    // Holding happens before the charge is tried, and a refused charge doesn't undo it. The
    // cashier ends with an empty ticket and the Coca-Colas on hold, not lost.
    void aChargeRefusedAfterHoldingLeavesTheTicketHeld_data() {
        QTest::addColumn<int>("entry");
        for (int entry = 0; entry < int(replacingEntries.size()); ++entry)
            QTest::newRow(replacingEntries[entry].name) << entry;
    }
    void aChargeRefusedAfterHoldingLeavesTheTicketHeld() {
        QFETCH(int, entry);
        const ReplacingEntry& replacing = replacingEntries[entry];
        ReplacementScene scene;
        test::TestStore& store = scene.store();
        // Counted now, and none in stock: every entry's charge is refused.
        for (const QString& id : {QStringLiteral("i-pan"), QStringLiteral("i-pastel")}) {
            // Two articles are enough for the four entries: bread is in both the quote and the
            // appointment, and cake is what the opportunity sells.
            CatalogItem counted = *store.itemById(id);
            counted.stockMode = StockMode::normal;
            store.saveItem(counted);
        }
        scene.serve(2, replacing.servedCustomer);
        QVERIFY(replacing.start(scene));
        ResponsiveDialog* question = scene.dialog(replacementQuestion);
        QVERIFY(question != nullptr);
        QVERIFY(ReplacementScene::press(*question, QStringLiteral("Apartar y continuar")));
        // Only the start is compared, because the article named depends on the entry.
        QTRY_VERIFY2(scene.app->messages().currentText().startsWith(QStringLiteral("Sin existencias de ")),
                     qPrintable(scene.app->messages().currentText()));
        QVERIFY(store.state().ticket.cart.empty());
        const std::vector<HeldCart>& held = store.lists().heldCarts;
        QCOMPARE(held.size(), 1u);
        QCOMPARE(held.front().lines.size(), 1u);
        QCOMPARE(held.front().lines.front().qty, 2.0);
    }

    // Three ways by which a charge's ticket ends up on hold, for each of the four entries: twelve
    // rows. Whichever way it went, the checks after the branches are the same.
    void aParkedChargeComesBackAndIsChargedOnce_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("parking");
        for (int entry = 0; entry < int(replacingEntries.size()); ++entry) {
            for (const char* parking : {"opening another held cart", "Suspender", "Apartar y continuar"})
                QTest::addRow("%s, %s", replacingEntries[entry].name, parking)
                    << entry << QString::fromLatin1(parking);
        }
    }
    void aParkedChargeComesBackAndIsChargedOnce() {
        QFETCH(int, entry);
        QFETCH(QString, parking);
        const ReplacingEntry& replacing = replacingEntries[entry];
        ReplacementScene scene;
        test::TestStore& store = scene.store();
        const OpenTicket& ticket = store.state().ticket;
        if (parking == u"opening another held cart") {
            // The cashier's ticket is put aside for the charge, then opened over the charge's ticket.
            scene.serve(1, replacing.servedCustomer);
            QVERIFY(replacing.start(scene));
            ResponsiveDialog* question = scene.dialog(replacementQuestion);
            QVERIFY(question != nullptr);
            QVERIFY(ReplacementScene::press(*question, QStringLiteral("Apartar y continuar")));
            QTRY_COMPARE(ticketItems(ticket), replacing.charged);
            // At this point the only held cart is the cashier's, so the newest is the right one.
            // Opening it puts the charge's ticket on hold in its place.
            QVERIFY(!openNewestHeldCart(scene).isEmpty());
            QTRY_VERIFY(holdsOnlyCokes(ticket, 1, replacing.servedCustomer));
        } else if (parking == u"Suspender") {
            // Serving no Coca-Colas leaves the ticket empty, so the charge loads without a
            // question.
            scene.serve(0, replacing.servedCustomer);
            QVERIFY(replacing.start(scene));
            QTRY_COMPARE(ticketItems(ticket), replacing.charged);
            QVERIFY(scene.click(shown<QAbstractButton>(scene, QStringLiteral("suspendTicket"))));
            QVERIFY(ticket.cart.empty());
        } else {
            // Another charge started over its ticket puts that ticket aside.
            scene.serve(0, replacing.servedCustomer);
            QVERIFY(replacing.start(scene));
            QTRY_COMPARE(ticketItems(ticket), replacing.charged);
            QVERIFY(replacing.other(scene));
            ResponsiveDialog* question = scene.dialog(replacementQuestion);
            QVERIFY(question != nullptr);
            QVERIFY(ReplacementScene::press(*question, QStringLiteral("Apartar y continuar")));
            // A single held cart means the first charge was parked once, and the next check waits
            // until the other charge has filled the ticket with different articles.
            QTRY_COMPARE(store.lists().heldCarts.size(), 1u);
            QTRY_VERIFY(!ticket.cart.empty() && ticketItems(ticket) != replacing.charged);
        }

        // The charge's ticket, held, comes back with what it charges and at the prices agreed.
        QVERIFY(!openNewestHeldCart(scene).isEmpty());
        QTRY_COMPARE(ticketItems(ticket), replacing.charged);
        // The agreed prices must survive being held: the quote comes back at 50, not at the 20 the
        // catalogue asks.
        QCOMPARE(store.cartTotal(), replacing.total);
        QVERIFY(chargeTheTicket(scene));
        QTRY_COMPARE(store.lists().sales.size(), 1u);
        const Sale sale = store.lists().sales.front();
        QCOMPARE(sale.total, replacing.total);
        QVERIFY(chargedBy(store, replacing, sale));
        // Once sold, the record can't be charged again from where it came. The same steps that
        // worked before now find no button and give false.
        if (QString::fromLatin1(replacing.name) == u"appointment")
            QVERIFY2(!chargeTheAppointment(scene), "a charged appointment offers no \"Cobrar\"");
        if (QString::fromLatin1(replacing.name) == u"quote")
            QVERIFY2(!chargeTheQuote(scene), "a charged quote is not sent to the till");
    }

    void aChargeAlreadyOnATicketIsNotLoadedTwice_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("answer");
        // Four entries by five answers make twenty rows. Replacing is tried only with the charge
        // on the open ticket, and opening the account only with it on hold.
        for (int entry = 0; entry < int(replacingEntries.size()); ++entry) {
            for (const auto& [held, answer] :
                 {std::pair{false, "Ir al ticket"}, std::pair{false, "Reemplazar"},
                  std::pair{false, "Cancelar"}, std::pair{true, "Abrir cuenta"}, std::pair{true, "Cancelar"}})
                QTest::addRow("%s, %s, %s", replacingEntries[entry].name, held ? "held" : "open", answer)
                    << entry << held << QString::fromUtf8(answer);
        }
    }
    void aChargeAlreadyOnATicketIsNotLoadedTwice() {
        QFETCH(int, entry);
        QFETCH(bool, held);
        QFETCH(QString, answer);
        const ReplacingEntry& replacing = replacingEntries[entry];
        ReplacementScene scene;
        test::TestStore& store = scene.store();
        const OpenTicket& ticket = store.state().ticket;
        scene.serve(0, replacing.servedCustomer);
        QVERIFY(replacing.start(scene));
        QTRY_COMPARE(ticketItems(ticket), replacing.charged);
        // The cashier adds to the charge's ticket what the customer takes besides.
        store.addToCart(*store.itemById(QStringLiteral("i-coca")), 1);
        // The added Coca-Cola tells the two outcomes apart: a ticket that was kept still has it,
        // one loaded afresh from the record doesn't.
        const QStringList served = QStringList(replacing.charged) << QStringLiteral("i-coca");
        // Suspending leaves an empty ticket, so its customer has to be chosen again for the
        // register's picker to be available.
        if (held) {
            QVERIFY(scene.click(shown<QAbstractButton>(scene, QStringLiteral("suspendTicket"))));
            QVERIFY(ticket.cart.empty());
            QCOMPARE(store.lists().heldCarts.size(), 1u);
            // The register offers the opportunities of the ticket's customer.
            scene.serve(0, replacing.servedCustomer);
        }
        // Leaving the register makes the later check on the section meaningful: going to the
        // ticket has to bring the cashier back there.
        store.setSection(VeltoSection::home);

        QVERIFY(replacing.start(scene));
        ResponsiveDialog* question = scene.dialog(replacementQuestion);
        QVERIFY(question != nullptr);
        const VeltoSection sectionBefore = store.state().section;
        QCOMPARE(question->windowTitle(),
                 held ? QStringLiteral("La ") + replacing.record + QStringLiteral(" está en espera")
                      : QStringLiteral("El ticket abierto ya cobra la ") + replacing.record);
        // A false answer is what is wanted here: the button must be absent from the question.
        QVERIFY2(!ReplacementScene::press(*question, QStringLiteral("Apartar y continuar")),
                 "holding it would leave two tickets for one charge");
        QVERIFY(ReplacementScene::press(*question, answer));
        QTRY_VERIFY(scene.app->findChild<ResponsiveDialog*>(replacementQuestion) == nullptr);

        if (answer == u"Cancelar") {
            // Cancelling changes nothing in either case: a held charge stays on hold beside an
            // empty ticket, an open one keeps its lines and the Coca-Cola.
            QCOMPARE(ticketItems(ticket), held ? QStringList() : served);
            QCOMPARE(store.lists().heldCarts.size(), held ? 1u : 0u);
            QCOMPARE(store.state().section, sectionBefore);
            return;
        }
        // Replacing loads the record again and drops the Coca-Cola; going to the ticket or opening
        // the account keeps it.
        QTRY_COMPARE(ticketItems(ticket), answer == u"Reemplazar" ? replacing.charged : served);
        QVERIFY(store.lists().heldCarts.empty());
        QCOMPARE(store.state().section, VeltoSection::caja);
        // The pages pushed to start the charge are closed again, so the register isn't left hidden
        // beneath them.
        QCOMPARE(scene.app->navigator().depth(), 0);
        QVERIFY(chargeTheTicket(scene));
        QTRY_COMPARE(store.lists().sales.size(), 1u);
        QVERIFY(chargedBy(store, replacing, store.lists().sales.front()));
    }

    // Any of three entries makes the ticket and any of three charges it again, open or held:
    // eighteen rows. With the appointment booked out of the opportunity, all of them lead to the
    // same deal and must find the ticket already made.
    void everyEntryFindsTheTicketOfTheOpportunityAnAppointmentBrings_data() {
        QTest::addColumn<int>("maker");
        QTest::addColumn<int>("charger");
        QTest::addColumn<bool>("held");
        for (int maker = 0; maker < int(opportunityEntries.size()); ++maker) {
            for (int charger = 0; charger < int(opportunityEntries.size()); ++charger) {
                for (const bool held : {false, true})
                    QTest::addRow("ticket of the %s, charged from the %s, %s", opportunityEntries[maker].name,
                                  opportunityEntries[charger].name, held ? "held" : "open")
                        << maker << charger << held;
            }
        }
    }
    void everyEntryFindsTheTicketOfTheOpportunityAnAppointmentBrings() {
        QFETCH(int, maker);
        QFETCH(int, charger);
        QFETCH(bool, held);
        const OpportunityEntry& made = opportunityEntries[maker];
        const OpportunityEntry& charging = opportunityEntries[charger];
        ReplacementScene scene;
        // Has to come before the first charge; otherwise the appointment would bring its own
        // service and not the opportunity's cake.
        scene.bookTheAppointmentOutOfTheOpportunity();
        test::TestStore& store = scene.store();
        const OpenTicket& ticket = store.state().ticket;
        scene.serve(0, QStringLiteral("c-ana"));
        QVERIFY(made.start(scene));
        // The cake is there whoever makes the ticket. The delivery service doesn't appear even for
        // the appointment, since the opportunity's lines stand in its place and only the extra is
        // added.
        QStringList served{QStringLiteral("i-pastel")};
        if (made.chargesTheAppointment)
            served << QStringLiteral("i-pan");
        QTRY_COMPARE(ticketItems(ticket), served);
        store.addToCart(*store.itemById(QStringLiteral("i-coca")), 1);
        served << QStringLiteral("i-coca");
        if (held) {
            QVERIFY(scene.click(shown<QAbstractButton>(scene, QStringLiteral("suspendTicket"))));
            QVERIFY(ticket.cart.empty());
            scene.serve(0, QStringLiteral("c-ana"));
        }
        store.setSection(VeltoSection::home);

        QVERIFY(charging.start(scene));
        ResponsiveDialog* question = scene.dialog(replacementQuestion);
        QVERIFY(question != nullptr);
        // The question names the appointment only when it both made the ticket and is being
        // charged again. In the other combinations what the two have in common is the opportunity,
        // so that is what is named.
        const QString charged = made.chargesTheAppointment && charging.chargesTheAppointment
                                    ? QStringLiteral("cita de Ana Ruiz")
                                    : QStringLiteral("oportunidad «Uniformes»");
        QCOMPARE(question->windowTitle(),
                 held ? QStringLiteral("La ") + charged + QStringLiteral(" está en espera")
                      : QStringLiteral("El ticket abierto ya cobra la ") + charged);
        if (held && charging.chargesTheAppointment && !made.chargesTheAppointment)
            test::saveShots(*question, QStringLiteral("caja-appointment-finds-its-opportunity"));
        QVERIFY(ReplacementScene::press(*question, held ? QStringLiteral("Abrir cuenta")
                                                        : QStringLiteral("Ir al ticket")));
        QTRY_COMPARE(store.state().section, VeltoSection::caja);
        // The appointment charged over the opportunity's ticket brings the extras its lines leave out.
        if (charging.chargesTheAppointment && !made.chargesTheAppointment)
            served << QStringLiteral("i-pan");
        QTRY_COMPARE(ticketItems(ticket), served);
        QVERIFY(store.lists().heldCarts.empty());

        QVERIFY(chargeTheTicket(scene));
        QTRY_COMPARE(store.lists().sales.size(), 1u);
        const Sale sale = store.lists().sales.front();
        // The cake line is 1700 and each other article costs 20. With bread and a Coca-Cola the
        // list has three ids, so 1700 + 20 × 2 = 1740; without the bread it is 1720.
        QCOMPARE(sale.total, 1700.0 + 20 * (served.size() - 1));
        // It is enough that the appointment took part at either end. If both charges came from the
        // opportunity, the deal is won but the appointment stays booked and the sale doesn't
        // mention it.
        const bool appointmentCharged = made.chargesTheAppointment || charging.chargesTheAppointment;
        QCOMPARE(sale.appointmentId,
                 appointmentCharged ? std::optional<QString>(QStringLiteral("a-1")) : std::nullopt);
        const auto& deals = store.lists().opportunities;
        const auto deal = std::ranges::find(deals, QStringLiteral("op-1"), &SalesOpportunity::id);
        QVERIFY(deal != deals.end());
        QCOMPARE(deal->stage, OpportunityStage::won);
        const std::optional<Appointment> visit = storedAppointmentNamed(store, QStringLiteral("a-1"));
        QVERIFY(visit);
        QCOMPARE(visit->status, appointmentCharged ? AppointmentStatus::charged : AppointmentStatus::booked);
    }

    void anOpportunityEditedSinceItsTicketWasMadeIsChargedAsSaved_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("open") << false;
        QTest::newRow("held") << true;
    }
    // Going back to a ticket made earlier must not sell it at the old terms. The opportunity is
    // edited after its ticket exists, and charging it again has to bring the new quantity and
    // price into that ticket.
    void anOpportunityEditedSinceItsTicketWasMadeIsChargedAsSaved() {
        QFETCH(bool, held);
        ReplacementScene scene;
        test::TestStore& store = scene.store();
        const OpenTicket& ticket = store.state().ticket;
        QVERIFY(passTheBoardsOpportunity(scene));
        QTRY_COMPARE(ticketItems(ticket), QStringList{"i-pastel"});
        // A line of the cashier's own, which must survive when the opportunity's lines are
        // refreshed.
        store.addToCart(*store.itemById(QStringLiteral("i-coca")), 1);
        if (held)
            QVERIFY(scene.click(shown<QAbstractButton>(scene, QStringLiteral("suspendTicket"))));

        // Back on the board, the cake's line is agreed at 900 a piece, three of them.
        OpportunityEditorPage* editor = openTheBoardsOpportunity(scene);
        QVERIFY(editor != nullptr);
        QVERIFY(scene.click(editor->findChild<QAbstractButton*>(QStringLiteral("lineEdit"))));
        ResponsiveDialog* line = scene.dialog(QStringLiteral("lineEditDialog"));
        QVERIFY(line != nullptr);
        auto* qty = line->findChild<QLineEdit*>(QStringLiteral("lineQty"));
        auto* price = line->findChild<QLineEdit*>(QStringLiteral("linePrice"));
        // Selecting everything makes the typed digits replace the old quantity and not add to it;
        // the price below is treated the same way.
        qty->selectAll();
        QTest::keyClicks(qty, QStringLiteral("3"));
        price->selectAll();
        QTest::keyClicks(price, QStringLiteral("900"));
        QVERIFY(ReplacementScene::press(*line, QStringLiteral("Aplicar")));
        // No separate save is pressed: charging from the editor has to carry the edit just
        // applied.
        QVERIFY(scene.click(editor->chargeAction()));
        ResponsiveDialog* question = scene.dialog(replacementQuestion);
        QVERIFY(question != nullptr);
        QVERIFY(ReplacementScene::press(*question, held ? QStringLiteral("Abrir cuenta")
                                                        : QStringLiteral("Ir al ticket")));

        QTRY_COMPARE(store.state().section, VeltoSection::caja);
        // The order has turned round: the cake was first and now follows the Coca-Cola, which is
        // why the checks below read the last line.
        QTRY_COMPARE(ticketItems(ticket), (QStringList{"i-coca", "i-pastel"}));
        QCOMPARE(ticket.cart.back().qty, 3.0);
        QCOMPARE(ticket.cart.back().price, 900.0);
        // Three cakes at 900 are 2700, plus one Coca-Cola at 20.
        QCOMPARE(store.cartTotal(), 2720.0);
        QVERIFY(chargeTheTicket(scene));
        QTRY_COMPARE(store.lists().sales.size(), 1u);
        QCOMPARE(store.lists().sales.front().total, 2720.0);
        const auto& deals = store.lists().opportunities;
        const auto deal = std::ranges::find(deals, QStringLiteral("op-1"), &SalesOpportunity::id);
        QCOMPARE(deal->stage, OpportunityStage::won);
        // The opportunity keeps its own 2700: the Coca-Cola belongs to the sale, not to the deal.
        QCOMPARE(deal->total(), 2700.0);
    }

    // The salon's day as the tester found it: the Facial's customer waits while Ana's appointment is
    // charged, then both are served from the held carts.
    void theSalonsAppointmentGoesThroughTheHeldCartsAndIsChargedOnce() {
        ReplacementScene scene({1366, 768}, BusinessKind::salon);
        test::TestStore& store = scene.store();
        // Stored as a salon article, the kind the scene is opened with here, so that the
        // register's grid offers it as a tile to click.
        CatalogItem facial(QStringLiteral("s-facial"), QStringLiteral("SKU-facial"), QStringLiteral("Facial"),
                           ItemKind::service, 450, BusinessKind::salon);
        store.saveItem(facial);
        store.setSection(VeltoSection::caja);
        QCoreApplication::processEvents();
        auto* grid = shown<CatalogGridView>(scene, QStringLiteral("cajaGrid"));
        QVERIFY(grid != nullptr);
        const auto& tiles = static_cast<const CatalogGridModel&>(*grid->model());
        // The row is searched by article id, so the test doesn't depend on how the grid orders its
        // tiles. It stays -1, and fails the check below, when there is no such tile.
        int facialRow = -1;
        for (int row = 0; row < tiles.rowCount(); ++row)
            facialRow = tiles.itemAt(row).id == u"s-facial" ? row : facialRow;
        QVERIFY(facialRow >= 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(facialRow, 0)).center());
        QTRY_COMPARE(ticketItems(store.state().ticket), QStringList{"s-facial"});

        QVERIFY(chargeTheAppointment(scene));
        ResponsiveDialog* question = scene.dialog(replacementQuestion);
        QVERIFY(question != nullptr);
        QVERIFY(ReplacementScene::press(*question, QStringLiteral("Apartar y continuar")));
        QTRY_COMPARE(ticketItems(store.state().ticket), (QStringList{"s-envio", "i-pan"}));
        // The Facial's cart opened puts the appointment's ticket aside.
        QCOMPARE(openNewestHeldCart(scene), QStringLiteral("Cuenta 1"));
        QTRY_COMPARE(ticketItems(store.state().ticket), QStringList{"s-facial"});
        // One cart went out and one came in, so the count is still one. The label below tells
        // which: a ticket without a customer was called "Cuenta 1", while this one bears the
        // customer's name.
        QCOMPARE(store.lists().heldCarts.size(), 1u);
        QCOMPARE(store.lists().heldCarts.front().label, QStringLiteral("Ana Ruiz"));
        test::saveShots(*scene.app, QStringLiteral("caja-held-appointment"));

        QCOMPARE(openNewestHeldCart(scene), QStringLiteral("Ana Ruiz"));
        QTRY_COMPARE(ticketItems(store.state().ticket), (QStringList{"s-envio", "i-pan"}));
        // The articles alone wouldn't settle the appointment. The link to it must come back from
        // hold too, or the sale would leave it uncharged.
        QVERIFY(store.state().ticket.ticketAppointment);
        QVERIFY(chargeTheTicket(scene));
        QTRY_COMPARE(store.lists().sales.size(), 1u);
        // Index 1 of the table is the appointment.
        QVERIFY(chargedBy(store, replacingEntries[1], store.lists().sales.front()));
        QVERIFY2(!chargeTheAppointment(scene), "a charged appointment offers no \"Cobrar\"");
    }

    void everyAnswerFitsTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("wide") << QSize(1366, 768);
        QTest::newRow("small, centred") << QSize(800, 600);
        QTest::newRow("narrow, as a page") << QSize(640, 600);
    }
    // Whatever form the question takes at each window size, its three answers must be fully inside
    // the window, or the cashier couldn't choose one of them.
    void everyAnswerFitsTheWindow() {
        QFETCH(QSize, window);
        ReplacementScene scene(window);
        scene.serve(2, QStringLiteral("c-luis"));
        QVERIFY(chargeTheQuote(scene));
        ResponsiveDialog* question = scene.dialog(replacementQuestion);
        QVERIFY(question != nullptr);
        for (const char* text : {"Apartar y continuar", "Reemplazar", "Cancelar"}) {
            QPushButton* found = nullptr;
            for (QPushButton* button : question->findChildren<QPushButton*>()) {
                // The texts are compared as UTF-8, and a button must exist and be visible before
                // its place is measured.
                if (button->text() == QString::fromUtf8(text))
                    found = button;
            }
            QVERIFY2(found != nullptr && found->isVisible(), text);
            // Both rectangles are in screen coordinates, so the comparison holds whether the
            // question is shown over the page or as a page itself.
            const QRect shown(found->mapToGlobal(QPoint()), found->size());
            QVERIFY2(QRect(scene.app->mapToGlobal(QPoint()), scene.app->size()).contains(shown), text);
        }
        test::saveShots(*question,
                        QStringLiteral("caja-ticket-replacement-") + QString::number(window.width()));
        // Answers the question before the scene goes away, and proves with a real click that the
        // button can be used.
        QVERIFY(ReplacementScene::press(*question, QStringLiteral("Cancelar")));
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output is included right after
// it; without that its meta-object would not be defined.
VELTO_TEST(TicketReplacementTest)
#include "tst_ticket_replacement.moc"
