#pragma once

#include "domain/models/customers/opportunity_activity.h"

#include <QAbstractListModel>
#include <QWidget>
#include <vector>

class QLabel;
class QListView;

namespace velto {

class VeltoStore;

// An opportunity's activities, newest first: the subject, then the date, user and outcome and the
// details; the direction is not shown here.
class ActivityHistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Icons take the colours of the theme `themed` is drawn in.
    ActivityHistoryModel(const QWidget& themed, QObject* parent);

    void setActivities(std::vector<OpportunityActivity> activities);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QWidget& themed;
    std::vector<OpportunityActivity> rows;
};

// Every activity of one opportunity, following the store.
class OpportunityHistoryPage : public QWidget {
    Q_OBJECT

public:
    OpportunityHistoryPage(VeltoStore& store, QString opportunityId, QWidget* parent = nullptr);

    QListView* list() const { return view; }
    ActivityHistoryModel* model() const { return activities; }

private:
    void refresh();

    VeltoStore& store;
    QString opportunityId;
    ActivityHistoryModel* activities;
    QListView* view;
    QLabel* empty;
};

// Pushes the history titled "Historial · " and the title over the window `from` lies in.
OpportunityHistoryPage* pushOpportunityHistory(QWidget& from, VeltoStore& store, const QString& opportunityId,
                                               const QString& title);

} // namespace velto
