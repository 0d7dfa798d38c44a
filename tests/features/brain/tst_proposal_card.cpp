/*
 * Checks the card on which a proposal of the assistant is approved, rejected, run or opened. A
 * test usually stores a proposal, shows a card for it in a scene, clicks a button found by its
 * object name, and then compares the stored status, the message shown and the depth of the
 * navigator. Deciding and running finish asynchronously, so their results are awaited with the
 * QTRY macros before anything else is read. The card works on a copy of the proposal, while the
 * store holds the one that counts; one test makes the two differ on purpose.
 */
#include "cards_scene.h"
#include "core/clock.h"
#include "features/brain/local_orders_page.h"
#include "features/brain/proposal_card.h"
#include "features/brain/tinted_box.h"
#include "support/domain_metatypes.h"
#include "support/value_metatypes.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace velto;
using quarnel::Map;
using test::CardsScene;

namespace {

const DateTime cardsNow = DateTime::local(2026, 3, 5, 14, 30);

// Complete enough for the order to be executed. A payload with nothing but a name is refused as
// incomplete in one of the tests below.
Map cardOrderPayload() {
    return Map{{"itemId", "i-1"}, {"name", "Café"}, {"quantity", 2}, {"unitPrice", 15}};
}

Map cardQuotePayload() {
    return Map{{"itemId", "i-1"}, {"name", "Café"}, {"quantity", 3}, {"unitPrice", 10}};
}

// The idempotency key follows from the id, "p-card" giving "key-p-card", so two proposals need
// different ids to have different keys. The creation time is read from now(), so a test that fixes
// the clock has to do it before calling this.
AiProposal cardProposal(AiProposalAction action, AiProposalStatus status, Map payload = cardOrderPayload(),
                        const QString& id = QStringLiteral("p-card")) {
    return AiProposal{.id = id,
                      .action = action,
                      .payload = std::move(payload),
                      .summary = QStringLiteral("Pedido de 2 Café"),
                      .idempotencyKey = QStringLiteral("key-") + id,
                      .status = status,
                      .createdAt = now(),
                      .syncStatus = ProposalSyncStatus::localOnly};
}

// The proposal stored by an administrator, then `role` signed in.
void storeProposal(CardsScene& scene, const AiProposal& proposal, UserRole role) {
    // Whoever the scene was opened with is replaced: after the call `role` is the one signed in,
    // even if it is the same as before.
    scene.store().signIn(UserRole::admin);
    scene.store().persistBrainProposal(proposal);
    scene.store().signIn(role);
}

// Gives null when the card has no such button, so callers that click the result rely on the status
// offering it.
QPushButton* cardButton(const ProposalCard& card, const char* name) {
    return card.findChild<QPushButton*>(QLatin1String(name));
}

// Includes hidden buttons, so an empty list means that none was made. The texts follow the order
// of the card's children, which the expected lists depend on.
QStringList buttonTexts(const ProposalCard& card) {
    QStringList texts;
    for (const QPushButton* button : card.findChildren<QPushButton*>())
        texts.append(button->text());
    return texts;
}

// Null when the card has no such note; the tests use that to tell an administrator's card from a
// cashier's.
const QLabel* adminOnlyNote(const ProposalCard& card) {
    return card.findChild<QLabel*>(QStringLiteral("proposalAdminOnly"));
}

} // namespace

