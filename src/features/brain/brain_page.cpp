/*
 * Builds the assistant's chat page and carries a question from the field or a chip to the store
 * and back. The constructor stacks header, chips, conversation, input row and failure label, then
 * fills the model from the store's state; store changes lead to the same refresh through
 * refreshWhenShown. One question runs at a time, guarded by the sending flag, and after the wait
 * the page is touched only if it still exists. Opening a reply's route closes the chat first, so
 * what it needs is copied beforehand.
 */
#include "features/brain/brain_page.h"

#include "data/store/velto_store.h"
#include "features/brain/brain_chat_cards.h"
#include "features/brain/brain_chat_model.h"
#include "features/brain/brain_chat_view.h"
#include "features/brain/brain_question_input.h"
#include "features/brain/brain_routes.h"
#include "features/brain/suggested_questions.h"
#include "theme/material_icons.h"
#include "widgets/button_spinner.h"
#include "widgets/failure_text.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/shown_refresh.h"
#include "widgets/velto_brand.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int pageMargin = 16;
constexpr int sendButtonSize = 48;
constexpr auto scrollAfterAnswer = std::chrono::milliseconds(50);

} // namespace

// The origin is set before the sheet opens, so a route chosen in the chat acts from `from` and not
// from the chat's own window.
QCoro::Task<> BrainPage::show(QWidget& from, VeltoStore& store, AssistantOpeners openers) {
    auto* page = new BrainPage(store, std::move(openers));
    page->setOrigin(from);
    auto* sheet = new AdaptiveSheet(from, page, sheetCaps);
    co_await sheet->open();
}

// The store is kept by reference, here and in the model's route filter, so it must outlive the
// page. The input row has to be built before setFocusProxy, because buildInputRow creates the
// field.
BrainPage::BrainPage(VeltoStore& store, AssistantOpeners openers, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , openers(std::move(openers))
    , model(new BrainChatModel([&store](const QString& route) { return chatRouteOffered(store, route); },
                               this)) {
    setObjectName(QStringLiteral("brainPage"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setWindowTitle(QStringLiteral("Velto"));
    // A recommendation wins when a row also has a proposal id.
    list = new BrainChatView(*model, [this](const ChatRow& row) {
        return row.recommendation ? makeChatRecommendationCard(this->store, *row.recommendation)
                                  : makeCard(row.proposalId.value_or(QString()));
    });
    connect(list, &BrainChatView::detailRequested, this, &BrainPage::openDetail);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, pageMargin, 0, pageMargin);
    rows->setSpacing(8);
    rows->addWidget(buildHeader());
    rows->addWidget(buildChips());
    rows->addWidget(list, 1);
    rows->addWidget(buildInputRow());
    failure = new QLabel(this);
    failure->setObjectName(QStringLiteral("brainFailure"));
    failure->setProperty("veltoRole", QStringLiteral("error"));
    failure->setWordWrap(true);
    failure->setContentsMargins(pageMargin, 0, pageMargin, 0);
    failure->hide();
    rows->addWidget(failure);

    setFocusProxy(input);
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

QWidget* BrainPage::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(pageMargin, 0, 8, 0);
    row->setSpacing(12);
    row->addWidget(new VeltoAssistantAvatar(40, header));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(QStringLiteral("Velto"), header);
    title->setObjectName(QStringLiteral("brainTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 800;"));
    titles->addWidget(title);
    titles->addWidget(mutedNote(QStringLiteral("Tu asistente para vender mejor y anticiparte."), header));
    row->addLayout(titles, 1);
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("Cerrar"), header);
    close->setObjectName(QStringLiteral("brainClose"));
    connect(close, &QToolButton::clicked, this, &BrainPage::closeAssistant);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

QWidget* BrainPage::buildChips() {
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(pageMargin, 2, pageMargin, 2);
    row->setSpacing(8);
    for (const QString& question : suggestedBrainQuestions()) {
        auto* chip = new QPushButton(question, strip);
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        // Qt makes push buttons in a dialog auto-default, which would let Enter pressed elsewhere
        // click a chip.
        chip->setAutoDefault(false);
        connect(chip, &QPushButton::clicked, this, [this, question] { send(question); });
        row->addWidget(chip);
        chips.push_back(chip);
    }
    // Created switched off, so the strip paints at full strength until setSending enables the
    // effect; then the whole strip is drawn at 45 % opacity.
    chipsFade = new QGraphicsOpacityEffect(strip);
    chipsFade->setOpacity(0.45);
    chipsFade->setEnabled(false);
    strip->setGraphicsEffect(chipsFade);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("brainSuggestions"));
    scroller->setWidget(strip);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With the vertical bar off, the strip must fit the height. A hint of 40 px gives 52 px, so a
    // horizontal bar can take 12 px before the strip gets less than its hint.
    scroller->setFixedHeight(strip->sizeHint().height() + 12);
    return scroller;
}

QWidget* BrainPage::buildInputRow() {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(pageMargin, 0, pageMargin, 0);
    row->setSpacing(8);
    input = new BrainQuestionInput(holder);
    connect(input, &BrainQuestionInput::submitted, this, [this] { send(input->toPlainText()); });
    // Any edit takes the last failure away. The label is created only after this row, so the
    // field's text must not change before the constructor has made it.
    connect(input, &QPlainTextEdit::textChanged, this, [this] { failure->hide(); });
    row->addWidget(input, 1, Qt::AlignBottom);

    sendButton = new QPushButton(holder);
    sendButton->setObjectName(QStringLiteral("brainSend"));
    sendButton->setProperty("veltoRole", QStringLiteral("filled"));
    sendButton->setAccessibleName(QStringLiteral("Enviar"));
    sendButton->setToolTip(QStringLiteral("Enviar"));
    sendButton->setIcon(materialIcon(QStringLiteral("send"), Qt::white));
    sendButton->setIconSize(QSize(22, 22));
    // 48 + 16 = 64 px wide and 48 + 4 = 52 px high.
    sendButton->setFixedSize(sendButtonSize + 16, sendButtonSize + 4);
    sendButton->setAutoDefault(false);
    connect(sendButton, &QPushButton::clicked, this, [this] { send(input->toPlainText()); });
    spinner = new ButtonSpinner(*sendButton, 20, Qt::white);
    row->addWidget(sendButton, 0, Qt::AlignBottom);
    return holder;
}

// Looks the proposal up in the store's state at the moment the card is made; an id that is not
// stored there gives null.
QWidget* BrainPage::makeCard(const QString& proposalId) const {
    const auto& proposals = store.state().assistant.brainProposals;
    const auto found = std::ranges::find(proposals, proposalId, &AiProposal::id);
    return found == proposals.end() ? nullptr : makeChatProposalCard(store, *found, openers);
}

void BrainPage::refresh() {
    const AssistantState& assistant = store.state().assistant;
    model->refresh(assistant.brainMessages, assistant.brainProposals);
}

void BrainPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the page is hidden and shown; scrolling and taking the focus
    // then would lose the user's place.
    if (shownBefore)
        return;
    shownBefore = true;
    list->scrollToEnd();
    // After the first frame, once the sheet has placed the focus: the question field takes it, and the
    // cloud status is asked (only read, never shown).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The page is the context of this queued call, so it is dropped if the page is deleted
            // first.
            input->setFocus(Qt::OtherFocusReason);
            askCloudStatus();
        },
        Qt::QueuedConnection);
}

