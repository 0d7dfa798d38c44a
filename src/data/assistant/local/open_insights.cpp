/*
 * Filters the store's insights into pointers to the elements of the vector perviaInsights returns,
 * so the pointers last only until that vector is rebuilt. The limit is tested before each insight,
 * so 0 gives an empty list.
 */
#include "data/assistant/local/open_insights.h"

#include "data/store/velto_store.h"

namespace velto {

std::vector<const VeltoInsight*> openInsights(const VeltoStore& store,
                                              const std::function<bool(const VeltoInsight&)>& keep,
                                              std::size_t limit) {
    std::vector<const VeltoInsight*> open;
    for (const VeltoInsight& insight : store.perviaInsights()) {
        if (open.size() == limit)
            break;
        if (insightStateIsActive(insight.state) && keep(insight))
            open.push_back(&insight);
    }
    return open;
}

} // namespace velto
