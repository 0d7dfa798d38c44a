#pragma once

#include "data/returns/return_matching.h"
#include "domain/models/sales/sale.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace velto {

class VeltoStore;

// One line of the ticket that still has something to return, and what the cashier chose from it.
struct ReturnRow {
    qsizetype lineIndex = 0;
    SaleLine line{};
    double rest = 0;             // sold on the line less what earlier returns took back
    QStringList serialChoices{}; // the line's serials not returned yet, in the line's order
    double qty = 0;
    QStringList chosenSerials{}; // in the order they were ticked
};

// What a return sheet is working on, from its opening until it closes.
class ReturnDraft {
public:
    ReturnDraft(const Sale& sale, const ReturnedQty& returned, const QSet<QString>& returnedSerials);

    const std::vector<ReturnRow>& rows() const { return returnable; }

    bool canLower(std::size_t row) const;
    bool canRaise(std::size_t row) const;
    // One unit less or more, never past 0 nor the rest; ticked serials beyond the new quantity go.
    void lower(std::size_t row);
    void raise(std::size_t row);
    // The row's quantity becomes the number of its ticked serials.
    void setSerialChosen(std::size_t row, const QString& serialId, bool chosen);

    // The lines to hand to the store: one per row with a quantity, in the rows' order.
    std::vector<SaleLine> returnLines(const VeltoStore& store) const;

private:
    void setQty(ReturnRow& row, double qty);

    std::vector<ReturnRow> returnable;
};

} // namespace velto
