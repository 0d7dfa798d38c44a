#include "features/reportes/cortes/cash_fields.h"

#include "features/caja/efectivo/cash_amount_field.h"
#include "features/reportes/cortes/cut_texts.h"

#include <QLineEdit>

namespace velto {

void keepLeaveInStep(const CashFields& fields, bool leaveEdited) {
    const double counted = readCashAmount(fields.counted->text());
    if (leaveEdited)
        fields.withdrawal->setText(cashFieldText(counted - readCashAmount(fields.leave->text())));
    else
        fields.leave->setText(cashFieldText(counted - readCashAmount(fields.withdrawal->text())));
}

} // namespace velto
