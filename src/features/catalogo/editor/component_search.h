#pragma once

#include <QString>
#include <vector>

namespace velto {

class VeltoStore;

struct ComponentSuggestion {
    QString itemId;
    // The SKU, " · " and the name.
    QString text;
};

inline constexpr int componentSuggestionLimit = 50;

// The products a bundle may contain whose name, else SKU, holds the typed text in any case: active ones
// of the business's kind, never the edited article itself, at most `limit`, in list order.
std::vector<ComponentSuggestion> componentSuggestions(const VeltoStore& store, const QString& typed,
                                                      const QString& editedId,
                                                      int limit = componentSuggestionLimit);

} // namespace velto
