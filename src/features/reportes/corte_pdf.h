#pragma once

#include "domain/models/cash/cash_cut.h"
#include "platform/platform.h"

#include <QByteArray>

namespace velto {

class VeltoStore;

// The cut on one US Letter page, with the business name and the dollar rates as the store holds them now.
QByteArray buildCutPdf(const VeltoStore& store, const CashCut& cut);
// Job "Corte X <business>"; file "corte-x-yyyy-MM-dd.pdf". A platform failure reaches the caller.
PrintOutcome printCutPdf(const VeltoStore& store, Platform& platform, const CashCut& cut);
bool shareCutPdf(const VeltoStore& store, Platform& platform, const CashCut& cut);

} // namespace velto
