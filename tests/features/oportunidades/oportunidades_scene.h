/*
 * Builds the running application for the tests of the opportunity pages and gives short ways to
 * fill, open and read it. The record helpers make customers, articles and quote lines with just
 * the fields a test cares about. A scene starts the store, signs in, builds the window from store
 * and theme, and then hands out what a test acts on or checks: the page on top, the message shown,
 * the stored lists and the addresses opened. The helpers that open, resize and press run the event
 * loop before they return, so a test can look at the result at once.
 */
#pragma once

#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "core/clock.h"
#include "features/oportunidades/opportunity_editor_page.h"
#include "features/oportunidades/opportunity_products_card.h"
#include "support/business_records.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/adaptive_action.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace velto::test {

// The fixed moment the scene's clock gives, so that tests can compare stored and shown times
// exactly, such as "2 mar 2026 10:00" in the history.
inline const DateTime editorNow = DateTime::local(2026, 3, 2, 10, 0);

inline Customer opportunityCustomer(const QString& id, const QString& name,
                                    std::optional<QString> phone = std::nullopt,
                                    std::optional<QString> email = std::nullopt) {
    Customer customer = customerNamed(id, name);
    customer.phone = std::move(phone);
    customer.email = std::move(email);
    return customer;
}

inline CatalogItem pricedArticle(const QString& id, const QString& name, double price,
                                 MoneyCurrency currency = MoneyCurrency::mxn) {
    CatalogItem item = articleOfKind(id, name, BusinessKind::retail);
    item.price = price;
    item.priceCurrency = currency;
    // Sold without counting stock, so the till takes it.
    item.stockMode = StockMode::none;
    return item;
}

inline QuoteLine quoteLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    QuoteLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// The application of a retail business on the customers section with an administrator signed in, the
// clock fixed; `beforeStart` writes what the store must find when it starts.
struct OpportunityScene {
    // Members are destroyed in reverse order: the window goes first, while the store and theme it
    // was built from still exist, and the clock is released last.
    ScopedNow clock{editorNow};
    StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    explicit OpportunityScene(const std::function<void(StoreFixture&)>& beforeStart = {},
                              QSize window = {1366, 768}) {
        // The default is an empty function, and calling one would throw std::bad_function_call.
        if (beforeStart)
            beforeStart(fixture);
        fixture.start();
        store().signIn(UserRole::admin);
        store().setSection(VeltoSection::clientes);
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(window);
        app->show();
        emit store().changed();
        QCoreApplication::processEvents();
    }

    TestStore& store() { return *fixture.store; }
    VeltoShell& shell() { return app->shell(); }
    void resize(int width, int height) {
        app->resize(width, height);
        QCoreApplication::processEvents();
    }

    void addCustomer(const Customer& customer) { store().saveCustomer(customer); }
    void addItem(const CatalogItem& item) { store().saveItem(item); }

    OpportunityEditorPage* open(std::optional<SalesOpportunity> existing, std::optional<QString> customerId,
                                OpportunityEditorOptions options = {}) {
        OpportunityEditorPage* page = pushOpportunityEditor(shell(), store(), std::move(existing),
                                                            std::move(customerId), std::move(options));
        QCoreApplication::processEvents();
        return page;
    }
    // The page on top of the window, or nullptr.
    QWidget* top() {
        PushedPage* pushed = app->navigator().top();
        return pushed != nullptr ? pushed->content() : nullptr;
    }
    QString topTitle() {
        PushedPage* pushed = app->navigator().top();
        return pushed != nullptr ? pushed->findChild<QLabel*>(QStringLiteral("pageTitle"))->text()
                                 : QString();
    }
    QString message() { return app->messages().currentText(); }
    const std::vector<SalesOpportunity>& opportunities() { return store().lists().opportunities; }
    const std::vector<CustomerFollowUp>& followUps() { return store().lists().followUps; }
    std::vector<QUrl>& openedUrls() { return fixture.platform.openedUrls; }

    ResponsiveDialog* dialog(const QString& name) {
        // Looked up again on every try, since the dialog may be created or shown only some time
        // after the click that asked for it. If none by that name turns up before the wait runs
        // out, the result is nullptr.
        ResponsiveDialog* shown = nullptr;
        (void)QTest::qWaitFor([&] {
            shown = app->findChild<ResponsiveDialog*>(name);
            return shown != nullptr && shown->isVisible();
        });
        return shown;
    }
    // Presses the dialog's action with that text.
    static void press(ResponsiveDialog& dialog, const QString& text) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text) {
                // Returning straight after the click matters: it may close the dialog and delete
                // the buttons still in the list being walked.
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
        }
        // QFAIL marks the test as failed but leaves just this function, so the calling test runs
        // on.
        QFAIL(qPrintable(QStringLiteral("no action ") + text));
    }
};

} // namespace velto::test
