/*
 * Shows an administrator the open inventory conflicts as decision cards and the first resolved
 * ones as short rows, and shows anyone else a notice instead. The constructor builds the fixed
 * frame once; refresh() empties the two inner layouts and fills them again from the store. Store
 * changes lead back to refresh() through refreshWhenShown. A decision on a card can therefore
 * rebuild the page while that card is still at work, which is why old widgets are removed with a
 * delay.
 */
#include "features/wms/inventory_conflicts_page.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/wms/conflict_card.h"
#include "features/wms/wms_texts.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

QLabel* conflictsText(const QString& text, const QString& role = {}, const QString& name = {}) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("veltoRole", role);
    return label;
}

// Takes the items out one by one until takeAt() returns null on an empty layout. The layout item
// is deleted at once, but its widget lives on until the event loop runs.
void clearRows(QVBoxLayout& rows) {
    while (QLayoutItem* item = rows.takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // A card may be the one whose decision brought this rebuild: it goes once that is done.
            row->hide();
            // The outgoing widget stays a child for a while; without a name it cannot be found in
            // place of a new row that carries the same one.
            row->setObjectName(QString());
            row->deleteLater();
        }
        delete item;
    }
}

QWidget* resolvedRow(const InventoryConflict& conflict) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("resolved_") + conflict.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    column->addWidget(conflictsText(conflict.itemName, {}, QStringLiteral("resolvedItem")));
    column->addWidget(
        conflictsText(QStringLiteral("%1 · %2 · %3")
                          .arg(conflictStatusLabel(conflict.status),
                               conflict.resolvedByUserName.value_or(QString()),
                               conflict.resolvedAt ? formatDayKey(*conflict.resolvedAt) : QString()),
                      QStringLiteral("muted"), QStringLiteral("resolvedDetail")));
    return row;
}

} // namespace

InventoryConflictsPage::InventoryConflictsPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , adminsOnly(conflictsText(QStringLiteral("Sólo el administrador puede revisar estos conflictos."),
                               QStringLiteral("muted"), QStringLiteral("conflictsAdminsOnly")))
    , review(new QWidget)
    , openHeading(conflictsText({}, QStringLiteral("sectionTitle"), QStringLiteral("conflictsOpenHeading")))
    , noneOpen(conflictsText(QStringLiteral("No hay conflictos pendientes."), QStringLiteral("muted"),
                             QStringLiteral("conflictsNoneOpen")))
    , openCards(new QVBoxLayout)
    , resolvedHeading(conflictsText(QStringLiteral("Resueltos recientemente"), QStringLiteral("sectionTitle"),
                                    QStringLiteral("conflictsResolvedHeading")))
    , resolvedRows(new QVBoxLayout) {
    setObjectName(QStringLiteral("inventoryConflictsPage"));
    setWindowTitle(QStringLiteral("Conflictos de inventario"));
    adminsOnly->setAlignment(Qt::AlignCenter);

    auto* content = new QWidget;
    // Together with the stretches around it, this keeps the column readable on wide windows. At
    // 1020 pixels the content's share of 100 in 102 would be 1000, so it stops at 760 and the
    // sides split the remaining 260; on a narrow window it takes nearly the whole width.
    content->setMaximumWidth(760);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(conflictsText(QStringLiteral("Cuando dos dispositivos usan el mismo insumo sin red, la "
                                                   "operación queda aquí. La caja no se detiene.")));
    column->addWidget(openHeading);
    column->addWidget(noneOpen);
    openCards->setSpacing(10);
    column->addLayout(openCards);
    column->addSpacing(8);
    column->addWidget(resolvedHeading);
    resolvedRows->setSpacing(2);
    column->addLayout(resolvedRows);
    // Takes up the spare height, so that short lists stay at the top.
    column->addStretch(1);
    auto* centred = new QHBoxLayout(review);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(content, 100);
    centred->addStretch(1);

    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(adminsOnly, 1);
    stack->addWidget(review);
    scrollPageOver(*this, page);

    // With the page as context object, the connection ends when the page is destroyed.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void InventoryConflictsPage::refresh() {
    const bool admin = isSignedInAdmin(store);
    adminsOnly->setVisible(!admin);
    review->setVisible(admin);
    // Both lists are emptied before the administrator check, so no conflict stays on the page
    // after the signed-in user changes to someone without that role.
    clearRows(*openCards);
    clearRows(*resolvedRows);
    if (!admin)
        return;
    int open = 0;
    int resolved = 0;
    // One pass serves both lists in the store's order. Open conflicts are shown without limit,
    // resolved ones up to shownResolved: 3 open and 25 resolved give "Pendientes (3)" and 20 rows.
    for (const InventoryConflict& conflict : store.lists().inventoryConflicts) {
        if (conflict.isOpen()) {
            // The card takes the conflict by value, so it does not depend on the store's list
            // staying unchanged.
            openCards->addWidget(new ConflictCard(store, conflict));
            ++open;
        } else if (resolved < shownResolved) {
            resolvedRows->addWidget(resolvedRow(conflict));
            ++resolved;
        }
    }
    openHeading->setText(QStringLiteral("Pendientes (%1)").arg(open));
    noneOpen->setVisible(open == 0);
    resolvedHeading->setVisible(resolved > 0);
}

} // namespace velto
