/*
 * Checks the Pervia panel from the list of insights it shows to the places its actions lead. Most
 * tests fill a scene with records, open the panel, press a button found by insight id, and compare
 * the panel with the store, the navigator and the scene's log. An insight can show twice, as a
 * priority card and as a dense card inside its category group, so lookups say which of the two
 * they want. Actions lead either to a section of the shell, which closes the panel, or to a screen
 * pushed above it, which leaves it waiting underneath.
 */
#include "pervia_scene.h"
#include "support/screen_shots.h"

#include <QPushButton>
#include <QToolButton>

using namespace velto;
using test::cardButton;
using test::cardOf;
using test::PerviaScene;

namespace pervia_panel_test {

// Insight ids, as the store reports them and as cardOf and cardButton look cards up.
const QString lowStockInsight = QStringLiteral("inv.lowstock");
const QString period = QStringLiteral("sales.period");
const QString upcoming = QStringLiteral("agenda.upcoming");

// The same database file, opened again by a new store.
test::TestStore& restart(test::StoreFixture& fixture) {
    // The old store goes before its database is closed, as it works on that database. References
    // to it are invalid from here on, and so is a panel built on it; callers must use the store
    // returned below.
    fixture.store.reset();
    fixture.data.db->close();
    fixture.data.db = quarnel::databaseFactoryIo().openDatabase(fixture.data.path);
    return fixture.start();
}

// A shop with an empty shelf, a pending quote and an overdue follow-up.
void fillShop(PerviaScene& scene) {
    // Together these records give more than three active insights, which the tests need to tell
    // priorities from the rest. The dates are set back from the scene's morning, so the quote is a
    // day old and the follow-up two days late whatever the real date is.
    scene.put(QStringLiteral("items"),
              test::emptyShelfItem(QStringLiteral("i-1"), QStringLiteral("Arroz 1 kg")));
    scene.put(QStringLiteral("quotes"),
              test::draftQuote(QStringLiteral("q-1"), test::perviaMorning.addDays(-1)));
    scene.put(QStringLiteral("customer_follow_ups"),
              test::lateFollowUp(QStringLiteral("f-1"), test::perviaMorning.addDays(-2)));
}

// Ids in the store's own order, which the panel follows: the first three are its priorities. Seen
// insights are still in the list, dismissed ones are not.
QStringList activeIds(const VeltoStore& store) {
    QStringList ids;
    for (const VeltoInsight& insight : store.perviaInsights()) {
        if (insightStateIsActive(insight.state))
            ids.append(insight.id);
    }
    return ids;
}

QString countText(const QWidget& panel) {
    return panel.findChild<QLabel*>(QStringLiteral("perviaCount"))->text();
}

} // namespace pervia_panel_test

using namespace pervia_panel_test;

// Insights and cards are looked up again after a change instead of being kept, as the panel
// follows the store and may replace its cards.
class PerviaPanelTest : public QObject {
    Q_OBJECT

private slots:
    void theActiveInsightsShowAsPrioritiesAndCollapsedGroups() {
        PerviaScene scene;
        fillShop(scene);
        PerviaPanel* panel = scene.openPanel();
        QVERIFY(panel != nullptr);
        const QStringList active = activeIds(scene.store());
        // With three or fewer, no insight would fall outside the priorities and the index check in
        // the loop would prove nothing.
        QVERIFY(active.size() > 3);
        QCOMPARE(countText(*panel), QString::number(active.size()) + " hallazgos · solo datos de esta caja");
        // The first three are priorities; every insight is in its group, which opens collapsed.
        for (qsizetype index = 0; index < active.size(); ++index) {
            // Without the last argument cardOf looks for the priority card, with true for the
            // dense one. So indexes 0 to 2 give a priority card, index 3 onwards gives null, and
            // the dense card exists for all of them, though hidden while its group is closed.
            QCOMPARE(cardOf(*panel, active[index]) != nullptr, index < 3);
            InsightCard* dense = cardOf(*panel, active[index], true);
            QVERIFY2(dense != nullptr, qPrintable(active[index]));
            QVERIFY(!dense->isVisible());
        }
        auto* inventory = panel->findChild<QToolButton*>(QStringLiteral("group-inventory"));
        QVERIFY(inventory != nullptr);
        // Only the start is compared, so the number of findings in the brackets may change without
        // breaking the test.
        QVERIFY(inventory->text().startsWith(QStringLiteral("Inventario (")));
        // fillShop adds no appointment, and a category without findings gets no group.
        QVERIFY(panel->findChild<QToolButton*>(QStringLiteral("group-agenda")) == nullptr);
        QTest::mouseClick(inventory, Qt::LeftButton);
        QVERIFY(cardOf(*panel, lowStockInsight, true)->isVisible());
        QVERIFY(cardOf(*panel, lowStockInsight)->findChild<QLabel*>(QStringLiteral("insightNew")) != nullptr);
        test::saveShots(*scene.app, QStringLiteral("pervia-panel-1366"));

        // An opened group stays open when the panel follows a change.
        QTest::mouseClick(cardButton(*panel, active.first(), "insightSeen"), Qt::LeftButton);
        // The store has changed and the panel refreshes itself here; the group opened above has to
        // survive that.
        scene.settle();
        QVERIFY(cardOf(*panel, lowStockInsight, true)->isVisible());
    }

