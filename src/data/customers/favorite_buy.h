#pragma once

#include <QString>

namespace velto {

// One of a customer's most bought articles, over every ticket of the customer that was not voided,
// returns taking back what they return.
struct FavoriteBuy {
    QString itemId{};
    QString name{}; // the name of the last line read, or the id without one
    double qty = 0;
    double amount = 0; // qty × unit price in pesos, a dollar ticket's at its rate, to cents

    bool operator==(const FavoriteBuy&) const = default;
};

} // namespace velto
