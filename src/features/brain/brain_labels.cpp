/*
 * Turns proposal and local order statuses into the Spanish words shown for them, one switch for
 * each enum.
 */
#include "features/brain/brain_labels.h"

namespace velto {

QString proposalStatusLabel(AiProposalStatus status) {
    switch (status) {
    case AiProposalStatus::proposed:
        return QStringLiteral("Propuesta");
    case AiProposalStatus::approved:
        return QStringLiteral("Aprobada");
    case AiProposalStatus::rejected:
        return QStringLiteral("Rechazada");
    case AiProposalStatus::executing:
        return QStringLiteral("Ejecutando");
    case AiProposalStatus::executed:
        return QStringLiteral("Ejecutada");
    case AiProposalStatus::failed:
        return QStringLiteral("Falló");
    case AiProposalStatus::cancelled:
        return QStringLiteral("Cancelada");
    }
    // Reached only by a value outside the cases above, which reads as a null string. The switch
    // has no default, so a compiler that checks enum switches can point out a status added later.
    return {};
}

QString localOrderStatusLabel(LocalSalesOrderStatus status) {
    switch (status) {
    case LocalSalesOrderStatus::draft:
        return QStringLiteral("Borrador");
    case LocalSalesOrderStatus::confirmed:
        return QStringLiteral("Confirmado");
    case LocalSalesOrderStatus::cancelled:
        return QStringLiteral("Cancelado");
    }
    return {};
}

} // namespace velto
