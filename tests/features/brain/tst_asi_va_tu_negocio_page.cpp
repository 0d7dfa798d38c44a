/*
 * Checks the business summary page through its widgets: the day's figures, the alert tiles, where
 * their buttons lead for a given role, and the question chips. A test puts records in the fixture,
 * opens a SummaryScene, which pushes the page on a navigator, and then compares what the widgets
 * show with the store's state. The fixed clock decides which records count as today's, late or
 * due. Where the page catches up with the store later, the checks retry instead of comparing at
 * once.
 */
#include "core/clock.h"
#include "features/brain/asi_va_tu_negocio_page.h"
#include "features/brain/insight_alert_tile.h"
#include "features/brain/insight_colors.h"
#include "features/brain/summary_metric_card.h"
#include "support/cloud_store_scene.h"
#include "support/screen_shots.h"
#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"
#include "widgets/page_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace velto;
using test::CloudStoreScene;
using test::TestStore;

namespace {

// Wednesday 11 March 2026 at noon.
const DateTime summaryNow = DateTime::local(2026, 3, 11, 12, 0);

// The single line has quantity 1 at the full total, so line and total agree for whatever amount is
// passed. The ticket number is 1 for each sale built here, so tests tell sales apart by id.
Sale summarySale(const QString& id, const DateTime& at, double total) {
    Sale sale;
    sale.id = id;
    sale.createdAt = at;
    sale.total = total;
    sale.ticketNo = 1;
    SaleLine line;
    line.itemId = QStringLiteral("agua");
    line.name = QStringLiteral("Agua 1 L");
    line.qty = 1;
    line.unitPrice = total;
    sale.lines.push_back(line);
    return sale;
}

// A business whose data fire more than a dozen insights: a sold article out of stock without cost or
// supplier, one without price, a pending quote, a draft order, follow-ups late and due, a birthday.
void putBusyBusiness(const test::StoreFixture& fixture) {
    // Shares the id "agua" with the line that summarySale writes, which is what makes this the
    // sold article.
    const CatalogItem sold(QStringLiteral("agua"), QStringLiteral("AG-1"), QStringLiteral("Agua 1 L"),
                           ItemKind::product, 100, BusinessKind::retail);
    const CatalogItem unpriced(QStringLiteral("hielo"), QStringLiteral("HI-1"), QStringLiteral("Hielo"),
                               ItemKind::product, 0, BusinessKind::retail);
    fixture.put(QStringLiteral("items"), sold.id, sold.toMap());
    fixture.put(QStringLiteral("items"), unpriced.id, unpriced.toMap());
    // 3600 seconds before noon is 11:00 of the same day, so the sale belongs to today's figures.
    const Sale sale = summarySale(QStringLiteral("s-1"), summaryNow.addSeconds(-3600), 100);
    fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
    Quote quote;
    quote.id = QStringLiteral("q-1");
    quote.title = QStringLiteral("Mostrador");
    // A day before the clock, 10 March at noon; the quote keeps its default status, unlike the one
    // in aQuotesStatusIsShownInSpanish.
    quote.createdAt = summaryNow.addSeconds(-86400);
    quote.total = 120;
    fixture.put(QStringLiteral("quotes"), quote.id, quote.toMap());
    PurchaseOrder order;
    order.id = QStringLiteral("po-1");
    order.createdAt = summaryNow.addSeconds(-86400);
    order.updatedAt = order.createdAt;
    order.status = PurchaseOrderStatus::draft;
    fixture.put(QStringLiteral("purchase_orders"), order.id, order.toMap());
    Customer customer;
    customer.id = QStringLiteral("c-1");
    customer.name = QStringLiteral("Marta Ruiz");
    customer.relationshipStartedAt = DateTime::local(2025, 1, 10, 9, 0);
    // Day and month match the clock's 11 March while the year differs, so the birthday falls
    // today. Moving summaryNow without this date would lose the crm.birthdays insight that two
    // tests look for.
    customer.birthday = DateTime::local(1990, 3, 11, 0, 0);
    fixture.put(QStringLiteral("customers"), customer.id, customer.toMap());
    // Two days back is 9 March at noon, already late; an hour ahead is 13:00 today, due but not
    // late. Both belong to the same customer, stored just above.
    for (const auto& [id, due] : {std::pair{QStringLiteral("f-late"), summaryNow.addSeconds(-2 * 86400)},
                                  std::pair{QStringLiteral("f-today"), summaryNow.addSeconds(3600)}}) {
        CustomerFollowUp followUp;
        followUp.id = id;
        followUp.customerId = customer.id;
        followUp.title = QStringLiteral("Llamar ") + id;
        followUp.dueAt = due;
        fixture.put(QStringLiteral("customer_follow_ups"), followUp.id, followUp.toMap());
    }
}

// The sales of the figures' cases: a sale and its return; a sale with a voided one and one of
// yesterday; none.
std::vector<Sale> salesOfCase(int day) {
    // The return carries the same 100 as its sale, so the day comes to 100 - 100 = $0.00. The
    // return adds no ticket, which leaves one.
    if (day == 0) {
        Sale returned = summarySale(QStringLiteral("r-1"), summaryNow.addSeconds(-600), 100);
        returned.isReturn = true;
        returned.originalSaleId = QStringLiteral("s-1");
        return {summarySale(QStringLiteral("s-1"), summaryNow.addSeconds(-3600), 100), returned};
    }
    if (day == 1) {
        // The voided sale falls within today, at 11:59, so only its flag can keep its 80 out of
        // the total.
        Sale voided = summarySale(QStringLiteral("s-void"), summaryNow.addSeconds(-60), 80);
        voided.voided = true;
        // The good sale is at 10:00. Thirteen hours before noon is 23:00 on 10 March, so the 40
        // falls on the day before although less than 24 hours have passed: the figures go by
        // calendar day.
        return {summarySale(QStringLiteral("s-1"), summaryNow.addSeconds(-7200), 1250.5), voided,
                summarySale(QStringLiteral("s-old"), summaryNow.addSeconds(-13 * 3600), 40)};
    }
    return {};
}

// Keeps the store's order, which the tile tests rely on. The result is a snapshot: after a
// dismissal it has to be asked for again, as the vector doesn't drop the entry by itself.
std::vector<const VeltoInsight*> activeInsights(const TestStore& store) {
    std::vector<const VeltoInsight*> active;
    for (const VeltoInsight& insight : store.perviaInsights()) {
        if (insightStateIsActive(insight.state))
            active.push_back(&insight);
    }
    return active;
}

// The page pushed on a window's navigator over a store whose clock stands at noon on a Wednesday; the
// assistant's openings are counted.
struct SummaryScene {
    // First member, so the fixed time holds while the store is built and started, and is lifted
    // last.
    ScopedNow clock{summaryNow};
    CloudStoreScene cloud;
    // Declared after the cloud scene, so the window and the page inside it are destroyed before
    // the store that the page was given.
    QWidget window;
    PageNavigator* navigator = nullptr;
    // Both pointers turn null when their widget is deleted, which is how tests learn that the page
    // has closed.
    QPointer<PushedPage> pushed;
    QPointer<AsiVaTuNegocioPage> page;
    int assistantOpened = 0;
    std::vector<AssistantDestination> pushedDestinations;