// Uses nothing of the page after the wait, so the chat may be closed while the request runs.
// Callers drop the task, so a failure is caught here.
QCoro::Task<> BrainPage::askCloudStatus() {
    VeltoStore& asking = store;
    try {
        co_await asking.refreshBrainCloudStatus();
    } catch (const std::exception&) {
        // The status is not shown; the next question finds out for itself.
    }
}

// Only the chips and the button are disabled. The field stays editable and Enter in it still calls
// send, which the flag turns away.
void BrainPage::setSending(bool on) {
    sending = on;
    for (QPushButton* chip : chips)
        chip->setEnabled(!on);
    chipsFade->setEnabled(on);
    sendButton->setEnabled(!on);
    if (on)
        spinner->start();
    else
        spinner->stop();
}

// An empty text hides the label, which is how send clears an earlier failure.
void BrainPage::showFailure(const QString& text) {
    failure->setText(text);
    failure->setVisible(!text.isEmpty());
}

// The text is taken by value: the coroutine keeps its own copy while it is suspended, whatever
// happens to the field. Blank text is refused, but other text is asked as typed, without trimming.
QCoro::Task<> BrainPage::send(QString text) {
    if (sending || text.trimmed().isEmpty())
        co_return;
    // Set before the first suspension, so a second click or Enter during the wait finds the flag
    // up.
    setSending(true);
    showFailure({});
    // The user may close the chat during the wait, which can delete the page; this pointer then
    // turns null.
    const QPointer<BrainPage> self(this);
    VeltoStore& asking = store;
    std::optional<QString> failed;
    try {
        co_await asking.askBrain(text);
    } catch (const std::exception& thrown) {
        // Only noted here, since the page may be gone: showing it has to wait for the check below.
        failed = failureText(thrown);
    }
    // Must come before any use of a member, as `this` may dangle from here on.
    if (!self)
        co_return;
    setSending(false);
    // A chip or the send button that had the focus was disabled meanwhile: the field takes it back.
    input->setFocus(Qt::OtherFocusReason);
    if (failed) {
        // Returning here skips the clear below, so the question stays in the field to be sent
        // again.
        showFailure(*failed);
        co_return;
    }
    input->clear();
    // The list is the timer's context, so the call is dropped if the chat is deleted within the 50
    // ms.
    QTimer::singleShot(scrollAfterAnswer, list, [view = list] { view->scrollToEnd(); });
}

// Outside an AdaptiveSheet only the signal is sent, and closing is left to whoever listens.
void BrainPage::closeAssistant() {
    emit closeRequested();
    if (AdaptiveSheet* sheet = AdaptiveSheet::of(this))
        sheet->dismiss();
}

void BrainPage::openDetail(const QString& route) {
    // Closing may delete the chat: what the route needs is taken first.
    VeltoStore& shop = store;
    const AssistantOpeners opening = openers;
    const QString target = route;
    // Falls back to the chat's window when no origin was set or it has been deleted. Closing may
    // delete the anchor as well; the pointer is then null and the route is not opened.
    const QPointer<QWidget> anchor = origin ? origin.data() : window();
    closeAssistant();
    if (anchor)
        runGuarded(*anchor, [&] { openChatRoute(shop, opening, *anchor, target); });
}

} // namespace velto