    void theFindingsReadInSpanishWithPlainNumbers_data() {
        QTest::addColumn<QuoteStatus>("status");
        QTest::addColumn<QString>("shown");
        // In all three states the quote still counts as pending, so the same insight must appear
        // with another word in brackets.
        QTest::newRow("draft") << QuoteStatus::draft << "borrador";
        QTest::newRow("sent") << QuoteStatus::sent << "enviada";
        QTest::newRow("accepted") << QuoteStatus::accepted << "aceptada";
    }
    void theFindingsReadInSpanishWithPlainNumbers() {
        QFETCH(QuoteStatus, status);
        QFETCH(QString, shown);
        PerviaScene scene;
        scene.put(QStringLiteral("items"),
                  test::emptyShelfItem(QStringLiteral("i-1"), QStringLiteral("Arroz 1 kg")));
        // Title and total are replaced by known values, so the whole body can be compared: a total
        // of 670 with the draft status reads "Paquete facial + manicure · $670.00 (borrador)".
        Quote quote = test::draftQuote(QStringLiteral("q-1"), test::perviaMorning.addDays(-1));
        quote.title = QStringLiteral("Paquete facial + manicure");
        quote.total = 670;
        quote.status = status;
        scene.put(QStringLiteral("quotes"), quote);
        PerviaPanel* panel = scene.openPanel();
        QVERIFY(panel != nullptr);

        // Reads a label of the dense card. A missing card gives an empty text, so the compare
        // fails with both values printed.
        const auto text = [&](const QString& id, const char* label) {
            InsightCard* card = cardOf(*panel, id, true);
            return card != nullptr ? card->findChild<QLabel*>(QString::fromLatin1(label))->text() : QString();
        };
        QCOMPARE(text(QStringLiteral("sales.quotes_pending"), "insightBody"),
                 QStringLiteral("Paquete facial + manicure · $670.00 (") + shown + u')');
        // One article takes the singular noun, and the minimum is written as 5 with no decimals.
        QCOMPARE(text(lowStockInsight, "insightTitle"), QStringLiteral("1 artículo bajo el mínimo (5)"));
        QVERIFY(text(lowStockInsight, "insightBody").startsWith(QStringLiteral("Existencia ≤ 5. ")));
    }

    void aNarrowWindowShowsTheSameInASheet() {
        // 699 is the width at which the orb takes its narrow margins as well; here it turns the
        // panel's frame into a sheet.
        PerviaScene scene(BusinessKind::retail, {699, 768});
        fillShop(scene);
        PerviaPanel* panel = scene.openPanel();
        QVERIFY(panel != nullptr);
        QVERIFY(scene.sheet()->isSheet());
        QVERIFY(cardOf(*panel, lowStockInsight) != nullptr);
        test::saveShots(*scene.app, QStringLiteral("pervia-panel-699"));
    }

