/*
 * Builds the ground the quote tests stand on: sample articles, lines, quotes and contacts, and a
 * scene running the whole application over a test store with a fixed clock. A test may write
 * settings before the store starts, then puts records, opens the quotes page and reaches cards and
 * dialogs by object name. Actions go through real clicks, and results are read from the stored
 * record, the message bar or the recording platform. Dialog lookups wait up to a second, since
 * dialogs come and go through the event loop.
 */
#pragma once

#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "core/clock.h"
#include "features/cotizaciones/cotizaciones_page.h"
#include "features/cotizaciones/quote_card.h"
#include "support/business_records.h"
#include "support/domain_metatypes.h"
#include "support/store_fixtures.h"
#include "support/value_metatypes.h"
#include "theme/velto_theme_controller.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>


namespace velto::test {

// The scene sets its clock to this moment and quotes are dated back from it, so ages do not depend
// on when the tests run.
inline const DateTime quotesNow = DateTime::local(2026, 3, 2, 10, 0);

inline CatalogItem quotedArticle(const QString& id, const QString& name, double price,
                                 MoneyCurrency currency = MoneyCurrency::mxn,
                                 BusinessKind kind = BusinessKind::retail) {
    CatalogItem item = articleOfKind(id, name, kind);
    item.price = price;
    item.priceCurrency = currency;
    // Sold without counting stock, so the till takes it.
    item.stockMode = StockMode::none;
    return item;
}

inline QuoteLine quotedLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    QuoteLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

// A quote of that status made `minutesAgo` before the fixed now, its total worked out by the store.
inline Quote quoteOf(const QString& id, const QString& title, QuoteStatus status,
                     std::vector<QuoteLine> lines = {}, int minutesAgo = 0) {
    Quote quote;
    quote.id = id;
    quote.title = title;
    quote.status = status;
    // The default source, which the cards show as WhatsApp; a test that wants another sets it
    // afterwards.
    quote.source = QuoteSource::whatsapp;
    // The LL makes the product 64 bits wide. With minutesAgo 30 it is -1800 seconds, so the quote
    // is dated 9:30.
    quote.createdAt = quotesNow.addSeconds(-60LL * minutesAgo);
    quote.lines = std::move(lines);
    return quote;
}

// A phone or email left out stays nullopt, which is not the same as an empty text.
inline Customer contact(const QString& id, const QString& name, std::optional<QString> phone = std::nullopt,
                        std::optional<QString> email = std::nullopt, bool prospect = false) {
    Customer customer = customerNamed(id, name);
    customer.phone = std::move(phone);
    customer.email = std::move(email);
    customer.isProspect = prospect;
    return customer;
}

// The application of a retail business with an administrator signed in and the clock fixed;
// `beforeStart` writes what the store must find when it starts.
struct QuotesScene {
    // The order of these members matters: the clock is fixed before the store exists, and the
    // application, declared last, is destroyed first, while the store and theme it refers to are
    // still there.
    ScopedNow clock{quotesNow};
    StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    explicit QuotesScene(const std::function<void(StoreFixture&)>& beforeStart = {},
                         QSize window = {1366, 768}) {
        // The default is an empty std::function, and calling one throws.
        if (beforeStart)
            beforeStart(fixture);
        fixture.start();
        store().signIn(UserRole::admin);
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(window);
        app->show();
        // The application was built after the sign-in and so missed its signal; this gives it one
        // change to react to, and the events that follow let it settle before the test begins.
        emit store().changed();
        QCoreApplication::processEvents();
    }

    TestStore& store() { return *fixture.store; }
    RecordingPlatform& platform() { return fixture.platform; }
    void resize(int width, int height) {
        app->resize(width, height);
        QCoreApplication::processEvents();
    }

    // Customers and prospects as stored, without the store's save, which makes every one a customer.
    void put(const Customer& customer) {
        // The record is written straight to storage, so the store has to reload before it knows
        // about it.
        fixture.put(QStringLiteral("customers"), customer.id, customer.toMap());
        store().reload();
    }
    void put(const CatalogItem& item) { store().saveItem(item); }
    // Saving an id again replaces the earlier quote, which a test uses to change one while its
    // dialog is open.
    void put(Quote quote) { store().saveQuote(quote); }
    // Reads the saved record and not the store's state in memory, so a change that was never saved
    // shows up as a failure. Gives nullopt when there is no such record.
    std::optional<Quote> stored(const QString& id) {
        const auto map = fixture.get(QStringLiteral("quotes"), id);
        return map ? std::optional(Quote::fromMap(*map)) : std::nullopt;
    }

    // The page is handed to the navigator, so the reference is good only while the page stays on
    // its stack.
    CotizacionesPage& open() {
        auto* page = new CotizacionesPage(store());
        app->navigator().push(page, page->windowTitle());
        QCoreApplication::processEvents();
        return *page;
    }
    QWidget& page() const { return *app->navigator().top()->content(); }
    // Looks the card up afresh on every call, so callers should not keep the pointer across a
    // change that may rebuild the cards. Needs open() first, since page() takes the navigator's
    // top.
    QuoteCard* card(const QString& quoteId) const {
        return page().findChild<QuoteCard*>(QStringLiteral("quote-") + quoteId);
    }
    template <typename Widget = QPushButton> Widget* in(QWidget* parent, const QString& name) const {
        return parent->findChild<Widget*>(name);
    }
    QString message() { return app->messages().currentText(); }

    // Waits up to a second for the dialog to exist and be visible. The final check is made on the
    // last lookup, so a timeout gives nullptr; a test expecting no dialog therefore spends the
    // full second.
    ResponsiveDialog* dialog(const QString& name) {
        ResponsiveDialog* shown = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                shown = app->findChild<ResponsiveDialog*>(name);
                return shown != nullptr && shown->isVisible();
            },
            1000);
        return shown != nullptr && shown->isVisible() ? shown : nullptr;
    }
    // Waits until the dialog is deleted, not merely hidden.
    bool noDialogLeft(const QString& name) {
        return QTest::qWaitFor([this, name] { return app->findChild<ResponsiveDialog*>(name) == nullptr; },
                               1000);
    }
    static QPushButton* action(ResponsiveDialog& dialog, const QString& text) {
        // Compares the whole visible text, so a reworded button is no longer found; the first
        // match wins.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    static void press(ResponsiveDialog& dialog, const QString& text) {
        QPushButton* button = action(dialog, text);
        // A failed check records the failure and returns from this function only; the calling test
        // carries on.
        QVERIFY2(button != nullptr, qPrintable(QStringLiteral("no action ") + text));
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

// The texts of the labels of that name under the widget, in layout order.
inline QStringList labelTexts(const QWidget& parent, const QString& name) {
    // An unknown name gives an empty list, so comparing with a list of texts checks the number of
    // labels as well.
    QStringList texts;
    for (const QLabel* label : parent.findChildren<QLabel*>(name))
        texts.append(label->text());
    return texts;
}

} // namespace velto::test
