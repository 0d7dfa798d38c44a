#pragma once

#include "domain/models/purchasing/supplier.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class QWidget;

namespace velto {

// Opens the supplier editor for a new supplier over `over` and completes with the supplier it saved, or
// with none when it was left without saving. The item editor offers "Nuevo" only when it is given one.
using SupplierCreator = std::function<QCoro::Task<std::optional<Supplier>>(QWidget& over)>;

} // namespace velto
