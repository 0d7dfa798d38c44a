#pragma once

#include "domain/models/customers/pipeline_stage.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

// Asks for a stage's name over `context`: the name of `existing`, or of a new stage without one. The
// text as typed when saved (the store judges it), none when cancelled or closed.
QCoro::Task<std::optional<QString>> askStageName(QWidget& context,
                                                 std::optional<OpportunityStageDefinition> existing);

} // namespace velto
