/*
 * Drives the opportunity editor page with clicks, typed text and direct changes to its lines, then
 * checks what reached the store, which message is shown and whether the page is still on top. A
 * test first puts its customers, and where needed a stored opportunity, into an OpportunityScene,
 * and only then opens the page, which works on that scene's store. An edit is given the
 * opportunity to open() as well as to the store, so that saving finds the record to update. The
 * save, charge and booking buttons share the same fields but differ in what follows: closing,
 * moving to the till, or a callback. Checks on closing and layout poll, because those finish in
 * the event loop.
 */
#include "core/ids.h"
#include "oportunidades_scene.h"
#include "support/grouped_test.h"
#include "support/picker_clicks.h"
#include "support/screen_shots.h"
#include "widgets/pickers/date_picker_dialog.h"

#include <QCalendarWidget>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>

using namespace velto;
using namespace velto::test;

namespace {

// Finds the field by its object name, so renaming the widget in the page makes this return null
// and the callers, which do not check, would crash.
QLineEdit* objectiveOf(OpportunityEditorPage& page) {
    return page.findChild<QLineEdit*>(QStringLiteral("opportunityObjective"));
}

// An opportunity whose values differ from what a new one gets: the stage is "proposal" rather than
// "toContact" and the owner is "u-otro" rather than "u-admin". An edit that wrongly fell back to
// the defaults would therefore show. It sets an amount of 500 but no lines, which lets a test tell
// a kept amount from a computed one. Each call builds a fresh value, so a test may change its
// copy.
SalesOpportunity storedDeal() {
    SalesOpportunity deal = opportunityOf(QStringLiteral("op-1"), QStringLiteral("c-1"));
    deal.stageId = QStringLiteral("proposal");
    deal.estimatedAmount = 500;
    deal.ownerUserId = QStringLiteral("u-otro");
    deal.quoteId = QStringLiteral("q-9");
    return deal;
}

} // namespace