    void seenKeepsTheCardAndDropsTheCount() {
        PerviaScene scene;
        fillShop(scene);
        PerviaPanel* panel = scene.openPanel();
        // Two numbers are kept apart here: the new count, which drops when a card is marked as
        // seen, and the active list, which must stay the same in content and order.
        const qint64 before = scene.store().perviaNewCount();
        const QStringList active = activeIds(scene.store());
        const QString first = active.first();
        QVERIFY(cardOf(*panel, first)->findChild<QLabel*>(QStringLiteral("insightNew")) != nullptr);
        QTest::mouseClick(cardButton(*panel, first, "insightSeen"), Qt::LeftButton);
        scene.settle();
        QCOMPARE(scene.store().perviaNewCount(), before - 1);
        QCOMPARE(activeIds(scene.store()), active);
        QVERIFY(cardOf(*panel, first) != nullptr);
        QVERIFY(cardOf(*panel, first)->findChild<QLabel*>(QStringLiteral("insightNew")) == nullptr);
        // The mark has to go from both copies of the card, while the next insight keeps its own.
        QVERIFY(cardOf(*panel, first, true)->findChild<QLabel*>(QStringLiteral("insightNew")) == nullptr);
        QVERIFY(cardOf(*panel, active[1])->findChild<QLabel*>(QStringLiteral("insightNew")) != nullptr);
        // The heading counts active insights and not new ones, so it reads the same as before.
        QCOMPARE(countText(*panel), QString::number(active.size()) + " hallazgos · solo datos de esta caja");
    }

    void dismissedStaysAwayAfterARestartAndNewLowStock() {
        // Declared first so that it is destroyed last: the fixed time covers both stores and both
        // panels. The test builds its fixture by hand, because it has to close and reopen the
        // database.
        const ScopedNow clock(test::perviaMorning);
        test::StoreFixture fixture;
        fixture.put(QStringLiteral("items"), QStringLiteral("i-1"),
                    test::emptyShelfItem(QStringLiteral("i-1"), QStringLiteral("Arroz")).toMap());
        {
            // The block ends the first panel's life before restart() destroys the store it was
            // built on.
            test::TestStore& store = fixture.start();
            PerviaPanel panel(store, {});
            panel.show();
            QVERIFY(cardOf(panel, lowStockInsight) != nullptr);
            const qint64 before = store.perviaNewCount();
            QTest::mouseClick(cardButton(panel, lowStockInsight, "insightDismiss"), Qt::LeftButton);
            PerviaScene::settle();
            QVERIFY(cardOf(panel, lowStockInsight) == nullptr);
            QVERIFY(cardOf(panel, lowStockInsight, true) == nullptr);
            // The insight was still new, so dismissing it also takes one off the new count.
            QCOMPARE(store.perviaNewCount(), before - 1);
        }
        test::TestStore& again = restart(fixture);
        // A second empty shelf is fresh cause for the same insight. The dismissal belongs to the
        // insight's id and was saved in the database, so it has to hold for this article too.
        fixture.put(QStringLiteral("items"), QStringLiteral("i-2"),
                    test::emptyShelfItem(QStringLiteral("i-2"), QStringLiteral("Frijol")).toMap());
        // The article was written to the database after the store had started, so the store has to
        // read its data again.
        again.reload();
        PerviaPanel panel(again, {});
        panel.show();
        QVERIFY(!activeIds(again).contains(lowStockInsight));
        QVERIFY(cardOf(panel, lowStockInsight) == nullptr);
        QVERIFY(cardOf(panel, lowStockInsight, true) == nullptr);
        // The new article still counts in the other inventory findings.
        QVERIFY(cardOf(panel, QStringLiteral("inv.no_supplier"), true) != nullptr);
    }

    void withNothingActiveTheBodySaysWhatWillShow() {
        PerviaScene scene;
        PerviaPanel* panel = scene.openPanel();
        // activeIds returns a list of its own, so dismissing does not disturb the loop even though
        // the store's insights change with each step.
        for (const QString& id : activeIds(scene.store()))
            scene.store().dismissPerviaInsight(id);
        scene.settle();
        QCOMPARE(countText(*panel), QStringLiteral("Sin hallazgos activos en datos locales"));
        QVERIFY(panel->findChild<QLabel*>(QStringLiteral("perviaEmpty"))->isVisible());
        QVERIFY(!panel->findChild<QLabel*>(QStringLiteral("pervia-all-categories"))->isVisible());
        // No object name is given, so this covers priority and dense cards alike.
        QVERIFY(panel->findChildren<InsightCard*>().isEmpty());
        test::saveShots(*scene.app, QStringLiteral("pervia-panel-empty"));
        scene.resize(699);
        test::saveShots(*scene.app, QStringLiteral("pervia-panel-empty-699"));
    }

