/*
 * Lists the open customer conflicts for an administrator and carries out the decision taken on
 * each. Reloading fetches conflicts and decisions from the store into the page's members, and
 * render shows one of four areas from them: the administrator notice, the progress bar, the error
 * or the list. A card's signal leads through a confirmation or the edit dialog to resolve, which
 * calls the store and then reloads. The set of ids being resolved outlives the cards, so a rebuilt
 * card is still busy. These steps are coroutines, so after a wait they check that the page still
 * exists before touching it.
 */
#include "features/sync/sync_conflicts_page.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/sync/sync_conflict_card.h"
#include "features/sync/sync_conflict_edit_dialog.h"
#include "widgets/failure_text.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/shown_refresh.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int conflictsPageMargin = 16;

// Shared by the notice label and the error that reload sets, so both say the same.
QString adminOnlyText() {
    return QStringLiteral("Solo el administrador revisa conflictos de sincronización");
}

QLabel* centred(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// One decision of the log: its choice and customer over its time and who took it.
QWidget* auditRow(const QString& title, const QString& subtitle, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("auditEntry"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(16);
    line->addWidget(new IconGlyph(QStringLiteral("history"), 22, mutedTone, row));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setObjectName(QStringLiteral("auditTitle"));
    auto* subtitleLabel = new QLabel(subtitle, row);
    subtitleLabel->setObjectName(QStringLiteral("auditSubtitle"));
    subtitleLabel->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    line->addLayout(texts, 1);
    return row;
}

} // namespace

SyncConflictsPage::SyncConflictsPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , refreshButton(new IconButton(QStringLiteral("refresh"), QStringLiteral("Actualizar"), this))
    , adminOnly(centred(adminOnlyText(), QStringLiteral("conflictsAdminOnly"), this))
    , progress(new QProgressBar(this))
    , errorLabel(centred({}, QStringLiteral("conflictsError"), this))
    , listArea(new QScrollArea(this))
    , listColumn(nullptr) {
    setObjectName(QStringLiteral("syncConflictsPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(conflictsPageMargin, 4, conflictsPageMargin, 0);
    bar->addStretch(1);
    refreshButton->setObjectName(QStringLiteral("refreshConflicts"));
    bar->addWidget(refreshButton);
    outer->addLayout(bar);
    // The notice, progress bar, error and list are stacked with equal stretch; render keeps
    // exactly one visible, which then fills the page.
    outer->addWidget(adminOnly, 1);
    progress->setObjectName(QStringLiteral("conflictsLoading"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(200);
    outer->addWidget(progress, 1, Qt::AlignCenter);
    outer->addWidget(errorLabel, 1);

    auto* scroll = qobject_cast<QScrollArea*>(listArea);
    scroll->setObjectName(QStringLiteral("conflictsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    listColumn = new QVBoxLayout(content);
    listColumn->setContentsMargins(conflictsPageMargin, conflictsPageMargin, conflictsPageMargin,
                                   conflictsPageMargin);
    listColumn->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(listArea, 1);

    connect(refreshButton, &IconButton::clicked, this, [this] { reload(); });
    // A change in the store only redraws from the lists already held, which picks up new user
    // names or another signed-in user. The conflicts themselves are fetched anew by reload.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { render(); }));
    render();
}

// Only the first showing loads; coming back to the page keeps the lists it had.
void SyncConflictsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (opened)
        return;
    opened = true;
    // The first list is asked for once the page has been drawn.
    QTimer::singleShot(0, this, [this] { reload(); });
}

// `wide` is the layout the list was last built with, so a visible list is rebuilt only when the
// width crosses the limit, not at each step of a resize.
void SyncConflictsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isWide() != wide)
        render();
}

// F5 follows the refresh button: it does nothing here while the button is hidden from a
// non-administrator or disabled during a load, and the key then goes to the base class.
void SyncConflictsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && refreshButton->isVisible() && refreshButton->isEnabled()) {
        reload();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Measures the whole window, not the page, which may be narrower.
bool SyncConflictsPage::isWide() const {
    return window()->width() >= wideFrom;
}

// Ends with a render on each path, unless the page has gone. Someone who is not an administrator
// gets empty lists, so nothing from an earlier administrator stays in memory here.
QCoro::Task<> SyncConflictsPage::reload() {
    if (!isSignedInAdmin(store)) {
        error = adminOnlyText();
        conflicts.clear();
        audits.clear();
        loading = false;
        render();
        co_return;
    }
    // Set before the wait: render then disables the refresh button, which also holds back F5 until
    // the answer arrives.
    loading = true;
    error.reset();
    render();
    const QPointer<SyncConflictsPage> alive(this);
    std::optional<QString> failure;
    // Results are gathered in locals and moved into the members only when both reads have
    // succeeded, so a failure never leaves new conflicts beside an old log.
    std::vector<CustomerSyncConflict> listed;
    std::vector<ConflictResolutionAudit> decided;
    try {
        listed = co_await store.listOpenCustomerConflicts();
        // The page may have gone while the list was on its way; then nothing of it may be touched.
        if (alive.isNull())
            co_return;
        decided = store.listCustomerConflictAudit();
    } catch (const std::exception& thrown) {
        failure = failureText(thrown);
    }
    // Needed again because an exception from the awaited call jumps over the check inside the try
    // block.
    if (alive.isNull())
        co_return;
    if (failure) {
        error = failure;
    } else {
        conflicts = std::move(listed);
        audits = std::move(decided);
    }
    loading = false;
    render();
}

// Derives all visibility from the sign-in, `loading` and `error`, so it can be called at any time.
// The sign-in comes first: without an administrator, neither an error nor the list is shown.
void SyncConflictsPage::render() {
    const bool admin = isSignedInAdmin(store);
    refreshButton->setVisible(admin);
    refreshButton->setEnabled(!loading);
    adminOnly->setVisible(!admin);
    progress->setVisible(admin && loading);
    errorLabel->setVisible(admin && !loading && error.has_value());
    errorLabel->setText(error.value_or(QString()));
    const bool listed = admin && !loading && !error;
    listArea->setVisible(listed);
    if (listed)
        renderList();
}

// Rebuilds the list from scratch out of `conflicts` and `audits`, in the order they hold.
void SyncConflictsPage::renderList() {
    wide = isWide();
    // Emptied before the old widgets are scheduled for deletion, so that showBusyCards cannot
    // reach a card that is already gone.
    cards.clear();
    while (QLayoutItem* item = listColumn->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater waits for the event loop; without hiding, the old widgets would stay
            // visible among the new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller, so it is deleted here, including the closing
        // stretch, which has no widget.
        delete item;
    }
    QWidget* content = listColumn->parentWidget();
    auto* intro = new QLabel(
        QStringLiteral("El cambio local se conserva hasta que resuelvas. Nada se aplica en silencio."),
        content);
    intro->setObjectName(QStringLiteral("conflictsIntro"));
    intro->setProperty("veltoRole", QStringLiteral("muted"));
    intro->setWordWrap(true);
    listColumn->addWidget(intro);
    if (conflicts.empty())
        listColumn->addWidget(
            centred(QStringLiteral("No hay conflictos abiertos"), QStringLiteral("noConflicts"), content));
    for (const CustomerSyncConflict& conflict : conflicts) {
        auto* card = new SyncConflictCard(conflict, wide, personOf(conflict.actorUserId), content);
        card->setObjectName(QStringLiteral("conflict-%1").arg(conflict.id));
        // The handlers keep their own copy of the conflict, because a reload replaces the vector
        // this loop runs over.
        connect(card, &SyncConflictCard::keepLocal, this,
                [this, conflict] { confirm(ConflictResolutionChoice::keepLocal, conflict); });
        connect(card, &SyncConflictCard::acceptRemote, this,
                [this, conflict] { confirm(ConflictResolutionChoice::acceptRemote, conflict); });
        connect(card, &SyncConflictCard::edit, this, [this, conflict] { edit(conflict); });
        cards.emplace_back(conflict.id, card);
        listColumn->addWidget(card);
    }
    // New cards start enabled, so those whose decision is still under way must be made busy again.
    showBusyCards();
    if (!audits.empty()) {
        auto* heading = new QLabel(QStringLiteral("Bitácora de resoluciones"), content);
        heading->setObjectName(QStringLiteral("auditHeading"));
        heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
        listColumn->addWidget(heading);
    }
    // Caps the log at its first `shownAuditEntries` entries; a shorter log is shown whole.
    const auto shown = std::min<std::size_t>(audits.size(), shownAuditEntries);
    for (std::size_t index = 0; index < shown; ++index) {
        const ConflictResolutionAudit& audit = audits[index];
        listColumn->addWidget(auditRow(
            QStringLiteral("%1 · %2").arg(conflictResolutionSummary(audit.choice), audit.customerId),
            QStringLiteral("%1 · %2").arg(formatDateTime(audit.decidedAt), personOf(audit.actorUserId)),
            content));
    }
    // Takes up spare height, so that a short list stays at the top instead of spreading out.
    listColumn->addStretch(1);
}

void SyncConflictsPage::showBusyCards() {
    for (const auto& [id, card] : cards)
        card->setBusy(resolving.contains(id));
}

// No id, or an empty one, gives "Sin usuario". An id not found among the store's users is shown as
// it is, so the entry still says who acted.
QString SyncConflictsPage::personOf(const std::optional<QString>& userId) const {
    if (!userId || userId->isEmpty())
        return QStringLiteral("Sin usuario");
    const std::vector<AppUser>& users = store.lists().users;
    const auto found = std::ranges::find(users, *userId, &AppUser::id);
    return found != users.end() ? found->name : *userId;
}

// Takes the conflict by value, because the card and handler that started it may be deleted by a
// redraw while the dialog is open.
QCoro::Task<> SyncConflictsPage::confirm(ConflictResolutionChoice choice, CustomerSyncConflict conflict) {
    const QString text =
        choice == ConflictResolutionChoice::keepLocal
            ? QStringLiteral("Se conservará la versión de este dispositivo y se enviará al servidor.")
            : QStringLiteral("Se reemplazará el valor local por la versión remota.");
    auto* body = new QLabel(text);
    body->setWordWrap(true);
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(this, conflictResolutionSummary(choice), body);
    dialog->setObjectName(QStringLiteral("confirmResolutionDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Confirmar"), dialogConfirmed, true);
    const QPointer<SyncConflictsPage> alive(this);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog != nullptr)
        dialog->deleteLater();
    // An empty answer differs from `dialogConfirmed` too, so a dialog closed without an answer
    // counts as cancelled.
    if (answer != dialogConfirmed || alive.isNull())
        co_return;
    co_await resolve(choice, std::move(conflict), std::nullopt);
}

// Needs no further confirmation, as applying the edit dialog is already the decision. The dialog
// works on a copy of the local payload, so cancelling leaves the conflict as it was.
QCoro::Task<> SyncConflictsPage::edit(CustomerSyncConflict conflict) {
    const QPointer<SyncConflictsPage> alive(this);
    std::optional<quarnel::Map> edited = co_await editConflictResolution(*this, conflict.localPayload);
    if (!edited || alive.isNull())
        co_return;
    co_await resolve(ConflictResolutionChoice::edit, std::move(conflict), std::move(edited));
}

// `edited` carries a map for the edit choice and is empty for the other two.
QCoro::Task<> SyncConflictsPage::resolve(ConflictResolutionChoice choice, CustomerSyncConflict conflict,
                                         std::optional<quarnel::Map> edited) {
    const QPointer<SyncConflictsPage> alive(this);
    // Copied first, because the conflict is moved into the store call and its id is still needed
    // afterwards.
    const QString id = conflict.id;
    resolving.insert(id);
    showBusyCards();
    std::optional<QString> failure;
    try {
        co_await store.resolveCustomerSyncConflict(choice, std::move(conflict), std::move(edited));
    } catch (const std::exception& thrown) {
        failure = failureText(thrown);
    }
    if (alive.isNull())
        co_return;
    // After a failure the lists stay as they are and the card is released below, so the user can
    // try again.
    if (failure) {
        showMessage(this, *failure);
    } else {
        showMessage(this, QStringLiteral("Resolución registrada: %1").arg(conflictResolutionSummary(choice)));
        // The id stays in `resolving` during the reload: if the list is redrawn with this conflict
        // still in it, its card comes up busy and takes no second decision.
        co_await reload();
        if (alive.isNull())
            co_return;
    }
    // Reached on success and on failure alike; without it the card of this conflict would stay
    // disabled.
    resolving.remove(id);
    showBusyCards();
}

} // namespace velto
