#pragma once

#include "domain/enums/cash_enums.h"
#include "domain/models/cash/cash_cut.h"

#include <QString>

namespace velto {

// An amount as the cash fields hold it: two decimals, no sign of currency ("1250.50").
QString cashFieldText(double amount);
// Whether a difference counts as one: a cent or more either way.
bool differsByACent(double difference);
// What a saved cut's type means: "Cierre del día.", "Cierra turno; el día sigue.", ...
QString cutTypeMeaning(CashCutType type);
// A saved cut's status: "Cuadra" when neither side differs by a cent, otherwise "Dif. " and the
// difference of each side that does ("Dif. US$20.00", "Dif. $5.00 / US$20.00").
QString pastCutStatus(const CashCut& cut);

} // namespace velto
