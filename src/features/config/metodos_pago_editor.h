#pragma once

#include "features/config/metodos_pago_draft.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

// The dialog "Nuevo método" / "Editar método" over `context`, starting on the draft's values. Completes
// with the values chosen when "Guardar" closed it, with none otherwise. The kind behind the method
// cannot be changed here.
QCoro::Task<std::optional<PaymentMethodDraft>> editPaymentMethod(QWidget& context, PaymentMethodDraft draft);

} // namespace velto
