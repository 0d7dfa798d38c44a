#pragma once

#include "core/clock.h"
#include "features/facturas/invoice_scene.h"
#include "features/tickets/tickets_model.h"
#include "features/tickets/tickets_page.h"

#include <QLineEdit>
#include <QListView>
#include <memory>

// The tickets list and the ticket sheet over a store whose "now" is noon of the invoice day, so the
// tickets of that morning may still be voided.
namespace velto::test {

inline const DateTime ticketsNow = DateTime::local(2026, 3, 2, 12, 0);

// Ticket <number> of the invoice day's morning, charged by `cashier` for `customerId`, 116 pesos.
inline Sale ticketNumbered(qint64 number, int minute, const std::optional<QString>& cashier,
                           const std::optional<QString>& customerId = std::nullopt) {
    Sale sale = ticketSeven(customerId);
    sale.id = QStringLiteral("s-%1").arg(number);
    sale.ticketNo = number;
    sale.createdAt = DateTime::local(2026, 3, 2, 9, minute);
    sale.userName = cashier;
    return sale;
}

inline Customer customerCalled(const QString& id, const QString& name) {
    Customer customer = customerAna();
    customer.id = id;
    customer.name = name;
    return customer;
}

struct TicketsScene {
    ScopedNow clock{ticketsNow};
    InvoiceScene scene;
    std::unique_ptr<TicketsPage> page;

    void put(const Sale& sale) const { scene.put(sale); }
    void put(const Customer& customer) const { scene.put(customer); }

    // The page shown in the scene's window with `role` signed in.
    TicketsPage& open(UserRole role = UserRole::admin) {
        scene.start(role);
        page = std::make_unique<TicketsPage>(scene.store(), &scene.window);
        page->resize(scene.window.size());
        page->show();
        return *page;
    }

    TestStore& store() { return scene.store(); }
    QLineEdit& search() const { return *page->findChild<QLineEdit*>(QStringLiteral("ticketsSearch")); }
    QListView& list() const { return *page->findChild<QListView*>(QStringLiteral("ticketsList")); }
    // The ticket numbers the list shows, top to bottom.
    QList<qint64> shownNumbers() const {
        QList<qint64> numbers;
        for (int row = 0; row < page->model().rowCount(); ++row)
            numbers << page->model().saleAt(row).ticketNo;
        return numbers;
    }
    void typeSearch(const QString& text) const {
        search().clear();
        QTest::keyClicks(&search(), text);
    }
};

} // namespace velto::test
