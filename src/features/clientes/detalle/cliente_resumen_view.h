#pragma once

#include "domain/models/customers/customer.h"
#include "domain/models/sales/sale.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto {

struct FavoriteBuy;
class VeltoStore;

// What a customer bought and booked: name and contact line, spending, tickets and points, the three
// favourite articles with "A caja", the newest tickets (a tap opens the ticket's sheet) and, where the
// business books appointments, the appointments. It follows the store while shown and catches up when
// shown again; a customer no longer stored is shown as last read.
class ClienteResumenView : public QWidget {
    Q_OBJECT

public:
    static constexpr int listedTickets = 20;

    ClienteResumenView(VeltoStore& store, Customer customer, QWidget* parent = nullptr);

    void refresh();

signals:
    // A favourite went onto the open ticket and the shell shows the till.
    void tillOpened();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    QLabel* statFigure(const QString& label, const QString& objectName, QHBoxLayout& row, QWidget* parent);
    void showFavorites(const std::vector<FavoriteBuy>& favorites);
    void showTickets(const std::vector<Sale>& sales);
    void showAppointments();
    void openTicket(const QString& saleId);
    void sendToTill(const QString& itemId);

    VeltoStore& store;
    Customer customer;
    bool stale = false;
    QLabel* name = nullptr;
    QLabel* info = nullptr;
    QLabel* spent = nullptr;
    QLabel* ticketCount = nullptr;
    QLabel* points = nullptr;
    QVBoxLayout* favorites = nullptr;
    QVBoxLayout* tickets = nullptr;
    QWidget* appointmentsBlock = nullptr;
    QVBoxLayout* appointments = nullptr;
    // What each list shows, line by line: a notification that changes none of it rebuilds nothing.
    std::optional<QStringList> shownFavorites;
    std::optional<QStringList> shownTickets;
    std::optional<QStringList> shownAppointments;
};

} // namespace velto
