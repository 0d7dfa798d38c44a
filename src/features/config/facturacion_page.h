#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velto {

class FacturacionReadinessCard;
class Invoice;
class SettingsCard;
class VeltoStore;

// "Facturación": the issuer's profile, what still blocks stamping, the payment methods and three lists
// of fiscal documents (tickets without a document, the documents, the cancellations), each opening its
// sheet. Only an administrator edits the issuer and the series or opens the payment methods.
class FacturacionPage : public QWidget {
    Q_OBJECT

public:
    enum List { withoutDocument, documents, cancellations };

    explicit FacturacionPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    QWidget* buildIssuerCard(QWidget* parent);
    QWidget* buildSegments(QWidget* parent);
    void refresh();
    void fillList();
    void addHeading(const QString& text);
    void addEmptyRow(const QString& text);
    void addInvoiceCard(const Invoice& invoice, const QString& subtitle, const QString& trailing);
    bool isAdmin() const;
    void openPaymentMethods();
    QCoro::Task<> editIssuer();
    QCoro::Task<> editFiscalSeries();

    VeltoStore& store;
    List shownList = withoutDocument;
    QLabel* issuerTitle = nullptr;
    QLabel* issuerSubtitle = nullptr;
    QPushButton* editIssuerButton = nullptr;
    FacturacionReadinessCard* readiness = nullptr;
    SettingsCard* paymentMethods = nullptr;
    QButtonGroup* segments = nullptr;
    QWidget* list = nullptr;
    QVBoxLayout* listColumn = nullptr;
};

} // namespace velto
