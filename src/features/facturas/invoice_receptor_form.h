#pragma once

#include "data/invoices/invoice_request.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace velto {

class Customer;
class Sale;

// The receptor's fiscal data typed for a ticket's document, starting from what the customer holds (or
// empty), with the CFDI use and regime chosen from the SAT catalogues. It checks the RFC as the store
// does, and shows a refusal beside the RFC when that is at fault, else under the form.
class InvoiceReceptorForm : public QWidget {
    Q_OBJECT

public:
    InvoiceReceptorForm(const Sale& sale, const Customer* customer, MoneyCurrency suggested,
                        QWidget* parent = nullptr);

    // The four texts as typed and the three choices.
    InvoiceRequest request() const;
    QLineEdit* firstField() const { return rfc; }
    // False, with the reason beside the RFC, when the document cannot go to the RFC typed.
    bool rfcAccepted();
    void showRefusal(const QString& text);

private:
    QComboBox* currency;
    QLineEdit* rfc;
    QLineEdit* name;
    QLineEdit* zip;
    QLineEdit* email;
    QComboBox* use;
    QComboBox* regime;
    QLabel* rfcRefusal;
    QLabel* refusal;
};

// Asks for the document with the data typed; the refusal when there is none.
using InvoiceRequestSender = std::function<std::optional<QString>(const InvoiceRequest&)>;

// Opens the form in a dialog that sends what is typed on "Solicitar factura". A refused request keeps
// the form open, with what was typed and the reason; it closes once a request went through or the user
// closed it.
QCoro::Task<> askInvoiceReceptor(QWidget& context, const Sale& sale, const Customer* customer,
                                 MoneyCurrency suggested, InvoiceRequestSender send);

} // namespace velto
