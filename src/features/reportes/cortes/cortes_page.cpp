/*
 * Runs the cash cut screen, which shows either a live draft made from the store and the typed
 * amounts or a past cut held in `selected`, and saves new cuts. Typed edits go through syncLeave,
 * which updates the related fields, and then to scheduleRefresh, which queues a single redraw of
 * the paper, the buttons and the list. `syncing` mutes the fields' signals while code writes to
 * them, and `seeded` keeps refresh from filling them before the first seeding. Actions that
 * continue after a dialog first check that the page is still shown.
 */
#include "features/reportes/cortes/cortes_page.h"

#include "data/store/velto_store.h"
#include "features/caja/efectivo/cash_amount_field.h"
#include "features/reportes/cortes/close_day_dialog.h"
#include "features/reportes/cortes/corte_pdf.h"
#include "features/reportes/cortes/currency_block.h"
#include "features/reportes/cortes/cut_actions.h"
#include "features/reportes/cortes/cut_button.h"
#include "features/reportes/cortes/cut_dialogs.h"
#include "features/reportes/cortes/cut_done_banner.h"
#include "features/reportes/cortes/cut_paper.h"
#include "features/reportes/cortes/cut_texts.h"
#include "features/reportes/cortes/past_cut_list.h"
#include "features/reportes/cortes/shift_status.h"
#include "widgets/failure_text.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int cortesColumnWidth = 1100;

// Notes go to the store trimmed, and none when nothing is left.
std::optional<QString> cutNotes(const QString& typed) {
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

CortesPage::CortesPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("cortesPage"));
    setWindowTitle(QStringLiteral("Corte de caja"));
    // The fields and the notes must exist before buildColumn, which hands them to CutPaper.
    mxn.fields = makeFields(MoneyCurrency::mxn);
    usd.fields = makeFields(MoneyCurrency::usd);
    notes = new QLineEdit(this);
    scrollPageOver(*this, buildColumn());
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { scheduleRefresh(); }));
    // Drawn directly, without the queue, so the page has content at once. `seeded` is still false,
    // so this pass leaves the fields alone.
    refresh();
}

// Creates the counted, withdrawal and leave fields of one currency. The starting texts are set
// before the signals are connected, so they do not count as typing.
CashFields CortesPage::makeFields(MoneyCurrency currency) {
    const auto field = [this](const QString& text) {
        auto* made = new QLineEdit(text, this);
        acceptCashAmountsOnly(*made);
        return made;
    };
    const CashFields fields{field(QString()), field(QStringLiteral("0.00")), field(QStringLiteral("0.00"))};
    const auto follow = [this, currency](QLineEdit* field, CashField which) {
        // textChanged also fires on setText, unlike textEdited. Code that fills these fields
        // therefore has to set `syncing` first, or its own values would be taken as typed by the
        // user.
        connect(field, &QLineEdit::textChanged, this,
                [this, currency, which] { syncLeave(currency, which); });
    };
    follow(fields.counted, CashField::counted);
    follow(fields.withdrawal, CashField::withdrawal);
    follow(fields.leave, CashField::leave);
    return fields;
}

