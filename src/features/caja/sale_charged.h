#pragma once

#include "domain/models/sale.h"

class QWidget;

namespace velto {

// What follows a charge on the screen that made it.
void saleCharged(QWidget& screen, const Sale& sale);

} // namespace velto
