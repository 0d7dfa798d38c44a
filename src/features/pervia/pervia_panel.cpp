/*
 * Shows the store's active insights as cards in a sheet and carries out what their buttons ask. A
 * store change leads through refresh() to rebuild(), which replaces the whole list instead of
 * updating single cards; only the open groups and the scroll position are carried over. Card
 * actions work by insight id: they write to the store, and an insight's own action then also
 * switches section or pushes a page. The panel reaches its surrounding sheet through
 * AdaptiveSheet::of(), and does without it where there is none.
 */
#include "features/pervia/pervia_panel.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "features/brain/assistant_access.h"
#include "features/pervia/insight_card.h"
#include "features/pervia/insight_routes.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"
#include "widgets/velto_brand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace velto {

namespace {

constexpr qsizetype priorityCount = 3;
// This fixes the order of the groups. An insight whose category is not listed here gets no group,
// and shows only if it is among the first three.
constexpr std::array categoryOrder{InsightCategory::inventory, InsightCategory::sales, InsightCategory::crm,
                                   InsightCategory::agenda};

// The store's order is kept, and buildList() relies on it: the first three entries become the
// priority cards.
std::vector<VeltoInsight> activeInsights(const VeltoStore& store) {
    std::vector<VeltoInsight> active;
    for (const VeltoInsight& insight : store.perviaInsights()) {
        if (insightStateIsActive(insight.state))
            active.push_back(insight);
    }
    return active;
}

QString countLine(std::size_t count) {
    if (count == 0)
        return QStringLiteral("Sin hallazgos activos en datos locales");
    return countText(static_cast<qint64>(count), u"hallazgo", u"hallazgos") +
           QStringLiteral(" · solo datos de esta caja");
}

// Decides both whether a card's button is enabled and whether openRoute() goes on, so the two
// cannot follow different rules. A target with neither field set is not offered.
bool offered(const VeltoStore& store, const InsightTarget& target) {
    if (target.section)
        return mayOpen(store, *target.section);
    return target.page && mayOpen(store, *target.page);
}

QLabel* heading(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    return label;
}

} // namespace

AdaptiveSheetCaps PerviaPanel::caps() {
    return {.dialogInsetX = 40,
            .dialogInsetY = 28,
            .maxWidth = 640,
            .dialogHeightShare = 0.86,
            .sheetHeightShare = 0.88};
}

