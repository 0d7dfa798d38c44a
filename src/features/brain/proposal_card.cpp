/*
 * Shows one assistant proposal and lets an administrator move it on. The constructor picks the
 * buttons from the proposal's status, and their clicks start coroutines that call the store by the
 * proposal's id. The card keeps its own constant copy of the proposal, so a new status shows only
 * on a newly made card. The card may be destroyed while a store call is pending, so each coroutine
 * copies what it needs into locals first and checks a weak pointer before touching the card again.
 */
#include "features/brain/proposal_card.h"

#include "data/users/signed_in_admin.h"
#include "features/brain/assistant_access.h"
#include "features/brain/brain_labels.h"
#include "features/brain/card_anchor.h"
#include "features/brain/proposal_result.h"
#include "features/brain/tonal_button.h"
#include "widgets/failure_text.h"
#include "widgets/flow_layout.h"
#include "widgets/message_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

QPushButton* roleButton(const QString& text, const QString& role, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("veltoRole", role);
    button->setAutoDefault(false);
    return button;
}

} // namespace

ProposalCard::ProposalCard(VeltoStore& store, AiProposal proposal, AssistantOpeners openers, QWidget* parent)
    : QFrame(parent)
    , store(store)
    , proposal(std::move(proposal))
    , openers(std::move(openers))
    , admin(isSignedInAdmin(store)) {
    // In this body `proposal` names the parameter, which has already been moved from; the member
    // is read through `this`.
    const AiProposal& shown = this->proposal;
    setObjectName(QStringLiteral("proposalCard"));
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto* summary = new QLabel(shown.summary, this);
    summary->setObjectName(QStringLiteral("proposalSummary"));
    summary->setStyleSheet(QStringLiteral("font-weight: 700;"));
    summary->setWordWrap(true);
    column->addWidget(summary);
    if (shown.error && !shown.error->isEmpty()) {
        auto* error = new QLabel(*shown.error, this);
        error->setObjectName(QStringLiteral("proposalError"));
        error->setProperty("veltoRole", QStringLiteral("error"));
        error->setWordWrap(true);
        column->addWidget(error);
    }

    actions = new QWidget(this);
    auto* flow = new FlowLayout(8, Qt::AlignLeft, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    // A purchase order has its own wording on the approve and execute buttons; what the buttons do
    // is the same for each action.
    const bool purchaseOrder = shown.action == AiProposalAction::purchaseOrderCreate;
    switch (shown.status) {
    case AiProposalStatus::proposed: {
        QPushButton* approve = addAction(
            roleButton(purchaseOrder ? QStringLiteral("Confirmar borrador") : QStringLiteral("Aprobar"),
                       QStringLiteral("filled"), actions),
            QStringLiteral("proposalApprove"), admin);
        QPushButton* reject =
            addAction(roleButton(QStringLiteral("Rechazar"), QStringLiteral("text"), actions),
                      QStringLiteral("proposalReject"), admin);
        // The card's buttons keep one height under a reply.
        approve->setStyleSheet(QStringLiteral("QPushButton { min-height: 38px; font-size: 14px; }"));
        // Outlined: a text button framed in the theme's line colour.
        reject->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); }"));
        connect(approve, &QPushButton::clicked, this, [this] { decide(true); });
        connect(reject, &QPushButton::clicked, this, [this] { decide(false); });
        break;
    }
    // A failed proposal gets the same button as an approved one, so it can be run again from the
    // card, with its last error shown above.
    case AiProposalStatus::approved:
    case AiProposalStatus::failed: {
        QPushButton* run = addAction(
            new TonalButton(purchaseOrder ? QStringLiteral("Crear orden") : QStringLiteral("Ejecutar"),
                            actions),
            QStringLiteral("proposalExecute"), admin);
        connect(run, &QPushButton::clicked, this, [this] { execute(); });
        break;
    }
    // Without a result id there is nothing to open and no button is made. The button is not
    // registered through addAction(), as opening depends on access to the destination and not on
    // being an administrator, and setBusy() must leave it alone.
    case AiProposalStatus::executed:
        if (shown.resultId) {
            QPushButton* open = roleButton(QStringLiteral("Ver creado"), QStringLiteral("text"), actions);
            open->setObjectName(QStringLiteral("proposalOpenResult"));
            flow->addWidget(open);
            open->setEnabled(proposalResultOffered(store, shown.action));
            if (!open->isEnabled())
                flow->addWidget(notOfferedNote(actions));
            connect(open, &QPushButton::clicked, this, &ProposalCard::openResult);
        }
        break;
    case AiProposalStatus::rejected:
    case AiProposalStatus::executing:
    case AiProposalStatus::cancelled:
        break;
    }
    // The note does not depend on the status, so for other users the row holds at least this text
    // even where no button applies.
    if (!admin) {
        auto* note = new QLabel(QStringLiteral("Solo el administrador aprueba o ejecuta."), actions);
        note->setObjectName(QStringLiteral("proposalAdminOnly"));
        note->setProperty("veltoRole", QStringLiteral("muted"));
        note->setStyleSheet(QStringLiteral("font-size: 12px;"));
        flow->addWidget(note);
    }
    // The row joins the column only when it has content. Otherwise it is still a child of the
    // card, and without hide() it would show at the card's corner outside the layout.
    if (flow->count() > 0)
        column->addWidget(actions);
    else
        actions->hide();
}

