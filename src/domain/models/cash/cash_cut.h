#pragma once

#include "core/date_time.h"
#include "domain/enums/cash_enums.h"
#include "domain/enums/money_currency.h"
#include "domain/enums/payment_method.h"
#include "quarnel/api/value.h"

#include <optional>
#include <utility>
#include <vector>

namespace velto {

// Amounts per payment method, kept in the order their methods were first set.
class PaymentAmounts {
public:
    using Entry = std::pair<PaymentMethod, double>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // All six methods at 0, in declaration order.
    static PaymentAmounts zeros();

    // The amount of a method; 0 when it has none.
    double value(PaymentMethod method) const;
    // Replaces the method's amount in place, or appends it.
    void set(PaymentMethod method, double amount);

    qsizetype size() const { return qsizetype(entries.size()); }
    bool isEmpty() const { return entries.empty(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

    // Method names to amounts; a key that names no method or a value that is not a number raises.
    static PaymentAmounts fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const PaymentAmounts&) const = default;

private:
    std::vector<Entry> entries;
};

// The figures of one currency in a cash cut, each rounded to cents when the store forms it.
class CashSide {
public:
    double openingFloat = 0; // carryOver + fundAdded
    double carryOver = 0;    // the shift's opening float, or the leftover of the newest cut before
    double fundAdded = 0;
    double cashIn = 0;
    double cashOut = 0;
    double netMovement = 0; // cash payments + cashIn − cashOut (− purchases on the peso side without a shift)
    double counted = 0;
    double calculated = 0; // openingFloat + netMovement
    double difference = 0; // counted − calculated
    double withdrawal = 0;
    double leftover = 0;    // counted − withdrawal
    double salesTotal = 0;  // returns count negative
    qint64 ticketCount = 0; // returns included
    PaymentAmounts payments = PaymentAmounts::zeros();

    // Every key optional; payments missing or not a map read as empty, not as the six zeros.
    static CashSide fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const CashSide&) const = default;
};

// A count of the drawer, with one side of figures per currency.
class CashCut {
public:
    QString id; // "draft" for a preview that is never stored
    CashCutType type = CashCutType::x;
    DateTime createdAt; // equal to `to`
    DateTime from;
    DateTime to;
    CashSide mxn;
    CashSide usd;
    qint64 ticketCount = 0;    // both currencies together
    double purchasesTotal = 0; // only for a cut without a shift
    std::optional<QString> userId;
    std::optional<QString> userName;
    std::optional<QString> notes;         // explains a difference between counted and calculated
    std::optional<QString> cashSessionId; // none for a Z cut
    double exchangeRate = 1;              // the business's own dollar rate at the time of the cut

    // Counted and calculated differ in either currency; differences below a cent are rounding, not a
    // fault of the count. Closing such a cut needs a note.
    bool hasDifference() const;
    // The side of figures of that currency.
    const CashSide& side(MoneyCurrency currency) const;

    // Also reads cuts stored before there were two sides: their top-level figures become the side of
    // their single currency and the other side is all zeros.
    static CashCut fromMap(const quarnel::Map& map);
    // Writes the peso side's figures again at the top level so older readers keep working.
    quarnel::Map toMap() const;
};

} // namespace velto
