#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QStackedWidget;
class QTabWidget;

namespace velto {

class AdaptiveAction;
struct FollowUpTabOpeners;
class Customer;
class SalesOpportunity;
class VeltoStore;

// What the customer's page opens that lives elsewhere; without an opener its action is not offered.
struct ClienteDetalleOpeners {
    // The opportunity editor for the customer, as a quick quote or as a new opportunity.
    std::function<void(QWidget& context, const Customer& customer, bool quickQuote)> opportunity = {};
    // The opportunity editor on one of the customer's opportunities.
    std::function<void(QWidget& context, const SalesOpportunity& opportunity)> editOpportunity = {};
};

// One customer's page: its name as title, "Editar", "Recordar" and the opportunity actions in the title
// bar, and the tabs "Resumen", "Seguimiento", "Precios" and "Fiscal e historial". Below 700 px the tabs
// scroll sideways; above they share the width. A customer no longer stored shows "Cliente no disponible"
// alone.
class ClienteDetallePage : public QWidget {
    Q_OBJECT

public:
    static constexpr int scrollingTabsBelow = 700;

    ClienteDetallePage(VeltoStore& store, QString customerId, ClienteDetalleOpeners openers = {},
                       QWidget* parent = nullptr);

    const QString& customerId() const { return id; }
    QTabWidget* tabs() const { return tabWidget; }
    // The title bar's actions, in one row.
    QWidget* actions() const { return actionRow; }
    bool showsCustomer() const;

signals:
    // The page has done its part (a favourite went to the till) and should close.
    void finished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void buildActions();
    FollowUpTabOpeners followUpOpeners();
    void arrangeTabs();

    VeltoStore& store;
    QString id;
    ClienteDetalleOpeners openers;
    QStackedWidget* body;
    QTabWidget* tabWidget;
    QLabel* missing;
    QWidget* actionRow;
};

// Pushes the customer's page over the window `context` lies in; the page, or nullptr when there is no
// navigator.
ClienteDetallePage* showClienteDetalle(QWidget& context, VeltoStore& store, const QString& customerId,
                                       ClienteDetalleOpeners openers = {});

} // namespace velto