// Registers the button in adminButtons as well as placing it, which is what lets setBusy() reach
// it. The row's layout must exist before the first call.
QPushButton* ProposalCard::addAction(QPushButton* button, const QString& name, bool enabled) {
    button->setObjectName(name);
    button->setEnabled(enabled);
    actions->layout()->addWidget(button);
    adminButtons.push_back(button);
    return button;
}

// Leaving the busy state does not simply enable the buttons: for a user who is not an
// administrator they stay disabled.
void ProposalCard::setBusy(bool busy) {
    for (QPushButton* button : adminButtons)
        button->setEnabled(admin && !busy);
}

// Buttons are disabled before the store is asked, so a second click cannot send another decision
// while the first is pending.
QCoro::Task<> ProposalCard::decide(bool approve) {
    // The store reference and the id are taken before the first co_await, since the members are
    // gone if the card is destroyed during it.
    const QPointer<ProposalCard> self(this);
    VeltoStore& deciding = store;
    const QString id = proposal.id;
    setBusy(true);
    try {
        if (approve)
            co_await deciding.approveBrainProposal(id);
        else
            co_await deciding.rejectBrainProposal(id);
    } catch (const std::exception&) {
        // The store refuses with its own texts; the card's buttons already keep others out.
    }
    if (self)
        self->setBusy(false);
}

// Runs the proposal, then reports the outcome and opens what it created, even when the card itself
// is gone by then.
QCoro::Task<> ProposalCard::execute() {
    const QPointer<ProposalCard> self(this);
    // The parent is remembered too, as a second place to show the message from if the card does
    // not survive the call.
    const QPointer<QWidget> holder(parentWidget());
    VeltoStore& running = store;
    const AssistantOpeners opening = openers;
    const QString id = proposal.id;
    setBusy(true);
    // Stays empty exactly when the store call throws a std::exception, in which case `failure`
    // holds the text to show.
    std::optional<AiProposal> done;
    QString failure;
    try {
        done = co_await running.executeBrainProposal(id);
    } catch (const std::exception& thrown) {
        failure = failureText(thrown);
    }
    if (self)
        self->setBusy(false);
    // With neither the card nor its former parent to anchor to, the outcome is dropped without a
    // message.
    QWidget* from = cardAnchor(self.data(), holder);
    if (from == nullptr)
        co_return;
    if (!done) {
        showMessage(from, failure);
        co_return;
    }
    showMessage(from, QStringLiteral("Ejecutado. ") + proposalStatusLabel(done->status) + QLatin1Char('.'));
    // Opens from the proposal the store returned, because the card's own copy dates from before
    // the run.
    openProposalResult(*from, running, *done, opening);
}

void ProposalCard::openResult() {
    openProposalResult(*this, store, proposal, openers);
}

} // namespace velto