    test::StoreFixture& fixture() { return cloud.fixture; }
    TestStore& store() { return cloud.store(); }

    // Records a test puts before this call are there when the store starts; those put later need a
    // reload. Signing in comes before the page is built, so the page is made for that role from
    // the outset. Call it once for each scene, because it gives the window its layout.
    void open(QSize size = {1366, 768}, UserRole role = UserRole::admin) {
        cloud.startStore();
        store().signIn(role);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new PageNavigator(&window);
        // The base lies under the pushed page, so the depth is back to 0 once that page closes.
        navigator->setBase(new QLabel(QStringLiteral("Inicio")));
        column->addWidget(navigator);
        AssistantOpeners openers;
        // Only records the destination and returns a null page, so a push asked for by the summary
        // leaves the navigator's depth as it was.
        openers.push = [this](QWidget&, AssistantDestination destination) {
            pushedDestinations.push_back(destination);
            return QPointer<PushedPage>();
        };
        openers.openAssistant = [this](QWidget&) { ++assistantOpened; };
        page = new AsiVaTuNegocioPage(store(), openers);
        // The navigator wraps the page in a PushedPage that also holds the title and the bar
        // action, so tests search pushed for those and page for the content.
        pushed = navigator->push(page, page->windowTitle());
        window.resize(size);
        window.show();
    }

