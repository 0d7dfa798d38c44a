/*
 * Holds which lines of a sale can still come back and how much of each is chosen. The constructor
 * fixes the rows and their limits once; after that the quantity and the ticked serials change
 * together, through `setQty` when stepping and through `setSerialChosen` when ticking.
 * `returnLines` turns the choice into sale lines without changing the draft.
 */
#include "features/devoluciones/return_draft.h"

#include "data/store/velto_store.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Below this a line counts as returned in full, and a quantity as reached.
constexpr double quantityMargin = 0.001;

} // namespace

ReturnDraft::ReturnDraft(const Sale& sale, const ReturnedQty& returned,
                         const QSet<QString>& returnedSerials) {
    for (qsizetype index = 0; index < qsizetype(sale.lines.size()); ++index) {
        const SaleLine& line = sale.lines[std::size_t(index)];
        const auto taken = returned.find(index);
        const double rest = line.qty - (taken != returned.end() ? taken->second : 0.0);
        // Repeated subtraction of doubles can leave a tiny remainder, so 0.0004 left counts as
        // nothing and the line gets no row.
        if (rest <= quantityMargin)
            continue;
        ReturnRow row{.lineIndex = index, .line = line, .rest = rest};
        for (const QString& serialId : line.serialIds) {
            if (!returnedSerials.contains(serialId))
                row.serialChoices << serialId;
        }
        returnable.push_back(std::move(row));
    }
}

bool ReturnDraft::canLower(std::size_t row) const {
    return returnable.at(row).qty > 0;
}

bool ReturnDraft::canRaise(std::size_t row) const {
    const ReturnRow& chosen = returnable.at(row);
    // With a rest of 2.5 and 2 chosen, 2.001 is below 2.5 and one more step is allowed; `raise`
    // then stops at 2.5, where 2.501 no longer passes.
    return chosen.qty + quantityMargin < chosen.rest;
}

void ReturnDraft::lower(std::size_t row) {
    ReturnRow& chosen = returnable.at(row);
    setQty(chosen, std::max(chosen.qty - 1, 0.0));
}

void ReturnDraft::raise(std::size_t row) {
    ReturnRow& chosen = returnable.at(row);
    setQty(chosen, std::min(chosen.qty + 1, chosen.rest));
}

void ReturnDraft::setSerialChosen(std::size_t row, const QString& serialId, bool chosen) {
    ReturnRow& changed = returnable.at(row);
    if (chosen && !changed.chosenSerials.contains(serialId))
        changed.chosenSerials << serialId;
    if (!chosen)
        changed.chosenSerials.removeAll(serialId);
    changed.qty = double(changed.chosenSerials.size());
}

std::vector<SaleLine> ReturnDraft::returnLines(const VeltoStore& store) const {
    std::vector<SaleLine> lines;
    for (const ReturnRow& row : returnable) {
        if (row.qty <= 0)
            continue;
        const CatalogItem* item = store.itemById(row.line.itemId);
        SaleLine line;
        line.itemId = row.line.itemId;
        line.name = row.line.name;
        line.unitPrice = row.line.unitPrice;
        line.lotId = row.line.lotId;
        line.lotAllocations = row.line.lotAllocations;
        line.qty = row.qty;
        // The position in the ticket's lines, the same key by which the constructor looks up what
        // was already returned.
        line.sourceLineIndex = row.lineIndex;
        // Serial-tracked items carry only the ticked serials; other items, and those the store
        // does not find, keep the serials of the sold line.
        line.serialIds =
            item != nullptr && item->stockMode == StockMode::serial ? row.chosenSerials : row.line.serialIds;
        lines.push_back(std::move(line));
    }
    return lines;
}

void ReturnDraft::setQty(ReturnRow& row, double qty) {
    row.qty = qty;
    // Rounds to the nearest whole number, so 1.4 keeps one serial; the cut falls on those ticked
    // last.
    const auto kept = std::llround(qty);
    if (row.chosenSerials.size() > kept)
        row.chosenSerials.resize(kept);
}

} // namespace velto