    // Appointments go to the calendar where the business books them, to the customers elsewhere.
    void anAgendaInsightFollowsTheBusinessKind_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<bool>("pushesCalendar");
        // A pharmacy has its appointment finding lead to the customers section, a salon to the
        // calendar screen.
        QTest::newRow("pharmacy") << BusinessKind::pharmacy << false;
        QTest::newRow("salon") << BusinessKind::salon << true;
    }

    void anAgendaInsightFollowsTheBusinessKind() {
        QFETCH(BusinessKind, kind);
        QFETCH(bool, pushesCalendar);
        PerviaScene scene(kind);
        // 3 * 3600 seconds puts the appointment three hours after the scene's morning, near enough
        // to count as upcoming.
        scene.put(QStringLiteral("appointments"),
                  test::upcomingAppointment(QStringLiteral("a-1"), test::perviaMorning.addSeconds(3 * 3600)));
        PerviaPanel* panel = scene.openPanel();
        // Groups open collapsed, and the button used below is the one on the dense card, so its
        // group has to be opened first.
        QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("group-agenda")), Qt::LeftButton);
        QAbstractButton* action = cardButton(*panel, upcoming, "insightAction", true);
        QVERIFY(action != nullptr);
        QTest::mouseClick(action, Qt::LeftButton);
        scene.settle();
        if (pushesCalendar) {
            // The list must hold exactly this one entry. A pushed screen lies over the panel, so
            // the panel still exists.
            QCOMPARE(scene.log.pushed, std::vector{AssistantDestination::citas});
            QVERIFY(scene.panel() != nullptr);
        } else {
            // A section change pushes nothing; it switches the shell's page and closes the panel,
            // which may take a moment and is therefore polled.
            QVERIFY(scene.log.pushed.empty());
            QCOMPARE(scene.store().state().section, VeltoSection::clientes);
            QTRY_VERIFY(scene.panel() == nullptr);
        }
        // Either route marks the insight as seen, which here has to be read from the store, since
        // in one of the two cases the panel is gone.
        QVERIFY(std::ranges::any_of(scene.store().perviaInsights(), [](const VeltoInsight& i) {
            return i.id == upcoming && i.state == InsightState::visto;
        }));
    }

    void aSectionRouteMakesItCurrentAndCloses() {
        PerviaScene scene;
        fillShop(scene);
        PerviaPanel* panel = scene.openPanel();
        QTest::mouseClick(cardButton(*panel, lowStockInsight, "insightAction"), Qt::LeftButton);
        scene.settle();
        // The scene's default user may open purchases; a cashier may not, as the rows of
        // anActionIsOfferedOnlyWhereTheUserMayGo show.
        QCOMPARE(scene.store().state().section, VeltoSection::compras);
        QTRY_VERIFY(scene.sheet() == nullptr);
        QVERIFY(scene.log.pushed.empty());
    }

    void theReportsOpenAboveThePanelAndCloseBackToIt() {
        PerviaScene scene;
        PerviaPanel* panel = scene.openPanel();
        // Taken with the panel already open, so the reports must add exactly one level and closing
        // them must return to this number.
        const int depth = scene.app->navigator().depth();
        QTest::mouseClick(cardButton(*panel, period, "insightAction"), Qt::LeftButton);
        scene.settle();
        QCOMPARE(scene.log.pushed, std::vector{AssistantDestination::reportesOverview});
        QCOMPARE(scene.app->navigator().depth(), depth + 1);
        QVERIFY(scene.panel() != nullptr);
        // The panel is covered and not closed: it still exists but is not visible.
        QVERIFY(!panel->isVisible());
        scene.app->navigator().top()->dismiss();
        scene.settle();
        QCOMPARE(scene.app->navigator().depth(), depth);
        QTRY_VERIFY(panel->isVisible());
        // Comparing with the sheet of the first panel pointer shows that the same panel came back
        // and not a newly opened one.
        QCOMPARE(scene.sheet(), AdaptiveSheet::of(panel));
    }

    // Each action the panel offers opens its screen; one the signed-in user may not open is disabled with
    // the reason, and pressing it neither goes anywhere nor counts the insight as seen.
    void anActionIsOfferedOnlyWhereTheUserMayGo_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QString>("insight");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<VeltoSection>("section");
        QTest::addColumn<std::optional<AssistantDestination>>("destination");
        // Typed as the column is, so that rows without a pushed screen can stream it; a bare
        // std::nullopt has another type.
        const std::optional<AssistantDestination> none;
        const auto cashier = UserRole::cashier;
        const auto admin = UserRole::admin;
        // An offered action has one effect: it changes the section with no destination, or it
        // pushes a destination and leaves the section at home. A refused one has neither, so its
        // row holds home and none.
        QTest::newRow("cashier, low stock to purchases")
            << cashier << lowStockInsight << false << VeltoSection::home << none;
        QTest::newRow("cashier, no supplier to the catalogue")
            << cashier << QStringLiteral("inv.no_supplier") << false << VeltoSection::home << none;
        QTest::newRow("cashier, the period to the reports")
            << cashier << period << true << VeltoSection::home
            << std::optional(AssistantDestination::reportesOverview);
        QTest::newRow("cashier, quotes")
            << cashier << QStringLiteral("sales.quotes_pending") << true << VeltoSection::home
            << std::optional(AssistantDestination::cotizaciones);
        QTest::newRow("cashier, follow-ups")
            << cashier << QStringLiteral("crm.followups_overdue") << true << VeltoSection::home
            << std::optional(AssistantDestination::seguimientos);
        QTest::newRow("admin, low stock to purchases")
            << admin << lowStockInsight << true << VeltoSection::compras << none;
        QTest::newRow("admin, no supplier to the catalogue")
            << admin << QStringLiteral("inv.no_supplier") << true << VeltoSection::catalogo << none;
        QTest::newRow("admin, the period to the reports")
            << admin << period << true << VeltoSection::home
            << std::optional(AssistantDestination::reportesOverview);
    }

    void anActionIsOfferedOnlyWhereTheUserMayGo() {
        QFETCH(UserRole, role);
        QFETCH(QString, insight);
        QFETCH(bool, offered);
        QFETCH(VeltoSection, section);
        QFETCH(std::optional<AssistantDestination>, destination);
        PerviaScene scene(BusinessKind::retail, {1366, 768}, role);
        fillShop(scene);
        PerviaPanel* panel = scene.openPanel();
        // Finds the insight by its id member. The iterator points into the store's own list, so it
        // is used for the category now, before the action below changes that insight's state.
        const auto found = std::ranges::find(scene.store().perviaInsights(), insight, &VeltoInsight::id);
        QVERIFY(found != scene.store().perviaInsights().end());
        // The group's object name is built from the category, as in group-inventory, so a row does
        // not have to name its group.
        QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("group-") +
                                                         insightCategoryNames.name(found->category)),
                          Qt::LeftButton);
        InsightCard* card = cardOf(*panel, insight, true);
        QAbstractButton* action = cardButton(*panel, insight, "insightAction", true);
        QVERIFY(action != nullptr && action->isVisible());
        QCOMPARE(action->isEnabled(), offered);
        // The reason label is present exactly when the button is disabled.
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("notOffered")) != nullptr, !offered);
        // Taken just before the press. An action that runs marks its insight as seen and lowers
        // the count by one; a refused press must leave it alone.
        const qint64 newBefore = scene.store().perviaNewCount();

        QTest::mouseClick(action, Qt::LeftButton);
        scene.settle();
        QCOMPARE(scene.store().perviaNewCount(), offered ? newBefore - 1 : newBefore);
        QCOMPARE(scene.store().state().section, section);
        // Guards the front() call below: with a destination there is exactly one entry, without
        // one the log is empty.
        QCOMPARE(scene.log.pushed.size(), std::size_t(destination ? 1 : 0));
        if (destination)
            QCOMPARE(scene.log.pushed.front(), *destination);
        if (!offered) {
            QVERIFY(scene.panel() != nullptr && scene.panel()->isVisible());
            test::saveShots(*scene.app, QStringLiteral("pervia-panel-cashier-1366"));
        }
    }

    void askClosesThePanelAndOpensTheAssistant() {
        PerviaScene scene;
        PerviaPanel* panel = scene.openPanel();
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("perviaAsk")), Qt::LeftButton);
        // Checked without settling first, so the assistant must be opened within the click itself;
        // the panel may take longer to go.
        QCOMPARE(scene.log.assistantOpened, 1);
        QTRY_VERIFY(scene.panel() == nullptr);
    }

    void closeEndsThePanel() {
        PerviaScene scene;
        PerviaPanel* panel = scene.openPanel();
        QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("perviaClose")), Qt::LeftButton);
        QTRY_VERIFY(scene.panel() == nullptr);
        // Closing must not be taken for asking: both end the panel, but only the ask button opens
        // the assistant.
        QCOMPARE(scene.log.assistantOpened, 0);
    }
};

VELTO_TEST(PerviaPanelTest)
#include "tst_pervia_panel.moc"
