#pragma once

#include "../facturas/invoice_scene.h"

#include <QPushButton>

// The invoice scene with ticket #12 of a named business, for the ticket document and what follows a charge.
namespace velto::test {

inline const QString businessName = QStringLiteral("Abarrotes Lupita");

// Ticket #12: two coffees paid in cash by Beto, 100 received.
inline Sale ticketTwelve() {
    Sale sale = ticketSeven();
    sale.id = QStringLiteral("s-12");
    sale.ticketNo = 12;
    sale.lines = {saleLine(QStringLiteral("Café"), 2, 45)};
    sale.total = 90;
    sale.totalMxn = 90;
    sale.payments = {paidWith(90, QStringLiteral("01"))};
    sale.received = 100;
    sale.change = 10;
    sale.userName = QStringLiteral("Beto");
    return sale;
}

inline SalePayment paidBy(PaymentMethod method, const QString& methodId, const QString& methodLabel,
                          std::optional<QString> reference = std::nullopt) {
    SalePayment payment = paidWith(1, std::nullopt);
    payment.method = method;
    payment.methodId = methodId;
    payment.methodLabel = methodLabel;
    payment.reference = std::move(reference);
    return payment;
}

// The requests of those kinds the platform had, in order; the store makes others of its own.
inline std::vector<RecordingPlatform::Request> requestsOf(const RecordingPlatform& platform,
                                                          const QStringList& kinds) {
    std::vector<RecordingPlatform::Request> found;
    std::ranges::copy_if(
        platform.requests, std::back_inserter(found),
        [&kinds](const RecordingPlatform::Request& request) { return kinds.contains(request.kind); });
    return found;
}

struct CheckoutScene : InvoiceScene {
    CheckoutScene() { fixture.putSetting(QStringLiteral("business_name"), businessName); }

    QString message() const { return bar.currentText(); }
    std::vector<RecordingPlatform::Request> printRequests() const {
        return requestsOf(fixture.platform, {QStringLiteral("printPdf")});
    }

    // An administrator at the till of a store that asks `services` in place of the recording platform.
    TestStore& startWith(Platform& services) {
        fixture.store = std::make_unique<TestStore>(services, fixture.options());
        QCoro::waitFor(fixture.store->init());
        fixture.store->signIn(UserRole::admin);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the scene's window was not exposed");
        return *fixture.store;
    }

    // Clicks the action of that text on the dialog.
    static void press(ResponsiveDialog& dialog, const QString& text) {
        for (QPushButton* action : dialog.findChildren<QPushButton*>()) {
            if (action->text() == text) {
                action->click();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no action ") + text));
    }
};

} // namespace velto::test
