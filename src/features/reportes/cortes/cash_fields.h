#pragma once

class QLineEdit;

namespace velto {

// The three typing fields of one currency at a cut; the cash cut screen owns them, the sheet lays them out.
struct CashFields {
    QLineEdit* counted = nullptr;
    QLineEdit* withdrawal = nullptr;
    QLineEdit* leave = nullptr;
};

} // namespace velto
