#pragma once

#include "domain/brain/brain_reply.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;
struct CatalogItem;

// What the restock answer reads once: the articles that need attention, least available first, and
// what is on order and was sold in the last seven days.
struct RestockInputs {
    double fallbackMin = 5;
    QHash<QString, double> onOrder;
    QHash<QString, double> sold7;
    std::vector<const CatalogItem*> candidates;
    std::vector<double> available; // per candidate
};

RestockInputs readRestockInputs(const VeltoStore& store);

// A production proposal or a missing-ingredients recommendation for the first candidates that a
// recipe covers; none when no finished good needs preparing.
std::optional<BrainReply> productionRestockReply(const VeltoStore& store, const RestockInputs& inputs);

} // namespace velto