class ProposalCardTest : public QObject {
    Q_OBJECT

private slots:
    // The status decides which buttons there are, the action how they are worded, and the role
    // whether they can be pressed. A proposed one can be approved or rejected, an approved or
    // failed one run, an executed one opened.
    void theButtonsFollowTheStatusAndTheRole_data() {
        QTest::addColumn<UserRole>("role");
        QTest::addColumn<QString>("statusName");
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("enabled");

        const QStringList decide{QStringLiteral("Aprobar"), QStringLiteral("Rechazar")};
        QTest::newRow("admin, proposed") << UserRole::admin << "proposed"
                                         << "orderCreate" << decide << true;
        QTest::newRow("cashier, proposed") << UserRole::cashier << "proposed"
                                           << "orderCreate" << decide << false;
        QTest::newRow("admin, purchase order proposed")
            << UserRole::admin << "proposed"
            << "purchaseOrderCreate"
            << QStringList{QStringLiteral("Confirmar borrador"), QStringLiteral("Rechazar")} << true;
        QTest::newRow("admin, approved") << UserRole::admin << "approved"
                                         << "quoteCreate" << QStringList{QStringLiteral("Ejecutar")} << true;
        QTest::newRow("cashier, failed") << UserRole::cashier << "failed"
                                         << "quoteCreate" << QStringList{QStringLiteral("Ejecutar")} << false;
        QTest::newRow("admin, purchase order approved")
            << UserRole::admin << "approved"
            << "purchaseOrderCreate" << QStringList{QStringLiteral("Crear orden")} << true;
        // Opening what was created is not reserved to the administrator, so this is the one
        // cashier row with a usable button.
        QTest::newRow("cashier, executed")
            << UserRole::cashier << "executed"
            << "orderCreate" << QStringList{QStringLiteral("Ver creado")} << true;
        // With no buttons expected, the loop that checks the enabled state has nothing to visit
        // and the last column has no effect. The same goes for the two rows that follow.
        QTest::newRow("admin, rejected") << UserRole::admin << "rejected"
                                         << "orderCreate" << QStringList{} << true;
        QTest::newRow("cashier, executing") << UserRole::cashier << "executing"
                                            << "orderCreate" << QStringList{} << false;
        QTest::newRow("admin, cancelled") << UserRole::admin << "cancelled"
                                          << "orderCreate" << QStringList{} << true;
    }

    void theButtonsFollowTheStatusAndTheRole() {
        QFETCH(UserRole, role);
        QFETCH(QString, statusName);
        QFETCH(QString, actionName);
        QFETCH(QStringList, buttons);
        // The names in the table have to be known ones, as the result of the search is
        // dereferenced at once.
        const AiProposalStatus status = *aiProposalStatusNames.find(statusName);
        const AiProposalAction action = *aiProposalActionNames.find(actionName);
        QFETCH(bool, enabled);

        CardsScene scene(role);
        AiProposal proposal = cardProposal(action, status);
        // An executed proposal offers its button only if it knows the record it made; the next
        // test shows the card without one.
        if (status == AiProposalStatus::executed)
            proposal.resultId = QStringLiteral("lso_1");
        ProposalCard& card = scene.show(new ProposalCard(scene.store(), proposal, scene.openers()));

        QCOMPARE(buttonTexts(card), buttons);
        for (const QPushButton* button : card.findChildren<QPushButton*>())
            QCOMPARE(button->isEnabled(), enabled || button->objectName() == u"proposalOpenResult");
        const bool admin = role == UserRole::admin;
        // The note depends on the role alone. A cashier sees it even where the card has no
        // buttons, or only the one that is allowed.
        QCOMPARE(adminOnlyNote(card) != nullptr, !admin);
        if (!admin) {
            QCOMPARE(adminOnlyNote(card)->text(), QStringLiteral("Solo el administrador aprueba o ejecuta."));
            QVERIFY(adminOnlyNote(card)->isVisible());
        }
        // Turns the row's name into a file name: "cashier, failed" becomes
        // "proposal-card-cashier-failed". The comma with its blank goes first; if blanks were
        // replaced before it, ", " would no longer match and the comma would stay.
        const QString shot =
            QStringLiteral("proposal-card-") + QString::fromLatin1(QTest::currentDataTag())
                                                   .replace(QStringLiteral(", "), QStringLiteral("-"))
                                                   .replace(QLatin1Char(' '), QLatin1Char('-'));
        test::saveShots(*scene.app, shot);
        scene.resize(420);
        test::saveShots(*scene.app, shot + QStringLiteral("-narrow"));
    }

    void anExecutedProposalWithoutRecordOffersNothingToOpen() {
        CardsScene scene(UserRole::admin);
        ProposalCard& card = scene.show(new ProposalCard(
            scene.store(), cardProposal(AiProposalAction::orderCreate, AiProposalStatus::executed),
            scene.openers()));
        QVERIFY(buttonTexts(card).isEmpty());
    }

