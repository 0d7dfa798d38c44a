/*
 * Checks the follow-ups page against a real store and window: what its inbox, opportunities and
 * moments sections show, how the chips filter them, and what the buttons hand on. Each test builds
 * its own scene, saves records through the store, opens the page and then reads the widgets back
 * by object name. Saving after opening is also covered, since the page has to follow the store
 * without being opened again. Tests whose outcome hangs on the date fix the clock before the scene
 * exists. The data functions feed the test of the same name, one run per row.
 */
#include "features/oportunidades/oportunidades_scene.h"
#include "features/oportunidades/tablero/opportunity_board.h"
#include "features/oportunidades/tablero/opportunity_card.h"
#include "navigation/seguimientos_page_maker.h"
#include "seguimientos_scene.h"
#include "support/grouped_test.h"
#include "support/screen_shots.h"
#include "support/value_metatypes.h"

#include <QMenu>
#include <QToolButton>
#include <QtTest>
#include <array>

using namespace velto;
using test::followUpFor;
using test::SeguimientosScene;
using test::workspaceCustomer;
using test::workspaceNow;

namespace {

// Counts from the fixed workspaceNow, which is noon on 13 December 2026, and not from the real
// clock. So -2 gives 10:00 that day and 30 gives 18:00 the day after. The widening to qint64 comes
// before the multiplication, so the seconds are computed in 64 bits.
DateTime hoursFromNow(int hours) {
    return workspaceNow.addSeconds(qint64(hours) * 3600);
}

// Folds several texts into one string, so a single comparison covers their number, their order and
// their wording, as in "Vencidos  1|Para hoy  0".
QString joined(const QStringList& parts) {
    return parts.join(u'|');
}

} // namespace

class SeguimientosPageTest : public QObject {
    Q_OBJECT

private slots:
    // The board lies on the workspace, itself over the shell: the till shows only once both step aside.
    void passingAnOpportunityOfTheBoardToTheTillShowsTheTill() {
        SeguimientosScene scene;
        scene.store().saveCustomer(workspaceCustomer("c-ana", "Ana Ruiz"));
        scene.store().saveItem(test::pricedArticle("i-pastel", "Pastel de boda", 900));
        SalesOpportunity deal = test::opportunityOf("op-1", "c-ana");
        deal.stageId = QStringLiteral("toContact");
        // The quote asks 850 for an article priced at 900. The two must differ, or the price check
        // on the cart at the end could not tell whether the quoted price or the catalogue price
        // reached the till.
        deal.lines = {test::quoteLine("i-pastel", "Pastel de boda", 2, 850)};
        scene.store().saveOpportunity(deal);
        QWidget* workspace = makeSeguimientosPage(scene.store());
        scene.app->navigator().push(workspace, workspace->windowTitle());
        // Lets the events queued by the push run before the card is looked up and clicked, because
        // the click position is taken from the card's current rectangle.
        QCoreApplication::processEvents();

        OpportunityCard* card = workspace->findChild<OpportunityBoard*>()->cardOf(QStringLiteral("op-1"));
        QVERIFY(card != nullptr);
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->rect().center());
        QCoreApplication::processEvents();
        // The cast gives null if the page on top of the navigator is anything but the editor, so
        // the check below also proves that the click on the card opened it.
        auto* editor = qobject_cast<OpportunityEditorPage*>(scene.app->navigator().top()->content());
        QVERIFY(editor != nullptr);
        QTest::mouseClick(editor->chargeAction(), Qt::LeftButton);

