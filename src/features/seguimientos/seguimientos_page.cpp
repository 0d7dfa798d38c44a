/*
 * Lays out the follow-up workspace: a bar of actions, filter chips, the inbox of pending tasks,
 * the opportunities and the special moments. The build methods run once in the constructor;
 * refresh then digests the store's lists into shown, and the show methods fill the sections from
 * it. A tapped chip changes chosen and refreshes, and chosen decides which sections are visible.
 * Saving goes to the store without touching the widgets, since the store's changed signal is what
 * brings the page up to date.
 */
#include "features/seguimientos/seguimientos_page.h"

#include "core/clock.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/clientes/contact_links.h"
#include "features/seguimientos/follow_up_inbox_view.h"
#include "features/seguimientos/new_follow_up_dialog.h"
#include "features/seguimientos/workspace_cards.h"
#include "widgets/adaptive_action.h"
#include "widgets/buttons/icon_label_button.h"
#include "widgets/failure_text.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int workspaceMargin = 20;

struct WorkspaceChip {
    FollowUpFilter filter;
    const char* name;
    const char* label;
    const char* icon;
};

// The order here is the order on screen. showChips looks every filter up with at(), which throws
// for one it has no count for, so a new row needs an entry in its counts too.
constexpr WorkspaceChip workspaceChips[] = {
    {FollowUpFilter::overdue, "chipOverdue", "Vencidos", "warning"},
    {FollowUpFilter::today, "chipToday", "Para hoy", "today"},
    {FollowUpFilter::opportunities, "chipOpportunities", "Oportunidades", "trending_up"},
    {FollowUpFilter::moments, "chipMoments", "Momentos especiales", "celebration"},
};

QString inboxTitleFor(std::optional<FollowUpFilter> filter) {
    if (filter == FollowUpFilter::overdue)
        return QStringLiteral("Seguimientos vencidos");
    if (filter == FollowUpFilter::today)
        return QStringLiteral("Seguimientos para hoy");
    return QStringLiteral("Qué debo hacer");
}

QString inboxEmptyFor(std::optional<FollowUpFilter> filter) {
    if (filter == FollowUpFilter::overdue)
        return QStringLiteral("No tienes seguimientos vencidos.");
    if (filter == FollowUpFilter::today)
        return QStringLiteral("No tienes seguimientos pendientes para hoy.");
    return QStringLiteral("No tienes seguimientos pendientes.");
}

// Without a filter every section shows. With overdue chosen, the inbox's list {overdue, today}
// holds it and the inbox stays, while the lists of the other two sections do not and they are
// hidden.
bool workspaceShows(std::optional<FollowUpFilter> filter, std::initializer_list<FollowUpFilter> sections) {
    return !filter || std::find(sections.begin(), sections.end(), *filter) != sections.end();
}

} // namespace

