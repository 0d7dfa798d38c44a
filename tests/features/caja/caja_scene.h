/*
 * Runs the application's root widget over a test store, so that the till can be driven by clicks,
 * keys and dialogs. CajaScene owns the clock, the database fixture, the theme and the application.
 * Its put helpers write records to the fixture; start() then starts the store, sets the user,
 * shows the application and returns the till page. The finders look up visible widgets by object
 * name, and the tile helpers turn an article's name into a grid row and then into a point to
 * click. Whatever reads the store or the application needs start() first.
 */
#pragma once

#include "app/velto_app.h"
#include "core/clock.h"
#include "features/caja/caja_page.h"
#include "features/caja/catalog_grid_model.h"
#include "features/caja/catalog_grid_view.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace velto::test {

inline AppUser staffWithPassword(const QString& id, const QString& username, UserRole role,
                                 const QString& secret) {
    return withPin(AppUser(id, username, username, role, false), secret);
}

// The SKU comes from the id, i-plain giving SKU-i-plain, so distinct ids are enough for distinct
// SKUs. No stock is created here; add a balance, lots or serials separately.
inline CatalogItem goods(const QString& id, const QString& name, StockMode mode = StockMode::normal,
                         double price = 10.0, BusinessKind kind = BusinessKind::retail) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, price, kind);
    item.stockMode = mode;
    return item;
}

inline Customer customer(const QString& id, const QString& name) {
    Customer made;
    made.id = id;
    made.name = name;
    return made;
}

// The whole root over a store on a temporary database with the till open, "now" held at `moment` so
// tests move it by hand. Records go into the database before start().
struct CajaScene {
    // The order of the members matters. They are destroyed from the last to the first, so the
    // application goes before the theme and the store it uses, and the clock is released after
    // them.
    DateTime moment = DateTime::local(2026, 3, 2, 12, 0);
    // Reads moment at each call, so assigning to it moves the time. The lambda holds the address
    // of this scene, which therefore must not be copied or moved.
    ScopedNow clock{[this] { return moment; }};
    StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    void put(const CatalogItem& item) const { fixture.put("items", item.id, item.toMap()); }
    void put(const Customer& customer) const { fixture.put("customers", customer.id, customer.toMap()); }
    void put(const AppUser& user) const { fixture.put("users", user.id, user.toMap()); }
    void kind(BusinessKind kind) const { fixture.putSetting("business_kind", businessKindNames.name(kind)); }
    // The record's id is the key made from item, warehouse and location, so a second call for the
    // same item writes to the same record.
    void stockAtPos(const QString& itemId, double qty) const {
        const QString key = StockBalance::keyFor(itemId, "wh_main", "loc_main");
        fixture.put(
            "stock_balances", key,
            StockBalance{
                .id = key, .itemId = itemId, .warehouseId = "wh_main", .locationId = "loc_main", .qty = qty}
                .toMap());
    }
    void lot(const QString& id, const QString& itemId, double qty) const {
        fixture.put("stock_lots", id, StockLot{.id = id, .itemId = itemId, .code = id, .qty = qty}.toMap());
    }
    // The visible serial differs from the id: s1 is listed as SN-s1, while a cart line holds s1.
    void serial(const QString& id, const QString& itemId) const {
        fixture.put("stock_serials", id,
                    StockSerial{.id = id, .itemId = itemId, .serial = "SN-" + id}.toMap());
    }

    CajaPage& start(const AppUser& user, int width = 1200) {
        fixture.start();
        // User and section are set before the application is built, so its first layout is already
        // the right one. A kiosk user is not sent to the till section.
        store().setCurrentUser(user);
        if (user.role != UserRole::kiosk)
            store().setSection(VeltoSection::caja);
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(width, 900);
        app->show();
        // Announces a change by hand and runs the pending events, so the widgets are up to date
        // when the page is returned.
        emit store().changed();
        QCoreApplication::processEvents();
        return page();
    }
    CajaPage& start(UserRole role = UserRole::admin, int width = 1200) {
        return start(AppUser(QStringLiteral("u-") + userRoleNames.name(role), QStringLiteral("Ana López"),
                             QStringLiteral("ana"), role, false),
                     width);
    }
    // The application closed and opened again over the same database.
    void restart(const AppUser& user) {
        // The application goes first because it was built on a reference to this store; start()
        // then makes both anew over the records that remain.
        app.reset();
        fixture.store.reset();
        start(user);
    }

    TestStore& store() { return *fixture.store; }
    const std::vector<CartLine>& cart() { return store().state().ticket.cart; }
    CajaPage& page() {
        // Prefers the visible page if there are several. The fallback is dereferenced, so at least
        // one must exist.
        for (CajaPage* page : app->findChildren<CajaPage*>()) {
            if (page->isVisible())
                return *page;
        }
        return *app->findChild<CajaPage*>();
    }
    template <typename Widget = QWidget> Widget* find(const QString& name) {
        // Hidden matches are skipped, so a dialog that is closed but not yet deleted counts as
        // gone.
        for (Widget* widget : app->findChildren<Widget*>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    QString text(const QString& name) {
        const auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QString();
    }
    // Empty both when there is no message bar and when it shows nothing.
    QString message() {
        const MessageBar* bar = MessageBar::of(&page());
        return bar != nullptr ? bar->currentText() : QString();
    }

    // The dialog with that name once it shows; nullptr when it does not come.
    ResponsiveDialog* dialog(const QString& name) {
        ResponsiveDialog* shown = nullptr;
        const bool came = QTest::qWaitFor([&] {
            shown = find<ResponsiveDialog>(name);
            return shown != nullptr;
        });
        return came ? shown : nullptr;
    }
    // Closes the dialog through the action with that text.
    static void press(ResponsiveDialog& dialog, const QString& action) {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text() == action && button->isVisible()) {
                button->click();
                return;
            }
        }
        // Leaves only this helper, so the calling test carries on after the failure is recorded.
        QFAIL(qPrintable("No action " + action));
    }

    CatalogGridView& grid() { return *page().findChild<CatalogGridView*>(QStringLiteral("cajaGrid")); }
    QStringList tileNames() {
        QStringList names;
        const CatalogGridModel& model = page().gridModel();
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.itemAt(row).name;
        return names;
    }
    // A name that is not in the grid gives -1.
    int rowOf(const QString& name) { return static_cast<int>(tileNames().indexOf(name)); }
    void tapTile(const QString& name) {
        // The rectangle is in viewport coordinates, so the tile must be in view to be hit.
        const QRect tile = grid().visualRect(grid().model()->index(rowOf(name), 0));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, tile.center());
    }
    void longPressTile(const QString& name) {
        const QRect tile = grid().visualRect(grid().model()->index(rowOf(name), 0));
        // The right button stands for a long press, which spares the tests the wait for a held
        // one.
        QTest::mouseClick(grid().viewport(), Qt::RightButton, {}, tile.center());
    }
};

} // namespace velto::test
