/*
 * Edits one sales opportunity, new or stored, on working copies that loadOnce() fills a single
 * time. buildOpportunity() turns these copies into a record, which save() and book() write to the
 * store. A change in the store runs refresh(), which updates the customer, the stages and both
 * cards but leaves typed text alone. linesChanged() is the shared step after a change of customer
 * or busy state. When charging, save() settles the open ticket first, then writes the opportunity
 * and its follow-up, and charges last.
 */
#include "features/oportunidades/opportunity_editor_page.h"

#include "core/clock.h"
#include "core/format.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/caja/ticket_replacement.h"
#include "features/oportunidades/opportunity_activity_card.h"
#include "features/oportunidades/opportunity_lines.h"
#include "features/oportunidades/opportunity_products_card.h"
#include "features/oportunidades/opportunity_search.h"
#include "features/oportunidades/search_completer.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/adaptive_action.h"
#include "widgets/failure_text.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <algorithm>

namespace velto {

namespace {

// Page width in pixels from which details and products stand side by side; below it they are
// stacked.
constexpr int editorSideBySideFrom = 900;
constexpr int editorContentWidth = 1200;
// How many days ahead the next contact can be set: three times 365.
constexpr int nextContactDays = 1095;

// Takes the prefix off an error text, so "Bad state: X" is shown as "X". A text that does not
// start with it comes back unchanged.
QString storeMessageAlone(QString text) {
    const QString prefix = QStringLiteral("Bad state: ");
    if (text.startsWith(prefix))
        text.remove(0, prefix.size());
    return text;
}

} // namespace

// The order of the calls matters: loadOnce() creates the objective and notes fields that
// buildBody() places in a card, and refresh() needs the stage box and the cards that buildBody()
// makes.
OpportunityEditorPage::OpportunityEditorPage(VeltoStore& store, std::optional<QString> customerId,
                                             std::optional<QString> opportunityId,
                                             OpportunityEditorOptions options, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , givenCustomerId(std::move(customerId))
    , givenOpportunityId(std::move(opportunityId))
    , options(std::move(options)) {
    setObjectName(QStringLiteral("opportunityEditor"));
    setWindowTitle(title());
    booking = new AdaptiveAction(
        QStringLiteral("Reservar"), QStringLiteral("event"), [this] { book(); }, false, this);
    booking->setObjectName(QStringLiteral("opportunityBook"));
    // Booking is offered only for an opportunity opened by id and with a callback to run.
    // `this->options` is the member; the parameter of the same name has already been moved from.
    booking->setVisible(givenOpportunityId && this->options.book);
    charging = new AdaptiveAction(
        QStringLiteral("Pasar a caja"), QStringLiteral("point_of_sale"), [this] { save(true); }, false, this);
    charging->setObjectName(QStringLiteral("opportunityCharge"));
    saving = new AdaptiveAction(
        QStringLiteral("Guardar"), QStringLiteral("save"), [this] { save(); }, true, this);
    saving->setObjectName(QStringLiteral("opportunitySave"));
    loadOnce();
    scrollPageOver(*this, buildBody());
    refresh();
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Decided once, at construction: a page opened on a stored opportunity closes when that record
    // disappears. A new opportunity is not watched, even after its first save.
    if (storedOpportunity()) {
        connect(&store, &VeltoStore::changed, this, [this] {
            if (!storedOpportunity())
                dropPageOf(*this, QStringLiteral("La oportunidad que editabas ya no existe."));
        });
    }
    // Typing starts at the goal when the customer is known, else at the search.
    setFocusProxy(chosen ? static_cast<QWidget*>(objective) : searchField);
}

QString OpportunityEditorPage::title() const {
    if (givenOpportunityId)
        return QStringLiteral("Oportunidad");
    return options.quickQuote ? QStringLiteral("Cotización rápida") : QStringLiteral("Nueva oportunidad");
}

QString OpportunityEditorPage::objectiveText() const {
    return objective->text();
}

// Returns a copy of the record as the store holds it now. The id is the given one or, for an
// opportunity created here, the one remembered from its first save. With no id, or when the store
// no longer lists it, the result is none.
std::optional<SalesOpportunity> OpportunityEditorPage::storedOpportunity() const {
    const std::optional<QString> id = givenOpportunityId ? givenOpportunityId : writtenId;
    if (!id)
        return std::nullopt;
    const auto& all = store.lists().opportunities;
    const auto found = std::ranges::find(all, *id, &SalesOpportunity::id);
    return found != all.end() ? std::optional(*found) : std::nullopt;
}

// Runs once, from the constructor. Running it again would replace both fields and the working
// copies, and what was typed would be lost.
void OpportunityEditorPage::loadOnce() {
    if (const Customer* customer = store.customerById(givenCustomerId))
        chosen = *customer;
    // Made without a parent, since their card does not exist yet; detailsCard() gives them one.
    objective = new QLineEdit;
    notes = new QPlainTextEdit;
    if (const std::optional<SalesOpportunity> existing = storedOpportunity()) {
        objective->setText(existing->title);
        notes->setPlainText(existing->notes.value_or(QString()));
        // A record without a stage id falls back to the name of its status, which fillStages()
        // then looks up as an id.
        chosenStage = existing->stageId.value_or(opportunityStageNames.name(existing->stage));
        chosenCurrency = existing->currency;
        nextContactAt = existing->nextActionAt;
        workingLines = existing->lines;
    } else if (options.quickQuote) {
        // A quick quote starts with a title, so a customer is all buildOpportunity() still needs.
        objective->setText(QStringLiteral("Cotización"));
    }
}

QWidget* OpportunityEditorPage::buildBody() {
    auto* holder = new QWidget;
    auto* column = new QWidget(holder);
    column->setMaximumWidth(editorContentWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(20, 20, 20, 20);
    centred->addWidget(column);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    // Starts stacked. arrangeCards() later turns the same layout, so the cards are not rebuilt
    // when the width changes.
    cardsRow = new QBoxLayout(QBoxLayout::TopToBottom);
    cardsRow->setSpacing(16);
    details = detailsCard(column);
    products = new OpportunityProductsCard(*this, column);
    cardsRow->addWidget(details, 2);
    cardsRow->addWidget(products, 3);
    cards->addLayout(cardsRow);
    activities = new OpportunityActivityCard(*this, column);
    cards->addWidget(activities);
    cards->addStretch(1);
    return holder;
}

QWidget* OpportunityEditorPage::detailsCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("opportunityDetails"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Seguimiento"), card));

    // searchBox and customerRow share one place in the card: showCustomer() shows the first while
    // no customer is chosen and the second afterwards.
    searchBox = new QWidget(card);
    auto* searchColumn = new QVBoxLayout(searchBox);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    searchColumn->setSpacing(4);
    searchField = new QLineEdit(searchBox);
    searchField->setObjectName(QStringLiteral("opportunityCustomerSearch"));
    searchField->setPlaceholderText(QStringLiteral("Buscar cliente"));
    searchField->addAction(
        materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant),
        QLineEdit::LeadingPosition);
    // Typing fills this model through searchCustomers(), and picking an entry hands its id to
    // chooseCustomer().
    searchOptions = new QStandardItemModel(this);
    attachSearchCompleter(
        *searchField, *searchOptions, [this](const QString& typed) { searchCustomers(typed); },
        [this](const QString& id) { chooseCustomer(id); });
    searchColumn->addWidget(captionedField(QStringLiteral("Buscar cliente"), searchField, searchBox));
    searchColumn->addWidget(mutedNote(QStringLiteral("Escribe nombre o teléfono"), searchBox));
    column->addWidget(searchBox);

    customerRow = new QWidget(card);
    auto* row = new QHBoxLayout(customerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new IconGlyph(QStringLiteral("person"), 24, primaryTone, customerRow));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    customerName = new QLabel(customerRow);
    customerName->setObjectName(QStringLiteral("opportunityCustomerName"));
    customerName->setStyleSheet(QStringLiteral("font-weight: 600;"));
    customerPhone = new QLabel(customerRow);
    customerPhone->setObjectName(QStringLiteral("opportunityCustomerPhone"));
    customerPhone->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(customerName);
    texts->addWidget(customerPhone);
    row->addLayout(texts, 1);
    changeCustomer = new QPushButton(QStringLiteral("Cambiar cliente"), customerRow);
    changeCustomer->setObjectName(QStringLiteral("opportunityChangeCustomer"));
    changeCustomer->setIcon(materialIcon(QStringLiteral("swap_horiz"), VeltoTheme::of(this).colors.primary));
    changeCustomer->setProperty("veltoRole", QStringLiteral("text"));
    // A customer given at opening is fixed: the button is hidden, and clearCustomer() refuses as
    // well.
    changeCustomer->setVisible(!givenCustomerId);
    connect(changeCustomer, &QPushButton::clicked, this, &OpportunityEditorPage::clearCustomer);
    row->addWidget(changeCustomer);
    column->addWidget(customerRow);

    objective->setParent(card);
    objective->setObjectName(QStringLiteral("opportunityObjective"));
    column->addWidget(captionedField(QStringLiteral("¿Qué quiere lograr o comprar?"), objective, card));

    stages = new QComboBox(card);
    stages->setObjectName(QStringLiteral("opportunityStage"));
    // `activated` is sent for a choice by the user, not for clear() or setCurrentIndex(). With
    // currentIndexChanged, a refill in fillStages() would overwrite chosenStage.
    connect(stages, &QComboBox::activated, this,
            [this](int index) { chosenStage = stages->itemData(index).toString(); });
    column->addWidget(captionedField(QStringLiteral("Etapa"), stages, card));

    nextContactButton = new QPushButton(card);
    nextContactButton->setObjectName(QStringLiteral("opportunityNextContact"));
    nextContactButton->setProperty("veltoRole", QStringLiteral("text"));
    nextContactButton->setIcon(materialIcon(QStringLiteral("event"), VeltoTheme::of(this).colors.primary));
    nextContactButton->setStyleSheet(QStringLiteral("text-align: left;"));
    connect(nextContactButton, &QPushButton::clicked, this, [this] { pickNextContact(); });
    column->addWidget(nextContactButton);

    notes->setParent(card);
    notes->setObjectName(QStringLiteral("opportunityNotes"));
    notes->setPlaceholderText(QStringLiteral("Qué necesita, objeciones y siguiente paso"));
    // Tab moves on to the next field instead of being typed into the notes.
    notes->setTabChangesFocus(true);
    // The height stays between three and six lines of the current font plus 28 pixels: with a line
    // spacing of 16, from 76 to 124.
    const int lineHeight = notes->fontMetrics().lineSpacing();
    notes->setMinimumHeight(lineHeight * 3 + 28);
    notes->setMaximumHeight(lineHeight * 6 + 28);
    column->addWidget(captionedField(QStringLiteral("Notas"), notes, card));
    column->addStretch(1);
    return card;
}

// Brings the page in line with the store. The chosen customer is read again by id, so a new name
// or phone shows; a customer no longer in the store keeps the last copy.
void OpportunityEditorPage::refresh() {
    if (chosen) {
        const Customer* current = store.customerById(chosen->id);
        if (current != nullptr)
            chosen = *current;
    }
    showCustomer();
    fillStages();
    showNextContact();
    linesChanged();
}

// Serves more than the lines: refresh(), a change of customer and each switch of `busy` end here.
// Charging is visible only with at least one line, and the three actions are disabled while a save
// runs.
void OpportunityEditorPage::linesChanged() {
    charging->setVisible(!workingLines.empty());
    charging->setEnabled(!busy);
    saving->setEnabled(!busy);
    booking->setEnabled(!busy);
    products->refresh();
    activities->refresh();
}

void OpportunityEditorPage::showCustomer() {
    searchBox->setVisible(!chosen);
    customerRow->setVisible(chosen.has_value());
    if (!chosen)
        return;
    customerName->setText(chosen->name);
    customerPhone->setText(chosen->phone.value_or(QStringLiteral("Sin teléfono")));
}

// Refills the box only when its entries differ from the active stages, so the many refreshes leave
// a box that is already right untouched.
void OpportunityEditorPage::fillStages() {
    const std::vector<OpportunityStageDefinition> active = store.activeOpportunityStages();
    QStringList shown;
    // Comparing id and name in order catches a rename and a move as well as a new stage. The
    // U+001F between them keeps "a" with "bc" apart from "ab" with "c".
    for (int at = 0; at < stages->count(); ++at)
        shown.append(stages->itemData(at).toString() + u'\x1f' + stages->itemText(at));
    QStringList wanted;
    for (const OpportunityStageDefinition& stage : active)
        wanted.append(stage.id + u'\x1f' + stage.name);
    if (shown != wanted) {
        stages->clear();
        for (const OpportunityStageDefinition& stage : active)
            stages->addItem(stage.name, stage.id);
    }
    // Needed on each run, since clear() drops the selection and chosenStage may have changed. When
    // the id is not among the active stages, findData() gives -1 and the box shows no selection,
    // while chosenStage keeps its value and is still what gets saved.
    stages->setCurrentIndex(stages->findData(chosenStage));
}

void OpportunityEditorPage::showNextContact() {
    nextContactButton->setText(
        QStringLiteral("Próximo contacto\n") +
        (nextContactAt ? formatDateTime(*nextContactAt) : QStringLiteral("Sin fecha todavía")));
}

void OpportunityEditorPage::searchCustomers(const QString& typed) {
    searchOptions->clear();
    for (const Customer* customer : matchingCustomers(store.lists().customers, typed)) {
        auto* option = new QStandardItem(customer->name);
        // The id travels with the entry, so two customers of the same name stay distinct.
        option->setData(customer->id, searchIdRole);
        searchOptions->appendRow(option);
    }
}

// Takes a copy of the customer and empties the search, so a later change starts afresh. An id the
// store does not know leaves the page as it is.
void OpportunityEditorPage::chooseCustomer(const QString& customerId) {
    const Customer* customer = store.customerById(customerId);
    if (customer == nullptr)
        return;
    chosen = *customer;
    searchField->clear();
    searchOptions->clear();
    showCustomer();
    linesChanged();
    objective->setFocus();
}

// Drops only the customer; goal, stage, notes and lines stay for the next one chosen.
void OpportunityEditorPage::clearCustomer() {
    if (givenCustomerId)
        return;
    chosen.reset();
    showCustomer();
    linesChanged();
    searchField->setFocus();
}

// Offers tomorrow when no date is set yet. The clamp keeps the first day shown between today and
// the last day allowed, so a stored date beyond that range opens on its last day.
QCoro::Task<> OpportunityEditorPage::pickNextContact() {
    const QPointer<QWidget> screen = this;
    const QDate today = now().date();
    const QDate last = today.addDays(nextContactDays);
    // A date already past opens on today, the first day that can be picked.
    const QDate initial =
        std::clamp(nextContactAt ? nextContactAt->date() : now().addDays(1).date(), today, last);
    const std::optional<QDate> picked =
        co_await pickDate(*this, QStringLiteral("Próximo contacto"), today, last, initial);
    if (!picked || !stillShown(screen))
        co_return;
    // Built from the day alone, so a time of day the earlier date had is not carried over. The
    // store sees the new date only with the next save.
    nextContactAt = DateTime::local(picked->year(), picked->month(), picked->day());
    showNextContact();
}

// Gathers the working copies into a record and writes nothing. The result is none without a
// customer or when the goal is blank after trimming.
std::optional<SalesOpportunity> OpportunityEditorPage::buildOpportunity() const {
    const QString title = objective->text().trimmed();
    if (!chosen || title.isEmpty())
        return std::nullopt;
    const std::optional<SalesOpportunity> existing = storedOpportunity();
    SalesOpportunity record;
    // The given id comes first, then the one from an earlier save on this page, and only then a
    // new one. A second try after a failed charge thus writes to the same opportunity.
    record.id = givenOpportunityId ? *givenOpportunityId : writtenId ? *writtenId : newUuid();
    record.customerId = chosen->id;
    record.title = title;
    record.createdAt = existing ? existing->createdAt : now();
    // The status is derived from the chosen stage's definition, so it is set together with the
    // stage id.
    record.stage = store.opportunityStageById(chosenStage).status;
    record.stageId = chosenStage;
    // Lines, when there are any, decide the amount. Without them a stored estimate is kept, and a
    // new opportunity gets 0.
    record.estimatedAmount = !workingLines.empty() ? linesTotal(workingLines)
                             : existing            ? existing->estimatedAmount
                                                   : 0;
    record.currency = chosenCurrency;
    record.nextActionAt = nextContactAt;
    const QString typedNotes = notes->toPlainText().trimmed();
    if (!typedNotes.isEmpty())
        record.notes = typedNotes;
    // The quote the opportunity came from stays linked.
    if (existing)
        record.quoteId = existing->quoteId;
    // A stored owner stays, whoever saves. Only a record without one takes the current user.
    if (existing && existing->ownerUserId)
        record.ownerUserId = existing->ownerUserId;
    else if (const std::optional<AppUser>& user = store.state().currentUser)
        record.ownerUserId = user->id;
    record.lines = workingLines;
    return record;
}

// Carries the next contact date into a follow-up: the first pending one of this opportunity is
// updated, or a new one is made. Without a date nothing is written.
void OpportunityEditorPage::saveFollowUp(const SalesOpportunity& record) {
    if (!record.nextActionAt)
        return;
    const auto& all = store.lists().followUps;
    // A follow-up that is no longer pending is passed over, so a new date does not reopen it but
    // makes another.
    const auto pending = std::ranges::find_if(all, [&](const CustomerFollowUp& followUp) {
        return followUp.opportunityId == record.id && followUp.status == FollowUpStatus::pending;
    });
    CustomerFollowUp followUp;
    if (pending != all.end()) {
        followUp = *pending;
    } else {
        followUp.id = newUuid();
        followUp.customerId = record.customerId;
        followUp.status = FollowUpStatus::pending;
        followUp.channel = chosen ? chosen->preferredChannel : ContactChannel::whatsapp;
        followUp.opportunityId = record.id;
    }
    // Set in both cases, so a changed goal or date reaches a follow-up that already exists; its id
    // and channel stay as they were.
    followUp.title = QStringLiteral("Dar seguimiento a ") + record.title;
    followUp.dueAt = *record.nextActionAt;
    store.saveFollowUp(followUp);
}

QCoro::Task<> OpportunityEditorPage::save(bool sendToCash) {
    // A second call during the wait ends here. `busy` is released when the charge is cancelled or
    // a write fails; a run that succeeds closes the page instead.
    if (busy)
        co_return;
    // Built before the wait, so what gets written is what the page held when the action was
    // pressed.
    const std::optional<SalesOpportunity> record = buildOpportunity();
    if (!record) {
        showMessage(this, QStringLiteral("Selecciona cliente y escribe el objetivo."));
        co_return;
    }
    const QPointer<QWidget> screen = this;
    busy = true;
    linesChanged();
    // The open ticket is settled before anything is written: cancelling leaves everything as it was.
    ChargeWay way = ChargeWay::loadAnew;
    // A plain save skips the question and runs on without waiting. The answer also decides further
    // down how the lines reach the ticket.
    if (sendToCash) {
        way = co_await makeWayToCharge(*this, store, ChargedRecord::of(*record));
        if (way == ChargeWay::cancelled) {
            // The page may have gone while the question was open, so its members are touched only
            // if it still exists.
            if (screen != nullptr) {
                busy = false;
                linesChanged();
            }
            co_return;
        }
    }
    try {
        store.saveOpportunity(*record);
        // Remembered as soon as the opportunity is written. If the follow-up or the charge then
        // fails, the next try updates this record instead of adding a second.
        writtenId = record->id;
        saveFollowUp(*record);
    } catch (const std::exception& failure) {
        if (screen == nullptr)
            co_return;
        busy = false;
        linesChanged();
        showMessage(this, storeMessageAlone(failureText(failure)));
        co_return;
    }
    if (!stillShown(screen))
        co_return;
    if (sendToCash) {
        // The opportunity is already stored by now. A failure here does not undo that: the page
        // stays open with its actions enabled, and charging can be tried again.
        try {
            // The ticket that already charges it takes the lines just saved, not those it brought before.
            if (way == ChargeWay::onTicket)
                store.takeOpportunityLines(*record);
            else
                store.chargeOpportunity(*record);
        } catch (const std::exception& failure) {
            if (screen == nullptr)
                co_return;
            busy = false;
            linesChanged();
            showMessage(this, storeMessageAlone(failureText(failure)));
            co_return;
        }
        store.setSection(VeltoSection::caja);
        showTill();
        co_return;
    }
    closePage();
}

// Saves first, so the callback receives a record the store already holds. Unlike save(), it writes
// no follow-up and does not close the page itself.
void OpportunityEditorPage::book() {
    if (!options.book || !givenOpportunityId)
        return;
    const std::optional<SalesOpportunity> record = buildOpportunity();
    if (!record)
        return;
    const QPointer<QWidget> screen = this;
    try {
        store.saveOpportunity(*record);
    } catch (const std::exception& failure) {
        if (screen != nullptr)
            showMessage(this, storeMessageAlone(failureText(failure)));
        return;
    }
    if (stillShown(screen))
        options.book(*this, *record);
}

// A page pushed on a navigator sits directly inside a PushedPage, and that one has to finish;
// without it the widget closes itself.
void OpportunityEditorPage::closePage() {
    if (auto* pushed = qobject_cast<PushedPage*>(parentWidget()))
        pushed->finish();
    else
        close();
}

// The till is the shell's section: every page over the shell steps aside, the board or customer the
// editor was opened from included; this one is saved, the others keep what was typed in them.
void OpportunityEditorPage::showTill() {
    // Looked up before closePage(), while this page is still in its place under the navigator.
    PageNavigator* navigator = PageNavigator::of(this);
    closePage();
    if (navigator != nullptr)
        navigator->dismissAll();
}

// Judged by the page's own width. Side by side, the cards share the row 2 to 3, so 1000 free
// pixels split into 400 and 600. Stretch works along the layout's direction, so it goes to 0 when
// stacked, where it would share out height instead.
void OpportunityEditorPage::arrangeCards() {
    const bool sideBySide = width() >= editorSideBySideFrom;
    cardsRow->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    cardsRow->setStretch(0, sideBySide ? 2 : 0);
    cardsRow->setStretch(1, sideBySide ? 3 : 0);
}

void OpportunityEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeCards();
}

// Returns the editor on the page for this key, or null when `from` is under no navigator.
OpportunityEditorPage* pushOpportunityEditor(QWidget& from, VeltoStore& store,
                                             std::optional<SalesOpportunity> existing,
                                             std::optional<QString> customerId,
                                             OpportunityEditorOptions options) {
    PageNavigator* navigator = PageNavigator::of(&from);
    if (navigator == nullptr)
        return nullptr;
    // A customer taken over from the opportunity counts as given, so it cannot be changed in the
    // editor.
    if (!customerId && existing)
        customerId = existing->customerId;
    std::optional<QString> opportunityId = existing ? std::optional(existing->id) : std::nullopt;
    // An existing opportunity is told apart by its id, a new one by customer and quick-quote flag:
    // a quick quote without a customer gives "oportunidad:nueva::1".
    const QString key = opportunityId ? QStringLiteral("oportunidad:") + *opportunityId
                                      : QStringLiteral("oportunidad:nueva:%1:%2")
                                            .arg(customerId.value_or(QString()))
                                            .arg(options.quickQuote ? 1 : 0);
    // The key has to be complete before this call, because the lambda moves the ids and options
    // into the page. For the same reason it can build only one page.
    const QPointer<PushedPage> pushed = navigator->pushKeeping(key, [&] {
        auto* made = new OpportunityEditorPage(store, std::move(customerId), std::move(opportunityId),
                                               std::move(options));
        const QPointer<PushedPage> page = navigator->push(made, made->title());
        page->addBarAction(made->bookAction());
        page->addBarAction(made->chargeAction());
        page->addBarAction(made->saveAction());
        return page;
    });
    return qobject_cast<OpportunityEditorPage*>(pushed->content());
}

} // namespace velto
