#pragma once

class QLineEdit;

namespace velto {

// The three typing fields of one currency at a cut; the cash cut screen owns them, the sheet lays them out.
struct CashFields {
    QLineEdit* counted = nullptr;
    QLineEdit* withdrawal = nullptr;
    QLineEdit* leave = nullptr;
};

// Keeps what is taken and what is left adding up to the count: an edit of the leave sets the withdrawal,
// any other edit sets the leave.
void keepLeaveInStep(const CashFields& fields, bool leaveEdited);

} // namespace velto
