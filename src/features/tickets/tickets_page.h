#pragma once

#include "features/tickets/ticket_search_index.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;

namespace velto {

class TicketRowDelegate;
class TicketsModel;
class VeltoStore;

// Every sale of the business, newest first, found again by ticket number, cashier or customer; a row
// opens the ticket's actions. It keeps only its search text.
class TicketsPage : public QWidget {
    Q_OBJECT

public:
    explicit TicketsPage(VeltoStore& store, QWidget* parent = nullptr);

    TicketsModel& model() const { return *tickets; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followStore();
    void filter();
    void open(const QModelIndex& index);
    QCoro::Task<> openActions(Sale sale);
    void paintSearchIcon();

    VeltoStore& store;
    TicketSearchIndex index;
    TicketsModel* tickets;
    TicketRowDelegate* rows;
    QLineEdit* search;
    QAction* searchIcon;
    QListView* list;
    QLabel* empty;
    bool sheetOpen = false;
};

} // namespace velto