    // Null when no card has the label; figure turns that into a text.
    SummaryMetricCard* card(const QString& label) const {
        for (SummaryMetricCard* card : page->findChildren<SummaryMetricCard*>()) {
            if (card->label() == label)
                return card;
        }
        return nullptr;
    }
    // A missing card yields "<no card>", so a comparison fails with a readable value instead of
    // dereferencing null.
    QString figure(const QString& label) const {
        const SummaryMetricCard* found = card(label);
        return found != nullptr ? found->value() : QStringLiteral("<no card>");
    }
    // Lists the ids in the order the tiles are found in the page, so comparing with a list of ids
    // checks their order as well as their number.
    QStringList tileIds() const {
        QStringList ids;
        for (const InsightAlertTile* tile : page->findChildren<InsightAlertTile*>())
            ids.append(tile->insightId());
        return ids;
    }
    // Null while no tile shows the insight, so tests first wait for it to appear.
    InsightAlertTile* tile(const QString& insightId) const {
        for (InsightAlertTile* tile : page->findChildren<InsightAlertTile*>()) {
            if (tile->insightId() == insightId)
                return tile;
        }
        return nullptr;
    }
    // Matches the whole text, accents and question marks included; null when no chip has it.
    QPushButton* chip(const QString& question) const {
        for (QPushButton* chip : page->findChildren<QPushButton*>(QStringLiteral("questionChip"))) {
            if (chip->text() == question)
                return chip;
        }
        return nullptr;
    }
    // Counts exact matches in the store's loaded state. A message already written to the database
    // but not yet in that state isn't counted, a difference that the test of the chip left early
    // depends on.
    qsizetype messagesWith(const QString& text) {
        return std::ranges::count(store().state().assistant.brainMessages, text, &BrainMessage::text);
    }
};

} // namespace