// Each test builds its own scene, so none depends on what another one stored. A slot ending in
// _data supplies the rows for the slot of the same name, which Qt Test runs once per row.
class OpportunityEditorTest : public QObject {
    Q_OBJECT

private slots:
    void aNewOpportunityIsSavedToContactWithoutFollowUpAndCloses() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega", QStringLiteral("3312345678")));
        OpportunityEditorPage* page = scene.open(std::nullopt, QStringLiteral("c-1"));
        QCOMPARE(scene.topTitle(), QStringLiteral("Nueva oportunidad"));
        // The customer id passed to open() has already fixed the customer, and the page was given
        // neither a booking callback nor lines, so none of these three buttons has a use yet.
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("opportunityChangeCustomer"))->isVisible());
        QVERIFY(!page->bookAction()->isVisible());
        QVERIFY(!page->chargeAction()->isVisible());
        saveShots(*scene.app, QStringLiteral("opportunity-editor-new"));
        // The spaces at both ends are there on purpose: the saved title must come back trimmed.
        objectiveOf(*page)->setText(QStringLiteral("  Uniformes escolares  "));
        QTest::mouseClick(page->saveAction(), Qt::LeftButton);

        QCOMPARE(scene.opportunities().size(), 1u);
        const SalesOpportunity& saved = scene.opportunities().front();
        QCOMPARE(saved.title, QStringLiteral("Uniformes escolares"));
        QCOMPARE(saved.stageId, std::optional<QString>(QStringLiteral("toContact")));
        QCOMPARE(saved.stage, OpportunityStage::toContact);
        QCOMPARE(saved.createdAt, editorNow);
        QCOMPARE(saved.ownerUserId, std::optional<QString>(QStringLiteral("u-admin")));
        // Without lines or a stored amount the estimate is 0, and untouched notes are saved as
        // absent rather than as an empty text.
        QCOMPARE(saved.estimatedAmount, 0.0);
        QVERIFY(!saved.notes);
        // No next contact date was chosen, so saving writes the opportunity alone.
        QVERIFY(scene.followUps().empty());
        // Keeps running the event loop until the page is gone, since closing need not be finished
        // when the click returns.
        QTRY_VERIFY(scene.top() == nullptr);
    }

    void titlesAndTheQuickQuote_data() {
        QTest::addColumn<bool>("quickQuote");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("objective");
        QTest::newRow("new") << false << false << "Nueva oportunidad"
                             << "";
        QTest::newRow("quick quote") << true << false << "Cotización rápida"
                                     << "Cotización";
        // Both flags are set to show which one wins: an existing opportunity keeps its own title
        // and objective even when a quick quote is asked for.
        QTest::newRow("existing, also quick") << true << true << "Oportunidad"
                                              << "Uniformes";
    }
    void titlesAndTheQuickQuote() {
        QFETCH(bool, quickQuote);
        QFETCH(bool, existing);
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        if (existing)
            scene.store().saveOpportunity(storedDeal());
        // No customer id is passed here, so in the two rows for a new opportunity the customer is
        // still missing when save is clicked.
        OpportunityEditorPage* page = scene.open(existing ? std::optional(storedDeal()) : std::nullopt,
                                                 std::nullopt, {.quickQuote = quickQuote});
        QTEST(scene.topTitle(), "title");
        QTEST(objectiveOf(*page)->text(), "objective");
        if (existing)
            return;
        // The customer must still be chosen.
        QTest::mouseClick(page->saveAction(), Qt::LeftButton);
        // The quick quote already has "Cotización" as its objective and lacks only the customer,
        // while the plain new one lacks both. The same message covers the two cases.
        QCOMPARE(scene.message(), QStringLiteral("Selecciona cliente y escribe el objetivo."));
        QVERIFY(scene.opportunities().empty());
        QCOMPARE(scene.top(), page);
    }

    void anEditKeepsIdCreationAndOwner_data() {
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<double>("amount");
        QTest::newRow("no lines keep the stored amount") << false << 500.0;
        // The total replaces the stored 500: 2 x 150 + 1 x 30 = 330.
        QTest::newRow("lines give their total") << true << 330.0;
    }
    void anEditKeepsIdCreationAndOwner() {
        QFETCH(bool, withLines);
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        scene.store().saveOpportunity(storedDeal());
        OpportunityEditorPage* page = scene.open(storedDeal(), std::nullopt);
        QCOMPARE(page->stageKey(), QStringLiteral("proposal"));
        if (withLines) {
            page->lines() = {quoteLine("i-1", "Camisa", 2, 150), quoteLine("i-2", "Corbata", 1, 30)};
            // lines() hands out the page's own list, so this call is what tells the page that the
            // list was replaced from outside.
            page->linesChanged();
        }
        objectiveOf(*page)->setText(QStringLiteral("Uniformes de invierno"));
        QTest::mouseClick(page->saveAction(), Qt::LeftButton);

        QCOMPARE(scene.opportunities().size(), 1u);
        const SalesOpportunity& saved = scene.opportunities().front();
        QCOMPARE(saved.id, QStringLiteral("op-1"));
        // The date expected is that of the stored record, not editorNow, which is what a newly
        // created opportunity gets.
        QCOMPARE(saved.createdAt, recordsDay);
        QCOMPARE(saved.ownerUserId, std::optional<QString>(QStringLiteral("u-otro")));
        QCOMPARE(saved.title, QStringLiteral("Uniformes de invierno"));
        QTEST(saved.estimatedAmount, "amount");
        // The quote the opportunity came from stays linked.
        QCOMPARE(saved.quoteId, std::optional<QString>(QStringLiteral("q-9")));
    }

    // The count is the number of follow-ups after saving. A pending one is updated in place,
    // leaving 1. A finished one stays as history and a second is written beside it, giving 2.
    void aLaterSaveReusesOnlyThePendingFollowUp_data() {
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("count");
        QTest::newRow("pending is reused") << false << 1;
        QTest::newRow("done is not") << true << 2;
    }
    void aLaterSaveReusesOnlyThePendingFollowUp() {
        QFETCH(bool, done);
        QFETCH(int, count);
        const FollowUpStatus status = done ? FollowUpStatus::done : FollowUpStatus::pending;
        OpportunityScene scene;
        Customer customer = opportunityCustomer("c-1", "Lucía Ortega");
        customer.preferredChannel = ContactChannel::phone;
        scene.addCustomer(customer);
        SalesOpportunity deal = storedDeal();
        // This date is what calls for a follow-up on saving, and it becomes that follow-up's due
        // date below.
        deal.nextActionAt = DateTime::local(2026, 3, 9);
        scene.store().saveOpportunity(deal);
        CustomerFollowUp earlier = followUpOf(QStringLiteral("f-1"), QStringLiteral("c-1"));
        earlier.opportunityId = QStringLiteral("op-1");
        earlier.status = status;
        scene.store().saveFollowUp(earlier);
        // Makes the id of a newly created follow-up predictable. It must be a named variable: a
        // temporary would be destroyed at the end of this line, before the click that needs it.
        const ScopedIdSource ids([] { return QStringLiteral("f-new"); });

        OpportunityEditorPage* page = scene.open(deal, std::nullopt);
        QTest::mouseClick(page->saveAction(), Qt::LeftButton);

        QCOMPARE(static_cast<int>(scene.followUps().size()), count);
        // Looks for the status rather than taking the first entry, because in the "done" row the
        // finished f-1 is in the list too.
        const auto pending =
            std::ranges::find(scene.followUps(), FollowUpStatus::pending, &CustomerFollowUp::status);
        QVERIFY(pending != scene.followUps().end());
        QCOMPARE(pending->id,
                 status == FollowUpStatus::pending ? QStringLiteral("f-1") : QStringLiteral("f-new"));
        QCOMPARE(pending->title, QStringLiteral("Dar seguimiento a Uniformes"));
        QCOMPARE(pending->dueAt, DateTime::local(2026, 3, 9));
        QCOMPARE(pending->opportunityId, std::optional<QString>(QStringLiteral("op-1")));
        // Only a newly created follow-up is checked for the customer's preferred channel. In the
        // other row f-1 already existed with a channel of its own.
        if (status == FollowUpStatus::done)
            QCOMPARE(pending->channel, ContactChannel::phone);
    }

    // Follows one search from the first letter to a chosen customer and back again. There are 35
    // customers called Ana so that more match than the list may show, and one Bruno who can be
    // told apart by his phone number.
    void theCustomerSearchOffersFromTwoCharactersAndCanBeChanged() {
        OpportunityScene scene;
        for (int at = 0; at < 35; ++at)
            scene.addCustomer(
                opportunityCustomer(QStringLiteral("c-%1").arg(at), QStringLiteral("Ana %1").arg(at)));
        scene.addCustomer(opportunityCustomer("c-tel", "Bruno Díaz", QStringLiteral("33 1234 9876")));
        OpportunityEditorPage* page = scene.open(std::nullopt, std::nullopt);
        QLineEdit* search = page->customerSearch();
        QVERIFY(search->isVisible());
        // Real key events are used because setText() would not emit textEdited, the signal that
        // stands for a user typing.
        QTest::keyClicks(search, QStringLiteral("a"));
        QCOMPARE(page->customerOptions()->rowCount(), 0);
        // The field now holds "aN", which reaches the two characters needed and matches "Ana"
        // whatever the case. Of the 35 matches 30 are offered, so the list is capped.
        QTest::keyClicks(search, QStringLiteral("N"));
        QCOMPARE(page->customerOptions()->rowCount(), 30);
        search->clear();
        // These digits are the end of "33 1234 9876" and appear in no name, so the match comes
        // from the phone.
        QTest::keyClicks(search, QStringLiteral("9876"));
        QCOMPARE(page->customerOptions()->rowCount(), 1);
        QCOMPARE(page->customerOptions()->item(0)->text(), QStringLiteral("Bruno Díaz"));

        QCompleter* completer = search->completer();
        // Emits the signal a choice from the popup would send, without opening the popup. The
        // index has to come from completionModel(), which holds the filtered rows, not from the
        // source model.
        emit completer->activated(completer->completionModel()->index(0, 0));
        QCOMPARE(page->customer()->id, QStringLiteral("c-tel"));
        QVERIFY(!search->isVisible());
        auto* change = page->findChild<QPushButton*>(QStringLiteral("opportunityChangeCustomer"));
        QVERIFY(change->isVisible());
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("opportunityCustomerPhone"))->text(),
                 QStringLiteral("33 1234 9876"));
        QTest::mouseClick(change, Qt::LeftButton);
        // Changing drops the customer at once, before another is picked, and the search field
        // returns in place of the name.
        QVERIFY(!page->customer());
        QVERIFY(search->isVisible());
    }

    void passingToTheTillNeedsLinesAndAnObjective() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        scene.addItem(pricedArticle("i-1", "Camisa", 150));
        OpportunityEditorPage* page = scene.open(std::nullopt, QStringLiteral("c-1"));
        QVERIFY(!page->chargeAction()->isVisible());
        // The price of 140 differs on purpose from the 150 in the catalogue, so that the cart
        // check below shows which of the two reaches the till.
        page->lines() = {quoteLine("i-1", "Camisa", 2, 140)};
        page->linesChanged();
        QVERIFY(page->chargeAction()->isVisible());
        QTest::mouseClick(page->chargeAction(), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Selecciona cliente y escribe el objetivo."));
        // The missing objective stops the charge before anything is written.
        QVERIFY(scene.opportunities().empty());

        objectiveOf(*page)->setText(QStringLiteral("Uniformes"));
        QTest::mouseClick(page->chargeAction(), Qt::LeftButton);
        QCOMPARE(scene.opportunities().size(), 1u);
        QCOMPARE(scene.store().state().section, VeltoSection::caja);
        QCOMPARE(scene.store().state().ticket.cart.size(), 1u);
        // The till takes the price agreed in the opportunity, 140, and not the catalogue's 150.
        QCOMPARE(scene.store().state().ticket.cart.front().price, 140.0);
        QTRY_VERIFY(scene.top() == nullptr);
    }

    void aRefusedChargeShowsItsMessageAloneAndKeepsTheSavedOpportunity() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        OpportunityEditorPage* page = scene.open(std::nullopt, QStringLiteral("c-1"));
        objectiveOf(*page)->setText(QStringLiteral("Uniformes"));
        // No article with the id "gone" was added to the scene, so the till has nothing to sell
        // for this line.
        page->lines() = {quoteLine("gone", "Chamarra", 1, 900)};
        page->linesChanged();
        QTest::mouseClick(page->chargeAction(), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Chamarra ya no está disponible"));
        // Saving comes before the till is asked, so the refusal leaves the opportunity written and
        // the page open on it.
        QCOMPARE(scene.opportunities().size(), 1u);
        QCOMPARE(scene.top(), page);
        // Both buttons must work again after the refusal, or the user could not retry from this
        // page.
        QVERIFY(page->saveAction()->isEnabled());
        QVERIFY(page->chargeAction()->isEnabled());
        // Trying again updates the opportunity already written.
        scene.app->messages().hideCurrent();
        // The first message has just been hidden, so the same text found next was raised by this
        // second click.
        QTest::mouseClick(page->chargeAction(), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Chamarra ya no está disponible"));
        QCOMPARE(scene.opportunities().size(), 1u);
    }

    void aRefusedSaveShowsTheStoreMessageAndStays() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        SalesOpportunity deal = storedDeal();
        scene.store().saveOpportunity(deal);
        deal.stageId = QStringLiteral("archivada");
        // Writes the record straight into the table, because saveOpportunity() refuses a stage
        // that is not available. The reload is then needed for the store to see what was written
        // behind its back.
        scene.fixture.put(QStringLiteral("sales_opportunities"), deal.id, deal.toMap());
        scene.store().reload();
        OpportunityEditorPage* page = scene.open(deal, std::nullopt);
        QTest::mouseClick(page->saveAction(), Qt::LeftButton);
        QCOMPARE(scene.message(), QStringLiteral("Selecciona una etapa disponible."));
        QCOMPARE(scene.top(), page);
        QVERIFY(page->saveAction()->isEnabled());
    }

    void reservarSavesAndHandsTheOpportunityOver() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        scene.store().saveOpportunity(storedDeal());
        std::vector<SalesOpportunity> booked;
        // The booking button appears only when a callback is passed. This one merely records what
        // it is given, so the test can tell whether, and with which opportunity, it was called.
        OpportunityEditorPage* page = scene.open(
            storedDeal(), std::nullopt, {.book = [&booked](QWidget&, const SalesOpportunity& opportunity) {
                booked.push_back(opportunity);
            }});
        QVERIFY(page->bookAction()->isVisible());
        objectiveOf(*page)->setText(QStringLiteral("   "));
        QTest::mouseClick(page->bookAction(), Qt::LeftButton);
        // An objective of spaces counts as empty, so nothing is handed over. Unlike saving and
        // charging, booking shows no message in this case.
        QVERIFY(booked.empty());
        QCOMPARE(scene.message(), QString());

        objectiveOf(*page)->setText(QStringLiteral("Uniformes con cita"));
        QTest::mouseClick(page->bookAction(), Qt::LeftButton);
        QCOMPARE(booked.size(), 1u);
        QCOMPARE(booked.front().id, QStringLiteral("op-1"));
        // The new title is in the store too, so booking saves the form and does not just pass on
        // the opportunity the page was opened with.
        QCOMPARE(scene.opportunities().front().title, QStringLiteral("Uniformes con cita"));
        QCOMPARE(scene.top(), page);

        OpportunityEditorPage* withoutBooking = scene.open(storedDeal(), std::nullopt);
        QVERIFY(!withoutBooking->bookAction()->isVisible());
    }

    void aPastNextContactOpensThePickerOnToday() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega"));
        SalesOpportunity deal = storedDeal();
        // A date before editorNow, which the calendar cannot select because its minimum is today.
        deal.nextActionAt = DateTime::local(2026, 1, 5);
        scene.store().saveOpportunity(deal);
        OpportunityEditorPage* page = scene.open(deal, std::nullopt);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("opportunityNextContact")),
                          Qt::LeftButton);
        // The cast gives null both when no dialog is open and when it is of another class, so the
        // next check covers both.
        auto* picker = qobject_cast<DatePickerDialog*>(scene.dialog(QStringLiteral("datePickerDialog")));
        QVERIFY(picker != nullptr);
        QCOMPARE(picker->calendar()->selectedDate(), editorNow.date());
        QCOMPARE(picker->calendar()->minimumDate(), editorNow.date());
        // The range ends 1095 days ahead, that is 3 x 365.
        QCOMPARE(picker->calendar()->maximumDate(), editorNow.date().addDays(1095));
        QVERIFY(test::clickCalendarDay(*picker->calendar(), QDate(2026, 3, 20)));
        QTest::mouseClick(picker->acceptButton(), Qt::LeftButton);
        QTRY_COMPARE(page->nextContact(), std::optional(DateTime::local(2026, 3, 20)));
    }

    void wideAndNarrowEditor() {
        OpportunityScene scene;
        scene.addCustomer(opportunityCustomer("c-1", "Lucía Ortega", QStringLiteral("3312345678")));
        SalesOpportunity deal = storedDeal();
        // A quantity of 1.5 beside one of 2 puts a fractional and a whole quantity into the
        // screenshots.
        deal.lines = {quoteLine("i-1", "Camisa escolar", 2, 150), quoteLine("i-2", "Corbata", 1.5, 30)};
        deal.nextActionAt = DateTime::local(2026, 3, 9, 11, 30);
        scene.store().saveOpportunity(deal);
        // The callback does nothing; passing one is enough to have the booking button in the
        // screenshots.
        OpportunityEditorPage* page =
            scene.open(deal, std::nullopt, {.book = [](QWidget&, const SalesOpportunity&) {}});
        auto* details = page->findChild<QWidget*>(QStringLiteral("opportunityDetails"));
        auto* products = page->findChild<QWidget*>(QStringLiteral("opportunityProducts"));
        // Equal tops mean the two panels stand side by side, and the next check puts the details
        // on the left. The first check polls because the layout is applied after the page opens.
        QTRY_VERIFY(details->geometry().top() == products->geometry().top());
        QVERIFY(details->geometry().right() < products->geometry().left());
        saveShots(*scene.app, QStringLiteral("opportunity-editor-wide"));
        scene.resize(800, 600);
        // At 800 pixels wide the panels must be stacked, with the details ending above the point
        // where the products begin.
        QTRY_VERIFY(details->geometry().bottom() < products->geometry().top());
        saveShots(*scene.app, QStringLiteral("opportunity-editor-narrow"));
    }
};

VELTO_TEST(OpportunityEditorTest)
#include "tst_opportunity_editor.moc"