SeguimientosPage::SeguimientosPage(VeltoStore& store, SeguimientosOpeners openers, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , openers(std::move(openers)) {
    setObjectName(QStringLiteral("seguimientosPage"));
    setProperty("veltoRole", QStringLiteral("page"));
    setWindowTitle(QStringLiteral("Seguimientos"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("seguimientosBody"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(workspaceMargin, 12, workspaceMargin, 32);
    column->setSpacing(16);
    column->addWidget(buildChips(content));
    column->addWidget(buildInbox(content));
    column->addWidget(buildOpportunities(content));
    column->addWidget(buildMoments(content));
    // Takes up the spare height when few sections are visible, so they stay together at the top.
    column->addStretch(1);

    auto* scrolled = new QWidget(this);
    scrollPageOver(*scrolled, content);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    actionBar = buildBar();
    page->addWidget(actionBar, 0, Qt::AlignRight);
    page->addWidget(scrolled, 1);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Comes last because the show methods use the widgets made above, and does not wait for a
    // first change of the store.
    refresh();
}

// Makes each action twice, as a button in wideActions and as an entry of the menu; arrangeActions
// shows one of the two forms. Both run the same lambdas, so they cannot drift apart.
QWidget* SeguimientosPage::buildBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("seguimientosBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    wideActions = new QWidget(bar);
    auto* wide = new QHBoxLayout(wideActions);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(6);
    menuButton = new QToolButton(bar);
    menuButton->setObjectName(QStringLiteral("seguimientosActions"));
    menuButton->setText(QStringLiteral("Acciones"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setProperty("veltoRole", QStringLiteral("text"));
    menu = new QMenu(menuButton);
    menu->setObjectName(QStringLiteral("seguimientosMenu"));
    menuButton->setMenu(menu);

    // Settled once for the page's life: refresh enables and disables actions but never adds or
    // removes them. An opener left unset takes its action out of both forms.
    const bool admin = isSignedInAdmin(store);
    const bool offersStages = admin && static_cast<bool>(openers.stages);
    const bool offersOpportunities = static_cast<bool>(openers.newOpportunity);
    const auto addButton = [this, wide](const char* label, const char* icon, const char* name,
                                        std::function<void()> action, bool primary) {
        auto* button = new AdaptiveAction(QString::fromUtf8(label), QString::fromUtf8(icon),
                                          std::move(action), primary, wideActions);
        button->setObjectName(QString::fromLatin1(name));
        wide->addWidget(button);
        customerActions.push_back(button);
    };
    // Returns the entry and leaves it to the caller whether it depends on customers; the stages
    // entry is not put in customerEntries and stays enabled.
    const auto addEntry = [this](const char* label, const char* name, std::function<void()> action) {
        QAction* entry = menu->addAction(QString::fromUtf8(label), this, std::move(action));
        entry->setObjectName(QString::fromLatin1(name));
        return entry;
    };
    // These call openers without a check, which holds because stages and newOpportunity are
    // offered only when set.
    const auto stages = [this] { openers.stages(*this); };
    const auto quickQuote = [this] { openers.newOpportunity(*this, true); };
    const auto reminder = [this] { newReminder(); };
    const auto opportunity = [this] { openers.newOpportunity(*this, false); };

    if (offersStages) {
        auto* button =
            new IconButton(QStringLiteral("tune"), QStringLiteral("Etapas de oportunidades"), wideActions);
        button->setObjectName(QStringLiteral("seguimientosStages"));
        connect(button, &QToolButton::clicked, this, stages);
        wide->addWidget(button);
    }
    if (offersOpportunities)
        addButton("Cotizar rápido", "request_quote", "seguimientosQuickQuote", quickQuote, false);
    addButton("Recordatorio", "add_alert", "seguimientosReminder", reminder, true);
    if (offersOpportunities) {
        wide->addSpacing(8);
        addButton("Nueva oportunidad", "trending_up", "seguimientosNewOpportunity", opportunity, true);
    }

    customerEntries.push_back(addEntry("Nuevo recordatorio", "menuReminder", reminder));
    if (offersOpportunities) {
        customerEntries.push_back(addEntry("Cotizar rápido", "menuQuickQuote", quickQuote));
        customerEntries.push_back(addEntry("Nueva oportunidad", "menuNewOpportunity", opportunity));
    }
    if (offersStages)
        addEntry("Etapas de oportunidades", "menuStages", stages);
    row->addWidget(wideActions);
    row->addWidget(menuButton);
    return bar;
}

QWidget* SeguimientosPage::buildChips(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("seguimientosChips"));
    auto* flow = new FlowLayout(10, Qt::AlignLeft, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const WorkspaceChip& text : workspaceChips) {
        auto* chip =
            new IconLabelButton(QString(), QString::fromLatin1(text.icon), QStringLiteral("chip"), holder);
        chip->setObjectName(QString::fromLatin1(text.name));
        chip->setCheckable(true);
        const FollowUpFilter filter = text.filter;
        // The click has already flipped this chip's own check; refresh then sets all chips from
        // chosen, so no more than one stays checked. clicked is not emitted by setChecked, so that
        // does not loop.
        connect(chip, &QPushButton::clicked, this, [this, filter] { tapFilter(filter); });
        flow->addWidget(chip);
        chips[filter] = chip;
    }
    seeAll = new IconLabelButton(QStringLiteral("Ver todo"), QStringLiteral("filter_alt_off"),
                                 QStringLiteral("text"), holder);
    seeAll->setObjectName(QStringLiteral("seguimientosSeeAll"));
    connect(seeAll, &QPushButton::clicked, this, &SeguimientosPage::clearFilter);
    flow->addWidget(seeAll);
    return holder;
}

QWidget* SeguimientosPage::buildInbox(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("actionInbox"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(12);
    inboxTitle = new QLabel(card);
    inboxTitle->setObjectName(QStringLiteral("inboxTitle"));
    inboxCount = countChip(QStringLiteral("inboxCount"), card);
    column->addWidget(sectionHead(
        QStringLiteral("task_alt"), inboxTitle, inboxCount,
        QStringLiteral("Pendientes que requieren una acción. Marca cada una al terminarla."), card));
    auto* divider = new QFrame(card);
    divider->setProperty("veltoRole", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    inboxEmpty = new QLabel(card);
    inboxEmpty->setObjectName(QStringLiteral("inboxEmpty"));
    inboxEmpty->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(inboxEmpty);
    inboxView = new FollowUpInboxView(card);
    column->addWidget(inboxView);
    connect(inboxView, &FollowUpInboxView::customerChosen, this, [this](const QString& customerId) {
        if (openers.customer)
            openers.customer(*this, customerId);
    });
    connect(inboxView, &FollowUpInboxView::doneChosen, this, &SeguimientosPage::markDone);
    connect(inboxView, &FollowUpInboxView::whatsAppChosen, this, &SeguimientosPage::openWhatsApp);
    inboxSection = card;
    return card;
}

// Holds two alternatives, the card with the board and the empty card; showOpportunities shows one
// of them at a time.
QWidget* SeguimientosPage::buildOpportunities(QWidget* parent) {
    opportunitiesSection = new QWidget(parent);
    auto* column = new QVBoxLayout(opportunitiesSection);
    column->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame(opportunitiesSection);
    card->setObjectName(QStringLiteral("opportunitiesCard"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(18, 16, 18, 16);
    inner->setSpacing(12);
    opportunitiesCount = countChip(QStringLiteral("opportunitiesCount"), card);
    inner->addWidget(
        sectionHead(QStringLiteral("view_kanban"),
                    new QLabel(QStringLiteral("Oportunidades en proceso"), card), opportunitiesCount,
                    QStringLiteral("Mueve cada oportunidad cuando avance. Las tareas de arriba son "
                                   "tu siguiente acción."),
                    card));
    // The board is made once and given a fixed height, so the column neither squeezes nor
    // stretches it. refresh updates the count beside it and its card's visibility, not its
    // contents.
    if (openers.board) {
        QWidget* board = openers.board(card);
        board->setFixedHeight(boardHeight);
        inner->addWidget(board);
    }
    opportunitiesCard = card;
    column->addWidget(card);
    opportunitiesEmpty =
        emptyCard(QStringLiteral("view_kanban"), QStringLiteral("Oportunidades en proceso"),
                  QStringLiteral("Crea una desde un cliente para verla aquí."), opportunitiesSection);
    opportunitiesEmpty->setObjectName(QStringLiteral("opportunitiesEmpty"));
    column->addWidget(opportunitiesEmpty);
    return opportunitiesSection;
}

QWidget* SeguimientosPage::buildMoments(QWidget* parent) {
    momentsSection = new QWidget(parent);
    momentsSection->setObjectName(QStringLiteral("momentsSection"));
    auto* column = new QVBoxLayout(momentsSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    momentsCount = countChip(QStringLiteral("momentsCount"), momentsSection);
    column->addWidget(sectionHead(QStringLiteral("celebration"),
                                  new QLabel(QStringLiteral("Momentos especiales"), momentsSection),
                                  momentsCount, QString(), momentsSection));
    // A layout of its own between the heading and the empty note, so showMoments can take out
    // everything in it without touching those two.
    momentCards = new QVBoxLayout;
    momentCards->setSpacing(8);
    column->addLayout(momentCards);
    momentsEmpty =
        emptyCard(QStringLiteral("cake"), QString(),
                  QStringLiteral("Aquí aparecerán cumpleaños y aniversarios autorizados."), momentsSection);
    momentsEmpty->setObjectName(QStringLiteral("momentsEmpty"));
    column->addWidget(momentsEmpty);
    return momentsSection;
}

// A tap on the chosen chip clears it: from none, overdue gives overdue, a second tap none; today
// tapped while overdue is chosen replaces it.
void SeguimientosPage::tapFilter(FollowUpFilter filter) {
    chosen = chosen == filter ? std::nullopt : std::optional(filter);
    refresh();
}

void SeguimientosPage::clearFilter() {
    chosen.reset();
    refresh();
}

// The digest comes first, as all four show methods read shown. It is taken at the current time, so
// what counts as overdue or for today moves on with a refresh and not by itself.
void SeguimientosPage::refresh() {
    shown = digestFollowUps(store.lists(), store.settings().businessName, now());
    const bool hasCustomers = !store.lists().customers.empty();
    for (QPushButton* action : customerActions)
        action->setEnabled(hasCustomers);
    for (QAction* entry : customerEntries)
        entry->setEnabled(hasCustomers);
    showChips();
    showInbox();
    showOpportunities();
    showMoments();
    arrangeActions();
}

// The counts come from the whole digest whatever is chosen, so a pressed chip does not change the
// numbers on the others. Three overdue tasks read "Vencidos  3".
void SeguimientosPage::showChips() {
    const std::map<FollowUpFilter, size_t> counts{
        {FollowUpFilter::overdue, shown.overdue.size()},
        {FollowUpFilter::today, shown.forToday.size()},
        {FollowUpFilter::opportunities, size_t(shown.openOpportunities)},
        {FollowUpFilter::moments, shown.moments.size()},
    };
    for (const WorkspaceChip& text : workspaceChips) {
        QPushButton* chip = chips.at(text.filter);
        chip->setText(QString::fromUtf8(text.label) + QStringLiteral("  ") +
                      QString::number(counts.at(text.filter)));
        chip->setChecked(chosen == text.filter);
    }
    seeAll->setVisible(chosen.has_value());
}

void SeguimientosPage::showInbox() {
    const bool visible = workspaceShows(chosen, {FollowUpFilter::overdue, FollowUpFilter::today});
    inboxSection->setVisible(visible);
    if (!visible) {
        // Hidden, the list is emptied as well; the title and count keep their old texts until the
        // inbox shows again and they are written anew.
        inboxView->showRows({}, now());
        return;
    }
    const std::vector<CustomerFollowUp>& listed = shown.inboxFor(chosen);
    inboxTitle->setText(inboxTitleFor(chosen));
    inboxCount->setText(QString::number(listed.size()));
    inboxEmpty->setText(inboxEmptyFor(chosen));
    inboxEmpty->setVisible(listed.empty());
    // The pointers lead into the store's list and are used only within this call; the rows take a
    // copy of the name.
    const QHash<QString, const Customer*> byId = customersById(store.lists().customers);
    std::vector<InboxRow> rows;
    rows.reserve(listed.size());
    for (const CustomerFollowUp& followUp : listed) {
        // An unknown id gives a null pointer. The follow-up still gets a row, with an empty name
        // and both flags false; a known customer with another channel gives true and then false.
        const Customer* customer = byId.value(followUp.customerId);
        rows.push_back({followUp, customer != nullptr ? customer->name : QString(), customer != nullptr,
                        customer != nullptr && followUp.channel == ContactChannel::whatsapp});
    }
    inboxView->showRows(std::move(rows), now());
}

// Card and empty card are switched even while the section is hidden; Qt keeps the children's
// setting, so the right one appears once the section is shown.
void SeguimientosPage::showOpportunities() {
    const bool visible = workspaceShows(chosen, {FollowUpFilter::opportunities});
    opportunitiesSection->setVisible(visible);
    const bool any = shown.openOpportunities > 0;
    opportunitiesCard->setVisible(any);
    opportunitiesEmpty->setVisible(!any);
    opportunitiesCount->setText(QString::number(shown.openOpportunities));
}

void SeguimientosPage::showMoments() {
    momentsSection->setVisible(workspaceShows(chosen, {FollowUpFilter::moments}));
    momentsCount->setText(QString::number(shown.moments.size()));
    // takeAt hands over the layout item alone: the card is still a child of momentsSection, so it
    // is disposed of apart from the item.
    while (QLayoutItem* item = momentCards->takeAt(0)) {
        if (QWidget* card = item->widget()) {
            // Hidden now, as the deletion waits for the event loop and the old card would
            // otherwise linger over the new ones.
            card->hide();
            // Perhaps the card whose button is being pressed: it goes once that event is over.
            card->deleteLater();
        }
        delete item;
    }
    for (const CustomerMoment& moment : shown.moments) {
        // Copied, because the next refresh replaces shown while a card and its button may still be
        // alive.
        const Customer customer = moment.customer;
        const QString greeting = moment.greeting;
        momentCards->addWidget(momentCard(
            moment,
            [this, customer, greeting] {
                openCustomerWhatsApp(store.platformServices(), customer, greeting);
            },
            momentsSection));
    }
    momentsEmpty->setVisible(shown.moments.empty());
}

// Works on a copy, so a save that throws leaves the inbox's record with the status it had. The
// card is not taken out here; that is left to the refresh after the store's changed signal.
void SeguimientosPage::markDone(CustomerFollowUp followUp) {
    followUp.status = FollowUpStatus::done;
    try {
        store.saveFollowUp(followUp);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
    }
}

// The follow-up carries only the customer's id, so the customer is looked up again at the click,
// and nothing opens if it has gone from the store meanwhile.
void SeguimientosPage::openWhatsApp(const CustomerFollowUp& followUp) {
    const Customer* customer = store.customerById(followUp.customerId);
    if (customer == nullptr)
        return;
    openCustomerWhatsApp(store.platformServices(), *customer,
                         followUpGreeting(customer->name, store.settings().businessName, followUp.title));
}

// QCoro starts a task at once and lets it run on when the returned object is dropped, so this
// returns while the dialog is still open.
void SeguimientosPage::newReminder() {
    showNewFollowUp(*this, store);
}

void SeguimientosPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Pushed over the window, the actions join the title bar instead of taking a row of their own.
    if (actionBar->parentWidget() != this)
        return;
    // Looks for the nearest PushedPage above; without one the bar keeps its row. The search waits
    // for the show because the page may not have its final parents when it is built.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* pushed = qobject_cast<PushedPage*>(above)) {
            layout()->removeWidget(actionBar);
            pushed->addBarAction(actionBar);
            return;
        }
    }
}

void SeguimientosPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeActions();
}

// Measures the page and not the bar, which may lie in a title bar by now. A width of exactly
// actionsMenuBelow still gets the buttons.
void SeguimientosPage::arrangeActions() {
    const bool narrow = width() < actionsMenuBelow;
    wideActions->setVisible(!narrow);
    menuButton->setVisible(narrow);
}

} // namespace velto
