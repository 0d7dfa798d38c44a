#pragma once

#include "domain/enums/enum_table.h"

namespace velto {

// The state of an invoice document.
enum class InvoiceStatus {
    draft,
    validationFailed,
    submitting,
    stamped,
    rejected,
    cancelRequested,
    cancelled,
    cancelRejected
};
inline constexpr EnumTable invoiceStatusNames{std::to_array<EnumName<InvoiceStatus>>({
    {InvoiceStatus::draft, "draft"},
    {InvoiceStatus::validationFailed, "validationFailed"},
    {InvoiceStatus::submitting, "submitting"},
    {InvoiceStatus::stamped, "stamped"},
    {InvoiceStatus::rejected, "rejected"},
    {InvoiceStatus::cancelRequested, "cancelRequested"},
    {InvoiceStatus::cancelled, "cancelled"},
    {InvoiceStatus::cancelRejected, "cancelRejected"},
})};

// A stored status name: the older name "issued" and any unknown name read as draft.
InvoiceStatus parseInvoiceStatus(QStringView name);

// The SAT cancellation motives, in the order of their codes "01" to "04".
enum class CfdiCancelReason { errorWithRelation, errorNoRelation, notCarriedOut, relatedGlobal };
inline constexpr EnumTable cfdiCancelReasonNames{std::to_array<EnumName<CfdiCancelReason>>({
    {CfdiCancelReason::errorWithRelation, "errorWithRelation"},
    {CfdiCancelReason::errorNoRelation, "errorNoRelation"},
    {CfdiCancelReason::notCarriedOut, "notCarriedOut"},
    {CfdiCancelReason::relatedGlobal, "relatedGlobal"},
})};

// The two-digit SAT motive code of a cancellation reason ("01" needs a substitute document).
QString cfdiCancelMotive(CfdiCancelReason reason);

} // namespace velto
