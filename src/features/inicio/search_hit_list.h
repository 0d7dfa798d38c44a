#pragma once

#include "features/inicio/search_hits.h"

#include <QFrame>
#include <vector>

namespace velto {

class ListRow;

// The card of search results: a fixed set of rows, filled in place and hidden when there are no hits.
class SearchHitList : public QFrame {
    Q_OBJECT

public:
    explicit SearchHitList(QWidget* parent = nullptr);

    void showHits(const std::vector<SearchHit>& hits);
    const std::vector<SearchHit>& hits() const { return shown; }

signals:
    // The hit at that position was tapped.
    void activated(const SearchHit& hit);

private:
    std::vector<ListRow*> rows;
    std::vector<SearchHit> shown;
};

} // namespace velto
