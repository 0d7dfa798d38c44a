/*
 * Shows today's figures, the active insights and suggested questions, read from the store. A store
 * change leads to refreshSoon, which either marks a hidden page stale or queues one refresh;
 * refresh writes the cards and passes the insights to showAlerts, which rebuilds the tiles only
 * when their content differs. Clicks lead away through the openers, the store's section or the
 * assistant's conversation. buildContent makes the widgets that refresh writes to, so it has to
 * run first.
 */
#include "features/brain/asi_va_tu_negocio_page.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/brain/assistant_access.h"
#include "features/brain/insight_alert_tile.h"
#include "features/brain/suggested_questions.h"
#include "features/brain/summary_metric_card.h"
#include "theme/material_icons.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/page_navigator.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int widestColumn = 880;
constexpr qint64 secondsInDay = 24 * 60 * 60;

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setProperty("veltoRole", QStringLiteral("sectionTitle"));
    return heading;
}

QLabel* mutedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

// A row of two cards of equal width.
QWidget* cardPair(SummaryMetricCard* first, SummaryMetricCard* second, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    // The cards arrive without a parent; from here on the row owns them.
    first->setParent(row);
    second->setParent(row);
    grid->addWidget(first, 0, 0);
    grid->addWidget(second, 0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return row;
}

// What an alert tile shows: a change of any of it builds the tiles again.
QString alertKey(const VeltoInsight& insight) {
    // The separator keeps field boundaries apart: without it, title "ab" with body "c" would give
    // the same key as title "a" with body "bc".
    return QStringList{insight.id, insightSeverityNames.name(insight.severity), insight.title, insight.body,
                       insight.route}
        .join(QChar(0x1f));
}

} // namespace

// The first refresh is called directly, because refreshSoon would only mark a page that is not yet
// visible as stale.
AsiVaTuNegocioPage::AsiVaTuNegocioPage(VeltoStore& store, AssistantOpeners openers, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , openers(std::move(openers)) {
    setObjectName(QStringLiteral("asiVaTuNegocioPage"));
    setWindowTitle(QStringLiteral("Así va tu negocio"));
    scrollPageOver(*this, buildContent());
    refresh();
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refreshSoon(); }));
}

// Returns the content without a parent, for scrollPageOver to take in, and fills the card and
// alert members on the way.
QWidget* AsiVaTuNegocioPage::buildContent() {
    auto* outer = new QWidget;
    auto* centring = new QHBoxLayout(outer);
    centring->setContentsMargins(16, 16, 16, 24);
    auto* content = new QWidget(outer);
    // The layout centres a widget that may not fill its cell: on a page 1000 wide, 968 remain
    // inside the margins, so the 880 column gets 44 more on each side.
    content->setMaximumWidth(widestColumn);
    centring->addWidget(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionHeading(QStringLiteral("Resumen de hoy"), content));
    column->addWidget(
        mutedText(QStringLiteral("Resumen con la información de tu negocio en este dispositivo."), content));

    salesCard = new SummaryMetricCard(QStringLiteral("Venta del día"));
    ticketsCard = new SummaryMetricCard(QStringLiteral("Tickets"));
    alertsCard = new SummaryMetricCard(QStringLiteral("Alertas activas"));
    auto* assistantCard = new SummaryMetricCard(QStringLiteral("Asistente"));
    // This value is fixed, so the card needs no member for refresh to reach it.
    assistantCard->setValue(QStringLiteral("Velto"));
    column->addWidget(cardPair(salesCard, ticketsCard, content));
    column->addWidget(cardPair(alertsCard, assistantCard, content));

    column->addSpacing(8);
    column->addWidget(sectionHeading(QStringLiteral("Alertas"), content));
    auto* alerts = new QWidget(content);
    alertColumn = new QVBoxLayout(alerts);
    alertColumn->setContentsMargins(0, 0, 0, 0);
    alertColumn->setSpacing(8);
    // Starts out visible. With no alerts on the first refresh the key lists are both empty and
    // showAlerts returns early, so this default is what makes the line appear.
    noAlerts = mutedText(QStringLiteral("Sin alertas nuevas. Todo se ve en orden por ahora."), alerts);
    noAlerts->setObjectName(QStringLiteral("noAlerts"));
    alertColumn->addWidget(noAlerts);
    column->addWidget(alerts);

    column->addSpacing(8);
    column->addWidget(sectionHeading(QStringLiteral("Preguntas sugeridas"), content));
    column->addWidget(buildChips(content));

    auto* openVelto = new QPushButton(QStringLiteral("Abrir Velto"), content);
    openVelto->setObjectName(QStringLiteral("openVelto"));
    openVelto->setProperty("veltoRole", QStringLiteral("filled"));
    openVelto->setIcon(materialIcon(QStringLiteral("chat"), Qt::white));
    connect(openVelto, &QPushButton::clicked, this, &AsiVaTuNegocioPage::openAssistant);
    column->addSpacing(8);
    column->addWidget(openVelto);
    column->addStretch(1);
    return outer;
}

QWidget* AsiVaTuNegocioPage::buildChips(QWidget* parent) {
    auto* chips = new QWidget(parent);
    auto* flow = new FlowLayout(8, Qt::AlignLeft, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& question : suggestedBrainQuestions()) {
        auto* chip = new QPushButton(question, chips);
        chip->setObjectName(QStringLiteral("questionChip"));
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        // The question is captured by value, since the loop variable is gone by the time of a
        // click.
        connect(chip, &QPushButton::clicked, this, [this, question] { ask(question); });
        flow->addWidget(chip);
    }
    return chips;
}

