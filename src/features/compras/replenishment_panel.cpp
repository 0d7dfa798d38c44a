/*
 * Builds the restocking panel: a fixed title and row of chips above a body that is thrown away and
 * rebuilt on each refresh. The constructor makes the fixed part once and then calls refresh, which
 * reads the alerts and suggestions from the store and turns them into cards, hints or a single
 * note. A new level filter and a change in the store both lead back to refresh. The cards keep no
 * link to the lists they were built from; their click handlers hold copies and go to the store
 * again.
 */
#include "features/compras/replenishment_panel.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/compras/alert_plan.h"
#include "features/compras/compras_form.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "widgets/buttons/choosable_card.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/shown_refresh.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// The chips' ids: the level, or -1 for "Todos".
constexpr int allLevels = -1;

} // namespace

// The store is held by reference and must outlive the panel. The openers are moved into the
// member, so code in this body must not use the parameter of that name afterwards.
ReplenishmentPanel::ReplenishmentPanel(VeltoStore& store, ComprasOpeners openers, QWidget* parent)
    : QFrame(parent)
    , store(store)
    , openers(std::move(openers)) {
    setObjectName(QStringLiteral("replenishmentPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Reabasto"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    column->addWidget(title);

    chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("alertChips"));
    auto* flow = new FlowLayout(8, Qt::AlignLeft, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(chips);
    // Exclusive, so checking one chip unchecks the one before it; setLevelFilter relies on this
    // and never unchecks a chip itself.
    group->setExclusive(true);
    for (const auto& [text, id] :
         {std::pair(QStringLiteral("Todos"), allLevels),
          std::pair(QStringLiteral("Bajo"), static_cast<int>(StockAlertLevel::low)),
          std::pair(QStringLiteral("Crítico"), static_cast<int>(StockAlertLevel::critical)),
          std::pair(QStringLiteral("Agotado"), static_cast<int>(StockAlertLevel::out))}) {
        auto* chip = new QPushButton(text, chips);
        // The id becomes part of the object name, and setLevelFilter finds the chip again by that
        // name. Both places must build it the same way.
        chip->setObjectName(QStringLiteral("alertChip%1").arg(id));
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setChecked(id == allLevels);
        group->addButton(chip, id);
        flow->addWidget(chip);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        setLevelFilter(id == allLevels ? std::nullopt : std::optional(static_cast<StockAlertLevel>(id)));
    });
    column->addWidget(chips);

    body = new QWidget(this);
    bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(6);
    column->addWidget(body);
    // Connected with the panel as context, so the connection ends when the panel is destroyed.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // The first fill has to come last, since refresh works on body and bodyColumn, which are
    // created just above.
    refresh();
}

// Also serves callers other than the chips, so it checks the matching chip itself: no level gives
// the name "alertChip-1". Checking a chip from code does not emit idClicked, so this does not call
// itself again.
void ReplenishmentPanel::setLevelFilter(std::optional<StockAlertLevel> chosen) {
    level = chosen;
    const int id = level ? static_cast<int>(*level) : allLevels;
    if (auto* chip = chips->findChild<QPushButton*>(QStringLiteral("alertChip%1").arg(id)))
        chip->setChecked(true);
    refresh();
}

void ReplenishmentPanel::refresh() {
    // The layout gives up its item but does not own the widget, so both are disposed of here.
    // Hiding takes the old widget off the screen at once, while deleteLater keeps it alive until
    // the event loop runs again, so a signal handler of an old card that leads here can still
    // finish.
    while (QLayoutItem* item = bodyColumn->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            gone->hide();
            gone->deleteLater();
        }
        delete item;
    }
    // The level narrows the alerts alone; the suggestions are the same whichever level is set. The
    // note for an empty panel therefore needs both lists to be empty.
    const std::vector<StockAlertView> alerts = store.activeStockAlerts(level);
    const std::vector<ReplenishmentSuggestion> suggestions = store.buildReplenishmentSuggestions(12);
    if (alerts.empty() && suggestions.empty()) {
        QLabel* none = mutedNote(QStringLiteral("Sin artículos bajo mínimo ahora."), body);
        none->setObjectName(QStringLiteral("alertsNone"));
        bodyColumn->addWidget(none);
        return;
    }
    // Asked anew on each refresh and passed to the cards, so a card's button reflects who was
    // signed in when the card was built.
    const bool admin = isSignedInAdmin(store);
    // Takes the alerts in the store's order and stops after shownAlerts, so of 10 alerts the last
    // 2 get no card.
    for (size_t index = 0; index < alerts.size() && index < shownAlerts; ++index)
        bodyColumn->addWidget(alertCard(alerts[index], suggestions, admin));
    int hints = 0;
    for (const ReplenishmentSuggestion& suggestion : suggestions) {
        // A hint needs both conditions: the cost is missing and the suggestion proposes a
        // purchase. Skipped suggestions do not use up the limit on hints.
        if (!suggestion.needsCost || !suggestion.suggestsPurchase())
            continue;
        auto* hint = new QWidget(body);
        hint->setObjectName(QStringLiteral("alertHint"));
        auto* row = new QHBoxLayout(hint);
        row->setContentsMargins(4, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new IconGlyph(QStringLiteral("warning_amber"), 18, mutedTone, hint));
        auto* text = new QLabel(suggestion.itemName + QStringLiteral(": configura proveedor/costo"), hint);
        text->setObjectName(QStringLiteral("alertHintText"));
        row->addWidget(text, 1);
        bodyColumn->addWidget(hint);
        // Counted after the hint is added, so with a limit of 3 the third one is shown and then
        // the loop ends.
        if (++hints == shownHints)
            break;
    }
}

