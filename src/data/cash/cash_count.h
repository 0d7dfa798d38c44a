#pragma once

namespace velto {

// What the cashier counted in the drawer at a cut and takes out of it, in each currency.
struct CashCount {
    double counted = 0;
    double countedUsd = 0;
    double withdrawal = 0;
    double withdrawalUsd = 0;
};

} // namespace velto
