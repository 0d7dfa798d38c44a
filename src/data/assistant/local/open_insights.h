#pragma once

#include "domain/pervia/insight.h"

#include <functional>
#include <vector>

namespace velto {

class VeltoStore;

// The store's insights not dismissed or attended that pass `keep`, in the store's order, at most `limit`.
std::vector<const VeltoInsight*> openInsights(const VeltoStore& store,
                                              const std::function<bool(const VeltoInsight&)>& keep,
                                              std::size_t limit);

} // namespace velto