QWidget* CortesPage::buildColumn() {
    auto* holder = new QWidget;
    auto* column = new QWidget(holder);
    // Once the column reaches its maximum, the layout centres it. In a holder 1600 wide the
    // margins leave 1568, so 234 stay free on each side.
    column->setMaximumWidth(cortesColumnWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 8, 16, 24);
    centred->addWidget(column);

    // Starts out in the column and is moved by placeAppBarActions when a title bar is found;
    // otherwise it stays as the first row.
    appBarActions = new QWidget(column);
    appBarActions->setObjectName(QStringLiteral("cortesAppBarActions"));
    auto* printIcon = new IconButton(QStringLiteral("print"), QStringLiteral("Imprimir"), appBarActions);
    printIcon->setObjectName(QStringLiteral("appBarPrint"));
    // The cut is fetched at the click, so what prints is the past cut or the draft with the
    // amounts typed by then.
    connect(printIcon, &QToolButton::clicked, this, [this] { print(shownCut()); });
    auto* pdfIcon = new IconButton(QStringLiteral("picture_as_pdf"), QStringLiteral("PDF"), appBarActions);
    pdfIcon->setObjectName(QStringLiteral("appBarPdf"));
    connect(pdfIcon, &QToolButton::clicked, this, [this] { share(shownCut()); });
    auto* iconRow = new QHBoxLayout(appBarActions);
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->setSpacing(4);
    iconRow->addWidget(printIcon);
    iconRow->addWidget(pdfIcon);

    doneBanner = new CutDoneBanner(column);
    connect(doneBanner, &CutDoneBanner::shareRequested, this, &CortesPage::share);
    shiftStatus = new ShiftStatus(column);
    connect(shiftStatus, &ShiftStatus::openRequested, this, [this] { openShift(); });
    actions = new CutActions(column);
    connect(actions, &CutActions::moveRequested, this, [this](CashMoveKind kind) { recordMove(kind); });
    connect(actions, &CutActions::cutRequested, this, [this](CashCutType type) { runCut(type); });
    connect(actions, &CutActions::printRequested, this, [this] { print(shownCut()); });
    connect(actions, &CutActions::shareRequested, this, [this] { share(shownCut()); });
    backButton = new CutButton(QStringLiteral("Volver al turno actual"), QStringLiteral("point_of_sale"),
                               QString(), column);
    backButton->setObjectName(QStringLiteral("backToLiveButton"));
    connect(backButton, &QPushButton::clicked, this, &CortesPage::backToLive);

    paper = new CutPaper(mxn.fields, usd.fields, notes, column);
    connect(paper, &CutPaper::deleteMoveRequested, this, &CortesPage::deleteMove);
    // Each connection captures its currency, so one pair of handlers serves both blocks.
    for (const MoneyCurrency currency : {MoneyCurrency::mxn, MoneyCurrency::usd}) {
        CurrencyBlock& block = currency == MoneyCurrency::mxn ? paper->mxnBlock() : paper->usdBlock();
        connect(&block, &CurrencyBlock::byNoteSwitched, this,
                [this, currency](bool on) { switchByNote(currency, on); });
        connect(&block, &CurrencyBlock::denominationChanged, this,
                [this, currency](double denomination, int count) {
                    countDenomination(currency, denomination, count);
                });
    }
    pastCuts = new PastCutList(column);
    connect(pastCuts, &PastCutList::cutChosen, this, &CortesPage::selectPastCut);

    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    rows->addWidget(appBarActions, 0, Qt::AlignRight);
    rows->addWidget(doneBanner);
    rows->addWidget(shiftStatus);
    rows->addWidget(actions);
    rows->addWidget(backButton, 0, Qt::AlignLeft);
    rows->addWidget(paper);
    rows->addWidget(pastCuts);
    rows->addStretch(1);
    return holder;
}

CortesPage::CurrencyState& CortesPage::stateOf(MoneyCurrency currency) {
    return currency == MoneyCurrency::mxn ? mxn : usd;
}

// Reads the amounts a cut is made from. The leave field is not among them, since syncLeave ties it
// to the other two.
CashCount CortesPage::typedCount() const {
    return {.counted = readCashAmount(mxn.fields.counted->text()),
            .countedUsd = readCashAmount(usd.fields.counted->text()),
            .withdrawal = readCashAmount(mxn.fields.withdrawal->text()),
            .withdrawalUsd = readCashAmount(usd.fields.withdrawal->text())};
}

CashCut CortesPage::liveCut(CashCutType type) const {
    return store.draftCut(type, typedCount());
}

// The live cut is drafted as an X, the type that closes nothing, whichever cut the user goes on to
// make.
CashCut CortesPage::shownCut() const {
    return selected ? *selected : liveCut(CashCutType::x);
}

// Runs at every show. The icons are tried each time because the page may get its pushed parent
// after construction, while the two flags let the seeding be queued once, even if the page is
// hidden and shown again before it runs.
void CortesPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeAppBarActions();
    if (!seeded && !seedQueued) {
        seedQueued = true;
        QMetaObject::invokeMethod(this, &CortesPage::seedAfterFirstFrame, Qt::QueuedConnection);
    }
}

// The print and PDF icons belong in the title bar of the page this screen is pushed as.
void CortesPage::placeAppBarActions() {
    // Already moved by an earlier show.
    if (appBarActions->parentWidget() != nullptr &&
        appBarActions->parentWidget()->property("veltoRole") == QStringLiteral("titleBar"))
        return;
    // Climbs to the nearest PushedPage whose title bar has a layout. If there is none, the icons
    // stay in the column.
    for (QWidget* at = parentWidget(); at != nullptr; at = at->parentWidget()) {
        if (qobject_cast<PushedPage*>(at) == nullptr)
            continue;
        // Direct children only, so the title bar of something nested deeper is not taken by
        // mistake.
        for (auto* bar : at->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            if (bar->property("veltoRole") == QStringLiteral("titleBar") && bar->layout() != nullptr) {
                appBarActions->setParent(bar);
                bar->layout()->addWidget(appBarActions);
                // setParent hides a widget, so it has to be shown again.
                appBarActions->show();
                return;
            }
        }
    }
}

