#pragma once

#include "domain/models/catalog/promo.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

class VeltoStore;

// The promotion dialog: "Nueva promoción" without a promotion, "Promoción" for one. Answers the
// promotion to save after "Guardar"; none after any other way of closing it.
QCoro::Task<std::optional<Promo>> askPromo(QWidget& context, const VeltoStore& store,
                                           std::optional<Promo> existing);

} // namespace velto
