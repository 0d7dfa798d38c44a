/*
 * Shows the activities of one opportunity in a scrolling list, or a short "Sin actividades" text
 * when there are none. The page copies the activities out of the store into a list model, which
 * answers the view by role with text, icon and accessible text. A store change leads back to the
 * same refresh, which replaces the rows as a whole and then decides which of the two widgets is
 * visible. A free function puts the page on the navigator of the calling window.
 */
#include "features/oportunidades/opportunity_history_page.h"

#include "data/store/velto_store.h"
#include "features/oportunidades/activity_kinds.h"
#include "features/oportunidades/activity_row_delegate.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/page_navigator.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace velto {

// `themed` is kept by reference and must outlive the model; the page passes itself both as that
// widget and as the parent.
ActivityHistoryModel::ActivityHistoryModel(const QWidget& themed, QObject* parent)
    : QAbstractListModel(parent)
    , themed(themed) {}

void ActivityHistoryModel::setActivities(std::vector<OpportunityActivity> activities) {
    // The reset makes attached views drop their indexes and selection, which would otherwise point
    // at rows that may be gone.
    beginResetModel();
    rows = std::move(activities);
    endResetModel();
}

int ActivityHistoryModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant ActivityHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows.size()))
        return {};
    const OpportunityActivity& activity = rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return activity.subject + u'\n' + activityMetaLine(activity, false);
    case Qt::DecorationRole:
        // The colour is looked up at each request, so no icon of an earlier theme is kept in the
        // rows.
        return materialIcon(activityIcon(activity.type), VeltoTheme::of(&themed).colors.primary);
    case Qt::AccessibleTextRole:
        return activity.subject;
    default:
        return {};
    }
}

OpportunityHistoryPage::OpportunityHistoryPage(VeltoStore& store, QString opportunityId, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , opportunityId(std::move(opportunityId))
    , activities(new ActivityHistoryModel(*this, this)) {
    setObjectName(QStringLiteral("opportunityHistory"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    view = new QListView(this);
    view->setObjectName(QStringLiteral("historyList"));
    view->setModel(activities);
    view->setWordWrap(true);
    view->setUniformItemSizes(false);
    view->setIconSize(QSize(24, 24));
    view->setItemDelegate(new ActivityRowDelegate(view));
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setResizeMode(QListView::Adjust);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setProperty("veltoRole", QStringLiteral("dividedList"));
    column->addWidget(view, 1);
    empty = new QLabel(QStringLiteral("Sin actividades"), this);
    empty->setObjectName(QStringLiteral("historyEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(empty, 1);
    // Both the list and the empty text must exist by now, since refresh sets the visibility of
    // each.
    refresh();
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
}

void OpportunityHistoryPage::refresh() {
    activities->setActivities(store.activitiesForOpportunity(opportunityId));
    const bool any = activities->rowCount() > 0;
    view->setVisible(any);
    empty->setVisible(!any);
}

OpportunityHistoryPage* pushOpportunityHistory(QWidget& from, VeltoStore& store, const QString& opportunityId,
                                               const QString& title) {
    // Looked up before the page is created, so that the early return leaves no parentless page
    // behind.
    PageNavigator* navigator = PageNavigator::of(&from);
    if (navigator == nullptr)
        return nullptr;
    auto* page = new OpportunityHistoryPage(store, opportunityId);
    navigator->push(page, QStringLiteral("Historial · ") + title);
    return page;
}

} // namespace velto
