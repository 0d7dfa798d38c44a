#pragma once

#include "domain/enums/brain_enums.h"
#include "domain/enums/quote_status.h"

#include <QString>

namespace velto {

// "Propuesta", "Aprobada", "Ejecutada", ...: what a proposal's status reads as.
QString proposalStatusLabel(AiProposalStatus status);
// "Borrador", "Confirmado", "Cancelado".
QString localOrderStatusLabel(LocalSalesOrderStatus status);

} // namespace velto
