#pragma once

#include <QString>
#include <vector>

namespace velto {

class VeltoStore;

// One result of the home search: an article to put on the ticket or a customer to charge.
struct SearchHit {
    enum class Kind { article, customer };

    Kind kind;
    QString id;
    QString title;
    QString subtitle;

    QString icon() const;
};

// At most this many articles, then customers, are found.
inline constexpr qsizetype maxArticleHits = 6;
inline constexpr qsizetype maxCustomerHits = 4;

// The articles of the catalogue whose name or SKU holds the text, then the customers whose name holds
// it or whose phone holds it as stored; case is ignored except in phones. Nothing for a blank text.
std::vector<SearchHit> searchHits(const VeltoStore& store, const QString& text);

} // namespace velto
