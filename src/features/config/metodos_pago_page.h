#pragma once

#include "features/config/metodos_pago_draft.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace velto {

class FloatingButton;
class VeltoStore;

// "Métodos de pago": the business's payment methods with the SAT payment form each proposes; an
// administrator opens a method to change it or adds one, and the whole list is saved at once.
class MetodosPagoPage : public QWidget {
    Q_OBJECT

public:
    explicit MetodosPagoPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    void refresh();
    QCoro::Task<> edit(PaymentMethodDraft draft);

    VeltoStore& store;
    QWidget* cards;
    QVBoxLayout* cardColumn;
    FloatingButton* addButton;
};

} // namespace velto