    // The last column tells the two ways to the result apart: a quote is reached through the
    // openers given to the card, while for a local order the card shows its own page.
    void aFailedProposalRunAgainSaysSoAndOpensItsPage_data() {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<Map>("payload");
        QTest::addColumn<bool>("throughOpeners");

        QTest::newRow("quote") << QStringLiteral("quoteCreate") << cardQuotePayload() << true;
        QTest::newRow("local order") << QStringLiteral("orderCreate") << cardOrderPayload() << false;
    }

    void aFailedProposalRunAgainSaysSoAndOpensItsPage() {
        QFETCH(QString, actionName);
        QFETCH(Map, payload);
        QFETCH(bool, throughOpeners);
        const AiProposalAction action = *aiProposalActionNames.find(actionName);

        // Comes before the proposal is built, because cardProposal reads the clock.
        const ScopedNow clock(cardsNow);
        CardsScene scene(UserRole::admin);
        AiProposal proposal = cardProposal(action, AiProposalStatus::failed, payload);
        proposal.error = QStringLiteral("No se pudo guardar");
        storeProposal(scene, proposal, UserRole::admin);
        ProposalCard& card = scene.show(new ProposalCard(scene.store(), proposal, scene.openers()));
        const auto* error = card.findChild<QLabel*>(QStringLiteral("proposalError"));
        QVERIFY(error != nullptr);
        QCOMPARE(error->text(), QStringLiteral("No se pudo guardar"));
        QCOMPARE(error->property("veltoRole").toString(), QStringLiteral("error"));
        test::saveShots(
            *scene.app,
            QStringLiteral("proposal-card-failed-") +
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));

        // A failed proposal is not final: the administrator can run the same one again, and the
        // button must be usable although an error is shown.
        QPushButton* run = cardButton(card, "proposalExecute");
        QVERIFY(run->isEnabled());
        QTest::mouseClick(run, Qt::LeftButton);