        // Depth 0 means that both the editor and the workspace page have been popped. The retry
        // leaves the event loop time to get there; the checks after it rely on that being
        // finished.
        QTRY_COMPARE(scene.app->navigator().depth(), 0);
        QCOMPARE(scene.store().state().section, VeltoSection::caja);
        // The section in the state could change while a page still covers the shell, so the
        // visibility of the till page is checked as well.
        QVERIFY(scene.shell().pageOf(VeltoSection::caja)->isVisible());
        const std::vector<CartLine>& cart = scene.store().state().ticket.cart;
        // QCOMPARE wants the same type on both sides, hence the size_t.
        QCOMPARE(cart.size(), size_t(1));
        QCOMPARE(cart[0].qty, 2.0);
        QCOMPARE(cart[0].price, 850.0);
    }

    // Crosses three due dates with three filter settings, nine rows in all. The expected chip
    // texts depend on the due date alone, because the chips count what is due whatever filter is
    // active.
    void aDueDateListsUnderItsFilter_data() {
        QTest::addColumn<DateTime>("due");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("chips");
        const QString yesterdayChips = QStringLiteral("Vencidos  1|Para hoy  0");
        const QString laterChips = QStringLiteral("Vencidos  0|Para hoy  1");
        const QString tomorrowChips = QStringLiteral("Vencidos  0|Para hoy  0");
        // The dates sit on the edges of the day that holds workspaceNow: noon the day before, the
        // last second of 13 December, and the first instant of the 14th. A comparison with the
        // current hour instead of the calendar day would misplace one of them.
        const DateTime yesterday = hoursFromNow(-24);
        const DateTime laterToday = DateTime::local(2026, 12, 13, 23, 59, 59);
        const DateTime tomorrow = DateTime::local(2026, 12, 14, 0, 0);
        // -1 is no filter.
        for (const auto& [label, due, chips, overdue, today] :
             {std::tuple{"yesterday", yesterday, yesterdayChips, true, false},
              std::tuple{"later today", laterToday, laterChips, false, true},
              std::tuple{"tomorrow", tomorrow, tomorrowChips, false, false}}) {
            QTest::addRow("%s, everything", label) << due << -1 << true << chips;
            QTest::addRow("%s, overdue", label) << due << int(FollowUpFilter::overdue) << overdue << chips;
            // A date already past belongs to overdue and not to today, so the row "yesterday,
            // today" expects an empty list. Tomorrow's date appears under neither filter, only in
            // the unfiltered inbox.
            QTest::addRow("%s, today", label) << due << int(FollowUpFilter::today) << today << chips;
        }
    }
    void aDueDateListsUnderItsFilter() {
        QFETCH(DateTime, due);
        QFETCH(int, filter);
        QFETCH(bool, listed);
        QFETCH(QString, chips);
        // Declared before the scene so that the clock is already fixed when the scene is built,
        // and stays fixed until the scene has been destroyed.
        const ScopedNow fixed(workspaceNow);
        SeguimientosScene scene;
        scene.store().saveCustomer(workspaceCustomer("c-ana", "Ana Ruiz"));
        scene.store().saveFollowUp(followUpFor("f-1", "c-ana", "Llamar por el pastel", due));
        // Has the same due date as the open follow-up but is done. If finished ones were counted,
        // the chips would say 2 where 1 is expected, and "Ya hecho" would turn up among the
        // titles.
        CustomerFollowUp finished = followUpFor("f-2", "c-ana", "Ya hecho", due);
        finished.status = FollowUpStatus::done;
        scene.store().saveFollowUp(finished);
        scene.open();
        // Read before the filter is tapped, so these are the counts of the unfiltered page.
        QCOMPARE(joined({scene.chip("chipOverdue"), scene.chip("chipToday")}), chips);
        // The cast is made only for real filter numbers; -1 leaves the page as it opened.
        if (filter >= 0)
            scene.page().tapFilter(FollowUpFilter(filter));
        QCOMPARE(scene.inboxTitles(), listed ? QStringList{"Llamar por el pastel"} : QStringList{});
        QCOMPARE(scene.text("inboxCount"), QString::number(listed ? 1 : 0));
        // isVisibleTo asks whether the label would show if the page did, so the answer does not
        // depend on the state of the window around it. The empty text and a listed follow-up
        // exclude each other.
        QCOMPARE(scene.named<QLabel>("inboxEmpty")->isVisibleTo(&scene.page()), !listed);
    }

    // An inbox filter hides the other two sections and changes the inbox's title and empty text;
    // the other two filters hide the inbox itself. Their title and empty columns are blank, which
    // tells the test to skip those two texts.
    void theChipsFilterTheSections_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("empty");
        QTest::newRow("everything") << -1 << "inbox|opportunities|moments"
                                    << "Qué debo hacer"
                                    << "No tienes seguimientos pendientes.";
        QTest::newRow("overdue") << int(FollowUpFilter::overdue) << "inbox"
                                 << "Seguimientos vencidos"
                                 << "No tienes seguimientos vencidos.";
        QTest::newRow("today") << int(FollowUpFilter::today) << "inbox"
                               << "Seguimientos para hoy"
                               << "No tienes seguimientos pendientes para hoy.";
        QTest::newRow("opportunities") << int(FollowUpFilter::opportunities) << "opportunities"
                                       << ""
                                       << "";
        QTest::newRow("moments") << int(FollowUpFilter::moments) << "moments"
                                 << ""
                                 << "";
    }
    void theChipsFilterTheSections() {
        QFETCH(int, filter);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        QFETCH(QString, empty);
        const ScopedNow fixed(workspaceNow);
        SeguimientosScene scene;
        scene.open();
        if (filter >= 0) {
            // The filter's number is used as the index into the names, so they must stand in the
            // order of the FollowUpFilter values. With a new value in between, the click would
            // land on the wrong chip.
            QTest::mouseClick(scene.named<QPushButton>(std::array{
                                  "chipOverdue", "chipToday", "chipOpportunities", "chipMoments"}[filter]),
                              Qt::LeftButton);
        }
        QStringList visible;
        // Listed in the order used by the "shown" column, since the names are joined and compared
        // as one string. No opportunity is stored here, so the section's empty widget stands for
        // the whole section.
        const std::pair<const char*, QWidget*> sections[] = {
            {"inbox", scene.named<QWidget>("actionInbox")},
            {"opportunities", scene.named<QWidget>("opportunitiesEmpty")},
            {"moments", scene.named<QWidget>("momentsSection")}};
        for (const auto& [name, section] : sections) {
            if (section->isVisibleTo(&scene.page()))
                visible.append(QString::fromLatin1(name));
        }
        QCOMPARE(visible.join(u'|'), shown);
        if (!title.isEmpty()) {
            QCOMPARE(scene.text("inboxTitle"), title);
            QCOMPARE(scene.text("inboxEmpty"), empty);
        }
        // The button that clears the filter is offered only while there is a filter to clear.
        QCOMPARE(scene.named<QPushButton>("seguimientosSeeAll")->isVisibleTo(&scene.page()), filter >= 0);
    }

    // Covers the two ways back to the unfiltered page. The filter and the checked state of the
    // chip are compared separately because they could drift apart: a checkable button can change
    // its own look without the page's filter following.
    void aChipTappedTwiceOrSeeAllClearsTheFilter() {
        SeguimientosScene scene;
        scene.open();
        auto* overdue = scene.named<QPushButton>("chipOverdue");
        QTest::mouseClick(overdue, Qt::LeftButton);
        QVERIFY(scene.page().filter() == FollowUpFilter::overdue);
        QVERIFY(overdue->isChecked());
        QTest::mouseClick(overdue, Qt::LeftButton);
        // An unset filter reads as false here; that is different from holding the first filter
        // value.
        QVERIFY(!scene.page().filter());
        QVERIFY(!overdue->isChecked());

        // Choosing a second chip replaces the first one, so at most one filter is active and the
        // earlier chip has to lose its check.
        QTest::mouseClick(scene.named<QPushButton>("chipMoments"), Qt::LeftButton);
        QTest::mouseClick(scene.named<QPushButton>("chipToday"), Qt::LeftButton);
        QVERIFY(scene.page().filter() == FollowUpFilter::today);
        QVERIFY(!scene.named<QPushButton>("chipMoments")->isChecked());
        QTest::mouseClick(scene.named<QPushButton>("seguimientosSeeAll"), Qt::LeftButton);
        QVERIFY(!scene.page().filter());
    }

    // Each row sets the current day, the customer's two dates and the two consent flags, and lists
    // the moment titles expected in their order of display.
    void theMomentsOfToday_data() {
        QTest::addColumn<DateTime>("today");
        QTest::addColumn<DateTime>("birthday");
        QTest::addColumn<DateTime>("startedAt");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("doNotContact");
        QTest::addColumn<QStringList>("titles");
        // Falls on none of the days used as today in the rows, so a customer given this date has
        // no moment from it.
        const DateTime otherDay = DateTime::local(1990, 6, 1);
        const DateTime birthday = DateTime::local(1988, 12, 13);
        const QStringList none;
        const QString anniversary = QStringLiteral("Aniversario con Panadería Sol");
        QTest::newRow("birthday in any year")
            << workspaceNow << birthday << otherDay << true << false << QStringList{"Cumpleaños"};
        // The day and month match, but the relationship began on this very day: no full year has
        // passed, so there is no anniversary. The next row, begun in 2019, has one.
        QTest::newRow("relationship started this year")
            << workspaceNow << otherDay << DateTime::local(2026, 12, 13, 8, 0) << true << false << none;
        QTest::newRow("relationship started an earlier year")
            << workspaceNow << otherDay << DateTime::local(2019, 12, 13, 8, 0) << true << false
            << QStringList{anniversary};
        QTest::newRow("both, the birthday first") << workspaceNow << birthday << DateTime::local(2019, 12, 13)
                                                  << true << false << QStringList{"Cumpleaños", anniversary};
        QTest::newRow("special moments not allowed")
            << workspaceNow << birthday << otherDay << false << false << none;
        // Special moments are allowed in this row, yet nothing is expected: the wish not to be
        // contacted outweighs that permission.
        QTest::newRow("do not contact") << workspaceNow << birthday << otherDay << true << true << none;
        const DateTime leapBirthday = DateTime::local(2000, 2, 29);
        QTest::newRow("29 February in a leap year") << DateTime::local(2028, 2, 29, 10, 0) << leapBirthday
                                                    << otherDay << true << false << QStringList{"Cumpleaños"};
        // A birthday on 29 February is not moved in a common year. In 2027 neither 28 February nor
        // 1 March shows it, while the row above finds it on the day itself in 2028.
        QTest::newRow("28 February of a common year")
            << DateTime::local(2027, 2, 28, 10, 0) << leapBirthday << otherDay << true << false << none;
        QTest::newRow("1 March of a common year")
            << DateTime::local(2027, 3, 1, 10, 0) << leapBirthday << otherDay << true << false << none;
    }
    void theMomentsOfToday() {
        QFETCH(DateTime, today);
        QFETCH(DateTime, birthday);
        QFETCH(DateTime, startedAt);
        QFETCH(bool, allowed);
        QFETCH(bool, doNotContact);
        QFETCH(QStringList, titles);
        // The clock follows the row here, since the leap day rows need days in 2027 and 2028.
        const ScopedNow fixed(today);
        SeguimientosScene scene;
        Customer ana = workspaceCustomer("c-ana", "Ana Ruiz");
        ana.birthday = birthday;
        ana.allowSpecialMoments = allowed;
        ana.doNotContact = doNotContact;
        ana.relationshipStartedAt = startedAt;
        scene.store().saveCustomer(ana);
        scene.open();
        QStringList shown;
        for (const QLabel* title : scene.page().findChildren<QLabel*>(QStringLiteral("momentTitle")))
            shown.append(title->text());
        // Compares lists and not sets, so the row with both moments also requires the birthday to
        // come before the anniversary.
        QCOMPARE(shown, titles);
        // The chip's number has to agree with the titles listed, including 0 when there are none.
        QCOMPARE(scene.chip("chipMoments"), QStringLiteral("Momentos especiales  %1").arg(titles.size()));
        QCOMPARE(scene.named<QWidget>("momentsEmpty")->isVisibleTo(&scene.page()), titles.isEmpty());
    }

    void theGreetingsAreWrittenForTheCustomer() {
        const ScopedNow fixed(workspaceNow);
        SeguimientosScene scene;
        Customer ana = workspaceCustomer("c-ana", "Ana Ruiz");
        ana.birthday = DateTime::local(1988, 12, 13);
        ana.allowSpecialMoments = true;
        ana.relationshipStartedAt = DateTime::local(2020, 12, 13);
        // Calls the function directly with its own business name and day, so the exact wording is
        // checked apart from the page. Both dates fall on 13 December, which yields two moments,
        // the birthday first.
        const std::vector<CustomerMoment> moments =
            momentsOf({ana}, QStringLiteral("Panadería Sol"), workspaceNow.date());
        QCOMPARE(moments.size(), size_t(2));
        QCOMPARE(moments[0].greeting,
                 QStringLiteral("¡Feliz cumpleaños, Ana Ruiz! 🎉 Todo el equipo de Panadería Sol "
                                "desea que tengas un día increíble."));
        QCOMPARE(moments[1].greeting,
                 QStringLiteral("¡Feliz aniversario con Panadería Sol, Ana Ruiz! Gracias por permitirnos "
                                "acompañarte. Eres parte importante de nuestra historia."));
        // The follow-up's title is placed after the colon and closed with a full stop, so titles
        // are stored without one.
        QCOMPARE(followUpGreeting(QStringLiteral("Ana Ruiz"), QStringLiteral("Panadería Sol"),
                                  QStringLiteral("Enviar cotización")),
                 QStringLiteral("Hola Ana Ruiz, soy el asistente de Panadería Sol. Te escribimos para dar "
                                "seguimiento a: Enviar cotización."));

        // "Preparar WhatsApp" hands the greeting to the opener with the customer's number.
        scene.store().saveCustomer(ana);
        scene.open();
        QTest::mouseClick(scene.named<QPushButton>("momentWhatsApp"), Qt::LeftButton);
        QCOMPARE(scene.fixture.platform.openedUrls.size(), size_t(1));
        // Fully encoded text keeps the percent escapes, so the check sees what is really handed
        // over. The greeting's opening "¡" becomes %C2%A1 and the "ñ" becomes %C3%B1, their UTF-8
        // bytes.
        const QString link = scene.fixture.platform.openedUrls.front().toString(QUrl::FullyEncoded);
        QVERIFY2(link.contains(QStringLiteral("/3312345678?text=%C2%A1Feliz%20cumplea%C3%B1os%2C%20Ana")),
                 qPrintable(link));
    }

    // Follows three cards through one inbox: one overdue since 10:00, one due at 15:00 today and
    // one due at 18:00 tomorrow. The order of the steps matters, because cards are addressed by
    // their row and marking one done moves the later ones up.
    void theInboxCardsOpenMarkAndWrite() {
        const ScopedNow fixed(workspaceNow);
        SeguimientosScene scene;
        scene.store().saveCustomer(workspaceCustomer("c-ana", "Ana Ruiz"));
        scene.store().saveFollowUp(followUpFor("f-1", "c-ana", "Enviar cotización", hoursFromNow(-2)));
        // No customer is saved under "c-gone", which is how the test gets a follow-up whose
        // customer was deleted. Its channel is WhatsApp, so a missing action on this card can only
        // be due to the missing customer.
        scene.store().saveFollowUp(
            followUpFor("f-2", "c-gone", "Cobrar anticipo", hoursFromNow(3), ContactChannel::whatsapp));
        // Here the customer exists but the channel is the phone, the opposite case to the one
        // above.
        scene.store().saveFollowUp(
            followUpFor("f-3", "c-ana", "Llamar", hoursFromNow(30), ContactChannel::phone));
        QStringList opened;
        // Replaces the opening of a customer with a recorder of ids, so the clicks below can be
        // checked without another page.
        scene.open({.customer = [&opened](QWidget&, const QString& id) { opened.append(id); }});
        FollowUpInboxModel& model = scene.page().inbox()->inbox();
        QCOMPARE(scene.inboxTitles(), QStringList({"Enviar cotización", "Cobrar anticipo", "Llamar"}));
        QCOMPARE(model.index(0).data(FollowUpInboxModel::detailRole).toString(),
                 QStringLiteral("Ana Ruiz · 13 dic 2026 10:00"));
        // Due at 10:00 with the clock at noon, so the card is overdue although its day is today.
        // The next one, due at 15:00, is not.
        QVERIFY(model.index(0).data(FollowUpInboxModel::overdueRole).toBool());
        QCOMPARE(model.index(1).data(FollowUpInboxModel::detailRole).toString(),
                 QStringLiteral("Cliente eliminado · 13 dic 2026 15:00"));
        QVERIFY(!model.index(1).data(FollowUpInboxModel::overdueRole).toBool());
        // WhatsApp only for an existing customer on that channel.
        QVERIFY(scene.page().inbox()->actionRect(0, InboxAction::whatsApp).has_value());
        QVERIFY(!scene.page().inbox()->actionRect(1, InboxAction::whatsApp).has_value());
        QVERIFY(!scene.page().inbox()->actionRect(2, InboxAction::whatsApp).has_value());
        test::saveShots(*scene.app, QStringLiteral("seguimientos-inbox"));

        // The action lies inside the card. Pressing it must open the link and not count as a click
        // on the card too, which the empty list of opened customers confirms.
        scene.clickCard(0, InboxAction::whatsApp);
        QCOMPARE(scene.fixture.platform.openedUrls.size(), size_t(1));
        // Looks at the end of the link only: the greeting closes with the follow-up's title and a
        // full stop, with the colon encoded as %3A and the "ó" as %C3%B3.
        QVERIFY(scene.fixture.platform.openedUrls.front()
                    .toString(QUrl::FullyEncoded)
                    .endsWith(QStringLiteral("dar%20seguimiento%20a%3A%20Enviar%20cotizaci%C3%B3n.")));
        QVERIFY(opened.isEmpty());

        scene.clickCard(1);
        QVERIFY2(opened.isEmpty(), "a deleted customer's card opens nothing");
        scene.clickCard(2);
        QCOMPARE(opened, QStringList{"c-ana"});

        // A deleted customer's follow-up is still marked done, and leaves the inbox.
        scene.clickCard(1, InboxAction::done);
        // "Llamar" has moved from row 2 to row 1, so any later click by row would have to allow
        // for that.
        QCOMPARE(scene.inboxTitles(), QStringList({"Enviar cotización", "Llamar"}));
        // Leaving the inbox is not deletion. The record is searched in the store's own list to
        // show that it is still there, with its status changed and its title intact.
        const auto stored =
            std::find_if(scene.store().lists().followUps.begin(), scene.store().lists().followUps.end(),
                         [](const CustomerFollowUp& f) { return f.id == QStringLiteral("f-2"); });
        QCOMPARE(stored->status, FollowUpStatus::done);
        QCOMPARE(stored->title, QStringLiteral("Cobrar anticipo"));
        QCOMPARE(scene.text("inboxCount"), QStringLiteral("2"));
    }

    void theOpportunitiesShowTheBoardWhileAnyIsOpen() {
        SeguimientosScene scene;
        scene.store().saveCustomer(workspaceCustomer("c-ana", "Ana Ruiz"));
        int boards = 0;
        scene.open({.board = [&boards](QWidget* parent) {
            ++boards;
            auto* board = new QWidget(parent);
            board->setObjectName(QStringLiteral("boardStandIn"));
            return board;
        }});
        QVERIFY(scene.named<QWidget>("opportunitiesEmpty")->isVisibleTo(&scene.page()));
        QVERIFY(!scene.named<QWidget>("opportunitiesCard")->isVisibleTo(&scene.page()));
        QCOMPARE(scene.chip("chipOpportunities"), QStringLiteral("Oportunidades  0"));

        // A won opportunity is closed. Saving it has to leave the chip at 0, so the count follows
        // the open ones and not the number of records.
        SalesOpportunity won;
        won.id = QStringLiteral("o-won");
        won.customerId = QStringLiteral("c-ana");
        won.title = QStringLiteral("Pastel de boda");
        won.stage = OpportunityStage::won;
        won.stageId = QStringLiteral("won");
        scene.store().saveOpportunity(won);
        QCOMPARE(scene.chip("chipOpportunities"), QStringLiteral("Oportunidades  0"));
        // Copied from the won one and given its own id, so it is stored as a second record and
        // does not replace the first. Both stage and stageId change together to keep the record
        // consistent.
        SalesOpportunity open = won;
        open.id = QStringLiteral("o-open");
        open.stage = OpportunityStage::proposal;
        open.stageId = QStringLiteral("proposal");
        scene.store().saveOpportunity(open);
        QCOMPARE(scene.chip("chipOpportunities"), QStringLiteral("Oportunidades  1"));
        QCOMPARE(scene.text("opportunitiesCount"), QStringLiteral("1"));
        QVERIFY(scene.named<QWidget>("opportunitiesCard")->isVisibleTo(&scene.page()));
        QVERIFY(!scene.named<QWidget>("opportunitiesEmpty")->isVisibleTo(&scene.page()));
        QCOMPARE(scene.named<QWidget>("boardStandIn")->height(), SeguimientosPage::boardHeight);
        // Two opportunities were saved while the page was open, but the board may be built only
        // once; rebuilding it at each change would raise the count.
        QCOMPARE(boards, 1);
    }

    // Takes both sides of the limit, 700 and 699, for an administrator and for a cashier. The
    // stages entry belongs to the administrator alone.
    void theActionsGatherInAMenuBelow700Pixels_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QStringList>("menu");
        const QStringList customerEntries{"Nuevo recordatorio", "Cotizar rápido", "Nueva oportunidad"};
        QTest::newRow("700, admin") << 700 << true << QStringList{};
        QTest::newRow("699, admin") << 699 << true
                                    << (customerEntries + QStringList{"Etapas de oportunidades"});
        QTest::newRow("700, cashier") << 700 << false << QStringList{};
        QTest::newRow("699, cashier") << 699 << false << customerEntries;
    }
    void theActionsGatherInAMenuBelow700Pixels() {
        QFETCH(int, width);
        QFETCH(bool, admin);
        QFETCH(QStringList, menu);
        SeguimientosScene scene({1366, 768}, admin ? UserRole::admin : UserRole::cashier);
        // Without a customer the customer actions are disabled, and a disabled QAction ignores
        // trigger(), so nothing would be recorded below.
        scene.store().saveCustomer(workspaceCustomer("c-ana", "Ana Ruiz"));
        // Both callbacks write to the same list, which therefore shows which action ran and also
        // in what order.
        QStringList asked;
        scene.open({.stages = [&asked](QWidget&) { asked.append(QStringLiteral("stages")); },
                    .newOpportunity =
                        [&asked](QWidget&, bool quick) {
                            asked.append(quick ? QStringLiteral("quick") : QStringLiteral("new"));
                        }});
        scene.resize(width);
        QCOMPARE(scene.page().width(), width);
        QToolButton* actions = scene.page().actionsMenu();
        // The comparison is strict: at exactly 700 pixels the buttons still stand side by side,
        // and at 699 the menu takes over.
        const bool narrow = width < SeguimientosPage::actionsMenuBelow;
        // Pushed over the window, the actions sit in its title bar.
        QVERIFY(scene.page().actions()->parentWidget() != &scene.page());
        QCOMPARE(actions->isVisible(), narrow);
        QCOMPARE(scene.named<QWidget>("seguimientosReminder")->isVisible(), !narrow);
        // For a cashier the button does not exist at all, which is stricter than being hidden.
        // This holds at both widths.
        QCOMPARE(scene.named<QWidget>("seguimientosStages") != nullptr, admin);
        // The wide layout ends here after two clicks, so the "menu" column is compared in the
        // narrow rows only.
        if (!narrow) {
            QTest::mouseClick(scene.named<QPushButton>("seguimientosQuickQuote"), Qt::LeftButton);
            QTest::mouseClick(scene.named<QPushButton>("seguimientosNewOpportunity"), Qt::LeftButton);
            QCOMPARE(asked, QStringList({"quick", "new"}));
            return;
        }
        QStringList entries;
        for (const QAction* entry : actions->menu()->actions())
            entries.append(entry->text());
        QCOMPARE(entries, menu);
        for (QAction* entry : actions->menu()->actions()) {
            // The reminder entry is checked by its text but not triggered: none of the callbacks
            // given to the scene would record it.
            if (entry->text() != QStringLiteral("Nuevo recordatorio"))
                entry->trigger();
        }
        QCOMPARE(asked, admin ? QStringList({"quick", "new", "stages"}) : QStringList({"quick", "new"}));
        test::saveShots(*scene.app,
                        QStringLiteral("seguimientos-acciones-%1").arg(admin ? "admin" : "cajero"));
    }

    // Quotes, reminders and opportunities need somebody to be for, so they stay disabled while the
    // store has no customer. Setting up the stages does not, and is enabled from the start.
    // Buttons and menu entries are checked alike, since both show the same actions.
    void theCustomerActionsWaitForACustomer() {
        SeguimientosScene scene;
        scene.open({.stages = [](QWidget&) {}, .newOpportunity = [](QWidget&, bool) {}});
        for (const char* name :
             {"seguimientosQuickQuote", "seguimientosReminder", "seguimientosNewOpportunity"})
            QVERIFY2(!scene.named<QPushButton>(name)->isEnabled(), name);
        QVERIFY(scene.named<QWidget>("seguimientosStages")->isEnabled());
        // Compares enabled with "is the stages entry", which checks two things in one line: that
        // entry must be enabled and the others must not.
        for (const QAction* entry : scene.page().actionsMenu()->menu()->actions())
            QCOMPARE(entry->isEnabled(), entry->text() == QStringLiteral("Etapas de oportunidades"));

        // Saved while the page is open. The actions have to become enabled from this change alone,
        // as the page is not opened again.
        scene.store().saveCustomer(workspaceCustomer("c-ana", "Ana Ruiz"));
        for (const char* name :
             {"seguimientosQuickQuote", "seguimientosReminder", "seguimientosNewOpportunity"})
            QVERIFY2(scene.named<QPushButton>(name)->isEnabled(), name);
        for (const QAction* entry : scene.page().actionsMenu()->menu()->actions())
            QVERIFY(entry->isEnabled());
    }

    void theScreens_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    // Walks the page through its filters at two window sizes and hands each view to saveShots.
    // Apart from that it checks only that the filter was taken over.
    void theScreens() {
        QFETCH(QSize, window);
        const ScopedNow fixed(workspaceNow);
        SeguimientosScene scene(window);
        Customer ana = workspaceCustomer("c-ana", "Ana Ruiz");
        // The same day and month as the fixed clock, so the moments section has a birthday to
        // show.
        ana.birthday = DateTime::local(1990, 12, 13);
        ana.allowSpecialMoments = true;
        scene.store().saveCustomer(ana);
        scene.store().saveCustomer(workspaceCustomer("c-luis", "Luis Pérez"));
        // The three dates spread over the cases: 10:00 yesterday is overdue, 16:00 today is for
        // today, and 14:00 on 15 December appears in the unfiltered view only.
        scene.store().saveFollowUp(
            followUpFor("f-1", "c-ana", "Confirmar pedido de pasteles", hoursFromNow(-26)));
        scene.store().saveFollowUp(
            followUpFor("f-2", "c-luis", "Llamar por la cotización", hoursFromNow(4), ContactChannel::phone));
        scene.store().saveFollowUp(
            followUpFor("f-3", "c-luis", "Enviar catálogo", hoursFromNow(50), ContactChannel::email));
        scene.open({.stages = [](QWidget&) {}, .newOpportunity = [](QWidget&, bool) {}});
        const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());
        test::saveShots(*scene.app, QStringLiteral("seguimientos-todo-") + size);
        // Pairs each filter with the word used in the picture's name. The filters are tapped one
        // after the other without clearing, so each tap also replaces the filter before it.
        for (const auto& [filter, name] :
             {std::pair{FollowUpFilter::overdue, "vencidos"}, std::pair{FollowUpFilter::today, "hoy"},
              std::pair{FollowUpFilter::opportunities, "oportunidades"},
              std::pair{FollowUpFilter::moments, "momentos"}}) {
            scene.page().tapFilter(filter);
            QVERIFY(scene.page().filter() == filter);
            test::saveShots(*scene.app,
                            QStringLiteral("seguimientos-%1-%2").arg(QString::fromLatin1(name), size));
        }
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated moc
// file has to be included after it.
VELTO_TEST(SeguimientosPageTest)
#include "tst_seguimientos_page.moc"
