#pragma once

#include "data/invoices/invoice_request.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;

namespace velto {

class Customer;
class Sale;

// The receptor's fiscal data typed for a ticket's document, starting from what the customer holds (or
// empty), with the CFDI use and regime chosen from the SAT catalogues. It checks nothing itself.
class InvoiceReceptorForm : public QWidget {
    Q_OBJECT

public:
    InvoiceReceptorForm(const Sale& sale, const Customer* customer, MoneyCurrency suggested,
                        QWidget* parent = nullptr);

    // The four texts as typed and the three choices.
    InvoiceRequest request() const;
    QLineEdit* firstField() const { return rfc; }

private:
    QComboBox* currency;
    QLineEdit* rfc;
    QLineEdit* name;
    QLineEdit* zip;
    QLineEdit* email;
    QComboBox* use;
    QComboBox* regime;
};

// Opens the form in a dialog; none when it was closed without asking for the document.
QCoro::Task<std::optional<InvoiceRequest>>
askInvoiceReceptor(QWidget& context, const Sale& sale, const Customer* customer, MoneyCurrency suggested);

} // namespace velto