        // Keeps the event loop running until the message appears or the time is up. The plain
        // comparisons after it rely on the execution having finished.
        QTRY_COMPARE(scene.message(), QStringLiteral("Ejecutado. Ejecutada."));
        // Read again from the store, since the local `proposal` is a copy and still says failed.
        const AiProposal stored = scene.store().brainProposalById(proposal.id);
        QCOMPARE(stored.status, AiProposalStatus::executed);
        QVERIFY(stored.resultId.has_value());
        // The page with the card counts as one and the page opened on top of it as the second.
        QCOMPARE(scene.depth(), 2);
        if (throughOpeners) {
            QCOMPARE(*scene.opened, std::vector{AssistantDestination::cotizaciones});
            QCOMPARE(scene.top()->objectName(), QStringLiteral("destinationStandIn"));
        } else {
            QVERIFY(scene.opened->empty());
            const auto* page = qobject_cast<LocalOrdersPage*>(scene.top());
            QVERIFY(page != nullptr);
            // The new page must point at the very record the execution stored, not merely list
            // orders.
            QCOMPARE(page->highlightedOrder(), stored.resultId);
        }
    }

    void aFailedExecutionShowsItsTextAndOpensNothing() {
        CardsScene scene(UserRole::admin);
        // The payload lacks the item, the quantity and the price, so the execution is bound to
        // fail after the click although the proposal itself is approved.
        const AiProposal proposal =
            cardProposal(AiProposalAction::orderCreate, AiProposalStatus::approved, Map{{"name", "Café"}});
        storeProposal(scene, proposal, UserRole::admin);
        ProposalCard& card = scene.show(new ProposalCard(scene.store(), proposal, scene.openers()));

        QTest::mouseClick(cardButton(card, "proposalExecute"), Qt::LeftButton);

        QTRY_COMPARE(scene.message(), QStringLiteral("Propuesta de pedido incompleta"));
        // The failure is recorded in the store and not just shown. The depth of 1 and the empty
        // list of opened destinations prove that no page was opened for it.
        QCOMPARE(scene.store().brainProposalById(proposal.id).status, AiProposalStatus::failed);
        QCOMPARE(scene.depth(), 1);
        QVERIFY(scene.opened->empty());
        // The button must come back after a failure, or the proposal could not be tried again from
        // this card.
        QVERIFY(cardButton(card, "proposalExecute")->isEnabled());
    }

    void anExecutionOutlivesTheCardTheAssistantMadeAgain() {
        CardsScene scene(UserRole::admin);
        const AiProposal proposal =
            cardProposal(AiProposalAction::quoteCreate, AiProposalStatus::approved, cardQuotePayload());
        storeProposal(scene, proposal, UserRole::admin);
        // A QPointer turns null when its object is deleted, which lets the test see that the card
        // is really gone. The card is also the context of the connection made next, so that
        // connection ends with it and the deletion happens once.
        QPointer<ProposalCard> card = &scene.show(new ProposalCard(scene.store(), proposal, scene.openers()));
        // As the assistant does on every notification: its cards are made again.
        QObject::connect(&scene.store(), &VeltoStore::changed, card, [card] { delete card.data(); });

        // The store's notification deletes the card while its execution is under way. The message
        // and the opening of the page must therefore not depend on the card or its members still
        // existing.
        QTest::mouseClick(cardButton(*card, "proposalExecute"), Qt::LeftButton);

        QTRY_COMPARE(scene.message(), QStringLiteral("Ejecutado. Ejecutada."));
        // Without this check the test could pass with a card that was never deleted, and would
        // then prove nothing.
        QVERIFY(card.isNull());
        QCOMPARE(*scene.opened, std::vector{AssistantDestination::cotizaciones});
        QCOMPARE(scene.depth(), 2);
    }

    void approvingAndRejectingChangeTheStoredStatus_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");

        QTest::newRow("approve") << QStringLiteral("proposalApprove") << QStringLiteral("approved");
        QTest::newRow("reject") << QStringLiteral("proposalReject") << QStringLiteral("rejected");
    }

    void approvingAndRejectingChangeTheStoredStatus() {
        QFETCH(QString, button);
        QFETCH(QString, after);

        CardsScene scene(UserRole::admin);
        const AiProposal proposal = cardProposal(AiProposalAction::orderCreate, AiProposalStatus::proposed);
        storeProposal(scene, proposal, UserRole::admin);
        ProposalCard& card = scene.show(new ProposalCard(scene.store(), proposal, scene.openers()));

        QTest::mouseClick(card.findChild<QPushButton*>(button), Qt::LeftButton);

        // The status is compared by its name because the table holds names. It is polled, as the
        // decision may reach the store after the click has returned.
        QTRY_COMPARE(aiProposalStatusNames.name(scene.store().brainProposalById(proposal.id).status), after);
        // A decision that succeeds shows no message; the changed status is the only result.
        QCOMPARE(scene.message(), QString());
    }

    void aRefusedDecisionIsSilentAndLeavesNoException_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("approve") << QStringLiteral("proposalApprove");
        QTest::newRow("reject") << QStringLiteral("proposalReject");
    }

    void aRefusedDecisionIsSilentAndLeavesNoException() {
        QFETCH(QString, button);

        CardsScene scene(UserRole::admin);
        // The card still shows the proposal pending, but it was rejected meanwhile.
        const AiProposal shown = cardProposal(AiProposalAction::orderCreate, AiProposalStatus::proposed);
        // Only the stored copy becomes rejected. The card is built from the other one, so it still
        // offers both buttons and the refusal comes from the store.
        AiProposal stored = shown;
        stored.status = AiProposalStatus::rejected;
        storeProposal(scene, stored, UserRole::admin);
        ProposalCard& card = scene.show(new ProposalCard(scene.store(), shown, scene.openers()));
        QPushButton* pressed = card.findChild<QPushButton*>(button);

        QTest::mouseClick(pressed, Qt::LeftButton);

        // The button must be usable once the refusal has been dealt with; one left disabled would
        // block the card for good.
        QTRY_VERIFY(pressed->isEnabled());
        // Neither button may alter the earlier decision. In the approve row this is what shows
        // that a rejected proposal cannot be approved from an outdated card.
        QCOMPARE(scene.store().brainProposalById(shown.id).status, AiProposalStatus::rejected);
        QCOMPARE(scene.message(), QString());
    }

    // The widths choose how the assistant is presented: 1200 as a dialog and 600 as a sheet. What
    // was created must come up above it in both forms.
    void whatWasCreatedShowsAboveTheAssistantsSheet_data() {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("local order, dialog") << QStringLiteral("orderCreate") << 1200;
        QTest::newRow("local order, sheet") << QStringLiteral("orderCreate") << 600;
        QTest::newRow("quote, sheet") << QStringLiteral("quoteCreate") << 600;
    }

    void whatWasCreatedShowsAboveTheAssistantsSheet() {
        QFETCH(QString, actionName);
        QFETCH(int, windowWidth);

        CardsScene scene(UserRole::admin, QSize(windowWidth, 800));
        // The quote payload serves for both actions, since the proposal is already executed and
        // nothing is run here.
        AiProposal executed = cardProposal(*aiProposalActionNames.find(actionName),
                                           AiProposalStatus::executed, cardQuotePayload());
        // No record with this id is stored in the test. The id alone makes the card offer the
        // button, and opening works without the record being found.
        executed.resultId = QStringLiteral("made-1");
        ProposalCard& card = scene.showInSheet(new ProposalCard(scene.store(), executed, scene.openers()));
        QVERIFY(scene.sheet->isVisible());
        // The expectation is computed from the limit itself, so moving it keeps this line right as
        // long as the two widths stay on either side of it.
        QCOMPARE(scene.sheet->isSheet(), windowWidth < AdaptiveSheet::dialogFrom);

        QTest::mouseClick(cardButton(card, "proposalOpenResult"), Qt::LeftButton);

        // The assistant's sheet is not counted as a page: the depth goes from 0 to 1 on opening
        // and back to 0 at the end.
        QCOMPARE(scene.depth(), 1);
        QVERIFY(!scene.sheet->isVisible());
        QCOMPARE(scene.opened->size(), size_t(actionName == u"quoteCreate" ? 1 : 0));
        // Leaving the opened page must bring the assistant back. It was hidden and not closed, and
        // its return is awaited because it may take some turns of the event loop.
        scene.app->navigator().top()->dismiss();
        QTRY_VERIFY(scene.sheet->isVisible());
        QCOMPARE(scene.depth(), 0);
    }

    void aCashierOpensWhatWasCreatedHighlighted() {
        const ScopedNow clock(cardsNow);
        CardsScene scene(UserRole::admin);
        const AiProposal proposal = cardProposal(AiProposalAction::orderCreate, AiProposalStatus::approved);
        storeProposal(scene, proposal, UserRole::admin);
        // Runs as the administrator, who alone may execute, and blocks until the execution has
        // ended. The returned proposal carries the id of the order, which the card and the search
        // for its tile need.
        const AiProposal executed = QCoro::waitFor(scene.store().executeBrainProposal(proposal.id));
        QVERIFY(executed.resultId.has_value());
        // From here on the cashier is signed in, so the card is built and its button pressed under
        // the restricted role.
        scene.store().signIn(UserRole::cashier);
        ProposalCard& card = scene.show(new ProposalCard(scene.store(), executed, scene.openers()));

        QPushButton* open = cardButton(card, "proposalOpenResult");
        QCOMPARE(open->text(), QStringLiteral("Ver creado"));
        QTest::mouseClick(open, Qt::LeftButton);

        QCOMPARE(scene.depth(), 2);
        QCOMPARE(scene.app->navigator().top()->content()->windowTitle(), QStringLiteral("Pedidos locales"));
        // The tile's name is made from the result's id, so finding it proves that the page lists
        // the order this proposal created.
        const auto* tile =
            scene.top()->findChild<TintedBox*>(QStringLiteral("localOrder-") + *executed.resultId);
        QVERIFY(tile != nullptr);
        // Highlighting is checked twice, as a property of the tile and as its tint, because one
        // could be set without the other.
        QVERIFY(tile->property("highlighted").toBool());
        QCOMPARE(tile->tint(), TintedBox::Tint::primaryContainer);
        QVERIFY(scene.opened->empty());
        test::saveShots(*scene.app, QStringLiteral("local-orders-highlighted"));
    }
};

VELTO_TEST(ProposalCardTest)
#include "tst_proposal_card.moc"
