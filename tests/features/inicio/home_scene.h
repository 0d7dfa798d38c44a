/*
 * Lets tests open the home page inside a full VeltoApp and reach its widgets by object name. A
 * HomeScene takes records and settings into its fixture first; start then brings up the store,
 * signs a user in and shows the window. The page and widget accessors need the app and so work
 * only after start. The free functions make the articles, customers, payments and sales to put in.
 */
#pragma once

#include "app/velto_app.h"
#include "core/clock.h"
#include "features/inicio/inicio_page.h"
#include "support/business_records.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace velto::test {

// Noon of the day the home tests live in.
inline const DateTime homeNow = DateTime::local(2026, 3, 2, 12, 0);

// Repeats the date of homeNow, so the two must be changed together.
inline DateTime todayAt(int hour, int minute) {
    return DateTime::local(2026, 3, 2, hour, minute);
}

// The whole root over a store on a temporary database, "now" fixed at homeNow. Records go into the
// database before start(), which signs the user in and shows the home page.
struct HomeScene {
    // The order of the members matters: the clock is fixed before the others are built, and the
    // app, declared last, is destroyed first, before the theme and store it was given.
    ScopedNow clock{homeNow};
    StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void put(const Customer& customer) const { fixture.put("customers", customer.id, customer.toMap()); }
    void put(const Sale& sale) const { fixture.put("sales", sale.id, sale.toMap()); }
    void put(const Appointment& appointment) const {
        fixture.put("appointments", appointment.id, appointment.toMap());
    }
    // Stored under the name of the kind, not its number.
    void kind(BusinessKind kind) const { fixture.putSetting("business_kind", businessKindNames.name(kind)); }

    // The user is signed in before the app is built, so the root starts with a session. The signal
    // and the event run afterwards let the page take in the data before it is returned.
    InicioPage& start(const AppUser& user, int width = 1200) {
        fixture.start();
        store().setCurrentUser(user);
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(width, 900);
        app->show();
        emit store().changed();
        QCoreApplication::processEvents();
        return page();
    }
    InicioPage& start(UserRole role = UserRole::admin, int width = 1200) {
        return start(
            AppUser(QStringLiteral("u-1"), QStringLiteral("Ana López"), QStringLiteral("ana"), role, false),
            width);
    }

    TestStore& store() { return *fixture.store; }
    InicioPage& page() { return *app->findChild<InicioPage*>(); }
    // Gives null when no widget of that type has the name; text and search use the result
    // directly.
    template <typename Widget = QWidget> Widget* find(const QString& name) {
        return app->findChild<Widget*>(name);
    }
    QString text(const QString& labelName) { return find<QLabel>(labelName)->text(); }
    QLineEdit& search() { return *find<QLineEdit>(QStringLiteral("homeSearch")); }
};

// An article of the shop that never runs short: it takes no stock.
inline CatalogItem freeArticle(const QString& id, const QString& name,
                               BusinessKind kind = BusinessKind::retail) {
    CatalogItem item = articleOfKind(id, name, kind);
    item.stockMode = StockMode::none;
    return item;
}

inline Customer customerWithPhone(const QString& id, const QString& name,
                                  const std::optional<QString>& phone) {
    Customer customer = customerNamed(id, name);
    customer.phone = phone;
    return customer;
}

inline SalePayment paidWith(PaymentMethod method, double amount) {
    SalePayment payment;
    payment.method = method;
    payment.amount = amount;
    return payment;
}

// The total is set as given and is not worked out from the lines. The default payment is cash of
// 0, so a test that depends on paid amounts has to pass its own payments.
inline Sale saleAt(const QString& id, qint64 ticketNo, const DateTime& createdAt, double total,
                   std::vector<SalePayment> payments = {paidWith(PaymentMethod::cash, 0)}) {
    Sale sale = saleOf(id, ticketNo, QStringLiteral("a-1"));
    sale.createdAt = createdAt;
    sale.total = total;
    sale.payments = std::move(payments);
    return sale;
}

} // namespace velto::test
