#pragma once

#include <QStringList>

namespace velto {

class VeltoStore;

// The choices of the category filter after "Todas": every distinct category of the active articles,
// trimmed, blank ones left out, sorted by character code.
QStringList reportCategories(const VeltoStore& store);

} // namespace velto
