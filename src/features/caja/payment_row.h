#pragma once

#include "features/caja/payment_draft.h"

#include <QFrame>
#include <functional>

class QComboBox;
class QLineEdit;

namespace velto {

class IconButton;

// The card of one payment of the payment dialog: method, currency, the remove button when there is
// more than one row, amount and reference. Every change is written into its draft.
class PaymentRow : public QFrame {
    Q_OBJECT

public:
    PaymentRow(PaymentDraft& draft, const std::vector<PaymentMethodDefinition>& methods, bool removable,
               QWidget* parent = nullptr);

signals:
    void changed();
    void removeRequested();

private:
    PaymentDraft& draft;
    QComboBox* method;
    QComboBox* currency;
    QLineEdit* amount;
    QLineEdit* reference;
};

} // namespace velto
