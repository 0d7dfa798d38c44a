#pragma once

#include "support/store_fixtures.h"
#include "theme/velto_theme.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

// A window with its message bar over a store with an issuer, for the invoice sheets and documents.
namespace velto::test {

inline const DateTime invoiceDay = DateTime::local(2026, 3, 2, 10, 0);
inline const QString issuerRfc = QStringLiteral("EKU9003173C9");

inline SaleLine saleLine(const QString& name, double qty, double unitPrice) {
    SaleLine line;
    line.itemId = QStringLiteral("i-") + name.toLower();
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

inline SalePayment paidWith(double amount, const std::optional<QString>& satForm,
                            MoneyCurrency currency = MoneyCurrency::mxn) {
    SalePayment payment;
    payment.amount = amount;
    payment.currency = currency;
    payment.satFormaPago = satForm;
    return payment;
}

// Ticket #7: two coffees and a bread, 116 pesos paid in cash.
inline Sale ticketSeven(const std::optional<QString>& customerId = std::nullopt) {
    Sale sale;
    sale.id = QStringLiteral("s-7");
    sale.createdAt = invoiceDay;
    sale.ticketNo = 7;
    sale.lines = {saleLine(QStringLiteral("Café"), 2, 45), saleLine(QStringLiteral("Pan"), 1, 26)};
    sale.payments = {paidWith(116, QStringLiteral("01"))};
    sale.total = 116;
    sale.totalMxn = 116;
    sale.customerId = customerId;
    return sale;
}

inline Customer customerAna() {
    Customer customer;
    customer.id = QStringLiteral("c-ana");
    customer.name = QStringLiteral("Ana López");
    customer.email = QStringLiteral("ana@correo.mx");
    customer.relationshipStartedAt = invoiceDay;
    return customer;
}

// Ana with every receptor datum the checks ask for.
inline Customer completeAna() {
    Customer customer = customerAna();
    customer.rfc = QStringLiteral("GODE561231GR8");
    customer.legalName = QStringLiteral("ANA LOPEZ");
    customer.fiscalZip = QStringLiteral("06600");
    customer.taxRegime = QStringLiteral("612");
    customer.cfdiUse = QStringLiteral("G01");
    return customer;
}

inline Invoice documentOf(const Sale& sale, qint64 folio, InvoiceStatus status) {
    Invoice invoice;
    invoice.id = QStringLiteral("inv-%1").arg(folio);
    invoice.saleId = sale.id;
    invoice.createdAt = invoiceDay;
    invoice.folio = folio;
    invoice.status = status;
    invoice.total = sale.total;
    invoice.totalMxn = sale.mxnTotal();
    invoice.issuerRfc = issuerRfc;
    invoice.issuerName = QStringLiteral("Abarrotes Lupita");
    return invoice;
}

// The object name of the invoice's actions dialog, which both the sheet's and the actions' tests open.
inline const QString invoiceActionsSheet = QStringLiteral("invoiceActionsSheet");

struct InvoiceScene {
    StoreFixture fixture;
    QWidget window;
    MessageBar bar{window};

    InvoiceScene() {
        // Dialogs are sized in the style they are shown in; switching themes afterwards only recolours.
        VeltoTheme::dark().applyToApplication();
        window.setObjectName(QStringLiteral("invoiceSceneWindow"));
        window.resize(1200, 800);
    }

    // Records to find at start-up.
    void put(const Sale& sale) const { fixture.put(QStringLiteral("sales"), sale.id, sale.toMap()); }
    void put(const Customer& customer) const {
        fixture.put(QStringLiteral("customers"), customer.id, customer.toMap());
    }
    void put(const Invoice& invoice) const {
        fixture.put(QStringLiteral("invoices"), invoice.id, invoice.toMap());
    }

    // The business's fiscal data captured by an administrator, then `role` signed in; the window shown.
    TestStore& start(UserRole role = UserRole::admin, const QString& rfc = issuerRfc) {
        TestStore& store = fixture.start();
        store.signIn(UserRole::admin);
        store.setIssuer(QStringLiteral("Abarrotes Lupita"), QStringLiteral("601"), rfc,
                        QStringLiteral("06600"));
        store.signIn(role);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the scene's window was not exposed");
        return store;
    }

    TestStore& store() { return *fixture.store; }
    RecordingPlatform& platform() { return fixture.platform; }
    const Sale& sale(const QString& id) {
        const NewestFirst<Sale>& sales = store().lists().sales;
        return *std::ranges::find(sales, id, &Sale::id);
    }

    // The dialog of that name that is shown now, if any.
    ResponsiveDialog* shownDialog(const QString& name) const {
        for (ResponsiveDialog* dialog : window.findChildren<ResponsiveDialog*>(name)) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    // Waits for the dialog of that name to show.
    ResponsiveDialog* dialog(const QString& name) const {
        ResponsiveDialog* found = nullptr;
        return QTest::qWaitFor([&] { return (found = shownDialog(name)) != nullptr; }) ? found : nullptr;
    }
    // Every dialog shown now, by name.
    QStringList shownDialogs() const {
        QStringList names;
        for (ResponsiveDialog* dialog : window.findChildren<ResponsiveDialog*>()) {
            if (dialog->isVisible())
                names << dialog->objectName();
        }
        return names;
    }
    // Presses the dialog's primary action.
    static void confirm(ResponsiveDialog& dialog) {
        for (QPushButton* action : dialog.findChildren<QPushButton*>()) {
            if (action->isDefault()) {
                action->click();
                return;
            }
        }
        QFAIL("the dialog has no primary action");
    }
};

} // namespace velto::test
