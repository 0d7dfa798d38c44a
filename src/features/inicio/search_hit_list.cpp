/*
 * Shows search results in a fixed pool of rows and reports the tapped one. showHits stores the
 * hits and fills the rows in the same order, so a row's position is also the index of its hit in
 * the stored list when it is clicked.
 */
#include "features/inicio/search_hit_list.h"

#include "features/inicio/list_row.h"

#include <QVBoxLayout>

namespace velto {

SearchHitList::SearchHitList(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("searchHits"));
    setProperty("veltoRole", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    // One row for each possible hit, 6 + 4 = 10; a longer list would be stored whole but shown
    // only up to the tenth.
    for (qsizetype at = 0; at < maxArticleHits + maxCustomerHits; ++at) {
        auto* row = new ListRow(true, this);
        row->setObjectName(QStringLiteral("searchHit%1").arg(at));
        connect(row, &ListRow::clicked, this, [this, at] {
            // A copy: the action may change the store, which fills the rows again.
            const SearchHit hit = shown.at(static_cast<std::size_t>(at));
            emit activated(hit);
        });
        layout->addWidget(row);
        rows.push_back(row);
    }
    hide();
}

void SearchHitList::showHits(const std::vector<SearchHit>& hits) {
    shown = hits;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        ListRow* row = rows[at];
        if (at < shown.size())
            row->setContent(shown[at].icon(), shown[at].title, shown[at].subtitle);
        row->setVisible(at < shown.size());
    }
    setVisible(!shown.empty());
}

} // namespace velto
