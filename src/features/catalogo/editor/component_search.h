#pragma once

#include <QString>
#include <QStringMatcher>
#include <vector>

namespace velto {

class VeltoStore;

struct ComponentSuggestion {
    QString itemId;
    // The SKU, " · " and the name.
    QString text;
};

inline constexpr int componentSuggestionLimit = 50;

// The products a bundle may contain (active ones of the business's kind, in list order) with their names
// and SKUs in lower case, read once from the store so that each keystroke only compares.
class ComponentIndex {
public:
    explicit ComponentIndex(const VeltoStore& store);

    // Those whose name, else SKU, holds the typed text in any case, never the edited article itself, at
    // most `limit`.
    std::vector<ComponentSuggestion> suggestions(const QString& typed, const QString& editedId,
                                                 int limit = componentSuggestionLimit) const;

private:
    struct Entry {
        QString itemId;
        QString text;
    };
    std::vector<Entry> entries;
    // Every entry's lower-case name and SKU, one entry after the other, each pair ended by a line break,
    // so that one pass of the matcher finds the next entry that holds the text.
    QString haystack;
    std::vector<qsizetype> starts;
};

// The same over the store as it is now.
std::vector<ComponentSuggestion> componentSuggestions(const VeltoStore& store, const QString& typed,
                                                      const QString& editedId,
                                                      int limit = componentSuggestionLimit);

} // namespace velto