QWidget* ReplenishmentPanel::alertCard(const StockAlertView& alert,
                                       const std::vector<ReplenishmentSuggestion>& suggestions, bool admin) {
    auto* card = new ChoosableCard(true, 12, body);
    card->setObjectName(QStringLiteral("alert-") + alert.itemId);
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(alert.itemName, card);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(title);
    QLabel* subtitle = mutedNote(alertSubtitle(alert), card);
    subtitle->setObjectName(QStringLiteral("alertSubtitle"));
    texts->addWidget(subtitle);
    // Matches the alert to its suggestion by article id. An alert without one still gets its card:
    // alertPlanNote receives an empty optional and decides whether there is a note.
    const auto found = std::ranges::find(suggestions, alert.itemId, &ReplenishmentSuggestion::itemId);
    if (const std::optional<QString> note =
            alertPlanNote(alert, found != suggestions.end() ? std::optional(*found) : std::nullopt,
                          store.state().unitLabels)) {
        QLabel* planNote = mutedNote(*note, card);
        planNote->setObjectName(QStringLiteral("alertPlanNote"));
        texts->addWidget(planNote);
    }
    row->addLayout(texts, 1);
    // Copied because the alert is a reference into a vector local to refresh, which is gone by the
    // time the card is tapped. The article is looked up again at the tap, so one that has since
    // left the catalogue, or an opener that was not supplied, makes the tap do nothing.
    const QString itemId = alert.itemId;
    connect(card, &ChoosableCard::chosen, this, [this, itemId] {
        if (const CatalogItem* item = store.itemById(itemId); item != nullptr && openers.articleEditor)
            openers.articleEditor(*this, *item);
    });
    // Everyone gets the card and its tap; the purchase button below is added for an administrator
    // only.
    if (!admin)
        return card;
    auto* prepare = new QPushButton(QStringLiteral("Preparar compra"), card);
    prepare->setObjectName(QStringLiteral("alertPrepare"));
    prepare->setProperty("veltoRole", QStringLiteral("text"));
    prepare->setAutoDefault(false);
    // The alert and the whole suggestion list are captured by value, since the originals end with
    // refresh. When alertPlan yields no plan, no editor opens.
    connect(prepare, &QPushButton::clicked, this, [this, alert, suggestions] {
        if (std::optional<PurchasePlan> plan = alertPlan(store, alert, suggestions))
            openPurchasePlanEditor(*this, store, std::move(*plan));
    });
    row->addWidget(prepare, 0, Qt::AlignVCenter);
    return card;
}

} // namespace velto
