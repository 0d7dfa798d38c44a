#pragma once

#include "domain/models/customers/service_place.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

struct GiroConfig;

// The place dialog over `context`, titled with the business kind's place noun and filled from
// `existing` when given; its "Tipo" offers the kinds the business kind allows. Completes with the place
// to store once "Guardar" closed it with a name, and with none when it was closed otherwise or the name
// was left blank. A business kind that allows no kind shows no dialog at all.
QCoro::Task<std::optional<ServicePlace>> askServicePlace(QWidget& context, const GiroConfig& vocab,
                                                         std::optional<ServicePlace> existing);

} // namespace velto
