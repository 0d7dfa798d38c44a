/*
 * Rewrites the amount fields of one currency so that they keep adding up after an edit or a change
 * in the drawer. Both entry points end in the same step, which holds either the leave or the
 * withdrawal and computes the other from the field texts. The writes go through setText, so
 * textChanged fires during the call and a caller listening to it must ignore those echoes.
 */
#include "features/reportes/cortes/cash_fields.h"

#include "features/caja/efectivo/cash_amount_field.h"
#include "features/reportes/cortes/cut_texts.h"

#include <QLineEdit>
#include <array>

namespace velto {

namespace {

// The leave when `leaveKept`, else the withdrawal, stays and the other follows the count.
void keepLeaveInStep(const CashFields& fields, bool leaveKept, double takenBefore) {
    // With 1000 counted and 200 taken before, 800 is available: a kept leave of 300 makes the
    // withdrawal 500.
    const double available = readCashAmount(fields.counted->text()) - takenBefore;
    if (leaveKept)
        fields.withdrawal->setText(cashFieldText(available - readCashAmount(fields.leave->text())));
    else
        fields.leave->setText(cashFieldText(available - readCashAmount(fields.withdrawal->text())));
}

} // namespace

void takeTypedField(const CashFields& fields, TypedFigures& typed, CashField edited, double takenBefore) {
    switch (edited) {
    case CashField::counted:
        typed.counted = true;
        break;
    case CashField::withdrawal:
        typed.leave = false;
        break;
    case CashField::leave:
        typed.leave = true;
        break;
    }
    // Editing the count leaves typed.leave as it was, so the last choice between withdrawal and
    // leave still decides which one moves.
    keepLeaveInStep(fields, typed.leave, takenBefore);
}

bool followDrawer(const CashFields& fields, const TypedFigures& typed, double drawer, double takenBefore) {
    const auto texts = [&fields] {
        return std::array{fields.counted->text(), fields.withdrawal->text(), fields.leave->text()};
    };
    const auto before = texts();
    if (!typed.counted)
        fields.counted->setText(cashFieldText(drawer));
    keepLeaveInStep(fields, typed.leave, takenBefore);
    // Compares the texts as displayed, so a rewrite that yields the same text does not count as a
    // change.
    return texts() != before;
}

} // namespace velto
