#pragma once

#include "features/caja/payment_draft.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <deque>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velto {

class VeltoStore;

// The body of the payment dialog: the peso total, one row per payment, "Agregar forma de pago" and the
// status line, worked out again at every change.
class PaymentPanel : public QWidget {
    Q_OBJECT

public:
    PaymentPanel(std::vector<PaymentMethodDefinition> methods, PaymentDraft first, double totalMxn,
                 double rate, QWidget* parent = nullptr);

    // The button that confirms; enabled only while the checkout would take the payments.
    void setConfirmButton(QPushButton* button);
    std::vector<SalePayment> payments() const { return salePaymentsOf({drafts.begin(), drafts.end()}); }
    PaymentBalance balance() const;

private:
    void addDraft(PaymentDraft draft);
    void rebuildRows();
    void updateStatus();

    std::vector<PaymentMethodDefinition> methods;
    // Rows keep references to their drafts, so they never move.
    std::deque<PaymentDraft> drafts;
    double totalMxn;
    double rate;
    QVBoxLayout* rows;
    QLabel* status;
    QPushButton* confirm = nullptr;
};

// What "Cobrar" runs: the payment dialog and, once confirmed, the checkout. Never fails to its caller.
QCoro::Task<> payTicket(QWidget* context, VeltoStore& store);

} // namespace velto
