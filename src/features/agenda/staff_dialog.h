#pragma once

#include "domain/models/customers/staff_member.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

struct GiroConfig;

// The staff member dialog over `context`, titled with the business kind's staff noun and filled from
// `existing` when given. Completes with the member to store once "Guardar" closed it with a name, and
// with none when it was closed otherwise or the name was left blank. The member keeps its id, colour and
// user link; a new one gets a new id and the default colour.
QCoro::Task<std::optional<StaffMember>> askStaffMember(QWidget& context, const GiroConfig& vocab,
                                                       std::optional<StaffMember> existing);

} // namespace velto
