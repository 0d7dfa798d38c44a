/*
 * Shows a purchase plan as the orders it splits into. PlanGroupsSection::display() derives
 * everything from the plan on each call: heading, notice cards, tiles and total. Tiles are matched
 * by group key, so a group that is still there keeps its widget while its texts and rows are
 * renewed. The tiles report each opening and closing, and the section remembers the open keys, so
 * a group that disappears and later returns opens as it was left.
 */
#include "features/compras/plan_groups_section.h"

#include "features/compras/compras_form.h"
#include "features/compras/plan_rules.h"
#include "features/compras/purchase_texts.h"
#include "widgets/dropped_widgets.h"
#include "widgets/kept_in_place.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// The card must hold a QLabel with this object name, since the search result is used directly.
void setCardTitle(QFrame& card, const QString& title) {
    card.findChild<QLabel*>(QStringLiteral("cardTitle"))->setText(title);
}

} // namespace

PlanGroupTile::PlanGroupTile(const QString& key, bool expanded, QWidget* parent)
    : QFrame(parent)
    , groupKey(key) {
    setObjectName(QStringLiteral("planGroup"));
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    head = new QToolButton(this);
    head->setObjectName(QStringLiteral("planGroupHead"));
    head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    head->setCheckable(true);
    head->setAutoRaise(true);
    head->setStyleSheet(QStringLiteral("font-weight: 700; text-align: left;"));
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Set before the toggled connection below, so building an open tile reports nothing. For the
    // same reason the arrow and the visibility of the rows are set by hand here.
    head->setChecked(expanded);
    head->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    column->addWidget(head);
    rows = new QWidget(this);
    rows->setObjectName(QStringLiteral("planGroupRows"));
    rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(24, 0, 0, 4);
    rowColumn->setSpacing(6);
    rows->setVisible(expanded);
    column->addWidget(rows);
    connect(head, &QToolButton::toggled, this, [this](bool open) {
        rows->setVisible(open);
        head->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        emit toggled(groupKey, open);
    });
}

// Renews the head's text and the rows, but leaves the key and the open state alone. The group
// passed in therefore has to be the one this tile's key stands for.
void PlanGroupTile::display(const PurchaseOrderGroup& group) {
    const QString code = group.currency == MoneyCurrency::usd ? QStringLiteral("USD") : QStringLiteral("MXN");
    head->setText(QStringLiteral("%1 · %2 · %3 %4")
                      .arg(group.supplierName, linesText(static_cast<qint64>(group.lines.size())), code,
                           planMoney(group.currency, group.total())));
    // The rows only show, nothing in them takes the keyboard: they are made again.
    dropWidgetsLater(*rowColumn);
    for (const PurchasePlanLine& line : group.lines) {
        // A line with no unit cost yet is shown at 0. With a cost of 12.5 and a quantity of 3, the
        // row's end shows 37.5 in the line's own currency.
        const double cost = line.unitCost.value_or(0);
        QFrame* row = comprasInfoCard(
            line.name, planShortQuantity(line.qty) + QStringLiteral(" × ") + planMoney(line.currency, cost),
            planMoney(line.currency, cost * line.qty), QString(), rows);
        // An invalid QVariant removes the property, so the row is not styled as a card of its own
        // inside the tile, which already is one.
        row->setProperty("veltoRole", QVariant());
        rowColumn->addWidget(row);
    }
}

PlanGroupsSection::PlanGroupsSection(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("planGroups"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("planHeading"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    heading->setContentsMargins(0, 8, 0, 0);
    column->addWidget(heading);
    // This card and the pending warning are made once; display() only changes their titles and
    // whether they show.
    noGroups = comprasInfoCard(QStringLiteral("Aún no hay grupos de orden"),
                               QStringLiteral("Cuando elijas proveedor, verás aquí cada borrador."),
                               QString(), QStringLiteral("info"), this);
    noGroups->setObjectName(QStringLiteral("planNoGroups"));
    column->addWidget(noGroups);
    pendingWarning = comprasInfoCard(QStringLiteral("Pendientes de proveedor"),
                                     QStringLiteral("Selecciona un proveedor para los artículos pendientes."),
                                     QString(), QStringLiteral("warning_amber"), this);
    pendingWarning->setObjectName(QStringLiteral("planPendingWarning"));
    column->addWidget(pendingWarning);
    // The tiles get a layout of their own, so they can come, go and change order without moving
    // the cards above or the total below.
    tileColumn = new QVBoxLayout;
    tileColumn->setSpacing(10);
    column->addLayout(tileColumn);
    total = new QLabel(this);
    total->setObjectName(QStringLiteral("planGroupsTotal"));
    total->setStyleSheet(QStringLiteral("font-weight: 700;"));
    total->setAlignment(Qt::AlignRight);
    column->addWidget(total);
}

void PlanGroupsSection::display(const PurchasePlan& plan, bool readOnly, double usdRate) {
    heading->setText(readOnly ? QStringLiteral("Órdenes creadas") : QStringLiteral("Órdenes que se crearán"));
    const std::vector<PurchaseOrderGroup> groups = plan.groups();
    const qsizetype pending = static_cast<qsizetype>(plan.pendingSupplierLines().size());
    const QString pendingTitle = QStringLiteral("Pendientes de proveedor (%1)").arg(pending);
    // With two pending lines and no group, this card reads "Pendientes de proveedor (2)" and the
    // warning stays hidden. Once one of the lines forms a group, this card hides and the warning
    // shows "(1)". The two are never visible together.
    setCardTitle(*noGroups, pending > 0 ? pendingTitle : QStringLiteral("Aún no hay grupos de orden"));
    noGroups->setVisible(groups.empty());
    setCardTitle(*pendingWarning, pendingTitle);
    pendingWarning->setVisible(!groups.empty() && pending > 0 && !readOnly);
    showTiles(groups);
    const QString estimated = estimatedTotalsLabel(plan, usdRate);
    // An empty label hides the total instead of leaving a blank line under the tiles.
    total->setText(estimated);
    total->setVisible(!estimated.isEmpty());
}

void PlanGroupsSection::showTiles(const std::vector<PurchaseOrderGroup>& groups) {
    std::vector<PlanGroupTile*> shown;
    for (const PurchaseOrderGroup& group : groups) {
        const QString key = group.key();
        const auto kept = std::ranges::find(tiles, key, &PlanGroupTile::key);
        PlanGroupTile* tile = kept != tiles.end() ? *kept : nullptr;
        if (tile == nullptr) {
            // A new tile takes its open state from the remembered keys. Closing a tile is the only
            // thing that removes a key, so the memory outlives the tile itself.
            tile = new PlanGroupTile(key, expandedGroups.contains(key), this);
            connect(tile, &PlanGroupTile::toggled, this, [this](const QString& toggledKey, bool open) {
                if (open)
                    expandedGroups.insert(toggledKey);
                else
                    expandedGroups.remove(toggledKey);
            });
        }
        // Runs for kept tiles too, because the same key can now stand for other lines or another
        // total.
        tile->display(group);
        shown.push_back(tile);
    }
    // Needs both the old tiles and the new ones in their order, so the member may be replaced only
    // after this call.
    keepInPlace(*tileColumn, tiles, shown);
    tiles = std::move(shown);
}

} // namespace velto