// Catches up on changes missed while hidden, then adds the bar action. The holding page is looked
// up here rather than in the constructor because the widget may not have been placed inside one by
// then; until one is found, each showing tries again.
void AsiVaTuNegocioPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale)
        refresh();
    if (barActionAdded)
        return;
    if (PushedPage* pushed = holdingPage()) {
        auto* askVelto =
            new IconButton(QStringLiteral("chat_bubble_outline"), QStringLiteral("Preguntar a Velto"));
        askVelto->setObjectName(QStringLiteral("askVeltoAction"));
        connect(askVelto, &QToolButton::clicked, this, &AsiVaTuNegocioPage::openAssistant);
        pushed->addBarAction(askVelto);
        barActionAdded = true;
    }
}

// The store notifies after every change: the figures are read once the burst is over, and not at all
// while the page is hidden under another.
void AsiVaTuNegocioPage::refreshSoon() {
    if (!isVisible()) {
        stale = true;
        return;
    }
    if (refreshPending)
        return;
    refreshPending = true;
    // A zero timer runs on return to the event loop, so five notifications in a row cost one
    // refresh. It also means that a tile's click which changes the store does not have showAlerts
    // delete that tile while its signal is still being handled. With this page as context, the
    // call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &AsiVaTuNegocioPage::refresh);
}

// Both flags are cleared first, so a change that arrives from here on can queue another refresh.
void AsiVaTuNegocioPage::refresh() {
    refreshPending = false;
    stale = false;
    const DateTime start = store.startOfToday();
    const DateTime end = start.addSeconds(secondsInDay);
    salesCard->setValue(money().format(store.salesTotalBetween(start, end)));
    // The day includes its start and excludes its end: a sale stamped exactly at the end counts
    // for the next day. Voided sales and returns are not tickets.
    const auto tickets = std::ranges::count_if(store.lists().sales, [&](const Sale& sale) {
        return !sale.voided && !sale.isReturn && start <= sale.createdAt && sale.createdAt < end;
    });
    ticketsCard->setValue(QString::number(tickets));

    std::vector<const VeltoInsight*> active;
    for (const VeltoInsight& insight : store.perviaInsights()) {
        if (insightStateIsActive(insight.state))
            active.push_back(&insight);
    }
    // Counted before the cut below: with 11 active insights the card says 11 while 8 tiles are
    // shown.
    alertsCard->setValue(QString::number(active.size()));
    if (active.size() > shownAlerts)
        active.resize(shownAlerts);
    showAlerts(active);
}

// Compares the keys in order, so the same alerts in another order are also rebuilt. The pointers
// are used only during this call.
void AsiVaTuNegocioPage::showAlerts(const std::vector<const VeltoInsight*>& alerts) {
    QStringList keys;
    for (const VeltoInsight* insight : alerts)
        keys.append(alertKey(*insight));
    if (keys == shownAlertKeys)
        return;
    shownAlertKeys = keys;
    // Only the tiles are deleted; the noAlerts label shares their parent and must survive.
    // Deleting a widget also takes it out of the layout.
    for (InsightAlertTile* tile :
         alertColumn->parentWidget()->findChildren<InsightAlertTile*>(QString(), Qt::FindDirectChildrenOnly))
        delete tile;
    noAlerts->setVisible(alerts.empty());
    for (const VeltoInsight* insight : alerts) {
        auto* tile = new InsightAlertTile(*insight, mayOpen(store, sectionOfInsightRoute(insight->route)),
                                          alertColumn->parentWidget());
        connect(tile, &InsightAlertTile::viewRequested, this, &AsiVaTuNegocioPage::openRoute);
        alertColumn->addWidget(tile);
    }
}

// Sets the section, then leaves this page. The push comes before the dismissal because the opener
// finds its navigator from this page's place in it. Outside a pushed page there is nothing to
// dismiss and only the section changes.
void AsiVaTuNegocioPage::openRoute(const QString& route) {
    const VeltoSection section = sectionOfInsightRoute(route);
    store.setSection(section);
    // The shell offers no reports section, so setting it leaves home current: the overview is shown over
    // the shell instead, where the user lands once this page has gone.
    if (section == VeltoSection::reports && openers.push)
        openers.push(*this, AssistantDestination::reportesOverview);
    if (PushedPage* pushed = holdingPage())
        pushed->dismiss();
}

void AsiVaTuNegocioPage::openAssistant() {
    if (openers.openAssistant)
        openers.openAssistant(*this);
}

// The question is taken by value because the coroutine outlives the click that started it. The
// page may be destroyed during the wait, so the QPointer is checked before any member is used
// again.
QCoro::Task<> AsiVaTuNegocioPage::ask(QString question) {
    const QPointer<QWidget> self = this;
    // The question and its answer land in the assistant's conversation; a failure ends the action here.
    try {
        co_await store.askBrain(std::move(question));
    } catch (const std::exception&) {
        co_return;
    }
    if (!stillShown(self))
        co_return;
    openAssistant();
}

// Walks up the ancestors to the nearest PushedPage; null when the page is not inside one.
PushedPage* AsiVaTuNegocioPage::holdingPage() const {
    for (QWidget* at = parentWidget(); at != nullptr; at = at->parentWidget()) {
        if (auto* pushed = qobject_cast<PushedPage*>(at))
            return pushed;
    }
    return nullptr;
}

} // namespace velto
