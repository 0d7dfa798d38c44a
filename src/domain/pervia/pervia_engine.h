#pragma once

#include "domain/pervia/insight.h"
#include "domain/pervia/pervia_snapshot.h"

#include <vector>

namespace velto {

// Derives the ordered list of findings from a snapshot. Pure: it reads no clock, writes nothing and
// keeps no state, so one snapshot always gives the same list.
class PerviaEngine {
public:
    // Never empty: the sales period insight is produced on every run. Most urgent first; within one
    // severity by category name (agenda, crm, inventory, sales), then in rule order.
    std::vector<VeltoInsight> analyze(const PerviaSnapshot& snapshot) const;
    // Equal texts mean the same data, within one run.
    static QString fingerprint(const PerviaSnapshot& snapshot);
};

} // namespace velto