PerviaPanel::PerviaPanel(VeltoStore& store, AssistantOpeners openers, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , openers(std::move(openers)) {
    setObjectName(QStringLiteral("perviaPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new VeltoAssistantAvatar(40, this), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Lo que detecté hoy"), this);
    title->setObjectName(QStringLiteral("perviaTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 17px;"));
    titles->addWidget(title);
    subtitle = new QLabel(this);
    subtitle->setObjectName(QStringLiteral("perviaCount"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto* ask = new QPushButton(QStringLiteral("Preguntar"), this);
    ask->setObjectName(QStringLiteral("perviaAsk"));
    ask->setProperty("veltoRole", QStringLiteral("text"));
    ask->setAutoDefault(false);
    header->addWidget(ask, 0, Qt::AlignVCenter);
    auto* close = new IconButton(QStringLiteral("close"), QStringLiteral("Cerrar"), this);
    close->setObjectName(QStringLiteral("perviaClose"));
    header->addWidget(close, 0, Qt::AlignVCenter);
    column->addLayout(header);
    auto* divider = new QFrame(this);
    divider->setProperty("veltoRole", QStringLiteral("divider"));
    column->addWidget(divider);
    connect(ask, &QPushButton::clicked, this, &PerviaPanel::askAssistant);
    connect(close, &QToolButton::clicked, this, &PerviaPanel::closePanel);

    auto* bodyHolder = new QWidget(this);
    // rebuild() picks the pages of this stack by index, so the order of adding matters: the list
    // must come first (0) and the empty text second (1).
    body = new QStackedLayout(bodyHolder);
    populated = new QWidget(bodyHolder);
    auto* populatedColumn = new QVBoxLayout(populated);
    populatedColumn->setContentsMargins(0, 0, 0, 0);
    populatedColumn->setSpacing(8);
    populatedColumn->addWidget(heading(QStringLiteral("Ver todos por categoría"),
                                       QStringLiteral("pervia-all-categories"), populated));
    scroller = new QScrollArea(populated);
    scroller->setObjectName(QStringLiteral("perviaList"));
    // The content follows the width of the viewport, so with the horizontal bar off the cards wrap
    // their text instead of being cut at the side.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    populatedColumn->addWidget(scroller, 1);
    body->addWidget(populated);
    auto* empty = new QLabel(QStringLiteral("Cuando haya stock bajo, seguimientos vencidos o ventas por "
                                            "revisar, aparecen aquí. No uso Internet ni IA externa."),
                             bodyHolder);
    empty->setObjectName(QStringLiteral("perviaEmpty"));
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    empty->setWordWrap(true);
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(24, 32, 24, 32);
    body->addWidget(empty);
    column->addWidget(bodyHolder, 1);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // This comes last because rebuild() uses subtitle, body and scroller. It can run directly,
    // since no card exists yet whose button could be in use.
    rebuild();
}

void PerviaPanel::refresh() {
    // A notification arrives while a card's own button is still being handled: the cards are made
    // again once that is over.
    if (rebuildPending)
        return;
    // Several changes before the timer fires lead to one rebuild. The flag is cleared before
    // rebuild() runs, so a change reported during it queues another. With the panel as the timer's
    // context, nothing runs once the panel is destroyed.
    rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        rebuildPending = false;
        rebuild();
    });
}

void PerviaPanel::rebuild() {
    const std::vector<VeltoInsight> active = activeInsights(store);
    subtitle->setText(countLine(active.size()));
    body->setCurrentIndex(active.empty() ? 1 : 0);
    // A list takes all the height its dialog or sheet allows; the empty text only what it needs.
    setSizePolicy(QSizePolicy::Expanding, active.empty() ? QSizePolicy::Preferred : QSizePolicy::Expanding);
    // The position is read before the old list is taken out, as the bar's range follows the
    // content. When it is put back, the bar limits it to its new range, so a list that became
    // shorter ends up at its end.
    const int scrolled = scroller->verticalScrollBar()->value();
    // The old cards go once the event that asked for this is over: one of their buttons may be
    // handling it.
    if (QWidget* old = scroller->takeWidget())
        old->deleteLater();
    // The scroll area takes ownership of the new content. With nothing active it gets a blank
    // widget, so no old cards stay behind the empty text.
    scroller->setWidget(active.empty() ? new QWidget : buildList(active));
    // The new list has its height once its layout ran.
    QTimer::singleShot(0, scroller,
                       [bar = scroller->verticalScrollBar(), scrolled] { bar->setValue(scrolled); });
}

// Expects at least one insight, as the priority heading is added in any case. Priority insights
// are shown again in their groups: five active ones in listed categories give three full cards and
// five dense ones. The returned widget has no parent until the caller hands it to the scroll area.
QWidget* PerviaPanel::buildList(const std::vector<VeltoInsight>& active) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("perviaListContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(8);
    column->addWidget(heading(QStringLiteral("Prioritarios"), QStringLiteral("perviaPriority"), content));
    for (qsizetype index = 0; index < std::min(priorityCount, qsizetype(active.size())); ++index)
        column->addWidget(card(active[std::size_t(index)], false, content));

    for (const InsightCategory category : categoryOrder) {
        // These pointers lead into `active` and are used only while the list is being built; the
        // slots connected below capture none of them.
        std::vector<const VeltoInsight*> members;
        for (const VeltoInsight& insight : active) {
            if (insight.category == category)
                members.push_back(&insight);
        }
        if (members.empty())
            continue;
        const QString name = insightCategoryNames.name(category);
        auto* toggle = new QToolButton(content);
        toggle->setObjectName(QStringLiteral("group-") + name);
        toggle->setText(insightCategoryLabel(category) + QStringLiteral(" (") +
                        QString::number(members.size()) + u')');
        toggle->setCheckable(true);
        // `expanded` belongs to the panel and not to the list, so a group the user opened is still
        // open after a rebuild has replaced its toggle.
        toggle->setChecked(expanded.contains(category));
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        toggle->setProperty("veltoRole", QStringLiteral("text"));
        toggle->setStyleSheet(QStringLiteral("text-align: left; font-size: 14px;"));
        column->addWidget(toggle);
        auto* group = new QWidget(content);
        group->setObjectName(QStringLiteral("groupCards-") + name);
        auto* membersColumn = new QVBoxLayout(group);
        membersColumn->setContentsMargins(8, 0, 0, 4);
        membersColumn->setSpacing(6);
        for (const VeltoInsight* insight : members)
            membersColumn->addWidget(card(*insight, true, group));
        // The toggle was checked before its signal was connected, so the first visibility and the
        // first arrow have to be set by hand.
        group->setVisible(toggle->isChecked());
        const auto showOpen = [toggle](bool open) {
            toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        };
        showOpen(toggle->isChecked());
        // With the group as context, the connection ends when the group is destroyed along with
        // the old list.
        connect(toggle, &QToolButton::toggled, group, [this, category, group, showOpen](bool open) {
            if (open)
                expanded.insert(category);
            else
                expanded.remove(category);
            group->setVisible(open);
            showOpen(open);
        });
        column->addWidget(group);
    }
    column->addStretch(1);
    return content;
}

// Whether the action is offered is worked out when the card is made. openRoute() checks it again
// at the click, because the store may have changed in between.
QWidget* PerviaPanel::card(const VeltoInsight& insight, bool dense, QWidget* parent) {
    auto* made = new InsightCard(
        insight, dense, offered(store, insightTarget(insight.route, store.usesAppointments())), parent);
    // The id is copied because `insight` refers to an element of the vector local to rebuild(),
    // which is gone by the time a button is clicked.
    const QString id = insight.id;
    connect(made, &InsightCard::actionRequested, this, [this, id] { openRoute(id); });
    connect(made, &InsightCard::seenRequested, this,
            [this, made, id] { runGuarded(*made, [this, &id] { store.markPerviaSeen(id); }); });
    connect(made, &InsightCard::dismissRequested, this,
            [this, made, id] { runGuarded(*made, [this, &id] { store.dismissPerviaInsight(id); }); });
    return made;
}

// The route is looked up anew from the id. An id that the store no longer holds leaves the route
// empty, which matches no key, so the method returns before changing anything.
void PerviaPanel::openRoute(const QString& insightId) {
    QString route;
    for (const VeltoInsight& insight : store.perviaInsights()) {
        if (insight.id == insightId)
            route = insight.route;
    }
    // Nothing is marked seen for an action that would open nothing.
    const InsightTarget target = insightTarget(route, store.usesAppointments());
    if (!offered(store, target))
        return;
    // The pointer turns null if the panel is destroyed while the insight is being marked, so it is
    // checked before any member is used again. If marking does not succeed, nothing is opened.
    const QPointer<QWidget> self(this);
    if (!runGuarded(*this, [this, &insightId] { store.markPerviaSeen(insightId); }) || !stillShown(self))
        return;
    // A section replaces what lies under the panel, so the panel closes; a page is pushed from the
    // panel, which is not closed here.
    if (target.section) {
        store.setSection(*target.section);
        closePanel();
    } else if (target.page) {
        push(*target.page);
    }
}

// Without an opener nothing happens. The sheet is told about the page only if a page came back and
// the panel does sit in a sheet.
void PerviaPanel::push(AssistantDestination destination) {
    if (!openers.push)
        return;
    const QPointer<PushedPage> page = openers.push(*this, destination);
    AdaptiveSheet* sheet = AdaptiveSheet::of(this);
    if (page != nullptr && sheet != nullptr)
        sheet->coverWith(page);
}

void PerviaPanel::closePanel() {
    if (AdaptiveSheet* sheet = AdaptiveSheet::of(this))
        sheet->dismiss();
}

void PerviaPanel::askAssistant() {
    // The panel goes with its sheet: the window it lay over opens the assistant.
    QWidget* host = window();
    // The opener is copied to a local before closing, because the member must not be read once the
    // panel may be gone.
    const auto openAssistant = openers.openAssistant;
    closePanel();
    if (openAssistant && host != nullptr)
        openAssistant(*host);
}

// The sheet and its panel are made before the first suspension, and `from` and `store` are not
// used here after it. The panel keeps its reference to the store, though, so the store must
// outlive it.
QCoro::Task<> PerviaPanel::show(QWidget& from, VeltoStore& store, AssistantOpeners openers) {
    auto* sheet = new AdaptiveSheet(from, new PerviaPanel(store, std::move(openers)), caps());
    co_await sheet->open();
}

} // namespace velto
