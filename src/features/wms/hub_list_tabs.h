#pragma once

#include "features/wms/hub_rows.h"

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;

namespace velto {

class VeltoStore;

// A hub tab that lists store records as cards, or a centred notice when there are none; rebuilt from
// the store on refresh().
class HubListTab : public QWidget {
    Q_OBJECT

public:
    HubListTab(VeltoStore& store, const QString& emptyText, QWidget* parent = nullptr);
    virtual void refresh() = 0;
    const HubRowsModel& rows() const { return model; }

protected:
    void show(std::vector<HubRow> rows);
    VeltoStore& store;
    QWidget* header;

private:
    HubRowsModel model;
    QListView* list;
    QLabel* empty;
    QStackedLayout* stack;
};

// The 200 newest stock movements.
class MovementsTab : public HubListTab {
    Q_OBJECT

public:
    static constexpr int shownMovements = 200;
    explicit MovementsTab(VeltoStore& store, QWidget* parent = nullptr);
    void refresh() override;
};

// The lots that expire within 30 days or already did.
class ExpiryTab : public HubListTab {
    Q_OBJECT

public:
    explicit ExpiryTab(VeltoStore& store, QWidget* parent = nullptr);
    void refresh() override;
};

// Who may prepare a batch gets the button to; everyone sees the 30 newest applied batches.
class PrepareTab : public HubListTab {
    Q_OBJECT

public:
    static constexpr int shownBatches = 30;
    explicit PrepareTab(VeltoStore& store, QWidget* parent = nullptr);
    void refresh() override;

signals:
    void prepareRequested();

private:
    QPushButton* prepare;
    QLabel* notAllowed;
};

} // namespace velto