void CortesPage::seedAfterFirstFrame() {
    // Cleared before the check: if the page was hidden in the meantime, nothing is seeded now and
    // the next show can queue it again.
    seedQueued = false;
    if (seeded || !isVisible())
        return;
    seedFromStore();
    seeded = true;
}

// Merges changes that arrive close together: a store change and two edits before the event loop
// gets back here cause one redraw, not three.
void CortesPage::scheduleRefresh() {
    if (refreshQueued)
        return;
    refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the redraw, so a change made during refresh queues another one instead
            // of being lost.
            refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void CortesPage::refresh() {
    const std::optional<CashSession> shift = store.currentCashSession();
    shiftStatus->show(shift);
    actions->setState(shift.has_value(), store.canPerformCut(CashCutType::z));
    actions->setVisible(!selected);
    backButton->setVisible(selected.has_value());

    CashCut cut = shownCut();
    // Filling the fields changes the typed count the cut was drafted from, so the cut is drafted
    // again when anything moved. A past cut is excluded, as its amounts must not end up in the
    // live fields.
    if (seeded && !selected && followDrawer(cut))
        cut = shownCut();
    // The counts are passed as pointers to the page's own maps, not as copies.
    CutPaperView view{.live = !selected,
                      .moves = {},
                      .byNoteMxn = mxn.byNote,
                      .byNoteUsd = usd.byNote,
                      .countsMxn = &mxn.counts,
                      .countsUsd = &usd.counts};
    if (view.live) {
        view.moves = store.cashMovesBetween(cut.from, cut.to);
        // The period alone may also cover moves of another cash session, so when the cut names its
        // session the others are dropped.
        if (cut.cashSessionId)
            std::erase_if(view.moves,
                          [&cut](const CashMove& move) { return move.cashSessionId != cut.cashSessionId; });
    }
    paper->show(store, cut, view);
    pastCuts->show(store.lists().cashCuts, selected ? std::optional<QString>(selected->id) : std::nullopt);
}

// Starts both currencies afresh: typed marks, note counts and the by-note switch are cleared, the
// withdrawal goes to zero and the rest follows the drawer's calculated amount. The marks are
// cleared first, so that no earlier typing holds a field back.
void CortesPage::seedFrom(const CashCut& cut) {
    // The drawer's figures are the screen's own, whatever the user pressed before.
    fillAsPageOf(*this, [this, &cut] {
        syncing = true;
        for (const auto& [state, side] : {std::pair{&mxn, &cut.mxn}, std::pair{&usd, &cut.usd}}) {
            state->typed = {};
            state->fields.withdrawal->setText(QStringLiteral("0.00"));
            // The velto:: prefix is needed: inside the class, the member of the same name hides
            // the free function.
            velto::followDrawer(state->fields, state->typed, side->calculated);
            state->counts.clear();
            state->byNote = false;
        }
        syncing = false;
    });
    scheduleRefresh();
}

// Brings both currencies up to the drawer's new figures and tells whether a field changed. It
// schedules no redraw, because refresh calls it and drafts the cut again itself.
bool CortesPage::followDrawer(const CashCut& live) {
    bool followed = false;
    fillAsPageOf(*this, [this, &live, &followed] {
        syncing = true;
        for (const auto& [state, side] : {std::pair{&mxn, &live.mxn}, std::pair{&usd, &live.usd}}) {
            if (velto::followDrawer(state->fields, state->typed, side->calculated))
                followed = true;
        }
        syncing = false;
    });
    return followed;
}

// Drafts without a count, so what is typed in the fields has no influence on the new start.
void CortesPage::seedFromStore() {
    seedFrom(store.draftCut(CashCutType::x));
}

// Handles an edit in one field. takeTypedField may rewrite its neighbours, whose signals come
// straight back here, and the guard stops them from being treated as edits too.
void CortesPage::syncLeave(MoneyCurrency currency, CashField source) {
    if (syncing)
        return;
    syncing = true;
    CurrencyState& state = stateOf(currency);
    takeTypedField(state.fields, state.typed, source);
    syncing = false;
    scheduleRefresh();
}

void CortesPage::countDenomination(MoneyCurrency currency, double denomination, int count) {
    CurrencyState& state = stateOf(currency);
    // The new count replaces the old one: entering 3 and then 5 for the same note leaves 5, not 8.
    state.counts[denomination] = count;
    (currency == MoneyCurrency::mxn ? paper->mxnBlock() : paper->usdBlock()).showCounts(state.counts);
    // The field is filled silently and syncLeave is then called by hand. That gives exactly one
    // pass, even when the total stays the same and setText would emit nothing.
    syncing = true;
    state.fields.counted->setText(cashFieldText(denomTotal(currency, state.counts)));
    syncing = false;
    syncLeave(currency, CashField::counted);
}

// Flips the view alone; the counts and the typed amount are kept.
void CortesPage::switchByNote(MoneyCurrency currency, bool on) {
    stateOf(currency).byNote = on;
    scheduleRefresh();
}

void CortesPage::selectPastCut(const CashCut& cut) {
    // The past cut shows its own amounts; what was typed for the live cut stays as it is.
    selected = cut;
    scheduleRefresh();
}

void CortesPage::backToLive() {
    selected.reset();
    scheduleRefresh();
}

QCoro::Task<> CortesPage::openShift() {
    // The page can be destroyed while the dialog is open, so it is watched through a QPointer and
    // checked before any member is used again.
    const QPointer<QWidget> self(this);
    const std::optional<ShiftFunds> funds = co_await askShiftFunds(this);
    if (!funds || !stillShown(self))
        co_return;
    try {
        store.openCashSession(readCashAmount(funds->mxn), readCashAmount(funds->usd));
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        co_return;
    }
    // Reached only when the session was opened. The past cut is let go so that the screen returns
    // to the live cut with the new shift's figures.
    selected.reset();
    seedFromStore();
}

QCoro::Task<> CortesPage::recordMove(CashMoveKind kind) {
    // Nothing of the page is used after the wait, so no stillShown check follows.
    co_await showCashMoveSheet(*this, store, kind);
}

// X and Y are saved straight from the fields on the page, while Z goes through the dialog in
// closeDay. A refusal of X or Y shows a message and leaves everything typed in place.
QCoro::Task<> CortesPage::runCut(CashCutType type) {
    if (!store.canPerformCut(type)) {
        showMessage(this, type == CashCutType::z ? QStringLiteral("El corte Z lo cierra el admin.")
                                                 : QStringLiteral("Inicia sesión para cortar."));
        co_return;
    }
    std::optional<CashCut> saved;
    if (type == CashCutType::z) {
        const QPointer<QWidget> self(this);
        saved = co_await closeDay();
        if (!saved || !stillShown(self))
            co_return;
    } else {
        try {
            saved = store.performCut(type, typedCount(), cutNotes(notes->text()));
        } catch (const std::exception& failure) {
            showMessage(this, failureText(failure));
            co_return;
        }
    }
    selected.reset();
    // An X closes nothing, so its amounts and notes stay for the cut that will. After a Y or Z the
    // drawer has changed, and the fields start again from the store.
    if (type != CashCutType::x) {
        seedFromStore();
        notes->clear();
        // The count went into the cut: a fresh one is no longer work to keep.
        settleTypedInputOf(*this);
    }
    scheduleRefresh();
    // `saved` is set on every path that gets here, as cancelled and failed cuts have returned
    // above.
    doneBanner->announce(*saved);
}

// The day is closed with what the dialog shows and the user types there; a refusal asks again with it.
QCoro::Task<std::optional<CashCut>> CortesPage::closeDay() {
    const QPointer<QWidget> self(this);
    CloseDayInput input = closeDayStart(store, typedCount(), mxn.typed, usd.typed, notes->text());
    QString refusal;
    // Ends in one of two ways: the cut is saved, or the dialog is cancelled or the page gone,
    // which gives nullopt.
    while (true) {
        const std::optional<CloseDayInput> answer = co_await askCloseDay(this, store, input, refusal);
        if (!answer || !stillShown(self))
            co_return std::nullopt;
        input = *answer;
        try {
            // The converted count is not written back to `input`. If the cuts Y took 1,000 and the
            // Z takes 300, the cut is saved with 1,300 while `input` keeps 300, so another try
            // does not add the 1,000 twice.
            co_return store.performCut(CashCutType::z, closeDayCount(store, input.count),
                                       cutNotes(input.notes));
        } catch (const std::exception& failure) {
            // C++ allows no co_await inside a catch block, so the reason is kept and the dialog
            // opens again on the next turn of the loop.
            refusal = failureText(failure);
        }
    }
}

// No redraw is requested here; that is left to the store's changed signal, connected in the
// constructor.
void CortesPage::deleteMove(const QString& moveId) {
    runGuarded(*this, [this, &moveId] { store.deleteCashMove(moveId); });
}

void CortesPage::print(const CashCut& cut) {
    runGuarded(*this, [this, &cut] {
        // Only a failed outcome is reported; any other ends without a message.
        if (printCutPdf(store, store.platformServices(), cut) == PrintOutcome::failed)
            showMessage(this, QStringLiteral("No se pudo imprimir el corte."));
    });
}

// Called with shownCut() from the title bar icon and the action button, and by the done banner
// with the cut its signal carries.
void CortesPage::share(const CashCut& cut) {
    runGuarded(*this, [this, &cut] { shareCutPdf(store, store.platformServices(), cut); });
}

} // namespace velto