// Each test that needs the page builds a scene of its own, so no records, dismissals or counters
// carry over from one test or data row to the next.
class TestAsiVaTuNegocioPage : public QObject {
    Q_OBJECT

private slots:
    // The day column is the case number handed to salesOfCase, not a date. The expected texts are
    // the formatted figures, so the rows also fix the currency sign, the thousands comma and the
    // two decimals, as in $1,250.50.
    void theDaysFigures_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("salesOfDay");
        QTest::addColumn<QString>("tickets");
        QTest::newRow("a sale and its return") << 0 << QStringLiteral("$0.00") << QStringLiteral("1");
        QTest::newRow("voided and yesterday's left out")
            << 1 << QStringLiteral("$1,250.50") << QStringLiteral("1");
        QTest::newRow("a quiet day") << 2 << QStringLiteral("$0.00") << QStringLiteral("0");
    }
    // The sales are stored before open, so the figures are right from the first showing and are
    // compared without retrying once the page is visible. The assistant card reads the same in all
    // three cases.
    void theDaysFigures() {
        QFETCH(int, day);
        QFETCH(QString, salesOfDay);
        QFETCH(QString, tickets);
        SummaryScene scene;
        for (const Sale& sale : salesOfCase(day))
            scene.fixture().put(QStringLiteral("sales"), sale.id, sale.toMap());
        scene.open();
        QTRY_VERIFY(scene.page->isVisible());
        QCOMPARE(scene.figure(QStringLiteral("Venta del día")), salesOfDay);
        QCOMPARE(scene.figure(QStringLiteral("Tickets")), tickets);
        QCOMPARE(scene.figure(QStringLiteral("Asistente")), QStringLiteral("Velto"));
        QCOMPARE(scene.pushed->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
                 QStringLiteral("Así va tu negocio"));
    }

    // Starts from an empty day, so the change from 0 to 1 ticket can only come from the sale added
    // while the page is open.
    void theFiguresFollowTheStore() {
        SummaryScene scene;
        scene.open();
        QTRY_VERIFY(scene.page->isVisible());
        QCOMPARE(scene.figure(QStringLiteral("Tickets")), QStringLiteral("0"));
        const Sale sale = summarySale(QStringLiteral("s-new"), summaryNow.addSeconds(-60), 35);
        scene.fixture().put(QStringLiteral("sales"), sale.id, sale.toMap());
        // The fixture writes past the running store, which learns of the new sale by reloading;
        // the page then has to follow.
        scene.store().reload();
        QTRY_COMPARE(scene.figure(QStringLiteral("Venta del día")), QStringLiteral("$35.00"));
        QCOMPARE(scene.figure(QStringLiteral("Tickets")), QStringLiteral("1"));
    }

    // Brings the business down to twelve active insights, to show that the figure counts them all
    // while the tiles stop at eight.
    void twelveAlertsShowTheFirstEight() {
        SummaryScene scene;
        putBusyBusiness(scene.fixture());
        scene.open();
        std::vector<const VeltoInsight*> active = activeInsights(scene.store());
        // Fewer than twelve would make the counts below meaningless, so the test ends here and
        // prints how many there were.
        QVERIFY2(active.size() >= 12, qPrintable(QString::number(active.size())));
        // The ones past twelve are dismissed; they count no more.
        QStringList dismissed;
        // With 14 active, the ids at positions 12 and 13 are collected and the first twelve stay.
        // With 12 there is nothing to collect.
        for (std::size_t at = 12; at < active.size(); ++at)
            dismissed.append(active[at]->id);
        for (const QString& id : dismissed)
            scene.store().dismissPerviaInsight(id);
        // One looked at stays active.
        scene.store().markPerviaSeen(activeInsights(scene.store()).front()->id);
        // Read again because the dismissals and the seen mark changed states; the earlier vector
        // would still hold the dismissed ones.
        active = activeInsights(scene.store());
        QCOMPARE(active.size(), 12u);
        QStringList firstEight;
        // Positions 0 to 7 exist, since the size was just compared with 12.
        for (std::size_t at = 0; at < 8; ++at)
            firstEight.append(active[at]->id);

        QTRY_COMPARE(scene.figure(QStringLiteral("Alertas activas")), QStringLiteral("12"));
        // Compares ids in sequence, so the tiles have to be the store's first eight in the store's
        // order, not just any eight.
        QTRY_COMPARE(scene.tileIds(), firstEight);
        QVERIFY(!scene.page->findChild<QLabel*>(QStringLiteral("noAlerts"))->isVisible());
        test::saveShots(scene.window, QStringLiteral("asi_va_tu_negocio-wide"));
        scene.window.resize(800, 600);
        QTRY_COMPARE(scene.window.size(), QSize(800, 600));
        test::saveShots(scene.window, QStringLiteral("asi_va_tu_negocio-narrow"));
        // At 800 by 600 the page is scrolled to its end before the last shot, so that it takes in
        // the bottom of the content.
        QScrollBar* const bar = scene.page->findChild<QScrollArea*>()->verticalScrollBar();
        bar->setValue(bar->maximum());
        test::saveShots(scene.window, QStringLiteral("asi_va_tu_negocio-questions"));
    }

    // A sent quote still counts as pending, so it raises the tile; the body then joins title,
    // total and status, turning 670 into $670.00 and the sent status into "enviada".
    void aQuotesStatusIsShownInSpanish() {
        SummaryScene scene;
        Quote quote;
        quote.id = QStringLiteral("q-1");
        quote.title = QStringLiteral("Paquete facial + manicure");
        quote.createdAt = summaryNow.addSeconds(-86400);
        quote.total = 670;
        quote.status = QuoteStatus::sent;
        scene.fixture().put(QStringLiteral("quotes"), quote.id, quote.toMap());
        scene.open();
        // Waits for the tile, because the next check dereferences the result of the lookup.
        QTRY_VERIFY(scene.tile(QStringLiteral("sales.quotes_pending")) != nullptr);
        QCOMPARE(scene.tile(QStringLiteral("sales.quotes_pending"))
                     ->findChild<QLabel*>(QStringLiteral("alertBody"))
                     ->text(),
                 QStringLiteral("Paquete facial + manicure · $670.00 (enviada)"));
    }

    // The insights still exist in the store after this, only in a state that isn't active, so the
    // page has to judge by state and not by whether the list is empty.
    void onlyDismissedInsightsLeaveNoAlerts() {
        SummaryScene scene;
        putBusyBusiness(scene.fixture());
        scene.open();
        // Makes sure there were tiles to begin with; otherwise the empty list below would prove
        // nothing.
        QTRY_VERIFY(!scene.tileIds().isEmpty());
        for (const VeltoInsight* insight : activeInsights(scene.store()))
            scene.store().dismissPerviaInsight(insight->id);
        QTRY_COMPARE(scene.figure(QStringLiteral("Alertas activas")), QStringLiteral("0"));
        QCOMPARE(scene.tileIds(), QStringList());
        QVERIFY(scene.page->findChild<QLabel*>(QStringLiteral("noAlerts"))->isVisible());
    }

    // The critical colour comes from the theme and is looked up in each one. The other two are
    // fixed, so both columns repeat the same value and a theme change must not alter them.
    void theBellTellsTheSeverity_data() {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QColor>("light");
        QTest::addColumn<QColor>("dark");
        QTest::newRow("critical") << int(InsightSeverity::critical) << VeltoTheme::light().colors.error
                                  << VeltoTheme::dark().colors.error;
        QTest::newRow("warn") << int(InsightSeverity::warn) << QColor(0xD5, 0x1B, 0xFF)
                              << QColor(0xD5, 0x1B, 0xFF);
        QTest::newRow("info") << int(InsightSeverity::info) << QColor(0x00, 0xC8, 0xFF)
                              << QColor(0x00, 0xC8, 0xFF);
    }
    // Needs no scene, as the colour depends only on the severity and the theme passed in. The
    // severity travels as an int in the data table and is cast back here.
    void theBellTellsTheSeverity() {
        QFETCH(int, severity);
        QFETCH(QColor, light);
        QFETCH(QColor, dark);
        const auto level = static_cast<InsightSeverity>(severity);
        QCOMPARE(insightSeverityColor(level, VeltoTheme::light()), light);
        QCOMPARE(insightSeverityColor(level, VeltoTheme::dark()), dark);
    }

    // Each row names an insight, the section current after the click, and whether the reports
    // destination is pushed as well. Three of the four end at home, so the section alone can't
    // tell the reports row from the others; the last column does.
    void viewGoesToTheRoutesSectionAndCloses_data() {
        QTest::addColumn<QString>("insightId");
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("reportsShown");
        QTest::newRow("seguimientos leads home")
            << QStringLiteral("crm.followups_overdue") << int(VeltoSection::home) << false;
        QTest::newRow("cotizaciones leads home")
            << QStringLiteral("sales.quotes_pending") << int(VeltoSection::home) << false;
        // The shell has no reports section: home stays current and the overview shows over it.
        QTest::newRow("reportes") << QStringLiteral("sales.period") << int(VeltoSection::home) << true;
        QTest::newRow("clientes") << QStringLiteral("crm.birthdays") << int(VeltoSection::clientes) << false;
    }
    // One click has three effects to check: the section changes, the page closes, and a
    // destination is pushed only for the reports row.
    void viewGoesToTheRoutesSectionAndCloses() {
        QFETCH(QString, insightId);
        QFETCH(int, section);
        QFETCH(bool, reportsShown);
        SummaryScene scene;
        putBusyBusiness(scene.fixture());
        scene.open();
        // The tile alone, whatever the engine ranks before it.
        for (const VeltoInsight* insight : activeInsights(scene.store())) {
            if (insight->id != insightId)
                scene.store().dismissPerviaInsight(insight->id);
        }
        // No row expects catalogo, so a section that matches afterwards was set by the click and
        // not left over from the start.
        scene.store().setSection(VeltoSection::catalogo);
        QCOMPARE(scene.store().state().section, VeltoSection::catalogo);
        QTRY_COMPARE(scene.tileIds(), QStringList{insightId});
        QTest::mouseClick(scene.tile(insightId)->viewButton(), Qt::LeftButton);
        // Compared at once, so the section has to change within the click itself; the closing of
        // the page may take some turns of the event loop and is waited for.
        QCOMPARE(scene.store().state().section, static_cast<VeltoSection>(section));
        QTRY_VERIFY(scene.pushed == nullptr);
        QCOMPARE(scene.navigator->depth(), 0);
        // Comparing whole vectors also catches a second push, or one made on a row that should
        // make none.
        QCOMPARE(scene.pushedDestinations, reportsShown ? std::vector{AssistantDestination::reportesOverview}
                                                        : std::vector<AssistantDestination>{});
        // "Ver" does not mark the insight seen.
        for (const VeltoInsight& insight : scene.store().perviaInsights()) {
            if (insight.id == insightId)
                QCOMPARE(insight.state, InsightState::nuevo);
        }
    }

    // Signed in as a cashier, "Ver" leads only where the shell, the menu or the home page lets them go.
    void aCashierViewsOnlyWhatTheyMayOpen_data() {
        QTest::addColumn<QString>("insightId");
        QTest::addColumn<bool>("offered");
        QTest::newRow("purchases") << QStringLiteral("inv.lowstock") << false;
        QTest::newRow("catalogue") << QStringLiteral("inv.no_price") << false;
        QTest::newRow("draft orders") << QStringLiteral("inv.po_draft") << false;
        QTest::newRow("customers") << QStringLiteral("crm.birthdays") << true;
        QTest::newRow("follow-ups lead home") << QStringLiteral("crm.followups_overdue") << true;
    }
    // Uses the same busy business as the administrator's test, so the insights are there for the
    // cashier too and only the way out of them differs.
    void aCashierViewsOnlyWhatTheyMayOpen() {
        QFETCH(QString, insightId);
        QFETCH(bool, offered);
        SummaryScene scene;
        putBusyBusiness(scene.fixture());
        scene.open({1366, 768}, UserRole::cashier);
        // Leaves a single tile, so the notOffered label and the button checked below can belong to
        // no other insight.
        for (const VeltoInsight* insight : activeInsights(scene.store())) {
            if (insight->id != insightId)
                scene.store().dismissPerviaInsight(insight->id);
        }
        QTRY_COMPARE(scene.tileIds(), QStringList{insightId});
        InsightAlertTile* tile = scene.tile(insightId);
        QCOMPARE(tile->viewButton()->isEnabled(), offered);
        // The label exists exactly when the button is disabled, so a cashier sees a reason next to
        // a button that doesn't respond.
        QCOMPARE(tile->findChild<QLabel*>(QStringLiteral("notOffered")) != nullptr, !offered);
        if (!offered)
            test::saveShots(scene.window, QStringLiteral("summary-cashier-") + insightId);
        // Clicked in both cases: a disabled button ignores the click, which must leave the page
        // open, while an enabled one closes it.
        QTest::mouseClick(tile->viewButton(), Qt::LeftButton);
        if (offered)
            QTRY_VERIFY(scene.pushed == nullptr);
        else
            QVERIFY(scene.pushed != nullptr);
        // None of these five rows leads to the reports, so nothing is pushed even where the button
        // works.
        QVERIFY(scene.pushedDestinations.empty());
    }

    void theAssistantOpensFromTheBarAndTheButton() {
        SummaryScene scene;
        scene.open();
        QTRY_VERIFY(scene.page->isVisible());
        // Searched from the pushed wrapper, because the action sits in its bar and not inside the
        // summary page.
        auto* barAction = scene.pushed->findChild<QToolButton*>(QStringLiteral("askVeltoAction"));
        QVERIFY(barAction != nullptr);
        QCOMPARE(barAction->toolTip(), QStringLiteral("Preguntar a Velto"));
        QTest::mouseClick(barAction, Qt::LeftButton);
        QCOMPARE(scene.assistantOpened, 1);
        QTest::mouseClick(scene.page->findChild<QPushButton*>(QStringLiteral("openVelto")), Qt::LeftButton);
        // The count goes from 1 to 2, so each of the two clicks opened the assistant exactly once.
        QCOMPARE(scene.assistantOpened, 2);
        QCOMPARE(scene.page->findChild<QPushButton*>(QStringLiteral("openVelto"))->text(),
                 QStringLiteral("Abrir Velto"));
    }

    // Chips are compared as a list, so adding, dropping or moving a question breaks the test.
    void theChipsAskInTheirOrder() {
        SummaryScene scene;
        scene.open();
        QStringList shown;
        for (const QPushButton* chip : scene.page->findChildren<QPushButton*>(QStringLiteral("questionChip")))
            shown.append(chip->text());
        QCOMPARE(
            shown,
            QStringList({QStringLiteral("¿Cómo voy hoy?"), QStringLiteral("¿Qué vendí más?"),
                         QStringLiteral("¿Qué debo comprar?"), QStringLiteral("¿Cuántas aguas tengo?"),
                         QStringLiteral("¿Qué se está quedando?"), QStringLiteral("¿Qué está por caducar?"),
                         QStringLiteral("¿Qué clientes debo atender?"), QStringLiteral("¿Qué cambió?")}));
        QTest::mouseClick(scene.chip(QStringLiteral("¿Cómo voy hoy?")), Qt::LeftButton);
        // The assistant opens once the question has been dealt with, so this wait also covers the
        // answer. Two messages follow: the question, found once by its text, and the answer.
        QTRY_COMPARE(scene.assistantOpened, 1);
        QCOMPARE(scene.messagesWith(QStringLiteral("¿Cómo voy hoy?")), 1);
        QCOMPARE(scene.store().state().assistant.brainMessages.size(), 2u);
    }

    // Covers leaving the page between the question and its answer: both messages must still
    // arrive, but the assistant must not open over whatever the user moved on to.
    void aChipLeftBeforeItsAnswerIsAskedButNotOpened() {
        SummaryScene scene;
        // Set before the click, so the request to the cloud stays pending long enough to close the
        // page meanwhile.
        scene.cloud.cloud.holdUnanswered(QStringLiteral("/v1/brain"));
        scene.open();
        // Waits for the token to be stored, so the question goes to the cloud, where the answer is
        // held.
        QCoro::waitFor(scene.store().setCloudAccountToken(QStringLiteral("tok-account")));
        QTRY_VERIFY(scene.page->isVisible());
        QTest::mouseClick(scene.chip(QStringLiteral("¿Qué cambió?")), Qt::LeftButton);
        // The question is stored at once; the answer waits for the cloud.
        QCOMPARE(test::recordCount(scene.fixture(), QStringLiteral("brain_messages")), 1);
        // The record is in the database while the loaded state has no message yet, which shows
        // that the click was caught midway.
        QVERIFY(scene.store().state().assistant.brainMessages.empty());
        scene.pushed->dismiss();
        QTRY_VERIFY(scene.page == nullptr);
        // Both messages reach the state after the page is gone, so the exchange belongs to the
        // store and doesn't need the page alive.
        QTRY_COMPARE(scene.store().state().assistant.brainMessages.size(), 2u);
        QCOMPARE(scene.messagesWith(QStringLiteral("¿Qué cambió?")), 1);
        // Runs the event loop for 50 ms more, giving a late opening the chance to show up before
        // the count is compared with 0.
        QTest::qWait(50);
        QCOMPARE(scene.assistantOpened, 0);
    }

    void aFailedQuestionEndsTheChipsActionQuietly() {
        SummaryScene scene;
        scene.open();
        QTRY_VERIFY(scene.page->isVisible());
        // With the database closed under the running store, the question can't be written, so the
        // chip's action fails at its first step.
        scene.fixture().data.db->close();
        QTest::mouseClick(scene.chip(QStringLiteral("¿Qué debo comprar?")), Qt::LeftButton);
        // Nothing signals the failure to the test, so it lets events run for a while and then
        // checks that nothing opened and the page still stands.
        QTest::qWait(50);
        QCOMPARE(scene.assistantOpened, 0);
        QVERIFY(scene.page->isVisible());
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it, where the full class is known.
VELTO_TEST(TestAsiVaTuNegocioPage)
#include "tst_asi_va_tu_negocio_page.moc"
